/*
 * Gives the skills shared helpers to recognise a plank from a collider, measure its distance and
 * push it. They hold no state, so a skill can call them in any order.
 */
#include "game/skills/SkillPlanks.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/arena/BridgePlank.h"

namespace game {

using engine::Vector3;

BridgePlank* SkillPlanks::PlankOf(const engine::Collider& collider) {
    const engine::SceneObject& o = collider.object();
    if (o.tag() != "Plank") return nullptr;
    return o.GetComponentInParent<BridgePlank>();
}

bool SkillPlanks::Within(const BridgePlank& plank, Vector3 center, float radius) {
    // Compares squares to avoid a root. With radius 5, an offset of (3, 0, 4) gives 25 <= 25 and
    // counts as inside.
    return (plank.transform().position() - center).sqrMagnitude() <= radius * radius;
}

void SkillPlanks::Push(BridgePlank& plank, Vector3 force) {
    engine::Rigidbody* rb = plank.rigidbody();
    if (!rb) return;
    if (rb->isKinematic()) plank.EnablePhysic(true);
    rb->AddForce(force, engine::ForceMode::Force);
}

Vector3 SkillPlanks::Direction(Vector3 from, Vector3 to) {
    Vector3 d = to - from;
    float m = d.magnitude();
    // Guards the division when both points coincide.
    return m > 0.00001f ? d / m : Vector3::zero();
}

}  // namespace game
