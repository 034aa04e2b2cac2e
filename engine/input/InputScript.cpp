/*
 * Turns JSON text into a time-ordered list of inputs and replays it against the scene's clock.
 * Load reads a size-limited file and passes it to Parse, which checks each entry and gives up at
 * the first bad one, so a script is accepted whole or not at all. At each frame begin, the events
 * that have come due go through Fire to the input system, or to the renderer for screenshots. The
 * index next_ only moves forward, which relies on the list being sorted by time.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyNames.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"

namespace engine {

namespace {

constexpr double kMaxStick = 1000;

// Walks up the parents and puts each name in front, giving a path from the root such as
// "Canvas/Play/Button".
std::string PathOf(const SceneObject& o) {
    std::string p = o.name();
    for (const Transform* t = o.transform().parent(); t; t = t->parent()) p = t->object().name() + "/" + p;
    return p;
}

// Matches whole path segments only: "Play/Button" fits "Canvas/Play/Button", but "Button" does not
// fit "Canvas/PlayButton", because the character before the tail is "y" and not a slash.
bool EndsWithPath(const std::string& path, const std::string& tail) {
    if (path == tail) return true;
    return path.size() > tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0 &&
           path[path.size() - tail.size() - 1] == '/';
}

}  // namespace

std::optional<std::vector<InputScriptEvent>> InputScript::Parse(const std::string& text, const std::string& file,
                                                                std::string& error) {
    // With exceptions turned off, malformed text gives a discarded value, which the next check
    // reports like any other wrong shape.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("events") || !j["events"].is_array()) {
        error = file + ": expected {\"events\": [...]}";
        return std::nullopt;
    }
    std::vector<InputScriptEvent> out;
    const Json& list = j["events"];
    // Checked before the reserve, so an oversized list is refused without allocating for it.
    if (list.size() > kMaxEvents) {
        error = file + ": $.events: " + std::to_string(list.size()) + " events, more than the limit of " +
                std::to_string(kMaxEvents);
        return std::nullopt;
    }
    out.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& e = list[i];
        std::string where = file + ": $.events[" + std::to_string(i) + "]";
        // The type tests come first because get<double>() throws on a value that is not a number.
        // The negated >= also turns away NaN, which would break the ordering the sort needs.
        if (!e.is_object() || !e.contains("t") || !e["t"].is_number() || !(e["t"].get<double>() >= 0) ||
            !std::isfinite(e["t"].get<double>())) {
            error = where + ".t: expected a time in seconds (0 or more)";
            return std::nullopt;
        }
        InputScriptEvent ev;
        ev.t = e["t"].get<double>();
        // The first action found wins, in the order press, stick, key, screenshot; further action
        // fields in the same entry are ignored.
        if (e.contains("press")) {
            if (!e["press"].is_string()) { error = where + ".press: expected a button name"; return std::nullopt; }
            ev.kind = InputScriptEvent::Kind::Press;
            ev.name = e["press"].get<std::string>();
        } else if (e.contains("stick")) {
            const Json& s = e["stick"];
            if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_number()) {
                error = where + ".stick: expected [x, y]";
                return std::nullopt;
            }
            double x = s[0].get<double>(), y = s[1].get<double>();
            if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kMaxStick || std::fabs(y) > kMaxStick) {
                error = where + ".stick: " + s.dump() + " out of range (x and y within [-1000, 1000])";
                return std::nullopt;
            }
            // Longer directions are pushed fully; clamped in double so no square overflows.
            double length = std::sqrt(x * x + y * y);
            // [3, 4] has length 5 and becomes (0.6, 0.8); [0.3, 0.4] has length 0.5 and stays a
            // partial push.
            if (length > 1) x /= length, y /= length;
            ev.kind = InputScriptEvent::Kind::Stick;
            ev.stick = Vector2(static_cast<float>(x), static_cast<float>(y));
        } else if (e.contains("key")) {
            LoadContext ctx;
            ctx.file = file;
            KeyCode k = KeyCode::None;
            // None is refused even if it reads as a valid name, since InputSystem::SetKey ignores
            // it and the event would do nothing.
            if (!e["key"].is_string() || !FieldTraits<KeyCode>::Read(e["key"], k, ctx) || k == KeyCode::None) {
                error = where + ".key: expected a key name such as \"Space\"";
                return std::nullopt;
            }
            ev.kind = InputScriptEvent::Kind::Key;
            ev.key = k;
            // Without "down" the event is a key press, and the key stays held until a later event
            // sets it to false.
            if (e.contains("down")) {
                if (!e["down"].is_boolean()) { error = where + ".down: expected true or false"; return std::nullopt; }
                ev.down = e["down"].get<bool>();
            }
        } else if (e.contains("screenshot")) {
            if (!e["screenshot"].is_string()) { error = where + ".screenshot: expected a file name"; return std::nullopt; }
            ev.kind = InputScriptEvent::Kind::Screenshot;
            ev.name = e["screenshot"].get<std::string>();
        } else {
            error = where + ": expected one of \"press\", \"stick\", \"key\", \"screenshot\"";
            return std::nullopt;
        }
        out.push_back(std::move(ev));
    }
    // Entries may stand in any order in the file. The stable sort keeps file order for equal
    // times, so a key down and its key up at the same t are not swapped.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.t < b.t; });
    return out;
}

std::optional<std::vector<InputScriptEvent>> InputScript::Load(const std::filesystem::path& file, std::string& error) {
    std::string text, why;
    if (!ReadBoundedFile(file, FileLimits::kText, text, why)) {
        error = file.string() + ": " + why;
        return std::nullopt;
    }
    return Parse(text, file.string(), error);
}

InputScript::InputScript(std::vector<InputScriptEvent> events) : events_(std::move(events)) {}

void InputScript::OnFrameBegin(Scene& scene) {
    // One long frame can fire several events: with now at 0.55, those at 0.5 and 0.52 both go out,
    // in order. The small tolerance keeps rounding in the summed clock from pushing an event to
    // the next frame.
    double now = scene.time().unscaledTimeAsDouble();
    while (next_ < events_.size() && events_[next_].t <= now + 1e-9) Fire(scene, events_[next_++]);
}

void InputScript::Fire(Scene& scene, const InputScriptEvent& e) {
    InputSystem& input = InputSystem::Of(scene);
    switch (e.kind) {
        case InputScriptEvent::Kind::Press: {
            // The first button whose path fits is pressed and the search ends. Its full path is
            // passed on, because the script may have given only the ending.
            for (Button* b : scene.FindObjectsOfType<Button>()) {
                std::string path = PathOf(b->object());
                if (EndsWithPath(path, e.name)) {
                    input.PressButton(scene, path);
                    return;
                }
            }
            Log::Warning("script: no active button \"" + e.name + "\"");
            break;
        }
        case InputScriptEvent::Kind::Stick: input.SetGamepadStick(e.stick); break;
        case InputScriptEvent::Kind::Key: input.SetKey(e.key, e.down); break;
        case InputScriptEvent::Kind::Screenshot: {
            // A run without a display logs the skipped screenshot and carries on with the script.
            Renderer* r = Renderer::Of(scene);
            if (r && r->hasDisplay())
                r->RequestScreenshot(e.name);
            else
                Log::Warning("script: no display for the screenshot \"" + e.name + "\"");
            break;
        }
    }
}

}  // namespace engine
