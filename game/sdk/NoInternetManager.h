#pragma once
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/sdk/BaseManager.h"

namespace game {

/// Shows a full-screen overlay while the device has no network.
class NoInternetManager : public BaseManager {
public:
    /// The overlay; shown and hidden by activating it.
    engine::Ref<engine::SceneObject> canvas;
    /// Dimmed backdrop, faded in when the overlay opens.
    engine::Ref<engine::Image> iBackground;
    /// Asks the device again at once instead of at its next periodic check.
    engine::Ref<engine::Button> bRetry;

    /// Registers with the root and hides the overlay.
    void Awake() override;
    void Start() override;
    /// Shows the overlay exactly when the device reports no reachability.
    void CheckInternet();

    template <class R>
    static void Reflect(R& r) {
        BaseManager::Reflect(r);
        r.Field("canvas", &NoInternetManager::canvas);
        r.Field("bRetry", &NoInternetManager::bRetry);
        r.Field("iBackground", &NoInternetManager::iBackground);
    }
};

}  // namespace game
