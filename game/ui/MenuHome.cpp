#include "game/ui/MenuHome.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/Game.h"
#include "game/sdk/AdsManager.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/NoInternetManager.h"
#include "game/sdk/SettingManager.h"
#include "game/sdk/SoundManager.h"

namespace game {

LUMBER_COMPONENT(MenuHome);

void MenuHome::Start() {
    if (BVManager* m = bvManager(); m && m->soundManager()) m->soundManager()->PlayMusic(music, 0.5f);
    Wire(bPlay, [this] {
        ThroughInterstitial([this] {
            if (Game* g = game()) g->setState(Game::States::Playing);
            PlayClick();
        });
    });
    Wire(bSetting, [this] {
        if (BVManager* m = bvManager(); m && m->settingManager()) m->settingManager()->Show();
        PlayClick();
    });
}

void MenuHome::LateUpdate() {
    BVManager* m = bvManager();
    if (!m) return;
    // The overlay is left alone while an ad covers the screen.
    if (AdsManager* a = m->adsManager(); a && a->IsInterstitialOrRewardedVisible()) return;
    if (NoInternetManager* n = m->noInternetManager()) n->CheckInternet();
}

void MenuHome::SetSkillDescription(const std::string& description) {
    if (skillDescription) skillDescription->SetActive(true);
    if (tSkillDescr) tSkillDescr->setText(description);
}

}  // namespace game
