#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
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
    /// JSON path segments, e.g. "children", "[0]", "speed": the first `pathDepth` are where
    /// the load is; the ones past them are kept so that their strings are reused.
    std::vector<std::string> path;
    std::size_t pathDepth = 0;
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

    /// Scoped JSON path segment (copied: every field read enters one, so no string is made).
    struct Scope {
        Scope(LoadContext& c, std::string_view segment) : ctx(c) {
            if (ctx.pathDepth == ctx.path.size())
                ctx.path.emplace_back(segment);
            else
                ctx.path[ctx.pathDepth].assign(segment);
            ++ctx.pathDepth;
        }
        ~Scope() { --ctx.pathDepth; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        LoadContext& ctx;
    };
};

}  // namespace engine
