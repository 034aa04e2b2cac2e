#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

/// Puts the localised text of the I18nText on the same object into its Text label, on
/// creation and after every language change.
class UILocalizedText : public engine::Component {
public:
    void Start() override;
    void Apply();

    template <class R>
    static void Reflect(R&) {}
};

}  // namespace game
