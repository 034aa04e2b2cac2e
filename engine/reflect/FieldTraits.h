#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <new>
#include <nlohmann/json_fwd.hpp>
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

/// Reads the one field `key` of a record from `value`; an unknown key is an error naming `typeName`.
bool ReadField(const std::vector<RecordField>& fields, void* self, std::string_view key, const Json& value,
               LoadContext& ctx, const char* typeName);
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

// ---- JSON access ---------------------------------------------------------------------
// The traits below reach JSON values only through these calls (FieldTraits.cpp), so a
// header that registers fields needs no more than the JSON forward declarations.

const char* JsonTypeName(const Json& j);
/// Empties `j` (null afterwards), freeing a large tree by walking it once: the library's own
/// destructor moves every container's members onto a scratch stack first, which costs more
/// than the tree took to read.
void DiscardJson(Json& j);
bool JsonIsNull(const Json& j);
/// The text of a JSON string, or null when `j` is not a string.
const std::string* JsonStringOf(const Json& j);

bool ReadBoolValue(const Json& j, bool& out, LoadContext& ctx);
/// An integer within [min, max]; a value above the largest long long arrives wrapped
/// (converting it back to an unsigned type restores it).
bool ReadIntegerValue(const Json& j, long long min, unsigned long long max, long long& out, LoadContext& ctx);
/// A finite number of at most kMaxFieldMagnitude in size.
bool ReadNumberValue(const Json& j, double& out, LoadContext& ctx);
bool ReadStringValue(const Json& j, std::string& out, LoadContext& ctx);
bool ReadFloats(const Json& j, float* out, int minCount, int maxCount, LoadContext& ctx, const char* what);

void WriteNull(Json& j);
void WriteBool(Json& j, bool v);
void WriteInteger(Json& j, long long v);
void WriteUnsigned(Json& j, unsigned long long v);
void WriteNumber(Json& j, double v);
void WriteString(Json& j, const std::string& v);
void WriteFloats(Json& j, const float* v, int count);

/// Content name of one enum value.
struct EnumItem {
    long long value;
    const char* name;
};
/// An enum by name, or by number when it is one of the listed values.
bool ReadEnumValue(const Json& j, const EnumItem* items, std::size_t count, long long& out, LoadContext& ctx);
void WriteEnumValue(Json& j, const EnumItem* items, std::size_t count, long long v);
/// "one of \"A\", \"B\"".
std::string EnumNamesText(const EnumItem* items, std::size_t count);

/// The element count of an array; false (reported) when `j` is not an array.
bool ReadArraySize(const Json& j, std::size_t& count, LoadContext& ctx);
const Json& JsonElement(const Json& j, std::size_t i);
/// Makes `j` an empty array / object.
void WriteEmptyArray(Json& j);
void WriteEmptyObject(Json& j);
/// Appends a null element to the array `j` and returns it.
Json& AppendJsonElement(Json& j);
/// The keys of an object, in its order; false (reported) when `j` is not an object.
bool ReadObjectKeys(const Json& j, std::vector<std::string>& keys, LoadContext& ctx);
const Json& JsonMember(const Json& j, const std::string& key);
/// The member `key` of the object `j`, made null when absent.
Json& JsonMemberSlot(Json& j, const std::string& key);

// ---- scalars -------------------------------------------------------------------------

template <>
struct FieldTraits<bool> {
    static bool Read(const Json& j, bool& out, LoadContext& ctx) { return ReadBoolValue(j, out, ctx); }
    static void Write(Json& j, bool v) { WriteBool(j, v); }
    static void Clone(bool s, bool& d, CloneContext&) { d = s; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const Json& j, T& out, LoadContext& ctx) {
        using L = std::numeric_limits<T>;
        long long v = 0;
        if (!ReadIntegerValue(j, static_cast<long long>(L::min()), static_cast<unsigned long long>(L::max()), v, ctx))
            return false;
        out = static_cast<T>(v);
        return true;
    }
    static void Write(Json& j, T v) {
        if constexpr (std::is_signed_v<T>) WriteInteger(j, v);
        else WriteUnsigned(j, v);
    }
    static void Clone(T s, T& d, CloneContext&) { d = s; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(const Json& j, T& out, LoadContext& ctx) {
        double d = 0;
        if (!ReadNumberValue(j, d, ctx)) return false;
        out = static_cast<T>(d);
        return true;
    }
    static void Write(Json& j, T v) { WriteNumber(j, static_cast<double>(v)); }
    static void Clone(T s, T& d, CloneContext&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
    static bool Read(const Json& j, std::string& out, LoadContext& ctx) { return ReadStringValue(j, out, ctx); }
    static void Write(Json& j, const std::string& v) { WriteString(j, v); }
    static void Clone(const std::string& s, std::string& d, CloneContext&) { d = s; }
};

// ---- math ----------------------------------------------------------------------------

template <>
struct FieldTraits<Vector2> {
    static bool Read(const Json& j, Vector2& v, LoadContext& ctx) { return ReadFloats(j, &v.x, 2, 2, ctx, "[x, y]"); }
    static void Write(Json& j, Vector2 v) { WriteFloats(j, &v.x, 2); }
    static void Clone(Vector2 s, Vector2& d, CloneContext&) { d = s; }
};
template <>
struct FieldTraits<Vector3> {
    static bool Read(const Json& j, Vector3& v, LoadContext& ctx) { return ReadFloats(j, &v.x, 3, 3, ctx, "[x, y, z]"); }
    static void Write(Json& j, Vector3 v) { WriteFloats(j, &v.x, 3); }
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
        WriteFloats(j, &e.x, 3);
    }
    static void Clone(Quaternion s, Quaternion& d, CloneContext&) { d = s; }
};
/// Colours: [r, g, b], [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> {
    static bool Read(const Json& j, Color& c, LoadContext& ctx);
    static void Write(Json& j, Color c) {
        const float v[4] = {c.r, c.g, c.b, c.a};
        WriteFloats(j, v, 4);
    }
    static void Clone(Color s, Color& d, CloneContext&) { d = s; }
};

// ---- enums ---------------------------------------------------------------------------

template <NamedEnum E>
struct FieldTraits<E> {
    static bool Read(const Json& j, E& out, LoadContext& ctx) {
        long long v = 0;
        if (!ReadEnumValue(j, kItems.data(), kItems.size(), v, ctx)) return false;
        out = static_cast<E>(v);
        return true;
    }
    static std::string Names() { return EnumNamesText(kItems.data(), kItems.size()); }
    static void Write(Json& j, E v) { WriteEnumValue(j, kItems.data(), kItems.size(), static_cast<long long>(v)); }
    static void Clone(E s, E& d, CloneContext&) { d = s; }

private:
    static constexpr auto kItems = [] {
        std::array<EnumItem, std::size(EnumNames<E>::items)> t{};
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = {static_cast<long long>(EnumNames<E>::items[i].first), EnumNames<E>::items[i].second};
        return t;
    }();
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
        if (JsonIsNull(j)) { out = nullptr; return true; }
        const std::string* text = JsonStringOf(j);
        if (!text) {
            ctx.Error(std::string("expected a reference string, found ") + JsonTypeName(j));
            return false;
        }
        const std::string& s = *text;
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
    static void Write(Json& j, const Ref<T>&) { WriteNull(j); }
    static void Clone(const Ref<T>& s, Ref<T>& d, CloneContext& ctx) {
        T* p = s.get();
        d = p ? RefTarget<T>::Remap(p, ctx) : nullptr;
    }
};

// ---- containers ----------------------------------------------------------------------

template <class T>
struct FieldTraits<std::vector<T>> {
    static bool Read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        std::size_t n = 0;
        if (!ReadArraySize(j, n, ctx)) return false;
        out.clear();
        out.resize(n);  // sized first: reference fix-ups keep element addresses
        bool ok = true;
        for (std::size_t i = 0; i < n; ++i) {
            LoadContext::Scope s(ctx, "[" + std::to_string(i) + "]");
            ok = FieldTraits<T>::Read(JsonElement(j, i), out[i], ctx) && ok;
        }
        return ok;
    }
    static void Write(Json& j, const std::vector<T>& v) {
        WriteEmptyArray(j);
        for (const auto& e : v) FieldTraits<T>::Write(AppendJsonElement(j), e);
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
        std::vector<std::string> keys;
        if (!ReadObjectKeys(j, keys, ctx)) return false;
        out.clear();
        bool ok = true;
        for (const std::string& key : keys) {
            LoadContext::Scope s(ctx, key);
            ok = FieldTraits<T>::Read(JsonMember(j, key), out[key], ctx) && ok;
        }
        return ok;
    }
    static void Write(Json& j, const std::map<std::string, T>& v) {
        WriteEmptyObject(j);
        for (const auto& [k, e] : v) FieldTraits<T>::Write(JsonMemberSlot(j, k), e);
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
    // ReadFields refuses anything but an object.
    static bool Read(const Json& j, T& out, LoadContext& ctx) { return ReadFields(RecordFieldsOf<T>(), &out, j, ctx, "record"); }
    static void Write(Json& j, const T& v) {
        WriteEmptyObject(j);
        WriteFields(RecordFieldsOf<T>(), &v, j);
    }
    static void Clone(const T& s, T& d, CloneContext& ctx) { CloneFields(RecordFieldsOf<T>(), &s, &d, ctx); }
};

// ---- plain record JSON (preferences, records) ---------------------------------------

std::string WriteJsonText(const void* value, void (*write)(Json& j, const void* value));
bool ReadJsonText(const std::string& text, void* out, bool (*read)(const Json& j, void* out, LoadContext& ctx),
                  std::string* error);

/// Serialises a reflectable record to JSON text.
template <class T>
std::string ToJsonText(const T& value) {
    return WriteJsonText(&value, [](Json& j, const void* v) { FieldTraits<T>::Write(j, *static_cast<const T*>(v)); });
}

/// Parses JSON text into `out`; returns false (with `error` set) when the text is not
/// valid JSON or does not fit T. Fields absent from the text keep their values.
template <class T>
bool FromJsonText(const std::string& text, T& out, std::string* error = nullptr) {
    return ReadJsonText(text, &out, [](const Json& j, void* o, LoadContext& ctx) {
        return FieldTraits<T>::Read(j, *static_cast<T*>(o), ctx);
    }, error);
}

}  // namespace engine

/// Declares content names for an enum: LUMBER_ENUM_NAMES(Team, {Team::Red, "Red"}, ...)
#define LUMBER_ENUM_NAMES(E, ...)                                      \
    template <>                                                        \
    struct engine::EnumNames<E> {                                      \
        static constexpr std::pair<E, const char*> items[] = {__VA_ARGS__}; \
    }
