#include "game/ui/MenuGame.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/arena/Map.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/I18nManager.h"

namespace game {

LUMBER_COMPONENT(MenuGame);

void MenuGame::OnEnable() {
    Game* g = game();
    if (Map* map = g ? g->map() : nullptr) map->PlayMusic();
    if (tLevel) {
        std::string level = std::to_string(dataManager() ? dataManager()->GetLevel() : 1);
        BVManager* m = bvManager();
        I18nManager* i18n = m ? m->i18nManager() : nullptr;
        tLevel->setText(i18n ? i18n->Format("level", {level}) : "Level " + level);
    }
}

void MenuGame::Start() {
    Wire(bBack, [this] {
        ThroughInterstitial([this] {
            PlayClick();
            if (Game* g = game()) g->setState(Game::States::Home);
        });
    });
}

}  // namespace game
