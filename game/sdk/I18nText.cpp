/*
 * Keeps a label's text in step with the language service, by registering on Awake and
 * unregistering on destruction.
 */
#include "game/sdk/I18nText.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/I18nManager.h"

namespace game {

LUMBER_COMPONENT(I18nText);

namespace {
I18nManager* Service() {
    BVManager* m = BVManager::instance();
    return m ? m->i18nManager() : nullptr;
}
}  // namespace

void I18nText::Awake() {
    if (I18nManager* i = Service()) i->Register(this);
    Refresh();
}

void I18nText::OnDestroy() {
    if (I18nManager* i = Service()) i->Unregister(this);
}

void I18nText::Refresh() {
    I18nManager* i = Service();
    // Without the service the raw key is shown and args are not filled in.
    _text = i ? i->Format(key, args) : key;
}

}  // namespace game
