#pragma once
#include <functional>

#include "engine/core/Object.h"
#include "game/core/BVBehaviour.h"

namespace engine {
class Button;
}

namespace game {

/// Shared habits of the four race screens: every button asks the ad pacing for an
/// interstitial first and acts in the continuation, and every press clicks.
class MenuScreen : public BVBehaviour {
public:
    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
    }

protected:
    /// Runs `then` through the interstitial gate (at once when there is no ad service).
    void ThroughInterstitial(std::function<void()> then);
    /// The click sound of every button.
    void PlayClick();
    /// Adds `handler` to the button's click event (nothing without a button).
    void Wire(const engine::Ref<engine::Button>& button, std::function<void()> handler);
    /// Makes `button` rebuild the level and start it at once: Home then Playing in one
    /// continuation, so the home screen never shows in between.
    void WirePlayAgain(const engine::Ref<engine::Button>& button);
};

}  // namespace game
