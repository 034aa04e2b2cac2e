/*
 * Answers whether the network is reachable from two switches and a cached probe, opens addresses
 * in a detached process, and turns key states into per-frame pressed and released flags.
 */
#include "engine/platform/Platform.h"

#include <sys/wait.h>

#include <chrono>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/NetworkProbe.h"
#include <nlohmann/json.hpp>

namespace engine {

bool Platform::IsNetworkReachable() {
    if (!networkReachable) return false;
    if (!probeNetwork) return true;
    using namespace std::chrono;
    double now = duration<double>(steady_clock::now().time_since_epoch()).count();
    // A steady clock keeps changes of the system time from stretching or cutting the two seconds.
    if (!probed_ || now - probedAt_ >= 2.0) {
        probedReachable_ = SystemHasDefaultRoute();
        probedAt_ = now;
        probed_ = true;
    }
    return probedReachable_;
}

bool Platform::OpenURL(const std::string& url) {
    Trace::Emit("open_url", {{"url", url}});
    if (headless) {
        Log::Info("open url (headless): " + url);
        return true;
    }
    // Double fork so the opener is reaped by init, never left as a zombie.
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        if (fork() == 0) {
            // The address is one argument, never parsed by a shell.
            execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    // Waits only for the middle process, which exits at once, so the opener can run on. The result
    // does not tell whether xdg-open started.
    waitpid(pid, &status, 0);
    return true;
}

TouchKeyboard* Platform::OpenKeyboard(const std::string&, int, bool, bool, bool, bool, const std::string&, int) {
    return nullptr;
}

void Platform::SetKey(KeyCode k, bool held) {
    std::size_t i = Index(k);
    // Only a change of state sets a flag, so repeating the same state is harmless.
    if (held && !held_[i]) down_[i] = true;
    if (!held && held_[i]) up_[i] = true;
    held_[i] = held;
}

void Platform::ClearFrameKeys() {
    down_.fill(false);
    up_.fill(false);
}

}  // namespace engine
