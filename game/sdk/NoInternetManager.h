#pragma once
#include "engine/core/Object.h"
#include "game/sdk/BaseManager.h"

namespace game {

/// Shows a full-screen overlay while the device has no network.
class NoInternetManager : public BaseManager {
public:
    /// The overlay; shown and hidden by activating it.
    engine::Ref<engine::SceneObject> canvas;

    /// Registers with the root and hides the overlay.
    void Awake() override;
    /// Shows the overlay exactly when the device reports no reachability.
    void CheckInternet();

    template <class R>
    static void Reflect(R& r) {
        BaseManager::Reflect(r);
        r.Field("canvas", &NoInternetManager::canvas);
    }
};

}  // namespace game
