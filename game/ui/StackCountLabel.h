#pragma once
#include "engine/core/Object.h"
#include "game/core/BVBehaviour.h"

namespace engine {
class Text;
}

namespace game {

/// The number of planks the user's racer carries, shown over the top of its stack. Lives
/// on a rectangle of a screen canvas; its first child is the visible label (hidden while
/// the stack is empty) and `_text` the number in it.
class StackCountLabel : public BVBehaviour {
public:
    engine::Ref<engine::Text> _text;
    /// Height of the label above the top plank (metres).
    float _height = 0.8f;

    void LateUpdate() override;
    bool onlyShows() const override { return true; }
    /// After the stacks have followed and the camera has moved.
    int executionOrder() const override { return 11000; }

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("_text", &StackCountLabel::_text);
        r.Field("_height", &StackCountLabel::_height);
    }

private:
    int _shown = -1;
};

}  // namespace game
