/*
 * Does the JSON work behind the field traits: checks and converts values, builds output, and walks
 * a record's field table. ReadFields goes through the keys of an object and passes each to
 * ReadField, which finds the matching RecordField and calls its read function; that function comes
 * back to the typed readers here. WriteFields and CloneFields walk the table itself instead. A
 * reader that refuses a value reports it to the LoadContext and returns false, so callers can
 * carry on and gather further errors.
 */
#include "engine/reflect/FieldTraits.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

namespace {
// Deeper than this the rest is left to the library, whose destructor needs no stack.
constexpr int kMaxDiscardDepth = 200;

// Works from the leaves up: a container is cleared once its nested containers have been emptied,
// so the library's destructor finds little left to move. The root is depth 0, and containers at
// depth 200 are left as they are for their parent's clear to destroy.
void DiscardMembers(Json& j, int depth) {
    if (depth >= kMaxDiscardDepth) return;
    if (auto* a = j.get_ptr<Json::array_t*>()) {
        for (Json& e : *a)
            if (e.is_structured()) DiscardMembers(e, depth + 1);
        a->clear();
    } else if (auto* o = j.get_ptr<Json::object_t*>()) {
        for (auto& kv : *o)
            if (kv.second.is_structured()) DiscardMembers(kv.second, depth + 1);
        o->clear();
    }
}
}  // namespace

void DiscardJson(Json& j) {
    DiscardMembers(j, 0);
    j = nullptr;
}

const char* JsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        // Binary and discarded values end up here.
        default: return "a value";
    }
}

bool JsonIsNull(const Json& j) { return j.is_null(); }

// The pointer leads into j itself, so it must not be used after j is changed or destroyed.
const std::string* JsonStringOf(const Json& j) { return j.is_string() ? j.get_ptr<const std::string*>() : nullptr; }

bool ReadBoolValue(const Json& j, bool& out, LoadContext& ctx) {
    if (j.is_boolean()) { out = j.get<bool>(); return true; }
    // Content may write 0 or 1 for a boolean; 2 or 1.0 is refused.
    if (j.is_number_integer() && (j.get<long long>() == 0 || j.get<long long>() == 1)) {
        out = j.get<long long>() == 1;
        return true;
    }
    ctx.Error(std::string("expected a boolean, found ") + JsonTypeName(j));
    return false;
}

bool ReadIntegerValue(const Json& j, long long min, unsigned long long max, long long& out, LoadContext& ctx) {
    bool fits = false;
    long long value = 0;
    // The unsigned test must come first, because the library's is_number_integer is also true for
    // unsigned values. Read as a long long, one above that type's largest value would turn
    // negative.
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        fits = u <= max;
        value = static_cast<long long>(u);
    } else if (j.is_number_integer()) {
        value = j.get<long long>();
        // The sign is tested before the cast, since -1 cast to unsigned becomes the largest value
        // and would fail against max.
        fits = value >= min && (value < 0 || static_cast<unsigned long long>(value) <= max);
    } else if (j.is_number_float()) {
        double d = j.get<double>();
        // A float is taken when it has no fraction: 4.0 reads as 4, while 4.5 is refused.
        if (!std::isfinite(d) || d != std::floor(d)) {
            ctx.Error("expected an integer, found " + j.dump());
            return false;
        }
        // max + 1 is a power of two, exact in a double, where max itself may not be.
        fits = d >= static_cast<double>(min) && d < static_cast<double>(max) + 1.0;
        // The cast goes through unsigned because a double of 2^63 or more does not fit a long
        // long. For an unsigned 64-bit field, 2^63 arrives as the lowest long long, and the
        // caller's cast back restores it.
        if (fits) value = d < 0 ? static_cast<long long>(d) : static_cast<long long>(static_cast<unsigned long long>(d));
    } else {
        ctx.Error(std::string("expected an integer, found ") + JsonTypeName(j));
        return false;
    }
    if (!fits) {
        ctx.Error("integer " + j.dump() + " out of range [" + std::to_string(min) + ", " + std::to_string(max) + "]");
        return false;
    }
    out = value;
    return true;
}

bool ReadNumberValue(const Json& j, double& out, LoadContext& ctx) {
    if (!j.is_number()) {
        ctx.Error(std::string("expected a number, found ") + JsonTypeName(j));
        return false;
    }
    double d = j.get<double>();
    // Integers pass through the same limit: 1000000000 is accepted and 1000000001 is not.
    if (!std::isfinite(d) || std::fabs(d) > kMaxFieldMagnitude) {
        ctx.Error("number " + j.dump() + " out of range (finite, at most 1e9 in size)");
        return false;
    }
    out = d;
    return true;
}

bool ReadStringValue(const Json& j, std::string& out, LoadContext& ctx) {
    if (j.is_string()) { out = j.get<std::string>(); return true; }
    ctx.Error(std::string("expected a string, found ") + JsonTypeName(j));
    return false;
}

void WriteNull(Json& j) { j = nullptr; }
void WriteBool(Json& j, bool v) { j = v; }
void WriteInteger(Json& j, long long v) { j = v; }
void WriteUnsigned(Json& j, unsigned long long v) { j = v; }
void WriteNumber(Json& j, double v) { j = v; }
void WriteString(Json& j, const std::string& v) { j = v; }

void WriteFloats(Json& j, const float* v, int count) {
    j = Json::array();
    // Each float is widened to the double that JSON stores, so 0.1f is written as
    // 0.10000000149011612.
    for (int i = 0; i < count; ++i) j.push_back(v[i]);
}

bool ReadEnumValue(const Json& j, const EnumItem* items, std::size_t count, long long& out, LoadContext& ctx) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        // Names must match exactly, including case. If two items share a name, the first one wins.
        for (std::size_t i = 0; i < count; ++i)
            if (s == items[i].name) { out = items[i].value; return true; }
        ctx.Error("unknown value \"" + s + "\": expected " + EnumNamesText(items, count));
        return false;
    }
    if (j.is_number_integer() || j.is_number_unsigned()) {
        // A number is taken only when it is one of the listed values: anything else
        // would index past the tables the enum selects from.
        for (std::size_t i = 0; i < count; ++i)
            if (j.is_number_integer() ? j.get<long long>() == items[i].value
                                      : j.get<std::uint64_t>() == static_cast<std::uint64_t>(items[i].value)) {
                out = items[i].value;
                return true;
            }
        ctx.Error("unknown value " + j.dump() + ": expected " + EnumNamesText(items, count));
        return false;
    }
    ctx.Error(std::string("expected an enum name, found ") + JsonTypeName(j));
    return false;
}

void WriteEnumValue(Json& j, const EnumItem* items, std::size_t count, long long v) {
    for (std::size_t i = 0; i < count; ++i)
        if (items[i].value == v) { j = items[i].name; return; }
    // A value without a listed name is written as its plain number.
    j = v;
}

std::string EnumNamesText(const EnumItem* items, std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i) s += (s.empty() ? "\"" : ", \"") + std::string(items[i].name) + "\"";
    return "one of " + s;
}

bool ReadArraySize(const Json& j, std::size_t& count, LoadContext& ctx) {
    if (!j.is_array()) {
        ctx.Error(std::string("expected an array, found ") + JsonTypeName(j));
        return false;
    }
    count = j.size();
    return true;
}

// The index is not checked here, so it must be below the size that ReadArraySize gave.
const Json& JsonElement(const Json& j, std::size_t i) { return j[i]; }
void WriteEmptyArray(Json& j) { j = Json::array(); }
void WriteEmptyObject(Json& j) { j = Json::object(); }

// The reference holds only until the next append, which may move the array's elements. Fill the
// element before adding another.
Json& AppendJsonElement(Json& j) {
    j.push_back(Json());
    return j.back();
}

bool ReadObjectKeys(const Json& j, std::vector<std::string>& keys, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error(std::string("expected an object, found ") + JsonTypeName(j));
        return false;
    }
    keys.clear();
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    return true;
}

// The key must exist, as at() throws otherwise; callers take it from ReadObjectKeys.
const Json& JsonMember(const Json& j, const std::string& key) { return j.at(key); }
Json& JsonMemberSlot(Json& j, const std::string& key) { return j[key]; }

std::string WriteJsonText(const void* value, void (*write)(Json& j, const void* value)) {
    Json j;
    write(j, value);
    return j.dump();
}

// Parsing runs with exceptions off, so bad text comes back as a discarded value. Only the first
// reported error reaches the caller, or "bad value" when the reader failed without reporting one.
// Fields read before a failure keep their new values in out.
bool ReadJsonText(const std::string& text, void* out, bool (*read)(const Json& j, void* out, LoadContext& ctx),
                  std::string* error) {
    Json j = Json::parse(text, nullptr, false);
    LoadContext ctx;
    ctx.file = "<json>";
    if (j.is_discarded()) {
        if (error) *error = "not valid JSON";
        return false;
    }
    bool ok = read(j, out, ctx) && ctx.ok();
    if (!ok && error) *error = ctx.errors.empty() ? "bad value" : ctx.errors.front();
    return ok;
}

bool ReadField(const std::vector<RecordField>& fields, void* self, std::string_view key, const Json& value,
               LoadContext& ctx, const char* typeName) {
    // Opened before the lookup, so an unknown key is reported under its own name too.
    LoadContext::Scope s(ctx, key);
    auto f = std::find_if(fields.begin(), fields.end(), [&](const RecordField& rf) { return rf.name == key; });
    if (f == fields.end()) {
        ctx.Error(std::string("unknown field of ") + typeName);
        return false;
    }
    // memberStorage holds the bytes of a member pointer, whose type only this field's own
    // functions know. They must be given the storage of the same RecordField.
    return f->read(self, value, ctx, f->memberStorage, f->range);
}

bool ReadFields(const std::vector<RecordField>& fields, void* self, const Json& j, LoadContext& ctx,
                const char* typeName, const std::vector<std::string>& ignoredKeys) {
    if (!j.is_object()) {
        ctx.Error(std::string("expected an object, found ") + JsonTypeName(j));
        return false;
    }
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (std::find(ignoredKeys.begin(), ignoredKeys.end(), key) != ignoredKeys.end()) continue;
        // ReadField stands before "&& ok" so that it still runs after an earlier failure. With the
        // operands swapped, the first bad key would keep the rest from being read.
        ok = ReadField(fields, self, key, it.value(), ctx, typeName) && ok;
    }
    return ok;
}

void WriteFields(const std::vector<RecordField>& fields, const void* self, Json& j) {
    if (!j.is_object()) j = Json::object();
    // Members of j that are not in the table stay, so a caller may add its own keys to the same
    // object.
    for (const auto& f : fields) f.write(self, j[f.name], f.memberStorage);
}

void CloneFields(const std::vector<RecordField>& fields, const void* src, void* dst, CloneContext& ctx) {
    for (const auto& f : fields) f.clone(src, dst, ctx, f.memberStorage);
}

// Values go straight into out, so a bad third number leaves the first two already written. Callers
// that must keep the old value on failure pass a temporary. Entries past the array's size are left
// untouched.
bool ReadFloats(const Json& j, float* out, int minCount, int maxCount, LoadContext& ctx, const char* what) {
    if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount) {
        ctx.Error(std::string("expected ") + what + ", found " + JsonTypeName(j));
        return false;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            ctx.Error(std::string("expected ") + what + " of numbers");
            return false;
        }
        double d = j[i].get<double>();
        if (!std::isfinite(d) || std::fabs(d) > kMaxCoordinate) {
            LoadContext::Scope s(ctx, "[" + std::to_string(i) + "]");
            ctx.Error("number " + j[i].dump() + " out of range (finite, at most 1e5 in size)");
            return false;
        }
        out[i] = static_cast<float>(d);
    }
    return true;
}

// Both bounds are inclusive: with kSizeRange, 0 and 10000 pass and -0.5 is refused. NaN fails both
// comparisons and is refused too.
bool CheckFieldRange(double v, const FieldRange& r, LoadContext& ctx) {
    if (v >= r.min && v <= r.max) return true;
    // JSON has no infinity and the library would print it as null, so an open bound is spelled out
    // as text.
    auto num = [](double x) { return std::isfinite(x) ? Json(x).dump() : std::string(x < 0 ? "-inf" : "inf"); };
    ctx.Error("value " + num(v) + " out of range [" + num(r.min) + ", " + num(r.max) + "]");
    return false;
}

bool FieldTraits<Color>::Read(const Json& j, Color& c, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9) &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            // The first six digits are the colour and the last two, if present, the alpha.
            // "#FF000080" gives 0xFF0000 and 128 / 255, about 0.5; without the last two, alpha is
            // 1.
            unsigned v = static_cast<unsigned>(std::stoul(s.substr(1, 6), nullptr, 16));
            float a = s.size() == 9 ? static_cast<float>(std::stoul(s.substr(7, 2), nullptr, 16)) / 255.0f : 1.0f;
            c = Color::FromHex(v, a);
            return true;
        }
        ctx.Error("expected a colour \"#RRGGBB\", found \"" + s + "\"");
        return false;
    }
    // The fourth entry starts at 1, so an array of three numbers gives an opaque colour.
    float v[4] = {1, 1, 1, 1};
    if (!ReadFloats(j, v, 3, 4, ctx, "a colour [r, g, b(, a)]")) return false;
    c = Color{v[0], v[1], v[2], v[3]};
    return true;
}

// The path comes without its leading '@', so a lone "@" arrives empty and means the root. A null
// root or a path that leads nowhere gives null, which the reference fix-up reports as dangling.
SceneObject* ResolveObjectPath(SceneObject* root, const std::string& path) {
    if (!root) return nullptr;
    if (path.empty() || path == ".") return root;
    Transform* t = root->transform().Find(path);
    return t ? &t->object() : nullptr;
}

}  // namespace engine
