#include "engine/content/TemplateBuilder.h"

#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

namespace {

// An entry's members, found in one pass over it.
struct EntryMembers {
    const Json *name = nullptr, *tag = nullptr, *layer = nullptr, *position = nullptr, *rotation = nullptr,
               *scale = nullptr, *active = nullptr, *components = nullptr, *children = nullptr, *templ = nullptr;
    /// False with `unknown` set at the first key an entry may not have.
    bool Find(const Json& j, const std::string*& unknown) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const Json* v = &it.value();
            if (k == "name") name = v;
            else if (k == "tag") tag = v;
            else if (k == "layer") layer = v;
            else if (k == "position") position = v;
            else if (k == "rotation") rotation = v;
            else if (k == "scale") scale = v;
            else if (k == "active") active = v;
            else if (k == "components") components = v;
            else if (k == "children") children = v;
            else if (k == "template") templ = v;
            else if (k != "comment") {
                unknown = &k;
                return false;
            }
        }
        return true;
    }
};

// Keys of a component entry that are not fields of the component.
const std::vector<std::string> kComponentEntryKeys = {"type", "enabled"};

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
        ok = TypeRegistry::Get().ReadFields(*target, e, ctx, kComponentEntryKeys) && ok;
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
    EntryMembers m;
    if (const std::string* unknown = nullptr; !m.Find(j, unknown)) {
        LoadContext::Scope s(ctx, *unknown);
        ctx.Error("unknown key");
        return nullptr;
    }
    SceneObject* o = nullptr;
    if (m.templ) {
        LoadContext::Scope s(ctx, "template");
        if (!m.templ->is_string()) {
            ctx.Error("expected a template path");
            return nullptr;
        }
        SceneObject* proto = LoadTemplateRoot(&res, m.templ->get<std::string>(), ctx);
        if (!proto) return nullptr;
        o = scene.Instantiate(*proto, parent ? &parent->transform() : nullptr);
    } else {
        o = scene.CreateObject("GameObject", parent ? &parent->transform() : nullptr);
    }
    if (!ctx.templateRoot) ctx.templateRoot = o;
    bool ok = true;
    auto field = [&](const Json* v, const char* key, auto& value) {
        if (!v) return false;
        LoadContext::Scope s(ctx, key);
        using V = std::decay_t<decltype(value)>;
        if (!FieldTraits<V>::Read(*v, value, ctx)) {
            ok = false;
            return false;
        }
        return true;
    };
    std::string name;
    if (field(m.name, "name", name)) o->setName(name);
    std::string tag;
    if (field(m.tag, "tag", tag)) o->setTag(tag);
    if (m.layer) {
        LoadContext::Scope s(ctx, "layer");
        int layer = 0;
        if (ReadLayer(*m.layer, res, ctx, layer))
            o->setLayer(layer);
        else
            ok = false;
    }
    Vector3 v;
    if (field(m.position, "position", v)) o->transform().setLocalPosition(v);
    Quaternion q;
    if (field(m.rotation, "rotation", q)) o->transform().setLocalRotation(q);
    if (field(m.scale, "scale", v)) o->transform().setLocalScale(v);
    bool active = true;
    bool hasActive = field(m.active, "active", active);
    if (m.components) {
        LoadContext::Scope s(ctx, "components");
        ok = ApplyComponents(*o, *m.components, ctx) && ok;
    }
    if (m.children) {
        LoadContext::Scope s(ctx, "children");
        const Json& ch = *m.children;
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
