#pragma once
#include <map>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/BVBehaviour.h"

namespace game {

/// Loader over the content folders: single templates, numbered series, whole folders and
/// JSON text, with an unload of unused assets deferred to the next frame.
class AResourcesManager : public BVBehaviour {
public:
    /// Marks an unload as pending; it runs in the next frame's update.
    void UnloadUnusedAssets();
    bool needUnload() const { return _needUnload; }

    template <class T>
    T* Load(const std::string& path) const {
        engine::Resources* r = scene().resources();
        return r ? r->Load<T>(path) : nullptr;
    }
    /// path + startIndex, path + (startIndex + 1), ... until one is missing.
    template <class T>
    std::vector<T*> LoadIterator(const std::string& path, int startIndex = 0) const {
        std::vector<T*> out;
        engine::Resources* r = scene().resources();
        for (int i = startIndex; r && r->Exists(path + std::to_string(i)); ++i) {
            T* t = r->Load<T>(path + std::to_string(i));
            if (!t) break;
            out.push_back(t);
        }
        DebugLog("[" + path + "] : " + std::to_string(out.size()) + " " + ShortName<T>() + " load !");
        return out;
    }
    /// Every T under `path`, keyed by object name (a later one replaces an earlier one).
    template <class T>
    std::map<std::string, T*> LoadDictionary(const std::string& path) const {
        std::map<std::string, T*> out;
        if (engine::Resources* r = scene().resources())
            for (T* t : r->LoadAll<T>(path)) out[t->object().name()] = t;
        DebugLog("[" + path + "] : " + std::to_string(out.size()) + " " + ShortName<T>() + " load !");
        return out;
    }
    /// The text asset `file` parsed into T; none when absent or unreadable.
    template <class T>
    std::optional<T> LoadJson(const std::string& file) const {
        engine::Resources* r = scene().resources();
        std::optional<std::string> text = r ? r->LoadText(file) : std::nullopt;
        if (!text) {
            DebugLog("[JSON]: " + file + " not found !");
            return std::nullopt;
        }
        T value{};
        std::string error;
        if (!engine::FromJsonText(*text, value, &error)) {
            engine::Log::Error(file + ": " + error);
            return std::nullopt;
        }
        return value;
    }
    void DebugCheckNbResources(const std::string&, int) const {}
    /// "[Tessun - Ressource Loader] " + message, when resource logging is on in BVConfig.
    void DebugLog(const std::string& message) const;

    void Update() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
    }

    template <class T>
    static std::string ShortName() {
        const engine::ComponentType* t = engine::TypeRegistry::Get().Find(std::type_index(typeid(T)));
        return t ? t->name : "Object";
    }

private:
    bool _needUnload = false;
    long _requestFrame = 0;
};

}  // namespace game
