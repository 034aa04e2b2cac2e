#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/SceneSystem.h"

namespace engine {

class Scene;
class Camera;
class MeshRenderer;
class ParticleSystem;
class Canvas;
class VirtualCamera;

/// What there is to draw: the enabled cameras, mesh renderers, particle systems and
/// canvases of a scene. Components add themselves when enabled and leave when disabled,
/// so the renderer never walks the whole scene.
class RenderWorld : public SceneSystem {
public:
    /// The scene's registry, created on first use.
    static RenderWorld& Of(Scene& scene);

    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    const std::vector<VirtualCamera*>& virtualCameras() const { return virtualCameras_; }

    void Add(Camera* c) { AddTo(cameras_, c); }
    void Remove(Camera* c) { RemoveFrom(cameras_, c); }
    void Add(MeshRenderer* r) { AddTo(renderers_, r); }
    void Remove(MeshRenderer* r) { RemoveFrom(renderers_, r); }
    void Add(ParticleSystem* p) { AddTo(particles_, p); }
    void Remove(ParticleSystem* p) { RemoveFrom(particles_, p); }
    void Add(Canvas* c) { AddTo(canvases_, c); }
    void Remove(Canvas* c) { RemoveFrom(canvases_, c); }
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
        if (it != v.end()) v.erase(it);  // keeps registration order (canvases tie-break on it)
    }

    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<ParticleSystem*> particles_;
    std::vector<Canvas*> canvases_;
    std::vector<VirtualCamera*> virtualCameras_;
};

}  // namespace engine
