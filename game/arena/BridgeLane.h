#pragma once
#include "game/core/BVBehaviour.h"

namespace game {

class Bridge;

/// The unbuilt part of a bridge, drawn as a see-through strip in the team's colour over
/// the water: laid planks cover it slot by slot, so a bridge's progress reads from afar.
/// Sits on a child of the bridge with a MeshRenderer (a box); sized from the bridge.
class BridgeLane : public BVBehaviour {
public:
    /// Opacity of the strip.
    float _alpha = 0.45f;
    /// Thickness of the strip and how far below the bridge's deck it lies.
    float _thickness = 0.06f;
    float _depth = 0.25f;

    /// Fits the strip to the slots not yet laid (hidden once the bridge is full).
    void Refresh();

    void Start() override;
    void LateUpdate() override;
    bool onlyShows() const override { return true; }

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("_alpha", &BridgeLane::_alpha);
        r.Field("_thickness", &BridgeLane::_thickness);
        r.Field("_depth", &BridgeLane::_depth);
    }

private:
    engine::Ref<Bridge> _bridge;
    int _shownCount = -1;
};

}  // namespace game
