#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/math/Vector2.h"
#include "engine/platform/KeyCode.h"

namespace engine {

/// One timed input of a script. `t` is real time in seconds since the run started.
struct InputScriptEvent {
    enum class Kind { Press, Stick, Key, Screenshot };
    double t = 0;
    Kind kind = Kind::Press;
    std::string name;  // Press: button object name or path ending; Screenshot: file
    Vector2 stick;
    KeyCode key = KeyCode::None;
    bool down = true;
};

/// Plays timed inputs from a JSON file into the input system, as a person would give them:
///   {"events": [{"t": 0.5, "press": "Play/Button"}, {"t": 1, "stick": [0, 1]},
///               {"t": 4, "key": "Space", "down": true}, {"t": 9, "screenshot": "a.png"}]}
/// A stick direction holds until the next one. Times are real time, so they keep running
/// while an ad holds the game's time scale at 0.
class InputScript : public SceneSystem {
public:
    /// A script longer than this is refused: an hour of inputs at 25 a second.
    static constexpr std::size_t kMaxEvents = 100000;

    /// Parses script text; on a bad entry returns none with `error` naming the file and field.
    static std::optional<std::vector<InputScriptEvent>> Parse(const std::string& text, const std::string& file,
                                                              std::string& error);
    static std::optional<std::vector<InputScriptEvent>> Load(const std::filesystem::path& file, std::string& error);

    explicit InputScript(std::vector<InputScriptEvent> events);
    bool finished() const { return next_ >= events_.size(); }

    void OnFrameBegin(Scene& scene) override;
    /// Before the input system reads its devices.
    int order() const override { return -300; }

private:
    void Fire(Scene& scene, const InputScriptEvent& e);
    std::vector<InputScriptEvent> events_;
    std::size_t next_ = 0;
};

}  // namespace engine
