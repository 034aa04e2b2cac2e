#pragma once
#include <vector>

#include "engine/math/Vector3.h"
#include "game/core/BVBehaviour.h"

namespace game {

class BridgePlank;

/// A racer's carried planks, bottom first, and the per-frame follow that makes each plank
/// trail the one below it so the tower sways.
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
    /// Moves every plank one step towards its place (after the frame's updates).
    void Follow();

    void LateUpdate() override { Follow(); }

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("_heightStep", &PlankStack::_heightStep);
        r.Field("_lerpIntensity", &PlankStack::_lerpIntensity);
    }

private:
    std::vector<engine::Ref<BridgePlank>> _planks;
};

/// Knocks planks off stacks.
class PlankStackUtility {
public:
    /// The top plank flies off with impulse dir × force; its solid comes back after 0.2 s and
    /// it is pickable again after 2 s (both timed on the Game, so they outlive the racer).
    static void EjectLastPlank(PlankStack& plankStack, engine::Vector3 dir, float force);
};

}  // namespace game
