#pragma once
#include <string>
#include <vector>

#include "engine/reflect/FieldTraits.h"

namespace game {

/// Bare JSON arrays of reflectable values, through a one-field wrapper record.
class JsonUtilityArray {
public:
    /// The wrapper: {"data": [...]}.
    template <class T>
    struct ObjectJson {
        std::vector<T> data;

        template <class R>
        static void Reflect(R& r) {
            r.Field("data", &ObjectJson::data);
        }
    };

    /// Reads a bare JSON array; broken text logs an error naming the problem and gives an empty list.
    template <class T>
    static std::vector<T> FromJson(const std::string& str) {
        ObjectJson<T> wrapper;
        std::string error;
        if (!engine::FromJsonText(Wrap(str), wrapper, &error)) {
            ReportError(error);
            return {};
        }
        return std::move(wrapper.data);
    }

    /// Writes `data` as a bare JSON array.
    template <class T>
    static std::string ToJson(const std::vector<T>& data) {
        ObjectJson<T> wrapper;
        wrapper.data = data;
        return Unwrap(engine::ToJsonText(wrapper));
    }

private:
    /// "{\"data\":" + str + "}".
    static std::string Wrap(const std::string& str);
    /// Drops the 8 leading characters ({"data":) and the closing brace.
    static std::string Unwrap(const std::string& text);
    static void ReportError(const std::string& error);
};

}  // namespace game
