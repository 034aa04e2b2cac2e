#pragma once
#include <functional>

#include "game/sdk/BaseManager.h"

namespace game {

/// The consent panel: an analytics toggle and an ads toggle over the stored consent flags.
/// Until the panel has a face, Show applies the stored choices at once and continues.
class GdprManager : public BaseManager {
public:
    /// Opens the panel with its toggles set from the stored flags; `action` runs when it closes.
    void Show(std::function<void()> action);
    bool isOpen() const { return open_; }

    /// Panel buttons: accept everything, or confirm the toggles as they are.
    void AcceptAll();
    void Confirm();
    bool analyticsToggle = true;
    bool adsToggle = true;

    void Awake() override;

    template <class R>
    static void Reflect(R& r) {
        BaseManager::Reflect(r);
    }

private:
    void Close();

    bool open_ = false;
    std::function<void()> action_;
};

}  // namespace game
