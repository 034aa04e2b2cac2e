#include "game/ui/MenuScreen.h"

#include "engine/ui/Button.h"
#include "game/core/Game.h"
#include "game/sdk/AdsManager.h"
#include "game/sdk/BVManager.h"

namespace game {

void MenuScreen::ThroughInterstitial(std::function<void()> then) {
    BVManager* m = bvManager();
    if (AdsManager* ads = m ? m->adsManager() : nullptr)
        ads->ShowInterstitial(std::move(then), -1, false);
    else if (then)
        then();
}

void MenuScreen::PlayClick() {
    PlaySoundEffect("Popw");
}

void MenuScreen::Wire(const engine::Ref<engine::Button>& button, std::function<void()> handler) {
    if (button) button->onClick.Add(this, std::move(handler));
}

void MenuScreen::WirePlayAgain(const engine::Ref<engine::Button>& button) {
    Wire(button, [this] {
        ThroughInterstitial([this] {
            PlayClick();
            if (Game* g = game()) {
                g->setState(Game::States::Home);
                g->setState(Game::States::Playing);
            }
        });
    });
}

}  // namespace game
