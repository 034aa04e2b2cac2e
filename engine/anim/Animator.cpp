/*
 * Poses a model by code. Named parameters pick a state, the state sets targets for smoothed
 * weights, and the weights mix limb offsets that are laid over the rest transforms recorded by
 * Bind. Update runs this once a frame through Tick, which scales the time step and hands it to the
 * humanoid or chest branch. The rest transforms are the shared ground: they must be recorded while
 * the model is unposed, so a new binding has to be preceded by RestorePose.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"

LUMBER_ENUM_NAMES(engine::AnimatorControllerKind, {engine::AnimatorControllerKind::Humanoid, "Humanoid"},
                  {engine::AnimatorControllerKind::Chest, "Chest"}, {engine::AnimatorControllerKind::None, "None"});

namespace engine {

// Loading writes these members directly and does not pass through setController, which is why
// Awake compares paramsFor_ with controller_.
template <class R>
void Animator::Reflect(R& r) {
    r.Field("controller", &Animator::controller_);
    r.Field("speed", &Animator::speed_);
    r.Field("stepsPerSecond", &Animator::stepsPerSecond_);
}

LUMBER_COMPONENT(Animator);

namespace {

constexpr float kTwoPi = 2.0f * Mathf::PI;
constexpr const char* kPartNames[] = {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR", "Lid"};
constexpr float kBlendRate = 8.0f;  // 1/s: overlays fade in and out in about 1/8 s

// Fast start, soft stop, for w from 0 to 1: half way gives 0.75, so a body at wDead_ 0.5 is
// already tipped by 63.75 of its 85 degrees.
float EaseOut(float w) { return w * (2.0f - w); }

// Lands exactly on the target and never passes it, so the "> 0" tests on weights do turn false
// after a fade. At 60 frames a second a step of 8/60 takes a weight from 0 to 1 in 8 frames.
float Approach(float v, float target, float maxStep) {
    if (std::fabs(target - v) <= maxStep) return target;
    return v + (target > v ? maxStep : -maxStep);
}

// Tests a child before the tree below it; the root itself is no candidate.
Transform* FindPart(Transform& root, std::string_view name) {
    for (Transform* c : root.children()) {
        if (c->object().name() == name) return c;
        if (Transform* t = FindPart(*c, name)) return t;
    }
    return nullptr;
}

/// Euler offsets (degrees) and positions for the six limbs of one pose.
struct Pose {
    Vector3 e[6];
    Vector3 bodyOffset;
    // Weight 0 keeps this pose and 1 replaces it. Angles that the other pose leaves unset take
    // part too, as Vector3's default value, so a full-weight overlay also decides the limbs it
    // does not mention.
    void Blend(const Pose& o, float w) {
        for (int i = 0; i < 6; ++i) e[i] = Vector3::LerpUnclamped(e[i], o.e[i], w);
        bodyOffset = Vector3::LerpUnclamped(bodyOffset, o.bodyOffset, w);
    }
};
// Same order as kPartNames and the first six of PartIndex: ApplyPose pairs pose.e[i] with
// parts_[i], so changing one order alone would send angles to the wrong limb.
enum { B, H, AL, AR, LL, LR };

}  // namespace

Animator::Animator() { DefaultParameters(); }

// Setting the same controller again keeps the parameter values; a real change drops them. Limbs go
// back to rest first because the new controller may never touch them: Chest moves only the lid.
void Animator::setController(AnimatorControllerKind c) {
    if (c == controller_) return;
    RestorePose();
    controller_ = c;
    DefaultParameters();
    state_ = c == AnimatorControllerKind::Chest ? State::Closed : (c == AnimatorControllerKind::None ? State::None : State::Idle);
}

// In the order of HumanoidParamIndex: DefaultParameters adds them in this order and setters
// only append, so the per-frame reads skip the search by name.
const Animator::HumanoidDefault Animator::kHumanoidDefaults[kHumanoidParamCount] = {
    {"SpeedX", ParamType::Float}, {"SpeedY", ParamType::Float},  {"Run", ParamType::Bool},
    {"Grounded", ParamType::Bool}, {"Dead", ParamType::Bool},     {"Dance", ParamType::Bool},
    {"Talking", ParamType::Bool},  {"Jump", ParamType::Trigger},  {"Dive", ParamType::Trigger},
    {"Win", ParamType::Trigger},
};

// Drops parameters added by setters as well. paramsFor_ records whose list this is, and
// HumanoidParam relies on it before it reads by index.
void Animator::DefaultParameters() {
    params_.clear();
    paramsFor_ = controller_;
    if (controller_ == AnimatorControllerKind::Humanoid) {
        for (const HumanoidDefault& d : kHumanoidDefaults) params_.push_back({d.name, d.type});
        // The entry was added just above, so Find cannot return null. Starting grounded lets a
        // jump end after its minimum time even if nobody ever sets the parameter.
        Find("Grounded", ParamType::Bool)->b = true;
    } else if (controller_ == AnimatorControllerKind::Chest) {
        params_.push_back({"IsOpen", ParamType::Bool});
        params_.push_back({"Open", ParamType::Trigger});
    }
}

// ---- parameters ----------------------------------------------------------------------

Animator::Param* Animator::Find(std::string_view name, ParamType type) {
    // Type and name must both match, so SetFloat("Run") creates a float beside the bool "Run" and
    // leaves that one alone.
    for (Param& p : params_)
        if (p.type == type && p.name == name) return &p;
    return nullptr;
}
const Animator::Param* Animator::Find(std::string_view name, ParamType type) const {
    return const_cast<Animator*>(this)->Find(name, type);
}

Animator::Param* Animator::FindHumanoidDefault(HumanoidParamIndex k) {
    return Find(kHumanoidDefaults[k].name, kHumanoidDefaults[k].type);
}
// Reading clears the trigger, so one SetTrigger starts one transition.
bool Animator::HumanoidConsume(HumanoidParamIndex k) {
    Param* p = HumanoidParam(k);
    if (!p || !p->b) return false;
    p->b = false;
    return true;
}

// The reference points into params_ and a later append may move the storage, so the setters use it
// at once and do not keep it.
Animator::Param& Animator::Get(std::string_view name, ParamType type) {
    if (Param* p = Find(name, type)) return *p;
    params_.push_back({std::string(name), type});
    return params_.back();
}

void Animator::SetBool(std::string_view n, bool v) { Get(n, ParamType::Bool).b = v; }
bool Animator::GetBool(std::string_view n) const {
    const Param* p = Find(n, ParamType::Bool);
    return p && p->b;
}
void Animator::SetFloat(std::string_view n, float v) { Get(n, ParamType::Float).f = v; }
float Animator::GetFloat(std::string_view n) const {
    const Param* p = Find(n, ParamType::Float);
    return p ? p->f : 0.0f;
}
void Animator::SetInteger(std::string_view n, int v) { Get(n, ParamType::Int).i = v; }
int Animator::GetInteger(std::string_view n) const {
    const Param* p = Find(n, ParamType::Int);
    return p ? p->i : 0;
}
// Triggers share the field b with bools but are stored under their own type, so GetBool does not
// see them.
void Animator::SetTrigger(std::string_view n) { Get(n, ParamType::Trigger).b = true; }
void Animator::ResetTrigger(std::string_view n) {
    if (Param* p = Find(n, ParamType::Trigger)) p->b = false;
}
bool Animator::IsTriggerSet(std::string_view n) const {
    const Param* p = Find(n, ParamType::Trigger);
    return p && p->b;
}
bool Animator::ConsumeTrigger(std::string_view n) {
    Param* p = Find(n, ParamType::Trigger);
    if (!p || !p->b) return false;
    p->b = false;
    return true;
}

// ---- binding -------------------------------------------------------------------------

void Animator::Bind() {
    // The root has no entry in kPartNames and stands for the Animator's own transform. A part that
    // is not found keeps a null t, which the posing code skips.
    for (int i = 0; i < kPartCount; ++i) {
        Part& p = parts_[i];
        p = Part{};
        Transform* t = i == kRoot ? &transform() : FindPart(transform(), kPartNames[i]);
        if (!t) continue;
        p.t = t;
        // Kept so that later code can tell whether the part still exists before it uses the raw
        // pointer.
        p.life = t->life();
        p.restPosition = t->localPosition();
        p.restRotation = t->localRotation();
    }
    bound_ = true;
}

void Animator::RestorePose() {
    if (!bound_) return;
    for (Part& p : parts_) {
        if (!p.t || !p.life->alive) continue;
        p.t->setLocalPosition(p.restPosition);
        p.t->setLocalRotation(p.restRotation);
    }
}

// The order matters: Bind records the current transforms as rest, so with the limbs not restored
// first, a leg caught at 38 degrees of swing would keep that angle as its new rest pose.
void Animator::Rebind() {
    RestorePose();
    DefaultParameters();
    state_ = controller_ == AnimatorControllerKind::Chest ? State::Closed
             : controller_ == AnimatorControllerKind::None ? State::None
                                                           : State::Idle;
    stateTime_ = clock_ = runPhase_ = moveBlend_ = 0;
    wJump_ = wDive_ = wDead_ = wDance_ = wTalk_ = wOpen_ = 0;
    winDance_ = false;
    Bind();
}

std::string_view Animator::stateName() const {
    switch (state_) {
        case State::Idle: return "Idle";
        case State::Run: return "Run";
        case State::Jump: return "Jump";
        case State::Dive: return "Dive";
        case State::Dead: return "Dead";
        case State::Dance: return "Dance";
        case State::Closed: return "Closed";
        case State::Open: return "Open";
        case State::None: return "None";
    }
    return "None";
}

void Animator::Awake() {
    // Content may have chosen another controller after construction.
    if (paramsFor_ != controller_) {
        DefaultParameters();
        state_ = controller_ == AnimatorControllerKind::Chest ? State::Closed
                 : controller_ == AnimatorControllerKind::None ? State::None
                                                               : State::Idle;
    }
}

void Animator::Start() {
    if (!bound_) Bind();
}

void Animator::Update() { Tick(time().deltaTime()); }

// Also the signal that the footstep loop in TickHumanoid looks for after a callback.
void Animator::OnDestroy() { bound_ = false; }

void Animator::Tick(float dt) {
    if (!bound_) Bind();
    dt *= speed_;
    // A negative speed freezes the pose instead of playing it backwards. Transitions still run at
    // a step of 0; only the weights and clocks stand still.
    if (dt < 0) dt = 0;
    switch (controller_) {
        case AnimatorControllerKind::Humanoid: TickHumanoid(dt); break;
        case AnimatorControllerKind::Chest: TickChest(dt); break;
        case AnimatorControllerKind::None: break;
    }
}

// ---- humanoid ------------------------------------------------------------------------

void Animator::TickHumanoid(float dt) {
    clock_ += dt;
    stateTime_ += dt;
    const State before = state_;

    // Transitions, highest priority first.
    if (HumanoidBool(kDeadParam)) {
        // Nothing is consumed while dead, so a Jump raised in that time stays set and fires once
        // Dead is cleared.
        state_ = State::Dead;
        winDance_ = false;
    } else if (HumanoidConsume(kJumpParam)) {
        state_ = State::Jump;
        winDance_ = false;
    } else if (HumanoidConsume(kDiveParam)) {
        state_ = State::Dive;
        winDance_ = false;
    } else if ((state_ == State::Jump || state_ == State::Dive) &&
               !((HumanoidBool(kGroundedParam) && stateTime_ >= 0.25f) || stateTime_ >= 2.0f)) {
        // still in the air
    } else {
        // Not reached in the air, so a Win raised during a jump waits for the landing. The flag is
        // needed because the trigger reads true only once, while the dance has to go on.
        if (HumanoidConsume(kWinParam)) winDance_ = true;
        float sx = HumanoidFloat(kSpeedXParam), sy = HumanoidFloat(kSpeedYParam);
        // Input of (1, 1) has length 1.41 and is cut to 1, so diagonal movement is no faster.
        float input = std::fmin(1.0f, std::sqrt(sx * sx + sy * sy));
        float move = std::fmax(input, HumanoidBool(kRunParam) ? 1.0f : 0.0f);
        if (winDance_ || HumanoidBool(kDanceParam))
            state_ = State::Dance;
        else
            state_ = move > 0.05f ? State::Run : State::Idle;
    }
    // Only a change of state restarts the time that the airborne limits are measured against.
    if (state_ != before) stateTime_ = 0;

    // Locomotion blend and run cycle.
    float sx = HumanoidFloat(kSpeedXParam), sy = HumanoidFloat(kSpeedYParam);
    float move = std::fmax(std::fmin(1.0f, std::sqrt(sx * sx + sy * sy)), HumanoidBool(kRunParam) ? 1.0f : 0.0f);
    // Outside Run the target is 0, so the stride fades under a jump or dance even while input is
    // held.
    float moveTarget = state_ == State::Run ? move : 0.0f;
    moveBlend_ = Approach(moveBlend_, moveTarget, dt * kBlendRate);
    if (state_ == State::Run || moveBlend_ > 0) {
        // Cadence eases up with speed: 60 % of full rate at a walk.
        float cycles = stepsPerSecond_ * 0.5f * (0.6f + 0.4f * moveBlend_);
        // At the default 3.2 steps a second the rate is 1.6 cycles a second at full blend and 0.96
        // near zero. The old phase is kept to find the contacts passed in this tick.
        float previous = runPhase_;
        runPhase_ += dt * cycles;
        // While the run fades in or out, contacts below half blend raise no footstep.
        bool contact = state_ == State::Run && moveBlend_ > 0.5f;
        // Foot contacts at a quarter (left) and three quarters (right) of each cycle.
        for (int k = static_cast<int>(std::floor(previous * 2.0f - 0.5f)) + 1;
             static_cast<float>(k) + 0.5f <= runPhase_ * 2.0f; ++k) {
            // From phase 0.20 to 0.30, k starts at floor(-0.1) + 1 = 0 and 0.5 <= 0.6 raises foot
            // 0; k = 1 needs 0.75 and ends the loop. A contact met exactly is not raised again
            // next tick, and a long tick raises several.
            if (contact) RaiseFootstep(k & 1);
            if (!bound_) return;  // a receiver destroyed us
        }
        // Wrapped only after the loop, which needs the phase to grow past 1 to see contacts of the
        // next cycle.
        if (runPhase_ >= 1.0f) runPhase_ -= std::floor(runPhase_);
    }

    wJump_ = Approach(wJump_, state_ == State::Jump ? 1.0f : 0.0f, dt * kBlendRate);
    wDive_ = Approach(wDive_, state_ == State::Dive ? 1.0f : 0.0f, dt * kBlendRate);
    // Half the rate of the other overlays: the fall takes a quarter of a second.
    wDead_ = Approach(wDead_, state_ == State::Dead ? 1.0f : 0.0f, dt * 4.0f);
    wDance_ = Approach(wDance_, state_ == State::Dance ? 1.0f : 0.0f, dt * kBlendRate);
    wTalk_ = Approach(wTalk_, HumanoidBool(kTalkingParam) && state_ == State::Idle ? 1.0f : 0.0f, dt * kBlendRate);
    // Limb poses are only ever looked at: nothing in the game reads them back.
    if (!scene().nothingDraws()) ApplyPose();
}

void Animator::ApplyPose() {
    // Layers are blended in a fixed order over the breathing base, and the later one wins: at full
    // weight dead hides a dive, and a dive hides a jump.
    Pose pose;
    // Idle: slow breathing.
    float br = std::sin(kTwoPi * 0.4f * clock_);
    pose.e[B] = {1.5f * br, 0, 0};
    pose.e[H] = {-1.5f * br, 0, 0};
    pose.e[AL] = {0, 0, -(4 + 2 * br)};
    pose.e[AR] = {0, 0, 4 + 2 * br};
    pose.bodyOffset = {0, 0.008f * br, 0};
    // Run: legs and arms swing in opposition, the body leans in and bobs twice a cycle.
    if (moveBlend_ > 0) {
        Pose run;
        // At phase 0.25, where the left contact is raised, s is 1: LegL is at -38 degrees, ArmL at
        // 40 and the body at its lowest. At 0.5 the limbs cross and the body is 0.05 up.
        float s = std::sin(kTwoPi * runPhase_);
        run.e[B] = {10, 6 * s, 0};
        run.e[H] = {-6, -4 * s, 0};
        run.e[AL] = {40 * s, 0, -8};
        run.e[AR] = {-40 * s, 0, 8};
        run.e[LL] = {-38 * s, 0, 0};
        run.e[LR] = {38 * s, 0, 0};
        run.bodyOffset = {0, 0.05f * std::fabs(std::cos(kTwoPi * runPhase_)), 0};
        pose.Blend(run, moveBlend_);
    }
    if (wTalk_ > 0) {
        // Starts as a copy, so blending changes only the head and right arm and leaves the other
        // limbs as they were.
        Pose talk = pose;
        talk.e[H] = {6 * std::sin(kTwoPi * 3.0f * clock_), 4 * std::sin(kTwoPi * 0.7f * clock_), 0};
        talk.e[AR] = {-45 + 12 * std::sin(kTwoPi * 1.5f * clock_), 0, 20};
        pose.Blend(talk, wTalk_);
    }
    if (wDance_ > 0) {
        Pose dance;
        float beat = std::sin(kTwoPi * 2.0f * clock_);
        dance.e[B] = {0, 20 * std::sin(kTwoPi * clock_), 6 * beat};
        dance.e[H] = {0, 0, 10 * beat};
        dance.e[AL] = {0, 0, -(110 + 45 * beat)};
        dance.e[AR] = {0, 0, 110 - 45 * beat};
        // The two halves of the beat lift one leg each: at beat 1 LegL is at -15 degrees and LegR
        // at 0, at -1 the other way round.
        dance.e[LL] = {-15 * std::fmax(0.0f, beat), 0, 0};
        dance.e[LR] = {-15 * std::fmax(0.0f, -beat), 0, 0};
        dance.bodyOffset = {0, 0.06f * std::fabs(beat), 0};
        pose.Blend(dance, wDance_);
    }
    if (wJump_ > 0) {
        Pose jump;
        jump.e[B] = {-5, 0, 0};
        jump.e[H] = {-8, 0, 0};
        jump.e[AL] = {-20, 0, -140};
        jump.e[AR] = {-20, 0, 140};
        jump.e[LL] = {-45, 0, 0};
        jump.e[LR] = {15, 0, 0};
        jump.bodyOffset = {0, 0.04f, 0};
        pose.Blend(jump, wJump_);
    }
    if (wDive_ > 0) {
        Pose dive;
        dive.e[B] = {60, 0, 0};
        dive.e[H] = {-35, 0, 0};
        dive.e[AL] = {-165, 0, -10};
        dive.e[AR] = {-165, 0, 10};
        dive.e[LL] = {25, 0, 0};
        dive.e[LR] = {30, 0, 0};
        pose.Blend(dive, wDive_);
    }
    if (wDead_ > 0) {
        Pose dead;
        dead.e[H] = {-10, 25, 0};
        dead.e[AL] = {0, 0, -80};
        dead.e[AR] = {0, 0, 80};
        dead.e[LL] = {0, 0, -12};
        dead.e[LR] = {0, 0, 12};
        pose.Blend(dead, wDead_);
    }
    for (int i = 0; i < 6; ++i) {
        Part& p = parts_[i];
        if (!p.t || !p.life->alive) continue;
        // Built from the rest rotation, not from the current one, so offsets do not pile up from
        // tick to tick.
        p.t->setLocalRotation(p.restRotation * Quaternion::Euler(pose.e[i]));
        if (i == kBody) p.t->setLocalPosition(p.restPosition + pose.bodyOffset);
    }
    Part& root = parts_[kRoot];
    // The second test gives one more pass after the weight has faded to 0, which writes the
    // upright rotation and sets euler.x to zero. From then on the root is left alone, so its
    // rotation is free for other code to set.
    if (root.t && (wDead_ > 0 || root.euler.x != 0)) {
        // Falls over backwards about the feet.
        root.euler = {-85.0f * EaseOut(wDead_), 0, 0};
        root.t->setLocalRotation(root.restRotation * Quaternion::Euler(root.euler));
    }
}

// A listener may destroy this Animator, so the reference is tested after each callback before a
// member is touched.
void Animator::RaiseFootstep(int foot) {
    Ref<Animator> self(this);
    onFootstep.Invoke(foot);
    if (!self) return;
    const auto& comps = object().components();
    // Goes by index and reads the size anew on each pass, as a receiver may add or remove
    // components and so invalidate iterators.
    for (std::size_t i = 0; i < comps.size(); ++i) {
        if (auto* r = dynamic_cast<IAnimationEventReceiver*>(comps[i].get())) {
            r->OnAnimationEvent("Footstep");
            if (!self) return;
        }
    }
}

// ---- chest ---------------------------------------------------------------------------

void Animator::TickChest(float dt) {
    // The trigger is turned into the bool, so the chest stays open until IsOpen is set to false.
    if (ConsumeTrigger("Open")) SetBool("IsOpen", true);
    state_ = GetBool("IsOpen") ? State::Open : State::Closed;
    wOpen_ = Approach(wOpen_, state_ == State::Open ? 1.0f : 0.0f, dt * 2.5f);
    Part& lid = parts_[kLid];
    if (lid.t && lid.life->alive) {
        // Swings up about its back hinge with a small overshoot.
        float u = wOpen_;
        // Runs from 0 at u = 0 to 1 at u = 1, with a peak of about 1.053 near u = 0.64: the lid
        // swings to roughly -110.6 degrees and settles at -105.
        float eased = 1.0f + 2.2f * std::pow(u - 1.0f, 3.0f) + 1.2f * std::pow(u - 1.0f, 2.0f);
        // Keeps a closed lid exactly at rest, as 1 - 2.2 + 1.2 can leave a small rounding
        // remainder in floats.
        if (u <= 0) eased = 0;
        lid.t->setLocalRotation(lid.restRotation * Quaternion::Euler(-105.0f * eased, 0, 0));
    }
}

}  // namespace engine
