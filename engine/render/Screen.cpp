/*
 * Reports the screen size as floats; unless both platform dimensions are positive, the whole
 * default pair is returned, never a mix of the two.
 */
#include "engine/render/Screen.h"

#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"

namespace engine {

Vector2 Screen::Size(const Scene& scene) {
    if (const Platform* p = scene.platform(); p && p->screenWidth > 0 && p->screenHeight > 0)
        return {static_cast<float>(p->screenWidth), static_cast<float>(p->screenHeight)};
    return {static_cast<float>(kDefaultWidth), static_cast<float>(kDefaultHeight)};
}

}  // namespace engine
