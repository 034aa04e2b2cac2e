#pragma once
#include <string>

#include "engine/core/Object.h"
#include "game/ui/MenuScreen.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

/// The home screen: title, play and settings buttons, character selection and the
/// skill-description panel. Starts the home music once per scene load.
class MenuHome : public MenuScreen {
public:
    /// Name of the home music clip.
    std::string music;
    engine::Ref<engine::Button> bPlay;
    engine::Ref<engine::Button> bSetting;
    /// Inactive until a skill button is held on this screen.
    engine::Ref<engine::SceneObject> skillDescription;
    engine::Ref<engine::Text> tSkillDescr;

    /// Shows the panel with `description` (skill buttons call it while holding in Home).
    void SetSkillDescription(const std::string& description);

    /// Plays the home music at 0.5 and wires the buttons.
    void Start() override;
    /// While no ad is on screen, keeps the no-internet overlay up to date.
    void LateUpdate() override;

    template <class R>
    static void Reflect(R& r) {
        MenuScreen::Reflect(r);
        r.Field("music", &MenuHome::music)
            .Field("bPlay", &MenuHome::bPlay)
            .Field("bSetting", &MenuHome::bSetting)
            .Field("skillDescription", &MenuHome::skillDescription)
            .Field("tSkillDescr", &MenuHome::tSkillDescr);
    }
};

}  // namespace game
