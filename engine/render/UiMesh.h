#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"

namespace engine {

class Camera;

/// How the UI shader colours a quad.
enum class UiShade : int { Shape = 0, Text = 1, Sprite = 2 };

/// One UI vertex. `local` is the position in the element's rectangle measured from its
/// centre, with `halfSize` and `radius` for the rounded-rectangle mask; `fill` drives the
/// radial fill (amount, then +1 clockwise / -1 counter-clockwise; amount 1 draws all).
struct UiVertex {
    float x, y, z;
    float u, v;
    std::uint8_t r, g, b, a;
    float lx, ly;
    float hw, hh, radius, shade;
    float fill, fillDir, outline, pad;
};

/// A run of quads drawn with one texture in one space.
struct UiBatch {
    /// Sprite resource path, or null for the shared glyph atlas.
    const std::string* sprite = nullptr;
    /// World-space canvas (drawn with `camera`'s view) or screen pixels.
    bool world = false;
    const Camera* camera = nullptr;
    std::uint32_t firstQuad = 0;
    std::uint32_t quadCount = 0;
};

/// The UI geometry of one frame, filled by the canvases' graphics in draw order.
class UiMesh {
public:
    UiMesh() {
        vertices.reserve(4 * 2048);
        batches.reserve(64);
    }
    void Clear() {
        vertices.clear();
        batches.clear();
    }
    void BeginSpace(bool world, const Camera* camera) {
        world_ = world;
        camera_ = camera;
        forceBreak_ = true;
    }
    /// Adds a quad (four vertices in order bottom-left, bottom-right, top-right, top-left).
    void Quad(const std::string* sprite, const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d) {
        if (forceBreak_ || batches.empty() || batches.back().sprite != sprite) {
            UiBatch bt;
            bt.sprite = sprite;
            bt.world = world_;
            bt.camera = camera_;
            bt.firstQuad = static_cast<std::uint32_t>(vertices.size() / 4);
            batches.push_back(bt);
            forceBreak_ = false;
        }
        vertices.push_back(a);
        vertices.push_back(b);
        vertices.push_back(c);
        vertices.push_back(d);
        ++batches.back().quadCount;
    }
    std::size_t quadCount() const { return vertices.size() / 4; }

    std::vector<UiVertex> vertices;
    std::vector<UiBatch> batches;

private:
    bool world_ = false;
    const Camera* camera_ = nullptr;
    bool forceBreak_ = true;
};

}  // namespace engine
