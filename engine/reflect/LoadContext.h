#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/CloneContext.h"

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

}  // namespace engine
