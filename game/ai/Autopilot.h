#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "game/core/BVBehaviour.h"
#include "game/core/Game.h"

namespace engine {
class Scene;
}

namespace game {

class AISkillUser;
class PlayerTPS;
class StateController;

/// Drives the user's racer by the AI's decisions, for demos, soak runs and benchmarks.
/// It gives the racer a state controller with the AI racers' tuning (from the
/// "Racers/AIRacer" template) and moves the on-screen joystick the way a thumb would to
/// follow that controller's steering, so the racer's own controller does the walking;
/// it uses the racer's skills on the AI racers' rule by pressing the skill buttons.
/// Every Home puts the racer back at its start and gives it a fresh brain.
class Autopilot : public BVBehaviour {
public:
    /// Adds (or returns) the autopilot on the user's racer of `scene`; none without one.
    static Autopilot* Attach(engine::Scene& scene);

    /// Share of the AI's walking speed the stick asks for. At full speed the autopilot's
    /// team wins about as often as each AI team over a hundred races per shipped map
    /// (tools/racequality); lower it if the user's controller ever outruns the AI bodies.
    float speedScale = 1.0f;

    /// The state controller driving the racer now.
    StateController* brain() const { return _brain.get(); }
    /// Presses the racer's skill buttons on the AI's rule; replaced with the brain.
    AISkillUser* skillUser() const { return _skillUser.get(); }

    void Awake() override;
    void Update() override;
    /// Before the racer's controller reads the joystick.
    int executionOrder() const override { return -50; }

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("speedScale", &Autopilot::speedScale);
    }

private:
    void OnGameStateChange(Game::States state);
    void NewBrain();

    engine::Ref<StateController> _brain;
    engine::Ref<AISkillUser> _skillUser;
    /// Set on Home: the racer takes the new map's first zone once the map is built.
    bool _needsZone = false;
    engine::Vector3 _startPosition;
};

}  // namespace game
