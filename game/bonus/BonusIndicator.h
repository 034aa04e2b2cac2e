#pragma once
#include "engine/core/Event.h"
#include "game/core/BVBehaviour.h"

namespace game {

/// A pointer that turns (about the vertical axis) to face the current bonus chest. Its
/// first child is the visible pointer: shown when a chest appears, hidden when it goes.
class BonusIndicator : public BVBehaviour {
public:
    /// Shows the pointer (the first child).
    void Display() override;
    /// Hides the pointer (the first child).
    void Hide() override;
    bool _isActive() const;

    void Start() override;
    void Update() override;
    bool onlyShows() const override { return true; }

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
    }

private:
};

}  // namespace game
