#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

/// Built-in procedural controllers an Animator can drive.
enum class AnimatorControllerKind {
    /// Low-poly character: idle breathing, run, jump, dive, dead, dance, talking.
    Humanoid,
    /// A chest whose part "Lid" swings open on bool "IsOpen" or trigger "Open".
    Chest,
    /// Parameters only; no pose.
    None,
};

/// Animation controller with named parameters that poses a model procedurally.
///
/// The model is the Animator's object and the tree below it; parts are found by name
/// (first match, depth first) and any that are missing are skipped. Each part's pivot
/// should sit at its joint (shoulders, hips, neck) with its meshes hanging from it:
///   "Body"  the torso (bobs, leans, twists; Head and arms usually hang below it),
///   "Head", "ArmL", "ArmR", "LegL", "LegR" (L is the character's left, -x),
///   "Lid"   the chest lid (Chest controller).
/// Poses are offsets from each part's pose when the Animator started (or was rebound).
/// The Dead pose tips the Animator's own object over backwards about its origin (the feet).
///
/// Humanoid parameters: floats "SpeedX", "SpeedY" (move input, length up to 1), bools
/// "Run", "Grounded", "Dead", "Dance", "Talking", triggers "Jump", "Dive", "Win".
/// Running blends in with max(|(SpeedX, SpeedY)|, Run ? 1 : 0); each foot contact of the
/// run cycle raises onFootstep and calls OnAnimationEvent("Footstep") on every
/// IAnimationEventReceiver of the same object. A jump or dive pose lasts until "Grounded"
/// is true (after at least 0.25 s, at most 2 s); "Win" dances until Rebind, a jump or death.
///
/// Parameters unknown to the controller are kept too (a setter creates them), so other
/// controllers' names work. Updating allocates nothing.
class Animator : public Component {
public:
    Animator();

    template <class R>
    static void Reflect(R& r);

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    /// Raised until the controller consumes it (or ResetTrigger).
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    /// Playback speed (1 = normal).
    float speed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }
    AnimatorControllerKind controller() const { return controller_; }
    void setController(AnimatorControllerKind c);
    /// Steps per second of the run cycle at full speed (two per cycle).
    float stepsPerSecond() const { return stepsPerSecond_; }
    void setStepsPerSecond(float s) { stepsPerSecond_ = s; }

    /// Back to the rest pose, default parameters and the idle state; parts are found again.
    void Rebind();

    /// Name of the current state ("Idle", "Run", "Jump", "Dive", "Dead", "Dance", "Open"...).
    std::string_view stateName() const;
    /// Run-cycle footsteps: 0 for the left foot, 1 for the right.
    Event<int> onFootstep;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    /// Poses after the game's per-frame updates have set the parameters.
    int executionOrder() const override { return 1000; }

    /// Advances the pose by `dt` seconds of game time (Update calls it).
    void Tick(float dt);

private:
    enum class ParamType : unsigned char { Float, Int, Bool, Trigger };
    struct Param {
        std::string name;
        ParamType type;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    enum class State : unsigned char { Idle, Run, Jump, Dive, Dead, Dance, Closed, Open, None };
    struct Part {
        Transform* t = nullptr;
        std::shared_ptr<Life> life;
        Vector3 restPosition;
        Quaternion restRotation;
        Vector3 euler;   // pose of this frame, degrees
        Vector3 offset;  // pose of this frame, local units
    };
    enum PartIndex { kBody, kHead, kArmL, kArmR, kLegL, kLegR, kLid, kRoot, kPartCount };

    Param* Find(std::string_view name, ParamType type);
    const Param* Find(std::string_view name, ParamType type) const;
    Param& Get(std::string_view name, ParamType type);
    enum HumanoidParamIndex {
        kSpeedXParam, kSpeedYParam, kRunParam, kGroundedParam, kDeadParam,
        kDanceParam, kTalkingParam, kJumpParam, kDiveParam, kWinParam, kHumanoidParamCount
    };
    struct HumanoidDefault {
        const char* name;
        ParamType type;
    };
    static const HumanoidDefault kHumanoidDefaults[kHumanoidParamCount];
    // Read a dozen times a tick: the usual case, the humanoid's own parameters in their
    // places, stays inline.
    Param* HumanoidParam(HumanoidParamIndex k) {
        if (paramsFor_ == AnimatorControllerKind::Humanoid && params_.size() > static_cast<std::size_t>(k))
            return &params_[static_cast<std::size_t>(k)];
        return FindHumanoidDefault(k);
    }
    Param* FindHumanoidDefault(HumanoidParamIndex k);
    bool HumanoidBool(HumanoidParamIndex k) {
        const Param* p = HumanoidParam(k);
        return p && p->b;
    }
    float HumanoidFloat(HumanoidParamIndex k) {
        const Param* p = HumanoidParam(k);
        return p ? p->f : 0.0f;
    }
    bool HumanoidConsume(HumanoidParamIndex k);
    bool ConsumeTrigger(std::string_view name);
    void DefaultParameters();
    void Bind();
    void RestorePose();
    void TickHumanoid(float dt);
    void TickChest(float dt);
    void ApplyPose();
    void RaiseFootstep(int foot);

    AnimatorControllerKind controller_ = AnimatorControllerKind::Humanoid;
    AnimatorControllerKind paramsFor_ = AnimatorControllerKind::Humanoid;
    float speed_ = 1;
    float stepsPerSecond_ = 3.2f;
    std::vector<Param> params_;
    Part parts_[kPartCount];
    bool bound_ = false;
    State state_ = State::Idle;
    float stateTime_ = 0;
    float clock_ = 0;
    float runPhase_ = 0;
    float moveBlend_ = 0;
    // Smoothed weights of the overlay poses.
    float wJump_ = 0, wDive_ = 0, wDead_ = 0, wDance_ = 0, wTalk_ = 0, wOpen_ = 0;
    bool winDance_ = false;
};

}  // namespace engine
