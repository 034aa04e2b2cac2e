#pragma once
#include <array>
#include <functional>
#include <string>

#include "engine/platform/KeyCode.h"

namespace engine {

/// Status of the platform's on-screen text keyboard.
enum class KeyboardStatus { Visible, Done, Canceled, LostFocus };

/// An open on-screen text keyboard (desktop builds have none).
class TouchKeyboard {
public:
    virtual ~TouchKeyboard() = default;
    virtual bool active() const = 0;
    virtual KeyboardStatus status() const = 0;
    virtual std::string text() const = 0;
};

/// Device and application facilities: identity, version, build kind, reachability,
/// the screen, web addresses, keys held and pressed this frame.
class Platform {
public:
    std::string deviceUniqueIdentifier;
    std::string applicationVersion = "0.1.0";
    bool developmentBuild = false;
    bool headless = true;
    /// The game never talks to a network; reachability is what the device reports.
    /// False forces "offline" everywhere (--offline); otherwise headless runs and tests are
    /// reachable, and the window build asks the system (see probeNetwork).
    bool networkReachable = true;
    /// Whether IsNetworkReachable asks the system's routing tables (the window build).
    bool probeNetwork = false;
    /// What the device reports now. The system is asked at most every two seconds of wall
    /// time, so calling this every frame is cheap.
    bool IsNetworkReachable();
    /// Makes the next IsNetworkReachable ask the system again (a retry button).
    void RecheckNetwork() { probed_ = false; }
    int screenWidth = 540;
    int screenHeight = 1168;
    float screenDpi = 160;

    /// Opens a web address with the system's opener (no shell involved). Headless: logged only.
    bool OpenURL(const std::string& url);
    /// Desktop and headless builds have no on-screen keyboard: returns null.
    virtual TouchKeyboard* OpenKeyboard(const std::string& text, int keyboardType, bool autocorrection,
                                        bool multiline, bool secure, bool alert, const std::string& placeholder,
                                        int characterLimit);

    // Keys, fed by the input system (or tests) once per frame.
    bool GetKey(KeyCode k) const { return held_[Index(k)]; }
    bool GetKeyDown(KeyCode k) const { return down_[Index(k)]; }
    bool GetKeyUp(KeyCode k) const { return up_[Index(k)]; }
    void SetKey(KeyCode k, bool held);
    /// Clears the per-frame pressed/released flags (start of each frame).
    void ClearFrameKeys();

    /// Requests that the main loop ends after this frame.
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    virtual ~Platform() = default;

private:
    static std::size_t Index(KeyCode k) { return static_cast<std::size_t>(k); }
    static constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
    std::array<bool, kKeys> held_{}, down_{}, up_{};
    bool quitRequested_ = false;
    bool probed_ = false;
    bool probedReachable_ = true;
    double probedAt_ = 0;
};

}  // namespace engine
