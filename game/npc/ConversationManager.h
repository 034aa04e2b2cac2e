#pragma once
#include "engine/math/Vector3.h"
#include "game/core/BVBehaviour.h"

namespace game {

/// Parent of the conversations on screen (a canvas of the game scene). The first instance
/// is kept; a second one warns and stays alive.
class ConversationManager : public BVBehaviour {
public:
    static ConversationManager* Instance();
    engine::Vector3 position() const;

    void Awake() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
    }
};

}  // namespace game
