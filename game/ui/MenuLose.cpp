#include "game/ui/MenuLose.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/core/Game.h"

namespace game {

LUMBER_COMPONENT(MenuLose);

void MenuLose::Start() {
    Wire(bRetry, [this] {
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
