#pragma once
#include "game/sdk/BaseManager.h"

namespace game {

/// The rate-the-game popup. There is no store page to send the player to yet, so the
/// popup only tracks whether it is open.
class RateManager : public BaseManager {
public:
    /// True while the popup is open.
    bool IsShow() const { return _open; }
    void Open() { _open = true; }
    void Close() { _open = false; }

    void Awake() override;

    template <class R>
    static void Reflect(R& r) {
        BaseManager::Reflect(r);
    }

private:
    bool _open = false;
};

}  // namespace game
