/*
 * Keeps a body's settings and velocities in component fields and pushes them into the Bullet body
 * held by its proxy, when there is one. Without a proxy, setters only store values and velocity
 * reads return the stored ones. With a proxy, velocities are read from the Bullet body, while
 * mass, drag and constraint changes mark the proxy dirty to be applied later. Switching kinematic
 * and adding forces or torques flush that pending work at once.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

LUMBER_COMPONENT(Rigidbody);

using namespace physics_detail;

namespace {
WorldImpl& WorldOf(const Component& c) { return PhysicsWorld::Of(c.scene()).impl(); }
}  // namespace

void Rigidbody::Awake() {
    // At rest, as a new copy (also for a pooled one woken again).
    velocity_ = {};
    angularVelocity_ = {};
    // The flag only adds bits: when it is false, rotation axes already frozen in constraints_ stay
    // frozen.
    if (freezeRotationField_) constraints_ |= kFreezeRotation;
}

void Rigidbody::OnEnable() { WorldOf(*this).AddBody(*this); }

void Rigidbody::OnDisable() {
    if (proxy_) WorldOf(*this).RemoveBody(*this);
}

void Rigidbody::OnTransformParentChanged() {
    if (proxy_) {
        WorldOf(*this).MarkDirty(*proxy_);
        WorldOf(*this).MarkSubtreeDirty(object());
    }
}

void Rigidbody::setMass(float m) {
    mass_ = m;
    if (proxy_) WorldOf(*this).MarkDirty(*proxy_);
}

void Rigidbody::setDrag(float d) {
    drag_ = d;
    if (proxy_) WorldOf(*this).MarkDirty(*proxy_);
}

void Rigidbody::setAngularDrag(float d) {
    angularDrag_ = d;
    if (proxy_) WorldOf(*this).MarkDirty(*proxy_);
}

void Rigidbody::setUseGravity(bool g) {
    if (useGravity_ == g) return;
    useGravity_ = g;
    // A dirty or absent body just keeps the new flag. Otherwise gravity is applied directly and
    // the body woken, since a sleeping one would not react.
    if (proxy_ && proxy_->inWorld && !proxy_->dirty) {
        WorldOf(*this).ApplyBodyGravity(*proxy_);
        WorldOf(*this).world.Wake(proxy_->body.get());
    }
}

void Rigidbody::setIsKinematic(bool k) {
    if (isKinematic_ == k) return;
    isKinematic_ = k;
    if (!proxy_) return;
    WorldImpl& w = WorldOf(*this);
    w.MarkDirty(*proxy_);
    w.Flush();  // at once: queries and the next step see the new state
}

void Rigidbody::setFreezeRotation(bool f) {
    // Touches only the rotation bits: 2 becomes 2 | 112 = 114, and clearing gives 2 again.
    // Clearing also drops rotation axes that were frozen singly.
    setConstraints(f ? (constraints_ | kFreezeRotation) : (constraints_ & ~kFreezeRotation));
}

void Rigidbody::setConstraints(int c) {
    constraints_ = c;
    if (proxy_) WorldOf(*this).MarkDirty(*proxy_);
}

Vector3 Rigidbody::velocity() const {
    if (!proxy_) return velocity_;
    proxy_->SettleKinematic();
    const btRigidBody& b = *proxy_->body;
    btVector3 v = b.getLinearVelocity();
    // A shifted body moves at its solid: back to the transform's origin.
    if (proxy_->shifted) {
        // The offset is turned into world axes to match the angular velocity. With no rotation, a
        // spin of (0, 0, 2) and an offset of (1, 0, 0) subtract (0, 2, 0).
        btVector3 originToSolid = b.getWorldTransform().getBasis() * proxy_->offset.getOrigin();
        v -= b.getAngularVelocity().cross(originToSolid);
    }
    return FromBt(v);
}

void Rigidbody::setVelocity(Vector3 v) {
    velocity_ = v;
    if (!proxy_) return;
    proxy_->SettleKinematic();
    // Bullet's setter does not apply the linear factor itself, so it is multiplied in here to keep
    // locked axes still.
    proxy_->body->setLinearVelocity(ToBt(v) * proxy_->body->getLinearFactor());
    if (v.sqrMagnitude() > 0) WorldOf(*this).world.Wake(proxy_->body.get());
}

Vector3 Rigidbody::angularVelocity() const {
    if (!proxy_) return angularVelocity_;
    proxy_->SettleKinematic();
    return FromBt(proxy_->body->getAngularVelocity());
}

void Rigidbody::setAngularVelocity(Vector3 w) {
    angularVelocity_ = w;
    if (!proxy_) return;
    proxy_->SettleKinematic();
    proxy_->body->setAngularVelocity(ToBt(w) * proxy_->body->getAngularFactor());
    if (w.sqrMagnitude() > 0) WorldOf(*this).world.Wake(proxy_->body.get());
}

void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
    if (!proxy_) {
        // Not simulated yet: instantaneous modes still change the stored velocity.
        if (mode == ForceMode::VelocityChange) velocity_ += f;
        // An impulse of 6 on mass 2 adds 3; the mass check avoids dividing by zero.
        if (mode == ForceMode::Impulse && mass_ > 0) velocity_ += f / mass_;
        return;
    }
    WorldImpl& w = WorldOf(*this);
    // Must precede the kinematic test and the impulse, so that both use settings changed since the
    // last flush.
    w.Flush();
    if (proxy_->kinematic) return;
    btRigidBody* b = proxy_->body.get();
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(ToBt(f)); break;
        // Bullet divides the force by mass, so multiplying first cancels it: 3 on mass 2 is
        // applied as 6.
        case ForceMode::Acceleration: b->applyCentralForce(ToBt(f * std::max(mass_, 1e-4f))); break;
        case ForceMode::Impulse: b->applyCentralImpulse(ToBt(f)); break;
        case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + ToBt(f) * b->getLinearFactor()); break;
    }
    w.world.Wake(b);
}

void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
    if (!proxy_) {
        // Other modes are dropped here; an impulse would need the inertia, which this component
        // does not hold.
        if (mode == ForceMode::VelocityChange) angularVelocity_ += t;
        return;
    }
    WorldImpl& w = WorldOf(*this);
    w.Flush();
    if (proxy_->kinematic) return;
    btRigidBody* b = proxy_->body.get();
    btVector3 bt = ToBt(t);
    switch (mode) {
        case ForceMode::Force: b->applyTorque(bt); break;
        // Adds one step's worth of speed directly, with no need for the inertia: 10 at a 0.02 s
        // step adds 0.2 rad/s.
        case ForceMode::Acceleration: b->setAngularVelocity(b->getAngularVelocity() + bt * w.fixedDt * b->getAngularFactor()); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(bt); break;
        case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + bt * b->getAngularFactor()); break;
    }
    w.world.Wake(b);
}

// Kinematic bodies and those outside the world report false, even when inactive.
bool Rigidbody::IsSleeping() const { return proxy_ && proxy_->inWorld && !proxy_->kinematic && !proxy_->body->isActive(); }

void Rigidbody::WakeUp() {
    if (proxy_) WorldOf(*this).world.Wake(proxy_->body.get());
}

}  // namespace engine
