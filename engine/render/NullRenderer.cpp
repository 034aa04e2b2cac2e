/*
 * Counts frames without drawing and answers screenshot requests with a logged warning.
 */
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"

namespace engine {

bool NullRenderer::SaveScreenshot(const std::filesystem::path& file) {
    Log::Warning("screenshot " + file.string() + " not written: no display (headless)");
    return false;
}

void NullRenderer::OnRender(Scene&) {
    ++stats_.frames;
    if (!pendingScreenshot_.empty()) {
        SaveScreenshot(pendingScreenshot_);
        // Cleared although nothing was written, so one request warns once, not every frame.
        pendingScreenshot_.clear();
    }
}

}  // namespace engine
