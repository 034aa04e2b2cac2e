#pragma once
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"

namespace engine {

/// One particle as the renderer draws it: a unit cube placed, spun and sized by `world`.
struct ParticleDrawItem {
    Matrix4x4 world;
    Color color;
};

/// Something with particles to draw (particle systems register one with the RenderWorld
/// while enabled). The renderer hands each source the same list every frame, so filling
/// it allocates nothing once the list has grown to the scene's particle count.
class ParticleDrawSource {
public:
    /// Appends this frame's live particles, in world space.
    virtual void AppendParticles(std::vector<ParticleDrawItem>& out) const = 0;

protected:
    ~ParticleDrawSource() = default;
};

}  // namespace engine
