/*
 * Fills the label from the I18nText beside it, at start and again on each onChange of the language
 * manager.
 */
#include "game/ui/UILocalizedText.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/I18nManager.h"
#include "game/sdk/I18nText.h"

namespace game {

LUMBER_COMPONENT(UILocalizedText);

void UILocalizedText::Start() {
    BVManager* m = BVManager::instance();
    // Without a manager nothing is subscribed, yet the call below still fills the label once.
    if (I18nManager* i = m ? m->i18nManager() : nullptr) i->onChange.Add(this, [this] { Apply(); });
    Apply();
}

void UILocalizedText::Apply() {
    I18nText* t = GetComponent<I18nText>();
    engine::Text* label = GetComponent<engine::Text>();
    if (!t || !label) return;
    t->Refresh();
    label->setText(t->text());
}

}  // namespace game
