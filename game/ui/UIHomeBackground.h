#pragma once
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "game/core/BVBehaviour.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace game {

/// Scrolls the home screen's background pattern. The offset grows without bound, in
/// pattern tiles; the pattern layer (a child of the background holding one tile more
/// than the screen in each direction) is moved by its fractional part, so it repeats.
class UIHomeBackground : public BVBehaviour {
public:
    /// Offset change per second of game time, in tiles.
    engine::Vector2 bgOffsetSpeed{0.05f, 0.08f};
    engine::Ref<engine::Image> imgBackground;
    /// The repeating layer and the size of one tile in canvas units.
    engine::Ref<engine::RectTransform> pattern;
    engine::Vector2 tileSize{208, 208};

    engine::Vector2 offset() const { return offset_; }
    void Update() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("bgOffsetSpeed", &UIHomeBackground::bgOffsetSpeed)
            .Field("imgBackground", &UIHomeBackground::imgBackground)
            .Field("pattern", &UIHomeBackground::pattern)
            .Field("tileSize", &UIHomeBackground::tileSize);
    }

private:
    engine::Vector2 offset_;
};

}  // namespace game
