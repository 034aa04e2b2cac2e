#pragma once
#include "engine/math/Vector3.h"
#include "game/core/BVBehaviour.h"

namespace game {

/// Keeps the lock camera behind its follow target as the target turns: the follow offset
/// is `offset` turned by the target's heading, so a racer that faces its locked rival is
/// seen over its shoulder with the rival ahead. Sits on the lock camera's object and
/// starts each lock at its place instead of sweeping in from where the last one ended.
///
/// Content: { "type": "LockCamFraming", "offset": [0, 7.5, -10] }
class LockCamFraming : public BVBehaviour {
public:
    /// Camera offset in the follow target's heading frame (x right, y up, z forward).
    engine::Vector3 offset{0, 6, -8};

    void OnEnable() override;
    void LateUpdate() override;
    /// Before the virtual camera moves itself.
    int executionOrder() const override { return 8990; }

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("offset", &LockCamFraming::offset);
    }

private:
    /// Turns the offset with the target's heading; false without a follow target.
    bool UpdateOffset();
};

}  // namespace game
