#pragma once
#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

/// One pooled effect player: its audio source and the game time before which its key
/// may not play again.
class SoundElement : public engine::Component {
public:
    /// The player's source (the one on the same object when the template leaves it unset).
    engine::Ref<engine::AudioSource> audioSource;
    /// Game time before which this player's key may not play again.
    float time = 0;
    /// Runs when the player is destroyed (the pool forgets its key).
    std::function<void()> onDestroyAction;

    void Awake() override;
    void OnDestroy() override;

    template <class R>
    static void Reflect(R& r) {
        r.Field("audioSource", &SoundElement::audioSource);
    }
};

}  // namespace game
