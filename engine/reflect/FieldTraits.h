#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/LoadContext.h"

namespace engine {

using Json = nlohmann::json;
class Component;

/// How one field type is read from content, written to records, and copied on Instantiate.
/// Specialised below for scalars, math types, enums, references, lists and records.
template <class T, class Enable = void>
struct FieldTraits;

/// Enum names for content: specialise with `static constexpr std::pair<E, const char*> items[]`.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::items; };

/// Largest magnitude a plain float field accepts; larger values are typing mistakes that
/// would overflow whatever multiplies them.
inline constexpr double kMaxFieldMagnitude = 1e9;
/// Largest magnitude of a vector component (positions, sizes, scales): 100 km is far
/// beyond any map and keeps grid sizes derived from it finite.
inline constexpr double kMaxCoordinate = 1e5;

/// Bounds a field's numbers (each component of a vector) must stay within.
struct FieldRange {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
};

/// Sizes, radii and heights: not negative, and at most 10 km.
inline constexpr FieldRange kSizeRange{0, 1e4};

/// A record (plain serialisable struct or component) declares its fields with
/// `template <class R> static void Reflect(R& r) { r.Field("name", &T::name); ... }`,
/// optionally with a FieldRange for sizes and radii.
struct RecordField {
    std::string name;
    bool (*read)(void* self, const Json& j, LoadContext& ctx, const void* member, const FieldRange& range);
    void (*write)(const void* self, Json& j, const void* member);
    void (*clone)(const void* src, void* dst, CloneContext& ctx, const void* member);
    // Type-erased member pointer storage.
    alignas(16) unsigned char memberStorage[32];
    FieldRange range;
};

/// Checks a freshly read value against a field's range (numbers and vectors; other
/// types have no range). Reports the bad value and returns false when outside.
bool CheckFieldRange(double v, const FieldRange& r, LoadContext& ctx);
template <class F>
bool CheckRange(const F& v, const FieldRange& r, LoadContext& ctx) {
    if constexpr (std::is_arithmetic_v<F> && !std::is_same_v<F, bool>) {
        return CheckFieldRange(static_cast<double>(v), r, ctx);
    } else if constexpr (std::is_same_v<F, Vector2>) {
        return CheckFieldRange(v.x, r, ctx) && CheckFieldRange(v.y, r, ctx);
    } else if constexpr (std::is_same_v<F, Vector3>) {
        return CheckFieldRange(v.x, r, ctx) && CheckFieldRange(v.y, r, ctx) && CheckFieldRange(v.z, r, ctx);
    } else {
        (void)v, (void)r, (void)ctx;
        return true;
    }
}

/// Collects the fields of a record or component type T.
template <class T>
class Reflector {
public:
    explicit Reflector(std::vector<RecordField>& out) : out_(out) {}

    template <class C, class F>
    Reflector& Field(const char* name, F C::*member, FieldRange range = {}) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>, "field of another type");
        using M = F C::*;
        static_assert(sizeof(M) <= 32);
        RecordField f;
        f.name = name;
        new (f.memberStorage) M(member);
        f.range = range;
        f.read = [](void* self, const Json& j, LoadContext& ctx, const void* m, const FieldRange& r) {
            M mp = *static_cast<const M*>(m);
            F& field = static_cast<T*>(self)->*mp;
            // Numbers and vectors are read into a copy so a refused value leaves the
            // default in place; other fields are read in place, since reference fix-ups
            // keep the address they were read into.
            if constexpr ((std::is_arithmetic_v<F> && !std::is_same_v<F, bool>) || std::is_same_v<F, Vector2> ||
                          std::is_same_v<F, Vector3>) {
                F value = field;
                if (!FieldTraits<F>::Read(j, value, ctx) || !CheckRange(value, r, ctx)) return false;
                field = std::move(value);
                return true;
            } else {
                return FieldTraits<F>::Read(j, field, ctx);
            }
        };
        f.write = [](const void* self, Json& j, const void* m) {
            M mp = *static_cast<const M*>(m);
            FieldTraits<F>::Write(j, static_cast<const T*>(self)->*mp);
        };
        f.clone = [](const void* src, void* dst, CloneContext& ctx, const void* m) {
            M mp = *static_cast<const M*>(m);
            FieldTraits<F>::Clone(static_cast<const T*>(src)->*mp, static_cast<T*>(dst)->*mp, ctx);
        };
        out_.push_back(f);
        return *this;
    }

private:
    std::vector<RecordField>& out_;
};

/// Reads every key of `j` into the fields of `self`; an unknown key is an error.
bool ReadFields(const std::vector<RecordField>& fields, void* self, const Json& j, LoadContext& ctx,
                const char* typeName, const std::vector<std::string>& ignoredKeys = {});
void WriteFields(const std::vector<RecordField>& fields, const void* self, Json& j);
void CloneFields(const std::vector<RecordField>& fields, const void* src, void* dst, CloneContext& ctx);

template <class T>
const std::vector<RecordField>& RecordFieldsOf() {
    static const std::vector<RecordField> fields = [] {
        std::vector<RecordField> f;
        Reflector<T> r(f);
        T::Reflect(r);
        return f;
    }();
    return fields;
}

const char* JsonTypeName(const Json& j);

// ---- scalars -------------------------------------------------------------------------

template <>
struct FieldTraits<bool> {
    static bool Read(const Json& j, bool& out, LoadContext& ctx) {
        if (j.is_boolean()) { out = j.get<bool>(); return true; }
        if (j.is_number_integer() && (j.get<long long>() == 0 || j.get<long long>() == 1)) {
            out = j.get<long long>() == 1;
            return true;
        }
        ctx.Error(std::string("expected a boolean, found ") + JsonTypeName(j));
        return false;
    }
    static void Write(Json& j, bool v) { j = v; }
    static void Clone(bool s, bool& d, CloneContext&) { d = s; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const Json& j, T& out, LoadContext& ctx) {
        using L = std::numeric_limits<T>;
        bool fits = false;
        if (j.is_number_unsigned()) {
            fits = j.get<std::uint64_t>() <= static_cast<std::uint64_t>(L::max());
        } else if (j.is_number_integer()) {
            long long v = j.get<long long>();
            fits = L::is_signed ? v >= static_cast<long long>(L::min()) &&
                                      (v < 0 || static_cast<unsigned long long>(v) <= static_cast<unsigned long long>(L::max()))
                                : v >= 0 && static_cast<unsigned long long>(v) <= static_cast<unsigned long long>(L::max());
        } else if (j.is_number_float()) {
            double d = j.get<double>();
            if (!std::isfinite(d) || d != std::floor(d)) {
                ctx.Error("expected an integer, found " + j.dump());
                return false;
            }
            // max() + 1 is a power of two, exact in a double, where max() itself may not be.
            fits = d >= static_cast<double>(L::min()) && d < static_cast<double>(L::max()) + 1.0;
            if (fits) { out = static_cast<T>(d); return true; }
        } else {
            ctx.Error(std::string("expected an integer, found ") + JsonTypeName(j));
            return false;
        }
        if (!fits) {
            ctx.Error("integer " + j.dump() + " out of range [" + std::to_string(L::min()) + ", " +
                      std::to_string(L::max()) + "]");
            return false;
        }
        out = j.get<T>();
        return true;
    }
    static void Write(Json& j, T v) { j = v; }
    static void Clone(T s, T& d, CloneContext&) { d = s; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(const Json& j, T& out, LoadContext& ctx) {
        if (!j.is_number()) {
            ctx.Error(std::string("expected a number, found ") + JsonTypeName(j));
            return false;
        }
        double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > kMaxFieldMagnitude) {
            ctx.Error("number " + j.dump() + " out of range (finite, at most 1e9 in size)");
            return false;
        }
        out = static_cast<T>(d);
        return true;
    }
    static void Write(Json& j, T v) { j = v; }
    static void Clone(T s, T& d, CloneContext&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
    static bool Read(const Json& j, std::string& out, LoadContext& ctx) {
        if (j.is_string()) { out = j.get<std::string>(); return true; }
        ctx.Error(std::string("expected a string, found ") + JsonTypeName(j));
        return false;
    }
    static void Write(Json& j, const std::string& v) { j = v; }
    static void Clone(const std::string& s, std::string& d, CloneContext&) { d = s; }
};

// ---- math ----------------------------------------------------------------------------

bool ReadFloats(const Json& j, float* out, int minCount, int maxCount, LoadContext& ctx, const char* what);

template <>
struct FieldTraits<Vector2> {
    static bool Read(const Json& j, Vector2& v, LoadContext& ctx) { return ReadFloats(j, &v.x, 2, 2, ctx, "[x, y]"); }
    static void Write(Json& j, Vector2 v) { j = Json::array({v.x, v.y}); }
    static void Clone(Vector2 s, Vector2& d, CloneContext&) { d = s; }
};
template <>
struct FieldTraits<Vector3> {
    static bool Read(const Json& j, Vector3& v, LoadContext& ctx) { return ReadFloats(j, &v.x, 3, 3, ctx, "[x, y, z]"); }
    static void Write(Json& j, Vector3 v) { j = Json::array({v.x, v.y, v.z}); }
    static void Clone(Vector3 s, Vector3& d, CloneContext&) { d = s; }
};
/// Rotations are written as Euler angles in degrees.
template <>
struct FieldTraits<Quaternion> {
    static bool Read(const Json& j, Quaternion& q, LoadContext& ctx) {
        Vector3 e;
        if (!ReadFloats(j, &e.x, 3, 3, ctx, "Euler angles [x, y, z]")) return false;
        q = Quaternion::Euler(e);
        return true;
    }
    static void Write(Json& j, Quaternion q) {
        Vector3 e = q.eulerAngles();
        j = Json::array({e.x, e.y, e.z});
    }
    static void Clone(Quaternion s, Quaternion& d, CloneContext&) { d = s; }
};
/// Colours: [r, g, b], [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> {
    static bool Read(const Json& j, Color& c, LoadContext& ctx);
    static void Write(Json& j, Color c) { j = Json::array({c.r, c.g, c.b, c.a}); }
    static void Clone(Color s, Color& d, CloneContext&) { d = s; }
};

// ---- enums ---------------------------------------------------------------------------

template <NamedEnum E>
struct FieldTraits<E> {
    static bool Read(const Json& j, E& out, LoadContext& ctx) {
        if (j.is_string()) {
            for (auto& [v, n] : EnumNames<E>::items)
                if (j.get<std::string>() == n) { out = v; return true; }
            ctx.Error("unknown value \"" + j.get<std::string>() + "\": expected " + Names());
            return false;
        }
        if (j.is_number_integer() || j.is_number_unsigned()) {
            // A number is taken only when it is one of the listed values: anything else
            // would index past the tables the enum selects from.
            for (auto& [v, n] : EnumNames<E>::items)
                if (j.is_number_integer() ? j.get<long long>() == static_cast<long long>(v)
                                          : j.get<std::uint64_t>() == static_cast<std::uint64_t>(v)) {
                    out = v;
                    return true;
                }
            ctx.Error("unknown value " + j.dump() + ": expected " + Names());
            return false;
        }
        ctx.Error(std::string("expected an enum name, found ") + JsonTypeName(j));
        return false;
    }
    static std::string Names() {
        std::string s;
        for (auto& [v, n] : EnumNames<E>::items) s += (s.empty() ? "\"" : ", \"") + std::string(n) + "\"";
        return "one of " + s;
    }
    static void Write(Json& j, E v) {
        for (auto& [val, n] : EnumNames<E>::items)
            if (val == v) { j = n; return; }
        j = static_cast<long long>(v);
    }
    static void Clone(E s, E& d, CloneContext&) { d = s; }
};

// ---- references ----------------------------------------------------------------------

/// Resolution helpers for Ref fields (defined in FieldTraits.cpp / templates).
SceneObject* ResolveObjectPath(SceneObject* root, const std::string& path);
SceneObject* LoadTemplateRoot(Resources* resources, const std::string& path, LoadContext& ctx);

template <class T>
struct RefTarget {
    static T* FromObject(SceneObject* o) { return o ? o->GetComponent<T>() : nullptr; }
    static T* Remap(T* p, CloneContext& ctx) {
        Component* copy = ctx.CopyOf(p);
        return copy ? static_cast<T*>(copy) : p;
    }
    static const char* Kind() { return "component"; }
};
template <>
struct RefTarget<SceneObject> {
    static SceneObject* FromObject(SceneObject* o) { return o; }
    static SceneObject* Remap(SceneObject* p, CloneContext& ctx) {
        SceneObject* copy = ctx.CopyOf(p);
        return copy ? copy : p;
    }
    static const char* Kind() { return "object"; }
};
template <>
struct RefTarget<Transform> {
    static Transform* FromObject(SceneObject* o) { return o ? &o->transform() : nullptr; }
    static Transform* Remap(Transform* p, CloneContext& ctx) {
        SceneObject* copy = ctx.CopyOf(&p->object());
        return copy ? &copy->transform() : p;
    }
    static const char* Kind() { return "transform"; }
};

/// Ref fields: "@Path/In/Template" (relative to the template root, "@" alone is the root),
/// a resource path naming another template, or null.
template <class T>
struct FieldTraits<Ref<T>> {
    static bool Read(const Json& j, Ref<T>& out, LoadContext& ctx) {
        if (j.is_null()) { out = nullptr; return true; }
        if (!j.is_string()) {
            ctx.Error(std::string("expected a reference string, found ") + JsonTypeName(j));
            return false;
        }
        std::string s = j.get<std::string>();
        Ref<T>* slot = &out;
        if (!s.empty() && s[0] == '@') {
            std::string where = ctx.jsonPath();
            ctx.fixups.push_back([slot, s, where](LoadContext& c) {
                SceneObject* o = ResolveObjectPath(c.templateRoot, s.substr(1));
                T* t = RefTarget<T>::FromObject(o);
                if (!t) {
                    c.errors.push_back(c.file + ": " + where + ": dangling reference \"" + s + "\" (no " +
                                       RefTarget<T>::Kind() + " there)");
                    return;
                }
                *slot = t;
            });
            return true;
        }
        SceneObject* root = LoadTemplateRoot(ctx.resources, s, ctx);
        if (!root) return false;
        T* t = RefTarget<T>::FromObject(root);
        if (!t) {
            ctx.Error("template \"" + s + "\" has no matching " + RefTarget<T>::Kind() + " on its root");
            return false;
        }
        out = t;
        return true;
    }
    static void Write(Json& j, const Ref<T>&) { j = nullptr; }
    static void Clone(const Ref<T>& s, Ref<T>& d, CloneContext& ctx) {
        T* p = s.get();
        d = p ? RefTarget<T>::Remap(p, ctx) : nullptr;
    }
};

// ---- containers ----------------------------------------------------------------------

template <class T>
struct FieldTraits<std::vector<T>> {
    static bool Read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.Error(std::string("expected an array, found ") + JsonTypeName(j));
            return false;
        }
        out.clear();
        out.resize(j.size());  // sized first: reference fix-ups keep element addresses
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope s(ctx, "[" + std::to_string(i) + "]");
            ok = FieldTraits<T>::Read(j[i], out[i], ctx) && ok;
        }
        return ok;
    }
    static void Write(Json& j, const std::vector<T>& v) {
        j = Json::array();
        for (const auto& e : v) {
            Json x;
            FieldTraits<T>::Write(x, e);
            j.push_back(std::move(x));
        }
    }
    static void Clone(const std::vector<T>& s, std::vector<T>& d, CloneContext& ctx) {
        d.clear();
        d.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Clone(s[i], d[i], ctx);
    }
};

template <class T>
struct FieldTraits<std::map<std::string, T>> {
    static bool Read(const Json& j, std::map<std::string, T>& out, LoadContext& ctx) {
        if (!j.is_object()) {
            ctx.Error(std::string("expected an object, found ") + JsonTypeName(j));
            return false;
        }
        out.clear();
        bool ok = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            LoadContext::Scope s(ctx, it.key());
            ok = FieldTraits<T>::Read(it.value(), out[it.key()], ctx) && ok;
        }
        return ok;
    }
    static void Write(Json& j, const std::map<std::string, T>& v) {
        j = Json::object();
        for (const auto& [k, e] : v) FieldTraits<T>::Write(j[k], e);
    }
    static void Clone(const std::map<std::string, T>& s, std::map<std::string, T>& d, CloneContext& ctx) {
        d.clear();
        for (const auto& [k, e] : s) FieldTraits<T>::Clone(e, d[k], ctx);
    }
};

// ---- records -------------------------------------------------------------------------

template <class T>
    requires(!std::is_base_of_v<Component, T> && requires(Reflector<T>& r) { T::Reflect(r); })
struct FieldTraits<T> {
    static bool Read(const Json& j, T& out, LoadContext& ctx) {
        if (!j.is_object()) {
            ctx.Error(std::string("expected an object, found ") + JsonTypeName(j));
            return false;
        }
        return ReadFields(RecordFieldsOf<T>(), &out, j, ctx, "record");
    }
    static void Write(Json& j, const T& v) {
        j = Json::object();
        WriteFields(RecordFieldsOf<T>(), &v, j);
    }
    static void Clone(const T& s, T& d, CloneContext& ctx) { CloneFields(RecordFieldsOf<T>(), &s, &d, ctx); }
};

// ---- plain record JSON (preferences, records) ---------------------------------------

/// Serialises a reflectable record to JSON text.
template <class T>
std::string ToJsonText(const T& value) {
    Json j;
    FieldTraits<T>::Write(j, value);
    return j.dump();
}

/// Parses JSON text into `out`; returns false (with `error` set) when the text is not
/// valid JSON or does not fit T. Fields absent from the text keep their values.
template <class T>
bool FromJsonText(const std::string& text, T& out, std::string* error = nullptr) {
    Json j = Json::parse(text, nullptr, false);
    LoadContext ctx;
    ctx.file = "<json>";
    if (j.is_discarded()) {
        if (error) *error = "not valid JSON";
        return false;
    }
    bool ok = FieldTraits<T>::Read(j, out, ctx) && ctx.ok();
    if (!ok && error) *error = ctx.errors.empty() ? "bad value" : ctx.errors.front();
    return ok;
}

}  // namespace engine

/// Declares content names for an enum: LUMBER_ENUM_NAMES(Team, {Team::Red, "Red"}, ...)
#define LUMBER_ENUM_NAMES(E, ...)                                      \
    template <>                                                        \
    struct engine::EnumNames<E> {                                      \
        static constexpr std::pair<E, const char*> items[] = {__VA_ARGS__}; \
    }
