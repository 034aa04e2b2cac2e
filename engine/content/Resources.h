#pragma once
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/LayerTable.h"
#include "engine/content/PhysicsTuning.h"
#include "engine/core/Scene.h"
#include "engine/reflect/LoadContext.h"

namespace engine {

/// Content by resource path under one root ("Maps/Map0" is <root>/Maps/Map0.json).
/// Templates are loaded once into prototypes that live in an asset scene and are
/// copied with Scene::Instantiate. A path that would leave the root is refused.
class Resources {
public:
    /// Files a template may pass through by nesting other templates (A uses B uses C ...).
    static constexpr std::size_t kMaxTemplateChain = 32;

    explicit Resources(std::filesystem::path contentRoot);
    ~Resources();

    const std::filesystem::path& root() const { return root_; }
    /// Where derived data (baked navigation meshes) is kept between runs; empty for none.
    const std::filesystem::path& cacheDir() const { return cacheDir_; }
    void setCacheDir(std::filesystem::path dir) { cacheDir_ = std::move(dir); }
    Scene& assetScene() { return *assets_; }
    LayerTable& layers() { return layers_; }
    const LayerTable& layers() const { return layers_; }
    const PhysicsTuning& physicsTuning() const { return physicsTuning_; }

    /// File for a resource path plus extension, when it stays inside the root; logs an
    /// error naming the path otherwise. Does not check that the file exists.
    std::optional<std::filesystem::path> Resolve(std::string_view resourcePath, std::string_view extension = "") const;
    bool Exists(std::string_view resourcePath, std::string_view extension = ".json") const;
    /// Resource paths (without extension) of the files with `extension` under `folder`, sorted.
    std::vector<std::string> List(std::string_view folder, std::string_view extension = ".json") const;

    /// Prototype root of the template at `path`, or null (errors logged, with file and JSON path).
    SceneObject* LoadTemplate(std::string_view path);
    /// Component T on the template's root, or null.
    template <class T>
    T* Load(std::string_view path) {
        SceneObject* o = LoadTemplate(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    /// The template at `path` made live in `scene` under `parent` without building a copy:
    /// its prototype itself moves there (Scene::Adopt) and is forgotten here, so the next
    /// load of the path reads it anew. For a template used once per load, like a level's
    /// map. Null (errors logged) when it does not load.
    SceneObject* TakeTemplate(std::string_view path, Scene& scene, Transform* parent = nullptr);
    /// Every template under `folder` whose root has a T, in path order.
    template <class T>
    std::vector<T*> LoadAll(std::string_view folder) {
        std::vector<T*> out;
        for (const auto& p : List(folder))
            if (T* t = Load<T>(p)) out.push_back(t);
        return out;
    }
    /// Text asset: `path` as given, else with ".json" or ".txt". Null when absent.
    std::optional<std::string> LoadText(std::string_view path);
    /// The JSON text asset at `path` as a tree, kept parsed in the cache folder like the
    /// templates (read again when its text changes); a discarded value when it does not
    /// parse, null when absent.
    std::optional<nlohmann::json> LoadJson(std::string_view path);

    /// Releases cached assets nothing else holds any more (text; templates stay).
    void UnloadUnused();
    int unloadCount() const { return unloadCount_; }

    /// Loads the layer names and collision pairs from "Engine/Layers" when present.
    bool LoadLayers(std::string_view path = "Engine/Layers");
    /// Loads the physics tuning from "Engine/Physics" when present; a bad value is an error
    /// naming the file and field, and leaves the tuning as it was.
    bool LoadPhysicsTuning(std::string_view path = "Engine/Physics");

    /// Errors of the last failed template load (tests).
    const std::vector<std::string>& lastErrors() const { return lastErrors_; }

private:
    friend SceneObject* LoadTemplateRoot(Resources* resources, const std::string& path, LoadContext& ctx);
    SceneObject* LoadTemplateNested(const std::string& path, LoadContext* parent);
    /// True when a part of `full` from offset `below` on (a path under the root) is a
    /// symbolic link.
    bool HasLink(const std::string& full, std::size_t below) const;

    std::filesystem::path root_;
    std::filesystem::path cacheDir_;
    std::filesystem::path canonicalRoot_;
    mutable std::set<std::string, std::less<>> plainFolders_;
    std::unique_ptr<Scene> assets_;
    LayerTable layers_;
    PhysicsTuning physicsTuning_;
    std::map<std::string, Ref<SceneObject>, std::less<>> templates_;
    std::set<std::string, std::less<>> failed_;
    std::set<std::string, std::less<>> loading_;
    std::map<std::string, std::string, std::less<>> texts_;
    std::vector<std::string> lastErrors_;
    int unloadCount_ = 0;
};

}  // namespace engine
