#pragma once
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/storage/Preferences.h"
#include "game/core/BVBehaviour.h"

namespace game {

/// Typed key/value layer over the preference storage. A caller's key K is stored as
/// prefix + K + version (the empty prefix and version 1 store "LEVEL" as LEVEL1).
class ADataManager : public BVBehaviour {
public:
    explicit ADataManager(std::string p = "", int v = 1) : _version(v), _prefix(std::move(p)) {}

    std::string GetKey(const std::string& key) const { return _prefix + key + std::to_string(_version); }
    /// Counters stored as int stop at the largest one instead of wrapping to negative.
    static int NextCount(int value) { return value == std::numeric_limits<int>::max() ? value : value + 1; }
    bool HasKey(const std::string& key) const { return prefs().HasKey(GetKey(key)); }
    void DeleteKey(const std::string& key) { prefs().DeleteKey(GetKey(key)); }
    /// Erases every entry of the storage (all prefixes) only when forced.
    void DeleteAll(bool forceDeletion = false) {
        if (forceDeletion) prefs().DeleteAll();
    }
    void ForceSave() { prefs().Save(); }

    int GetInt(const std::string& key, int defaultValue = 0) const { return prefs().GetInt(GetKey(key), defaultValue); }
    void SetInt(const std::string& key, int value) { prefs().SetInt(GetKey(key), value); }
    /// True exactly when the stored integer is 1.
    bool GetBool(const std::string& key, bool defaultValue = false) const {
        return prefs().GetInt(GetKey(key), defaultValue ? 1 : 0) == 1;
    }
    void SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }
    float GetFloat(const std::string& key, float defaultValue = 0) const {
        return prefs().GetFloat(GetKey(key), defaultValue);
    }
    void SetFloat(const std::string& key, float value) { prefs().SetFloat(GetKey(key), value); }
    std::string GetString(const std::string& key, const std::string& value = "") const {
        return prefs().GetString(GetKey(key), value);
    }
    void SetString(const std::string& key, const std::string& value) { prefs().SetString(GetKey(key), value); }

    /// The stored JSON (or `value` when absent) read into a T. Text that does not fit T
    /// is reported and gives a default T rather than failing.
    template <class T>
    T GetObject(const std::string& key, const std::string& value = "{}") const {
        T out{};
        std::string error;
        if (!engine::FromJsonText(GetString(key, value), out, &error)) {
            engine::Log::Warning("stored value \"" + GetKey(key) + "\" unreadable: " + error);
            return T{};
        }
        return out;
    }
    template <class T>
    void SetObject(const std::string& key, const T& value) {
        SetString(key, engine::ToJsonText(value));
    }
    template <class T>
    std::vector<T> GetArray(const std::string& key, const std::string& value = "[]") const {
        return GetObject<std::vector<T>>(key, value);
    }
    template <class T>
    void SetArray(const std::string& key, const std::vector<T>& value) {
        SetObject(key, value);
    }

protected:
    int _version = 1;
    std::string _prefix;

private:
    /// The scene's storage; bare scenes without one get a private in-memory store.
    engine::Preferences& prefs() const;
    mutable std::unique_ptr<engine::Preferences> _fallback;
};

}  // namespace game
