#pragma once
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "game/sdk/BaseManager.h"

namespace engine {
class Button;
class CanvasScaler;
class Image;
class Text;
}  // namespace engine

namespace game {

/// The settings panel on the SDK root: sound, music and vibration switches over the stored
/// switches, the language button, the data-privacy button, close buttons and the version
/// label, whose double tap (within 0.3 s) opens the ad network's debugging screen.
/// Nothing is cached: the switches are repainted from the store.
class SettingManager : public BaseManager {
public:
    static inline const engine::Color COLOR_ON{1, 1, 1, 1};
    static inline const engine::Color COLOR_OFF{0.7f, 0.7f, 0.7f, 1};
    /// Two version taps closer than this (game time) open the debugging screen.
    static constexpr float kDoubleTap = 0.3f;

    engine::Ref<engine::SceneObject> content;
    engine::Ref<engine::Button> bClose;
    engine::Ref<engine::Button> bCloseBlackBG;
    engine::Ref<engine::Button> bDataPrivacy;
    engine::Ref<engine::Button> bSoundEffect;
    engine::Ref<engine::Button> bSoundMusic;
    engine::Ref<engine::Button> bVibration;
    engine::Ref<engine::SceneObject> panelBts;
    engine::Ref<engine::Button> bLang;
    /// Shows the current language's code beside its flag.
    engine::Ref<engine::Text> tLang;
    engine::Ref<engine::Text> tVersion;
    engine::Ref<engine::Button> bVersion;
    engine::Ref<engine::CanvasScaler> canvasScaler;

    /// Opens the panel.
    void Show();
    void Hide();
    bool isShown() const;
    /// Repaints the enabled switches from the stored values.
    void UpdateIHM();
    /// Landscape screens match 0.69 towards height; portrait ones match the width.
    void UpdateCanvasScaler();
    /// A tap on the version label.
    void OnVersionTap();

    void Awake() override;
    void Start() override;

    template <class R>
    static void Reflect(R& r) {
        BaseManager::Reflect(r);
        r.Field("content", &SettingManager::content)
            .Field("bClose", &SettingManager::bClose)
            .Field("bCloseBlackBG", &SettingManager::bCloseBlackBG)
            .Field("bDataPrivacy", &SettingManager::bDataPrivacy)
            .Field("bSoundEffect", &SettingManager::bSoundEffect)
            .Field("bSoundMusic", &SettingManager::bSoundMusic)
            .Field("bVibration", &SettingManager::bVibration)
            .Field("panelBts", &SettingManager::panelBts)
            .Field("bLang", &SettingManager::bLang)
            .Field("tLang", &SettingManager::tLang)
            .Field("tVersion", &SettingManager::tVersion)
            .Field("bVersion", &SettingManager::bVersion)
            .Field("canvasScaler", &SettingManager::canvasScaler);
    }

private:
    void RefreshLanguageButton();
    static void Paint(engine::Button* b, bool on);

    float _versionLastClick = 0;
};

}  // namespace game
