/*
 * Moves a camera candidate after the frame's updates: follow first, then aim, since the aim is
 * measured from the new position. Enabling registers it with RenderWorld under a fresh serial, and
 * disabling removes it.
 */
#include "engine/render/VirtualCamera.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/RenderWorld.h"

namespace engine {

LUMBER_COMPONENT(VirtualCamera);

namespace {
std::uint64_t g_activationCounter = 0;
}

void VirtualCamera::UpdatePose(float dt) {
    if (Transform* f = follow_.get()) {
        // Taken once only: a later follow target reuses the first offset.
        if (!useFollowOffset && !offsetTaken_) {
            followOffset = transform().position() - f->position();
            offsetTaken_ = true;
        }
        Vector3 goal = f->position() + followOffset;
        if (followDamping > 0 && dt > 0) {
            // Exponential easing keeps the catch-up independent of frame rate for a still goal:
            // damping 5 over 0.1 s covers about 39% of the gap.
            float k = 1 - std::exp(-followDamping * dt);
            transform().setPosition(Vector3::LerpUnclamped(transform().position(), goal, k));
        } else {
            transform().setPosition(goal);
        }
    }
    if (Transform* l = lookAt_.get()) {
        Vector3 d = l->position() - transform().position();
        if (d.sqrMagnitude() > 1e-8f) transform().setRotation(Quaternion::LookRotation(d));
    }
}

void VirtualCamera::OnEnable() {
    activation_ = ++g_activationCounter;
    RenderWorld::Of(scene()).Add(this);
}

void VirtualCamera::OnDisable() { RenderWorld::Of(scene()).Remove(this); }

void VirtualCamera::LateUpdate() { UpdatePose(scene().time().deltaTime()); }

}  // namespace engine
