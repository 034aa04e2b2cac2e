/*
 * Makes sure a pooled player has an audio source, and runs its callback on destruction.
 */
#include "game/sdk/SoundElement.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {

LUMBER_COMPONENT(SoundElement);

void SoundElement::Awake() {
    if (audioSource) return;
    engine::AudioSource* s = GetComponent<engine::AudioSource>();
    if (!s) {
        s = object().AddComponent<engine::AudioSource>();
        // The new source has to wait for an explicit play call.
        s->setPlayOnAwake(false);
    }
    audioSource = s;
}

void SoundElement::OnDestroy() {
    if (onDestroyAction) onDestroyAction();
}

}  // namespace game
