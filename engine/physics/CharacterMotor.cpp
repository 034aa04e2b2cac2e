/*
 * Carries a kinematic capsule through one physics step at a time. Simulate sets the order: take in
 * outside moves, probe the ground, let the controller edit rotation and velocity, sweep and slide
 * in Move, push out of overlaps, then write the transform. The stages hand results on through
 * position_, rotation_ and grounding_, so changing their order changes what each one sees.
 * Controller callbacks may destroy or disable the motor, which is why Simulate checks that it is
 * still alive between stages.
 */
#include "engine/physics/CharacterMotor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

LUMBER_COMPONENT(KinematicCharacterMotor);

using namespace physics_detail;

namespace {

constexpr float kSkin = 0.01f;          // gap kept between the capsule and what it touches
constexpr float kMinGroundProbe = 0.02f;
constexpr float kStepForwardExtra = 0.05f;
constexpr int kMaxMoveIterations = 5;
constexpr int kMaxContacts = 8;

// Bends a direction onto a slope while keeping its heading as seen from above. With up (0, 1, 0),
// dir (1, 0, 0) and normal (-0.6, 0.8, 0), right is (0, 0, 1) and the result is (0.8, 0.6, 0),
// which runs uphill. The result has unit length, so callers multiply the speed or distance back
// in.
Vector3 TangentToSurface(Vector3 dir, Vector3 normal, Vector3 up) {
    Vector3 right = Vector3::Cross(dir, up);
    return Vector3::Cross(normal, right).normalized();
}

}  // namespace

// The world reports a hit as a fraction of the sweep; the moves here are worked out in lengths, so
// both are kept.
struct KinematicCharacterMotor::Hit {
    SweepHit h;
    float distance = 0;
};

void KinematicCharacterMotor::Awake() {
    auto* c = GetComponent<CapsuleCollider>();
    if (!c) c = object().AddComponent<CapsuleCollider>();
    capsule_ = c;
    c->motor_ = this;
    ApplyCapsule();
}

void KinematicCharacterMotor::MarkPhysicsDirty() {
    WorldImpl& w = PhysicsWorld::Of(scene()).impl();
    if (CapsuleCollider* c = capsule_.get(); c && c->proxy_) w.MarkDirty(*c->proxy_);
    if (auto* rb = GetComponent<Rigidbody>(); rb && rb->proxy_) w.MarkDirty(*rb->proxy_);
}

void KinematicCharacterMotor::OnEnable() {
    // Makes the next Simulate take its pose from the transform instead of one kept from before the
    // motor was disabled.
    poseKnown_ = false;
    PhysicsWorld::Of(scene()).RegisterMotor(*this);
    MarkPhysicsDirty();
}

void KinematicCharacterMotor::OnDisable() {
    PhysicsWorld::Of(scene()).UnregisterMotor(*this);
    MarkPhysicsDirty();
}

void KinematicCharacterMotor::OnDestroy() {
    // The collider can outlive the motor, so its back pointer must not be left set.
    if (CapsuleCollider* c = capsule_.get()) c->motor_ = nullptr;
}

void KinematicCharacterMotor::SetCapsuleDimensions(float radius, float height, float yOffset) {
    capsuleRadius_ = radius;
    capsuleHeight_ = height;
    capsuleYOffset_ = yOffset;
    ApplyCapsule();
}

void KinematicCharacterMotor::ApplyCapsule() {
    CapsuleCollider* c = capsule_.get();
    if (!c) return;
    c->setDirection(1);
    c->setRadius(capsuleRadius_);
    // A capsule cannot be shorter than its two round ends: radius 0.5 with height 0.6 gives the
    // collider 1.0. capsuleHeight_ keeps the raw value, so Sweep and SolveOverlaps apply the same
    // floor.
    c->setHeight(std::max(capsuleHeight_, capsuleRadius_ * 2));
    c->setCenter({0, capsuleYOffset_, 0});
}

void KinematicCharacterMotor::SetPosition(Vector3 p, bool) {
    // Setting poseKnown_ vouches for both halves of the pose, so the half not given here is read
    // from the transform first.
    if (!poseKnown_) rotation_ = transform().rotation();
    position_ = p;
    poseKnown_ = true;
    transform().setPosition(p);
    // Stored after our own write, so that Simulate does not mistake it for a move made by someone
    // else.
    seenVersion_ = transform().version();
}

void KinematicCharacterMotor::SetRotation(Quaternion q, bool) {
    if (!poseKnown_) position_ = transform().position();
    rotation_ = q.normalized();
    poseKnown_ = true;
    transform().setRotation(rotation_);
    seenVersion_ = transform().version();
}

void KinematicCharacterMotor::SetPositionAndRotation(Vector3 p, Quaternion q, bool) {
    position_ = p;
    rotation_ = q.normalized();
    poseKnown_ = true;
    transform().SetPositionAndRotation(position_, rotation_);
    seenVersion_ = transform().version();
}

// A shorter request does not cut a longer one that is still running. With a time of 0 the flag
// alone still makes the next step skip its probe.
void KinematicCharacterMotor::ForceUnground(float time) {
    mustUnground_ = true;
    ungroundTimer_ = std::max(ungroundTimer_, time);
}

bool KinematicCharacterMotor::IsStableNormal(Vector3 n) const {
    // Measured from the character's own up, so a tilted character judges slopes by its tilt. A
    // slope exactly at the limit is stable.
    return Vector3::Angle(characterUp(), n) <= maxStableSlopeAngle_;
}

// `from` is the capsule's centre, not the foot position; callers convert with CapsuleCenter. `hit`
// has meaning when this returns true.
bool KinematicCharacterMotor::Sweep(Vector3 from, Vector3 delta, Hit& hit) {
    WorldImpl& w = PhysicsWorld::Of(scene()).impl();
    MotorFilter f;
    f.self = &object();
    // A layer must pass both the motor's own mask and the layer matrix for this object's layer.
    f.layerMask = collidableLayers_ & w.layers().CollisionMask(object().layer());
    f.controller = controller_;
    if (!w.SweepCapsule(capsuleRadius_, std::max(capsuleHeight_, 2 * capsuleRadius_), from, rotation_, delta, f, hit.h))
        return false;
    // A fraction of 0.25 on a delta 2 long is a distance of 0.5.
    hit.distance = hit.h.fraction * delta.magnitude();
    return true;
}

void KinematicCharacterMotor::Simulate(float dt) {
    Ref<Component> self(this);
    // The reference is tested first, so a motor destroyed by a callback is not asked whether it is
    // enabled.
    auto alive = [&] { return self && isActiveAndEnabled(); };
    Transform& t = transform();
    // The motor's own pose carries over between steps; the transform wins when its version differs
    // from the one stored after our last write.
    if (!poseKnown_ || t.version() != seenVersion_) {
        position_ = t.position();
        rotation_ = t.rotation();
        poseKnown_ = true;
    }
    if (controller_) controller_->BeforeCharacterUpdate(dt);
    if (!alive()) return;

    lastGrounding_ = grounding_;
    if (MustUnground()) {
        grounding_ = {};
        ungroundTimer_ = std::max(0.0f, ungroundTimer_ - dt);
        // Rounds away what float subtraction leaves behind, which would otherwise cost one more
        // step without a probe. ForceUnground(0.1) before a step of 0.02 skips five probes.
        if (ungroundTimer_ < 1e-5f) ungroundTimer_ = 0;
        mustUnground_ = false;
    } else {
        ProbeGround(dt);
        if (!alive()) return;
    }
    if (controller_) controller_->PostGroundingUpdate(dt);
    if (!alive()) return;

    Quaternion rot = rotation_;
    if (controller_) controller_->UpdateRotation(rot, dt);
    rotation_ = rot.normalized();
    if (controller_) controller_->UpdateVelocity(baseVelocity_, dt);
    if (!alive()) return;

    Vector3 vel = baseVelocity_;
    if (grounding_.isStableOnGround) {
        // The probe ran because this was false earlier in the step, so true here means a
        // controller callback has since asked to leave the ground.
        if (MustUnground()) {
            // Leaving the ground this step: lift clear so the probe does not find it again.
            position_ += characterUp() * (kMinGroundProbe * 1.5f);
            grounding_.isStableOnGround = false;
        } else {
            float speed = vel.magnitude();
            // Follows the slope at full speed: 5 units per second stays 5 along the incline. Zero
            // velocity has no heading to bend and is handled apart.
            vel = speed > 0 ? TangentToSurface(vel, grounding_.groundNormal, characterUp()) * speed : Vector3::zero();
        }
    }
    Move(vel, dt);
    if (!alive()) return;
    // Move may have cut vel against obstacles, so the controller starts the next step from the
    // velocity that was left, not the one it asked for.
    baseVelocity_ = vel;
    velocity_ = vel;
    SolveOverlaps(vel);
    if (!alive()) return;
    CommitPose();
    if (controller_) controller_->AfterCharacterUpdate(dt);
}

void KinematicCharacterMotor::ProbeGround(float) {
    Vector3 up = characterUp();
    // A character that stood firm last step probes far, to stay attached while going down steps
    // and slopes; otherwise the probe feels just below the feet. With the default fields that is
    // 0.5 against 0.02.
    float probe = lastGrounding_.isStableOnGround ? std::max(capsuleRadius_, maxStepHeight_)
                                                  : kMinGroundProbe + groundDetectionExtraDistance_;
    // Starting one skin higher keeps a capsule that rests on the floor from beginning the sweep in
    // contact; the sweep is longer to make up for it.
    Vector3 start = CapsuleCenter(position_) + up * kSkin;
    Hit hit;
    grounding_ = {};
    if (!Sweep(start, -up * (probe + 2 * kSkin), hit)) return;
    Collider& col = *hit.h.proxy->collider;
    HitStabilityReport report;
    report.isStable = IsStableNormal(hit.h.normal);
    if (controller_)
        controller_->ProcessHitStabilityReport(col, hit.h.normal, hit.h.point, position_, rotation_, report);
    grounding_.foundAnyGround = true;
    grounding_.groundNormal = hit.h.normal;
    grounding_.groundPoint = hit.h.point;
    grounding_.groundCollider = &col;
    // Read back after ProcessHitStabilityReport, so the controller can overrule the slope test
    // there. A change to the report in OnGroundHit comes too late to alter this.
    grounding_.isStableOnGround = report.isStable;
    if (controller_) controller_->OnGroundHit(col, hit.h.normal, hit.h.point, report);
    // Taking off two skins undoes the raised start and leaves the usual gap: a hit at 0.12 lowers
    // the capsule by 0.10, ending 0.01 above the ground.
    if (grounding_.isStableOnGround) position_ -= up * std::max(0.0f, hit.distance - 2 * kSkin);
}

// Tries the step as three sweeps, up, forward and down, and writes pos only when they all work
// out. `horizontal` must not be zero, as it is divided by its length.
bool KinematicCharacterMotor::TryStep(Vector3& pos, Vector3 horizontal, Hit&) {
    Vector3 up = characterUp();
    Vector3 c0 = CapsuleCenter(pos);
    Hit h;
    float rise = maxStepHeight_;
    // A low ceiling shortens the rise rather than refusing the step.
    if (Sweep(c0, up * rise, h)) rise = std::max(0.0f, h.distance - kSkin);
    if (rise < 1e-3f) return false;
    Vector3 c1 = c0 + up * rise;
    float len = horizontal.magnitude();
    Vector3 dir = horizontal / len;
    float forward = len + kStepForwardExtra;
    float travel = forward;
    if (Sweep(c1, dir * forward, h)) travel = std::max(0.0f, h.distance - kSkin);
    // The raised path must clear the extra reach, or the obstacle is still in the way. For a move
    // of 0.02 the sweep is 0.07 long; a wall at 0.03 leaves 0.02 and the step is refused.
    if (travel < kStepForwardExtra) return false;
    Vector3 c2 = c1 + dir * travel;
    if (!Sweep(c2, -up * (rise + 2 * kSkin), h)) return false;
    if (!IsStableNormal(h.h.normal)) return false;
    // Landing on an edge above the step height is not a step (its rounded normal looks stable).
    if (Vector3::Dot(h.h.point - pos, up) > maxStepHeight_ + 1e-3f) return false;
    Vector3 c3 = c2 - up * std::max(0.0f, h.distance - kSkin);
    float climbed = Vector3::Dot(c3 - c0, up);
    if (climbed < 1e-3f || climbed > maxStepHeight_ + 1e-3f) return false;
    // Undoes CapsuleCenter: the sweeps track the centre, while pos is the foot position.
    pos = c3 - rotation_ * Vector3(0, capsuleYOffset_, 0);
    return true;
}

void KinematicCharacterMotor::Move(Vector3& vel, float dt) {
    Ref<Component> self(this);
    Vector3 up = characterUp();
    Vector3 remaining = vel * dt;
    Vector3 pos = position_;
    bool grounded = grounding_.isStableOnGround;
    Vector3 prevNormal;
    bool hasPrev = false;
    // Each pass moves up to the first hit and redirects the rest. The cap bounds the work in tight
    // corners; movement left after the fifth pass is dropped.
    for (int it = 0; it < kMaxMoveIterations && remaining.sqrMagnitude() > 1e-10f; ++it) {
        float len = remaining.magnitude();
        Vector3 dir = remaining / len;
        Hit hit;
        if (!Sweep(CapsuleCenter(pos), remaining, hit)) {
            pos += remaining;
            break;
        }
        // Stops one skin short: of a move 0.5 long with a hit at 0.21, 0.20 is travelled and 0.30
        // is left to redirect.
        float travel = std::max(0.0f, hit.distance - kSkin);
        pos += dir * travel;
        remaining = dir * (len - travel);
        Vector3 n = hit.h.normal;
        Collider& col = *hit.h.proxy->collider;
        HitStabilityReport report;
        report.isStable = IsStableNormal(n) && Vector3::Dot(hit.h.point - pos, up) <= maxStepHeight_ + 1e-3f;
        if (controller_) controller_->ProcessHitStabilityReport(col, n, hit.h.point, pos, rotation_, report);
        if (!self) return;
        if (!report.isStable && grounded && maxStepHeight_ > 0) {
            Vector3 horizontal = Vector3::ProjectOnPlane(remaining, up);
            Vector3 stepped = pos;
            if (horizontal.sqrMagnitude() > 1e-8f && TryStep(stepped, horizontal, hit)) {
                report.validStepDetected = true;
                report.steppedCollider = &col;
                if (controller_) controller_->OnMovementHit(col, n, hit.h.point, report);
                if (!self) return;
                pos = stepped;
                // The step has covered the horizontal part, so just the part along up goes on to
                // the next pass.
                remaining = remaining - horizontal;
                continue;
            }
        }
        if (controller_) controller_->OnMovementHit(col, n, hit.h.point, report);
        if (!self) return;
        Vector3 plane = n;
        if (report.isStable) {
            if (grounded) {
                // On stable ground the rest of the move keeps its length along the slope, and vel
                // is left as it is.
                float rem = remaining.magnitude();
                remaining = TangentToSurface(remaining, n, up) * rem;
            } else {
                remaining = Vector3::ProjectOnPlane(remaining, n);
                // Removes the part of the velocity that heads into the surface; one already
                // leading away is kept whole.
                if (Vector3::Dot(vel, n) < 0) vel = Vector3::ProjectOnPlane(vel, n);
            }
        } else {
            if (grounded) {
                // Steep surfaces act as walls: never climb them.
                Vector3 flat = Vector3::ProjectOnPlane(n, up).normalized();
                // With up (0, 1, 0), a normal of (-0.8, 0.6, 0) flattens to (-1, 0, 0), so sliding
                // gains no height. A normal without a horizontal part stays as it was.
                if (flat.sqrMagnitude() > 0) plane = flat;
            }
            remaining = Vector3::ProjectOnPlane(remaining, plane);
            if (Vector3::Dot(vel, plane) < 0) vel = Vector3::ProjectOnPlane(vel, plane);
        }
        // Sliding on the new plane would lead back into the previous one, so what remains is
        // motion along their shared edge. Between two upright walls that edge is vertical and
        // sideways motion ends.
        if (hasPrev && Vector3::Dot(remaining, prevNormal) < -1e-5f) {
            Vector3 crease = Vector3::Cross(prevNormal, plane).normalized();
            remaining = Vector3::Project(remaining, crease);
            vel = Vector3::Project(vel, crease);
        }
        prevNormal = plane;
        hasPrev = true;
    }
    position_ = pos;
}

void KinematicCharacterMotor::SolveOverlaps(Vector3 vel) {
    WorldImpl& w = PhysicsWorld::Of(scene()).impl();
    MotorFilter f;
    f.self = &object();
    f.layerMask = collidableLayers_ & w.layers().CollisionMask(object().layer());
    f.controller = controller_;
    f.includeDynamic = true;
    ContactHit contacts[kMaxContacts];
    float height = std::max(capsuleHeight_, 2 * capsuleRadius_);
    // The capsule is grown by one skin all round, so that things resting at the usual gap are
    // reported too.
    int n = w.CapsuleContacts(capsuleRadius_ + kSkin, height + 2 * kSkin, CapsuleCenter(position_), rotation_, f,
                              contacts, kMaxContacts);
    Ref<Component> self(this);
    Vector3 up = characterUp();
    for (int i = 0; i < n; ++i) {
        ColliderProxy* p = contacts[i].proxy;
        auto found = w.byId.find(p->serial);
        if (found == w.byId.end() || found->second != p) continue;  // removed by a callback
        Collider& col = *p->collider;
        if (controller_) controller_->OnDiscreteCollisionDetected(col);
        if (!self) return;
        BodyProxy* body = p->body;
        if (body && p->childIndex >= 0 && !body->kinematic) {
            // Push what we walk into: at least our speed along the push direction.
            Vector3 dir = Vector3::ProjectOnPlane(-contacts[i].normal, up).normalized();
            float ours = Vector3::Dot(vel, dir);
            float theirs = Vector3::Dot(body->rb->velocity(), dir);
            // Adds just the missing speed: walking at 3 into a body that moves away at 1 adds 2. A
            // body straight above or below gives no horizontal direction and gets no push.
            if (ours > theirs && dir.sqrMagnitude() > 0) body->rb->AddForce(dir * (ours - theirs), ForceMode::VelocityChange);
            continue;
        }
        // Takes the growth off again: a reported depth of 0.015 moves the capsule by 0.005.
        float depth = contacts[i].depth - kSkin;
        if (depth > 1e-4f) position_ += contacts[i].normal * depth;
    }
}

void KinematicCharacterMotor::CommitPose() {
    transform().SetPositionAndRotation(position_, rotation_);
    seenVersion_ = transform().version();
}

// Keeps no list of its own; the physics world of the motor's scene holds it, the same one OnEnable
// registers with.
void CharacterMotorSystem::Register(KinematicCharacterMotor& motor) {
    PhysicsWorld::Of(motor.scene()).RegisterMotor(motor);
}

void CharacterMotorSystem::Unregister(KinematicCharacterMotor& motor) {
    PhysicsWorld::Of(motor.scene()).UnregisterMotor(motor);
}

}  // namespace engine
