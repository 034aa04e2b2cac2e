/*
 * Finds a scene's renderer and installs one, falling back to NullRenderer when no window is asked
 * for or none can be opened.
 */
#include "engine/render/Renderer.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/WindowModule.h"

namespace engine {

Renderer* Renderer::Of(const Scene& scene) { return scene.GetSystem<Renderer>(); }

Renderer& InstallRenderer(Scene& scene, Platform& platform, const WindowOptions& options, bool window) {
    if (window) {
        // The window and OpenGL live in the window module, loaded only now.
        using OpenFn = Renderer* (*)(Scene&, Platform&, const WindowOptions&);
        std::string why;
        if (auto open = reinterpret_cast<OpenFn>(WindowModule::Entry("lumber_open_window_renderer", why))) {
            // A null result drops to the NullRenderer without the warning below, which covers only
            // an entry point that was not found.
            if (Renderer* r = open(scene, platform, options)) return *r;
        } else {
            Log::Warning(why + "; nothing is drawn");
        }
    }
    return scene.AddSystem<NullRenderer>();
}

}  // namespace engine
