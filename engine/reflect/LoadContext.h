#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Resources;
class SceneObject;
class Component;

/// State of one content load: where we are in the JSON (for error messages), the errors
/// found, and the in-template references to resolve once the whole tree exists.
struct LoadContext {
    std::string file;
    std::vector<std::string> path;  // JSON path segments, e.g. "children", "[0]", "speed"
    std::vector<std::string> errors;
    Resources* resources = nullptr;
    SceneObject* templateRoot = nullptr;
    /// Levels of "children" above the entry being read.
    int depth = 0;
    /// Run after the tree is built; each returns false (after calling Error) on a dangling reference.
    std::vector<std::function<void(LoadContext&)>> fixups;

    /// "$.children[0].components[1].speed"
    std::string jsonPath() const;
    void Error(const std::string& message);
    bool ok() const { return errors.empty(); }

    /// Scoped JSON path segment.
    struct Scope {
        Scope(LoadContext& c, std::string segment) : ctx(c) { ctx.path.push_back(std::move(segment)); }
        ~Scope() { ctx.path.pop_back(); }
        LoadContext& ctx;
    };
};

/// Map from originals to copies while a subtree is being instantiated.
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
