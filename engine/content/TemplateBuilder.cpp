#include "engine/content/TemplateBuilder.h"

#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

namespace {

const std::vector<std::string> kObjectKeys = {"name", "tag", "layer", "active", "position", "rotation",
                                              "scale", "components", "children", "template", "comment"};

bool ReadLayer(const Json& j, Resources& res, LoadContext& ctx, int& out) {
    if (j.is_number_integer()) {
        long long v = j.get<long long>();
        if (v < 0 || v >= LayerTable::kCount) {
            ctx.Error("layer out of range");
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_string()) {
        int l = res.layers().NameToLayer(j.get<std::string>());
        if (l < 0) {
            ctx.Error("unknown layer \"" + j.get<std::string>() + "\"");
            return false;
        }
        out = l;
        return true;
    }
    ctx.Error(std::string("expected a layer index or name, found ") + JsonTypeName(j));
    return false;
}

bool ApplyComponents(SceneObject& o, const Json& list, LoadContext& ctx) {
    if (!list.is_array()) {
        ctx.Error(std::string("expected an array, found ") + JsonTypeName(list));
        return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < list.size(); ++i) {
        LoadContext::Scope s(ctx, "[" + std::to_string(i) + "]");
        const Json& e = list[i];
        if (!e.is_object() || !e.contains("type") || !e["type"].is_string()) {
            ctx.Error("a component needs a \"type\" string");
            ok = false;
            continue;
        }
        std::string type = e["type"].get<std::string>();
        const ComponentType* ct = TypeRegistry::Get().Find(type);
        if (!ct) {
            LoadContext::Scope st(ctx, "type");
            ctx.Error("unknown component type \"" + type + "\"");
            ok = false;
            continue;
        }
        // An entry on a nested template overrides the component of that type it already has.
        Component* target = nullptr;
        for (auto& c : o.components())
            if (TypeRegistry::Get().TypeOf(*c) == ct) {
                target = c.get();
                break;
            }
        if (!target) target = o.AddComponent(ct->create());
        if (e.contains("enabled")) {
            LoadContext::Scope se(ctx, "enabled");
            bool en = true;
            if (FieldTraits<bool>::Read(e["enabled"], en, ctx))
                target->setEnabled(en);
            else
                ok = false;
        }
        ok = TypeRegistry::Get().ReadFields(*target, e, ctx, {"type", "enabled"}) && ok;
    }
    return ok;
}

}  // namespace

SceneObject* BuildTemplateObject(Scene& scene, Resources& res, const Json& j, SceneObject* parent, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error(std::string("expected an object entry, found ") + JsonTypeName(j));
        return nullptr;
    }
    if (ctx.depth > kMaxTemplateDepth) {
        // Refused before recursing further: a deep tree would otherwise run out of stack.
        ctx.Error("children nested more than " + std::to_string(kMaxTemplateDepth) + " levels deep");
        return nullptr;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const auto& k : kObjectKeys) known = known || k == it.key();
        if (!known) {
            LoadContext::Scope s(ctx, it.key());
            ctx.Error("unknown key");
            return nullptr;
        }
    }
    SceneObject* o = nullptr;
    if (j.contains("template")) {
        LoadContext::Scope s(ctx, "template");
        if (!j["template"].is_string()) {
            ctx.Error("expected a template path");
            return nullptr;
        }
        SceneObject* proto = LoadTemplateRoot(&res, j["template"].get<std::string>(), ctx);
        if (!proto) return nullptr;
        o = scene.Instantiate(*proto, parent ? &parent->transform() : nullptr);
    } else {
        o = scene.CreateObject("GameObject", parent ? &parent->transform() : nullptr);
    }
    if (!ctx.templateRoot) ctx.templateRoot = o;
    bool ok = true;
    auto field = [&](const char* key, auto& value) {
        if (!j.contains(key)) return false;
        LoadContext::Scope s(ctx, key);
        using V = std::decay_t<decltype(value)>;
        if (!FieldTraits<V>::Read(j[key], value, ctx)) {
            ok = false;
            return false;
        }
        return true;
    };
    std::string name;
    if (field("name", name)) o->setName(name);
    std::string tag;
    if (field("tag", tag)) o->setTag(tag);
    if (j.contains("layer")) {
        LoadContext::Scope s(ctx, "layer");
        int layer = 0;
        if (ReadLayer(j["layer"], res, ctx, layer))
            o->setLayer(layer);
        else
            ok = false;
    }
    Vector3 v;
    if (field("position", v)) o->transform().setLocalPosition(v);
    Quaternion q;
    if (field("rotation", q)) o->transform().setLocalRotation(q);
    if (field("scale", v)) o->transform().setLocalScale(v);
    bool active = true;
    bool hasActive = field("active", active);
    if (j.contains("components")) {
        LoadContext::Scope s(ctx, "components");
        ok = ApplyComponents(*o, j["components"], ctx) && ok;
    }
    if (j.contains("children")) {
        LoadContext::Scope s(ctx, "children");
        const Json& ch = j["children"];
        if (!ch.is_array()) {
            ctx.Error("expected an array");
            ok = false;
        } else {
            for (std::size_t i = 0; i < ch.size(); ++i) {
                LoadContext::Scope si(ctx, "[" + std::to_string(i) + "]");
                ++ctx.depth;
                if (!BuildTemplateObject(scene, res, ch[i], o, ctx)) ok = false;
                --ctx.depth;
            }
        }
    }
    if (hasActive) o->SetActive(active);
    return ok ? o : (ctx.templateRoot == o ? o : nullptr);
}

}  // namespace engine
