#pragma once
#include "engine/math/Vector3.h"

namespace engine {
class Collider;
}  // namespace engine

namespace game {

class BridgePlank;

/// How skills find and move the planks around a racer.
class SkillPlanks {
public:
    /// Room a skill's overlap list keeps from its start: a crowded level-5 bridge end holds
    /// well over a hundred colliders, and a list growing mid-race is a frame that allocates.
    static constexpr int kOverlapHitsReserve = 256;
    /// The plank behind `collider` when it is a plank collider (tagged "Plank"), else none.
    static BridgePlank* PlankOf(const engine::Collider& collider);
    /// Whether the plank's centre lies within `radius` of `center`: a radius counts from the
    /// plank's middle, not from the nearest corner of its box.
    static bool Within(const BridgePlank& plank, engine::Vector3 center, float radius);
    /// Adds `force` to a free plank's body in the continuous-force mode. A lying plank is
    /// kinematic, so its body is woken (dynamic, gravity) first.
    static void Push(BridgePlank& plank, engine::Vector3 force);
    /// Unit vector from `from` to `to`; zero when they are at most 0.00001 apart.
    static engine::Vector3 Direction(engine::Vector3 from, engine::Vector3 to);
};

}  // namespace game
