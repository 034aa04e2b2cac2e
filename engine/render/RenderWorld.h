#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/SceneSystem.h"

namespace engine {

class Scene;
class Camera;
class MeshRenderer;
class ParticleDrawSource;
class UiDrawSource;
class VirtualCamera;

/// What there is to draw: the enabled cameras, mesh renderers and particle sources of a
/// scene, and the UI. Components add themselves when enabled and leave when disabled, so
/// the renderer never walks the whole scene.
class RenderWorld : public SceneSystem {
public:
    /// The scene's registry, created on first use.
    static RenderWorld& Of(Scene& scene);

    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    const std::vector<const ParticleDrawSource*>& particleSources() const { return particles_; }
    /// The UI to draw over the scene, or null.
    UiDrawSource* uiSource() const { return ui_; }
    void setUiSource(UiDrawSource* ui) { ui_ = ui; }
    const std::vector<VirtualCamera*>& virtualCameras() const { return virtualCameras_; }

    void Add(Camera* c) { AddTo(cameras_, c); }
    void Remove(Camera* c) { RemoveFrom(cameras_, c); }
    void Add(MeshRenderer* r) { AddTo(renderers_, r); }
    void Remove(MeshRenderer* r) { RemoveFrom(renderers_, r); }
    void Add(const ParticleDrawSource* p) { AddTo(particles_, p); }
    void Remove(const ParticleDrawSource* p) { RemoveFrom(particles_, p); }
    void Add(VirtualCamera* c) { AddTo(virtualCameras_, c); }
    void Remove(VirtualCamera* c) { RemoveFrom(virtualCameras_, c); }

    int order() const override { return -1000; }

private:
    template <class T>
    static void AddTo(std::vector<T*>& v, T* x) {
        if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
    }
    template <class T>
    static void RemoveFrom(std::vector<T*>& v, T* x) {
        auto it = std::find(v.begin(), v.end(), x);
        if (it != v.end()) v.erase(it);  // keeps registration order
    }

    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<const ParticleDrawSource*> particles_;
    UiDrawSource* ui_ = nullptr;
    std::vector<VirtualCamera*> virtualCameras_;
};

}  // namespace engine
