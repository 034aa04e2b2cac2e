#pragma once
#include "engine/core/Object.h"
#include "game/ui/MenuScreen.h"

namespace engine {
class Button;
}

namespace game {

/// The lose screen. `bRetry` replays the same level: Home rebuilds the map, then Playing, in one
/// continuation, so the home screen never shows in between.
class MenuLose : public MenuScreen {
public:
    engine::Ref<engine::Button> bRetry;

    void Start() override;

    template <class R>
    static void Reflect(R& r) {
        MenuScreen::Reflect(r);
        r.Field("bRetry", &MenuLose::bRetry);
    }
};

}  // namespace game
