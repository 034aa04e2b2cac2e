/*
 * Keeps the virtual camera's follow offset turned with the target's horizontal heading. OnEnable
 * also places the transform at the resulting pose at once, while LateUpdate refreshes only the
 * offset.
 */
#include "game/control/LockCamFraming.h"

#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/VirtualCamera.h"

namespace game {

LUMBER_COMPONENT(LockCamFraming);

using engine::Quaternion;
using engine::Vector3;

bool LockCamFraming::UpdateOffset() {
    engine::VirtualCamera* v = GetComponent<engine::VirtualCamera>();
    engine::Transform* target = v ? v->follow() : nullptr;
    if (!target) return false;
    Vector3 heading = target->forward();
    heading.y = 0;
    // A target facing straight up or down leaves no horizontal heading, so world forward replaces
    // it.
    if (heading.sqrMagnitude() < 1e-8f) heading = Vector3::forward();
    v->useFollowOffset = true;
    // With offset (0, 2, -5), a target facing +X gives (-5, 2, 0), still behind it.
    v->followOffset = Quaternion::LookRotation(heading, Vector3::up()) * offset;
    return true;
}

void LockCamFraming::OnEnable() {
    if (!UpdateOffset()) return;
    engine::VirtualCamera* v = GetComponent<engine::VirtualCamera>();
    transform().setPosition(v->follow()->position() + v->followOffset);
    if (engine::Transform* l = v->lookAt()) {
        Vector3 d = l->position() - transform().position();
        if (d.sqrMagnitude() > 1e-8f) transform().setRotation(Quaternion::LookRotation(d));
    }
}

void LockCamFraming::LateUpdate() { UpdateOffset(); }

}  // namespace game
