#pragma once
#include <algorithm>
#include <filesystem>

#include "engine/core/SceneSystem.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

class Scene;
class Platform;

/// Figures of the last rendered frame.
struct RenderStats {
    int drawCalls = 0;
    int meshInstances = 0;
    int particles = 0;
    int uiQuads = 0;
    /// Screen rows of tiles (of 16) where some tile is drawn with the shadow-map lookup.
    int shadowRows = 0;
    long frames = 0;
};

/// The look of the scene: one directional light with shadows, soft sky ambient, and the
/// sky gradient behind everything.
struct RenderSettings {
    /// Direction the light travels (from the sun towards the ground).
    Vector3 lightDirection = Vector3{-0.35f, -1.0f, 0.45f}.normalized();
    Color lightColor{1.0f, 0.97f, 0.9f, 1};
    float lightIntensity = 0.68f;
    Color ambientSky{0.47f, 0.5f, 0.58f, 1};
    Color ambientGround{0.44f, 0.41f, 0.37f, 1};
    Color skyTop = Color::FromHex(0x7EC8F2);
    Color skyHorizon = Color::FromHex(0xDDF1FB);
    /// Distance from the camera's focus that the shadow map covers (metres).
    float shadowDistance = 28;
    /// 0 (no shadows) to 1 (black shadows).
    float shadowStrength = 0.55f;
    /// Rim light on silhouettes.
    float rimStrength = 0.22f;
    /// Soft light from the viewer, so faces away from the sun do not go muddy.
    float fillStrength = 0.3f;
    /// Skip the shadow-map lookup in screen tiles no visible shadow reaches (the picture is the
    /// same either way; off only to compare).
    bool cutShadowTiles = true;
    /// Wrapped diffuse: faces turned a little away from the sun still get some of it
    /// (the mesh shader uses the same share).
    static constexpr float kWrap = 0.3f;

    /// Light falling on a sunlit top face seen face-on (ambient, sun and fill). The mesh
    /// shader divides by it, so such a face shows exactly its authored colour and the
    /// lighting only darkens: authored colours never clip.
    Color sunlitTopLight() const {
        Vector3 l = lightDirection.normalized();
        float ndl = -l.y;
        float diffuse = ndl * (1 - kWrap) + kWrap;
        diffuse = diffuse < 0 ? 0 : (diffuse > 1 ? 1 : diffuse);
        float sun = diffuse * lightIntensity;
        return Color{ambientSky.r + lightColor.r * sun + fillStrength, ambientSky.g + lightColor.g * sun + fillStrength,
                     ambientSky.b + lightColor.b * sun + fillStrength, 1};
    }
};

/// Draws the scene after the frame's updates (a SceneSystem's OnRender) and shows it.
/// The window renderer uses OpenGL; headless runs get the null renderer, which draws
/// nothing. Find it with Renderer::Of(scene).
class Renderer : public SceneSystem {
public:
    /// The scene's renderer, or null when none was installed.
    static Renderer* Of(const Scene& scene);

    /// Has a window and draws real pixels.
    virtual bool hasDisplay() const = 0;
    /// Writes the last rendered frame as a PNG; false (logged) when there is none.
    virtual bool SaveScreenshot(const std::filesystem::path& file) = 0;
    /// Writes a screenshot right after the next frame is drawn.
    void RequestScreenshot(std::filesystem::path file) { pendingScreenshot_ = std::move(file); }
    virtual void ToggleFullscreen() {}
    /// The window changed size: the platform's screen size follows the drawable size.
    virtual void OnWindowResized() {}

    const RenderStats& stats() const { return stats_; }
    RenderSettings& settings() { return settings_; }
    /// Folder of the F12 screenshots (the data directory).
    std::filesystem::path screenshotFolder;

    int order() const override { return 1000; }

protected:
    RenderStats stats_;
    RenderSettings settings_;
    std::filesystem::path pendingScreenshot_;
};

/// The headless renderer: nothing is drawn.
class NullRenderer : public Renderer {
public:
    bool hasDisplay() const override { return false; }
    bool SaveScreenshot(const std::filesystem::path& file) override;
    void OnRender(Scene&) override;
};

/// Window options for CreateWindowRenderer.
struct WindowOptions {
    int width = 540;
    int height = 1168;
    const char* title = "Lumber Lane";
    bool visible = true;
    /// Wait for the display's refresh when showing a frame.
    bool vsync = true;
    /// Shrink the window (aspect kept) when the display is too small for it.
    bool fitDisplay = true;
};

/// The window size to open on a display whose usable area is `displayWidth` x
/// `displayHeight`: the requested size, shrunk with its aspect kept so that it fills at most
/// `share` of the display each way (a portrait window fits a 1080-pixel-high screen).
/// Sizes of 0 (unknown display) leave the request as it is.
inline void FitWindowToDisplay(int& width, int& height, int displayWidth, int displayHeight, float share = 0.9f) {
    if (width <= 0 || height <= 0 || displayWidth <= 0 || displayHeight <= 0) return;
    float k = std::min({1.0f, share * static_cast<float>(displayWidth) / static_cast<float>(width),
                        share * static_cast<float>(displayHeight) / static_cast<float>(height)});
    if (k >= 1) return;
    width = std::max(1, static_cast<int>(static_cast<float>(width) * k));
    height = std::max(1, static_cast<int>(static_cast<float>(height) * k));
}

/// Adds the scene's renderer: with `window`, an SDL window with an OpenGL 3.3 core context
/// (falling back, with a warning, to the null renderer when there is no display or no
/// suitable OpenGL); without, the null renderer.
Renderer& InstallRenderer(Scene& scene, Platform& platform, const WindowOptions& options, bool window);

}  // namespace engine
