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
    // Renderers and particle sources come and go by the thousand (planks): constant time,
    // and the order of the rest may change.
    // `slot` is the caller's own field, kept by the render world while it is listed.
    void Add(MeshRenderer* r, std::size_t& slot) { AddSlotted(renderers_, rendererSlots_, r, slot); }
    void Remove(MeshRenderer* r, std::size_t& slot) { RemoveSlotted(renderers_, rendererSlots_, r, slot); }
    void Add(const ParticleDrawSource* p, std::size_t& slot) { AddSlotted(particles_, particleSlots_, p, slot); }
    void Remove(const ParticleDrawSource* p, std::size_t& slot) { RemoveSlotted(particles_, particleSlots_, p, slot); }
    void Add(VirtualCamera* c) { AddTo(virtualCameras_, c); }
    void Remove(VirtualCamera* c) { RemoveFrom(virtualCameras_, c); }

    int order() const override { return -1000; }

private:
    template <class T>
    static void AddTo(std::vector<T*>& v, T* x) {
        if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
    }
    template <class T>
    static void AddSlotted(std::vector<T*>& v, std::vector<std::size_t*>& slots, T* x, std::size_t& slot) {
        if (slot < v.size() && v[slot] == x) return;
        slot = v.size();
        v.push_back(x);
        slots.push_back(&slot);
    }
    template <class T>
    static void RemoveSlotted(std::vector<T*>& v, std::vector<std::size_t*>& slots, T* x, std::size_t& slot) {
        const std::size_t i = slot;
        if (i >= v.size() || v[i] != x) return;
        v[i] = v.back();
        slots[i] = slots.back();
        *slots[i] = i;
        v.pop_back();
        slots.pop_back();
    }
    template <class T>
    static void RemoveFrom(std::vector<T*>& v, T* x) {
        auto it = std::find(v.begin(), v.end(), x);
        if (it != v.end()) v.erase(it);  // keeps registration order
    }

    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<std::size_t*> rendererSlots_;
    std::vector<const ParticleDrawSource*> particles_;
    std::vector<std::size_t*> particleSlots_;
    UiDrawSource* ui_ = nullptr;
    std::vector<VirtualCamera*> virtualCameras_;
};

}  // namespace engine
