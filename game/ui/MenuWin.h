#pragma once
#include "engine/core/Object.h"
#include "game/ui/MenuScreen.h"

namespace engine {
class Button;
}

namespace game {

/// The win screen. `bNext` starts the next level (the win already advanced it): Home rebuilds the map, then Playing, in one
/// continuation, so the home screen never shows in between.
class MenuWin : public MenuScreen {
public:
    engine::Ref<engine::Button> bNext;

    void Start() override;

    template <class R>
    static void Reflect(R& r) {
        MenuScreen::Reflect(r);
        r.Field("bNext", &MenuWin::bNext);
    }
};

}  // namespace game
