#pragma once
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/core/BVBehaviour.h"

namespace game {

class BridgePlank;

/// A racer's carried planks, bottom first, and the per-frame follow that makes each plank
/// trail the one below it so the tower sways. `_lerpIntensity` is the share of the way a
/// plank covers in a 60 fps frame; other frame rates follow in 60 fps sub-steps, so the
/// tower keeps the same shape at any frame rate.
class PlankStack : public BVBehaviour {
public:
    float _heightStep = 0.25f;
    float _lerpIntensity = 0.25f;

    int Count() const { return static_cast<int>(_planks.size()); }
    int currentStackCount() const { return Count(); }
    bool isEmpty() const { return Count() <= 0; }
    const std::vector<engine::Ref<BridgePlank>>& planks() const { return _planks; }

    void AddToStack(BridgePlank* plank);
    BridgePlank* GetLastPlank() const;
    BridgePlank* RemoveLastPlank() { return RemovePlankAt(Count() - 1); }
    /// Removes the plank at `index` and parents it under the current map; logs and
    /// returns none for a bad index.
    BridgePlank* RemovePlankAt(int index);
    void Clear() { _planks.clear(); }
    /// Knocks every plank off, top first.
    void EjectAllPlanks();
    /// Moves every plank towards its place for a frame of `deltaTime` game seconds.
    void Follow(float deltaTime);

    void Awake() override;
    void LateUpdate() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("_heightStep", &PlankStack::_heightStep);
        r.Field("_lerpIntensity", &PlankStack::_lerpIntensity);
    }

private:
    /// One follow pass with the stack at `basePos`/`baseRot` and the given lerp share.
    void FollowStep(engine::Vector3 basePos, engine::Quaternion baseRot, float k);

    std::vector<engine::Ref<BridgePlank>> _planks;
    engine::Vector3 lastBasePos_;
    engine::Quaternion _lastBaseRot;
    bool _hasLastBase = false;
    // Sub-steps and lerp share for the last frame time and intensity seen.
    float _followDeltaTime = 0;
    float _followShare = 0;
    float _followK = 0;
    int _followSteps = 1;
    bool _hasFollowStep = false;
};

/// Knocks planks off stacks.
class PlankStackUtility {
public:
    /// The top plank flies off with impulse dir × force; its solid comes back after 0.2 s and
    /// it is pickable again after 2 s (both timed on the Game, so they outlive the racer).
    static void EjectLastPlank(PlankStack& plankStack, engine::Vector3 dir, float force);
};

}  // namespace game
