#include "engine/reflect/FieldTraits.h"

#include <algorithm>
#include <cmath>

namespace engine {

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
        default: return "a value";
    }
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
        LoadContext::Scope s(ctx, key);
        auto f = std::find_if(fields.begin(), fields.end(), [&](const RecordField& rf) { return rf.name == key; });
        if (f == fields.end()) {
            ctx.Error(std::string("unknown field of ") + typeName);
            ok = false;
            continue;
        }
        ok = f->read(self, it.value(), ctx, f->memberStorage, f->range) && ok;
    }
    return ok;
}

void WriteFields(const std::vector<RecordField>& fields, const void* self, Json& j) {
    if (!j.is_object()) j = Json::object();
    for (const auto& f : fields) f.write(self, j[f.name], f.memberStorage);
}

void CloneFields(const std::vector<RecordField>& fields, const void* src, void* dst, CloneContext& ctx) {
    for (const auto& f : fields) f.clone(src, dst, ctx, f.memberStorage);
}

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

bool CheckFieldRange(double v, const FieldRange& r, LoadContext& ctx) {
    if (v >= r.min && v <= r.max) return true;
    auto num = [](double x) { return std::isfinite(x) ? Json(x).dump() : std::string(x < 0 ? "-inf" : "inf"); };
    ctx.Error("value " + num(v) + " out of range [" + num(r.min) + ", " + num(r.max) + "]");
    return false;
}

bool FieldTraits<Color>::Read(const Json& j, Color& c, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9) &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            unsigned v = static_cast<unsigned>(std::stoul(s.substr(1, 6), nullptr, 16));
            float a = s.size() == 9 ? static_cast<float>(std::stoul(s.substr(7, 2), nullptr, 16)) / 255.0f : 1.0f;
            c = Color::FromHex(v, a);
            return true;
        }
        ctx.Error("expected a colour \"#RRGGBB\", found \"" + s + "\"");
        return false;
    }
    float v[4] = {1, 1, 1, 1};
    if (!ReadFloats(j, v, 3, 4, ctx, "a colour [r, g, b(, a)]")) return false;
    c = Color{v[0], v[1], v[2], v[3]};
    return true;
}

SceneObject* ResolveObjectPath(SceneObject* root, const std::string& path) {
    if (!root) return nullptr;
    if (path.empty() || path == ".") return root;
    Transform* t = root->transform().Find(path);
    return t ? &t->object() : nullptr;
}

}  // namespace engine
