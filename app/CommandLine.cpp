/*
 * Turns the argument list into an Options value, or into nothing plus an error text.
 * ParseCommandLine walks the arguments once from left to right; a flag that takes a value consumes
 * the next argument too, and numeric text goes through ParseInteger or ParseNumber before its
 * range is checked. The first problem ends the walk and drops the partly filled Options. A
 * repeated flag overwrites its earlier value, and --help does not stop the walk, so a bad flag
 * after it is still an error.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace app {

namespace {

template <class T>
bool ParseInteger(const std::string& s, T& out) {
    if (s.empty()) return false;
    // from_chars stops at the first character it cannot use, so the end pointer must be checked as
    // well: "12x" parses 12 but is refused. A value too large for T comes back as an error code.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    try {
        std::size_t used = 0;
        // stod throws on text such as "abc" and on overflow such as "1e999"; the catch turns both
        // into a plain false.
        out = std::stod(s, &used);
        // stod accepts "inf" and "nan", which isfinite refuses here.
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

}  // namespace

const char* UsageText() {
    return "usage: lumberlane [options]\n"
           "  --headless          no window or audio, simulated clock (as fast as possible)\n"
           "  --frames N          stop after N frames\n"
           "  --max-seconds S     stop after S seconds of game time\n"
           "  --fps F             simulated frame rate (default 60)\n"
           "  --seed N            seed every random generator\n"
           "  --level N           play level N (1-based); the saved level changes only on a win\n"
           "  --data-dir DIR      where preferences live (default $XDG_DATA_HOME/lumberlane)\n"
           "  --content DIR       where content is read\n"
           "  --trace FILE        write a JSON-lines trace of the run\n"
           "  --autopilot         the AI drives the user's racer\n"
           "  --offline           report no network (shows the no-internet overlay)\n"
           "  --script FILE       play timed inputs from a JSON file\n"
           "  --screenshot FILE   write a PNG of the last frame\n"
           "  --full-teardown     destroy every object before exiting (for leak checks)\n"
           "  --help              this text\n";
}

std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances the loop's own index, so the loop does not see the value as a flag. The next
        // argument is taken whatever it looks like, even if it starts with dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // `a` is bound to the flag's element, not to the index, so the message names the flag even
        // after value() has moved on.
        auto bad = [&](const std::string& v, const char* what) {
            error = a + ": \"" + v + "\" is not " + what;
            return std::nullopt;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
            o.headlessGiven = true;
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--full-teardown") {
            o.fullTeardown = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!ParseInteger(v, o.frames) || o.frames <= 0) return bad(v, "a positive whole number");
        } else if (a == "--max-seconds") {
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, o.maxSeconds) || o.maxSeconds <= 0) return bad(v, "a positive number");
        } else if (a == "--fps") {
            double f = 0;
            if (!value(v)) return std::nullopt;
            // The range is checked on the double, before the narrowing to float.
            if (!ParseNumber(v, f) || f < 1 || f > 1000) return bad(v, "a frame rate between 1 and 1000");
            o.fps = static_cast<float>(f);
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            // A seed is unsigned, for which from_chars takes no minus sign: "-1" is refused.
            if (!ParseInteger(v, o.seed)) return bad(v, "a whole number");
            o.seedGiven = true;
        } else if (a == "--level") {
            if (!value(v)) return std::nullopt;
            if (!ParseInteger(v, o.level) || o.level < 1) return bad(v, "a level number (1 or more)");
        } else if (a == "--data-dir") {
            // Text values go straight into their field, with no check of the path here.
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--content") {
            if (!value(o.contentDir)) return std::nullopt;
        } else if (a == "--trace") {
            if (!value(o.traceFile)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(o.scriptFile)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshotFile)) return std::nullopt;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace app
