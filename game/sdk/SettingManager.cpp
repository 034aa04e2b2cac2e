/*
 * Drives a settings panel whose buttons forward to other services found through the SDK root.
 * Awake registers the panel, shows the switches that the config enables and hides the content;
 * Start connects the clicks and decides on the language button. A switch click changes the stored
 * value first, and UpdateIHM then repaints from the store, so the panel holds no copy that could
 * go stale.
 */
#include "game/sdk/SettingManager.h"

#include <cctype>

#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/sdk/AbTestingManager.h"
#include "game/sdk/AdsManager.h"
#include "game/sdk/BVConfig.h"
#include "game/sdk/BVDataManager.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/I18nManager.h"
#include "game/sdk/SoundManager.h"
#include "game/sdk/VibrationManager.h"

namespace game {

LUMBER_COMPONENT(SettingManager);

namespace {
void SetShown(engine::Button* b, bool on) {
    if (b) b->object().SetActive(on);
}
bool Shown(const engine::Ref<engine::Button>& b) { return b && b->object().activeSelf(); }
}  // namespace

void SettingManager::Awake() {
    UpdateCanvasScaler();
    BVManager* m = bvManager();
    if (m) m->setSettingManager(this);
    BVConfig* c = m ? m->bvConfig.get() : nullptr;
    // Without a config all three switches stay hidden.
    SetShown(bSoundEffect.get(), c && c->SoundEffect);
    SetShown(bSoundMusic.get(), c && c->SoundMusic);
    SetShown(bVibration.get(), c && c->Vibration);
    // Hidden until Start, which needs the language count, and I18nManager fills its table only in
    // its own Awake.
    SetShown(bLang.get(), false);
    if (tVersion) {
        const engine::Platform* p = scene().platform();
        // An application version of 1.2 gives "v1.2  sdk" followed by the SDK version, and a
        // player sample of B adds " (B)". Without a platform the application version reads 0.
        std::string v = "v" + (p ? p->applicationVersion : std::string("0")) + "  sdk" + BVConfig::VERSION;
        std::string sample = m && m->abTestingManager() ? m->abTestingManager()->GetPlayerSample() : std::string();
        if (!sample.empty()) v += " (" + sample + ")";
        tVersion->setText(v);
    }
    if (bVersion) bVersion->onClick.Add(this, [this] { OnVersionTap(); });
    if (content) content->SetActive(false);
}

void SettingManager::Start() {
    BVManager* m = bvManager();
    I18nManager* i18n = m ? m->i18nManager() : nullptr;
    // With a single language there is nothing to switch to, so the button stays hidden and gets no
    // handler.
    if (i18n && i18n->languages().size() > 1 && bLang) {
        SetShown(bLang.get(), true);
        RefreshLanguageButton();
        bLang->onClick.Add(this, [this] {
            BVManager* root = bvManager();
            if (I18nManager* i = root ? root->i18nManager() : nullptr) i->NextLanguages();
            RefreshLanguageButton();
        });
    }
    // Comes after the language button is settled, because the bar shows only if at least one of
    // the four buttons does.
    if (panelBts)
        panelBts->SetActive(Shown(bSoundEffect) || Shown(bSoundMusic) || Shown(bVibration) || Shown(bLang));
    if (bClose) bClose->onClick.Add(this, [this] { Hide(); });
    if (bCloseBlackBG) bCloseBlackBG->onClick.Add(this, [this] { Hide(); });
    if (bDataPrivacy)
        bDataPrivacy->onClick.Add(this, [this] {
            BVManager* root = bvManager();
            if (AdsManager* a = root ? root->adsManager() : nullptr) a->DisplayGDPR();
        });
    if (bSoundEffect)
        bSoundEffect->onClick.Add(this, [this] {
            BVManager* root = bvManager();
            if (root && root->dataManager()) root->dataManager()->ToggleSoundEffect();
            UpdateIHM();
        });
    if (bSoundMusic)
        bSoundMusic->onClick.Add(this, [this] {
            BVManager* root = bvManager();
            if (root && root->dataManager()) root->dataManager()->ToggleSoundMusic();
            // Must follow the toggle: it reads the stored value to choose between pausing and
            // resuming.
            if (root && root->soundManager()) root->soundManager()->CheckStartStopMusic();
            UpdateIHM();
        });
    if (bVibration)
        bVibration->onClick.Add(this, [this] {
            BVManager* root = bvManager();
            if (root && root->dataManager()) root->dataManager()->ToggleVibration();
            // Felt only when vibration is now on: the feedback of switching it on.
            if (root && root->vibrationManager()) root->vibrationManager()->LightImpact(0.03f, "");
            UpdateIHM();
        });
    UpdateIHM();
}

void SettingManager::Show() {
    if (content) content->SetActive(true);
    // The stored values may have changed while the panel was hidden.
    UpdateIHM();
}

void SettingManager::Hide() {
    if (content) content->SetActive(false);
}

bool SettingManager::isShown() const { return content && content->activeSelf(); }

void SettingManager::Paint(engine::Button* b, bool on) {
    if (!b) return;
    engine::Graphic* g = b->targetGraphic();
    // A button with no target graphic is tinted through the image on its own object.
    if (!g) g = b->GetComponent<engine::Image>();
    if (g) g->setColor(on ? COLOR_ON : COLOR_OFF);
}

void SettingManager::UpdateIHM() {
    BVManager* m = bvManager();
    BVConfig* c = m ? m->bvConfig.get() : nullptr;
    BVDataManager* d = m ? m->dataManager() : nullptr;
    // Painting needs both the config, which says which switches exist, and the store, which holds
    // their values.
    if (!c || !d) return;
    if (c->SoundEffect) Paint(bSoundEffect.get(), d->GetSoundEffect());
    if (c->SoundMusic) Paint(bSoundMusic.get(), d->GetSoundMusic());
    if (c->Vibration) Paint(bVibration.get(), d->GetVibration());
}

void SettingManager::UpdateCanvasScaler() {
    if (!canvasScaler) return;
    const engine::Platform* p = scene().platform();
    bool landscape = p && p->screenWidth > p->screenHeight;
    // A 1920x1080 screen gives 0.69. A square screen or a missing platform counts as portrait and
    // gives 0.
    canvasScaler->matchWidthOrHeight = landscape ? 0.69f : 0.0f;
}

void SettingManager::OnVersionTap() {
    float now = scene().time().time();
    // Taps at 5.0 s and 5.2 s are 0.2 s apart and open the screen; taps at 5.0 s and 5.3 s or
    // later are meant as separate ones.
    if (now - _versionLastClick < kDoubleTap) {
        BVManager* m = bvManager();
        if (AdsManager* a = m ? m->adsManager() : nullptr) a->ShowMediationDebugger();
    }
    // Stored after a hit as well, so a quick third tap opens the screen again.
    _versionLastClick = now;
}

void SettingManager::RefreshLanguageButton() {
    BVManager* m = bvManager();
    I18nManager* i18n = m ? m->i18nManager() : nullptr;
    if (!i18n) return;
    if (tLang) {
        std::string code = i18n->GetLanguage();
        // As with tolower, the cast keeps toupper defined for bytes that a signed char holds as
        // negative.
        for (char& ch : code) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        tLang->setText(code);
    }
    // The flag picture, when the content has one for this language.
    if (bLang) {
        engine::Image* img = bLang->GetComponent<engine::Image>();
        std::string flag = i18n->GetCurrentStrite();
        engine::Resources* res = scene().resources();
        // When there is no such picture, the button keeps the sprite it has.
        if (img && res && res->Exists(flag, ".png")) img->setSprite(flag);
    }
}

}  // namespace game
