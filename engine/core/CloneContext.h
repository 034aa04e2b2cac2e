#pragma once
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

class SceneObject;
class Component;

/// Originals mapped to their copies while a subtree is cloned. Flat and sorted once the
/// copies exist: a plank spawned mid-race reuses the storage instead of a hash node per entry.
struct CloneContext {
    std::vector<std::pair<const SceneObject*, SceneObject*>> objects;
    std::vector<std::pair<const Component*, Component*>> components;

    void Clear() {
        objects.clear();
        components.clear();
    }
    void Sort() {
        auto byKey = [](const auto& a, const auto& b) { return std::less<>{}(a.first, b.first); };
        std::sort(objects.begin(), objects.end(), byKey);
        std::sort(components.begin(), components.end(), byKey);
    }
    /// The copy of `original`, or null when it is outside the cloned subtree.
    SceneObject* CopyOf(const SceneObject* original) const { return Find(objects, original); }
    Component* CopyOf(const Component* original) const { return Find(components, original); }

private:
    template <class K, class V>
    static V* Find(const std::vector<std::pair<const K*, V*>>& v, const K* key) {
        auto it = std::lower_bound(v.begin(), v.end(), key,
                                   [](const auto& e, const K* k) { return std::less<>{}(e.first, k); });
        return it != v.end() && it->first == key ? it->second : nullptr;
    }
};

}  // namespace engine
