#pragma once
#include "engine/core/Object.h"
#include "game/npc/Interractable.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace game {

class Conversation;

/// A talking character: interacting starts its conversation on screen and shows it through
/// the cutscene camera; walking away ends it and makes the character available again.
class People : public Interractable {
public:
    /// The conversation template.
    engine::Ref<Conversation> conversation;
    /// Turn toward the racer when spoken to.
    bool lookAtPlayer = true;
    /// The pose the cutscene camera takes while talking.
    engine::Ref<engine::Transform> cameraTargetTransform;

    Conversation* currentConversation() const { return _currentConversation.get(); }

    /// What a yes answer with an action does; a plain character goes on to its next line.
    virtual void ActionEnd();
    /// The conversation closed: the cutscene camera goes down.
    virtual void OnCloseConversation();

    void Interract() override;
    void Exit() override;
    void Start() override;

    template <class R>
    static void Reflect(R& r) {
        Interractable::Reflect(r);
        r.Field("conversation", &People::conversation);
        r.Field("lookAtPlayer", &People::lookAtPlayer);
        r.Field("cameraTargetTransform", &People::cameraTargetTransform);
    }

private:
    void DestroyConversation();

    engine::Ref<engine::Animator> _animator;
    engine::Ref<Conversation> _currentConversation;
};

}  // namespace game
