/*
 * Registers the listener with the audio system while it is enabled.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

LUMBER_COMPONENT(AudioListener);

void AudioListener::OnEnable() { AudioSystem::Of(scene()).SetListener(this); }

// Looks the system up without creating one just to leave it.
void AudioListener::OnDisable() {
    if (auto* s = scene().GetSystem<AudioSystem>()) s->RemoveListener(this);
}

}  // namespace engine
