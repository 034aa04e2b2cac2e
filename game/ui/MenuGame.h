#pragma once
#include "engine/core/Object.h"
#include "game/ui/MenuScreen.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

/// The in-game screen: the back button (abandons the race) and the level label.
class MenuGame : public MenuScreen {
public:
    engine::Ref<engine::Button> bBack;
    /// Shows "Level <n>" in the current language.
    engine::Ref<engine::Text> tLevel;

    /// Every entry into Playing: the map's music from its start, the level label.
    void OnEnable() override;
    void Start() override;

    template <class R>
    static void Reflect(R& r) {
        MenuScreen::Reflect(r);
        r.Field("bBack", &MenuGame::bBack).Field("tLevel", &MenuGame::tLevel);
    }
};

}  // namespace game
