#include "game/sdk/SoundElement.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {

LUMBER_COMPONENT(SoundElement);

void SoundElement::Play() {
    playing_ = clip != nullptr;
    paused_ = false;
    ++plays_;
}

void SoundElement::PlayOneShot(const SoundClip* c) {
    if (c) ++oneShots_;
}

void SoundElement::Pause() {
    if (playing_) paused_ = true;
}

void SoundElement::UnPause() { paused_ = false; }

void SoundElement::Stop() {
    playing_ = false;
    paused_ = false;
}

void SoundElement::OnDestroy() {
    if (onDestroyAction) onDestroyAction();
}

}  // namespace game
