/*
 * Builds scene objects from one template tree, held either as Json or as a pack. Both forms go
 * through the same Build, which sorts an entry's members, creates an object or copies a nested
 * template, then applies fields, components and children, calling itself for each child. Errors
 * gather in ctx under the JSON path that the Scope objects keep, and most do not stop the build,
 * so one load can report several. The root may be returned despite errors, so callers must also
 * check ctx.ok().
 */
#include "engine/content/TemplateBuilder.h"

#include <nlohmann/json.hpp>

#include "engine/content/PackNode.h"
#include "engine/content/Resources.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

namespace {

// A Json value seen through the same calls as a PackNode, so that one builder reads both.
class JsonNode {
public:
    explicit JsonNode(const Json& j) : j_(&j) {}
    bool isObject() const { return j_->is_object(); }
    bool isArray() const { return j_->is_array(); }
    bool isString() const { return j_->is_string(); }
    // The view points into the tree and must not outlive it. A value that is not a string gives an
    // empty view, so callers test isString() first to tell the two apart.
    std::string_view str() const {
        const std::string* s = j_->get_ptr<const std::string*>();
        return s ? std::string_view(*s) : std::string_view();
    }
    template <class F>
    void ForEachMember(F&& f) const {
        // Objects only: key() throws on other kinds of value, so callers test isObject() first.
        for (auto it = j_->begin(); it != j_->end(); ++it) f(std::string_view(it.key()), JsonNode(it.value()));
    }
    template <class F>
    void ForEachElement(F&& f) const {
        for (std::size_t i = 0; i < j_->size(); ++i) f(i, JsonNode((*j_)[i]));
    }
    const Json& json() const { return *j_; }

private:
    // A pointer rather than a reference, so nodes can be assigned, as EntryMembers does. The tree
    // must outlive every node made from it.
    const Json* j_;
};

// The node's value as Json for the field readers: the tree itself, or one made from the pack.
template <class F>
auto WithJson(const JsonNode& n, F&& f) {
    return f(n.json());
}
template <class F>
auto WithJson(const PackNode& n, F&& f) {
    // This tree lives only for the call, so f must not keep a reference into it.
    const Json j = n.ToJson();
    return f(j);
}

// An entry's members, found in one pass over it.
template <class Node>
struct EntryMembers {
    // An empty optional means the key was absent. A key with a null value is still present, and
    // its reader decides what to make of it.
    std::optional<Node> name, tag, layer, position, rotation, scale, active, components, children, templ;
    /// False with `unknown` set at the first key an entry may not have.
    bool Find(const Node& j, std::string_view& unknown) {
        bool ok = true;
        j.ForEachMember([&](std::string_view k, const Node& v) {
            // The walk cannot be stopped from inside, so after the first unknown key the remaining
            // calls do nothing. A "comment" key is accepted and ignored.
            if (!ok) return;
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
                unknown = k;
                ok = false;
            }
        });
        return ok;
    }
};

bool ReadLayer(const Json& j, Resources& res, LoadContext& ctx, int& out) {
    if (j.is_number_integer()) {
        // Checked as long long before narrowing: 4294967297 would otherwise typically turn into
        // layer 1.
        long long v = j.get<long long>();
        if (v < 0 || v >= LayerTable::kCount) {
            ctx.Error("layer out of range");
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_string()) {
        // Names are looked up in the current layer table, so the layers must be loaded before
        // templates that use their names.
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

template <class Node>
const char* TypeName(const Node& n) {
    return WithJson(n, [](const Json& j) { return JsonTypeName(j); });
}

template <class Node>
bool ApplyComponents(SceneObject& o, const Node& list, LoadContext& ctx) {
    if (!list.isArray()) {
        ctx.Error(std::string("expected an array, found ") + TypeName(list));
        return false;
    }
    bool ok = true;
    list.ForEachElement([&](std::size_t i, const Node& e) {
        LoadContext::Scope s(ctx, "[" + std::to_string(i) + "]");
        // The type is found in a pass of its own because it may be written after the fields, which
        // cannot be read until the component exists.
        std::optional<Node> type, enabled;
        if (e.isObject())
            e.ForEachMember([&](std::string_view k, const Node& v) {
                if (k == "type") type = v;
                else if (k == "enabled") enabled = v;
            });
        if (!type || !type->isString()) {
            ctx.Error("a component needs a \"type\" string");
            ok = false;
            return;
        }
        std::string typeName(type->str());
        const ComponentType* ct = TypeRegistry::Get().Find(typeName);
        if (!ct) {
            LoadContext::Scope st(ctx, "type");
            ctx.Error("unknown component type \"" + typeName + "\"");
            ok = false;
            return;
        }
        // An entry on a nested template overrides the component of that type it already has.
        Component* target = nullptr;
        // Takes the first component of the type; further ones of the same type cannot be reached
        // from a template entry.
        for (auto& c : o.components())
            if (TypeRegistry::Get().TypeOf(*c) == ct) {
                target = c.get();
                break;
            }
        if (!target) target = o.AddComponent(ct->create());
        if (enabled) {
            LoadContext::Scope se(ctx, "enabled");
            bool en = true;
            if (WithJson(*enabled, [&](const Json& j) { return FieldTraits<bool>::Read(j, en, ctx); }))
                target->setEnabled(en);
            else
                ok = false;
        }
        e.ForEachMember([&](std::string_view k, const Node& v) {
            if (k == "type" || k == "enabled") return;
            // The field is read before ok is consulted, so one bad field does not hide errors in
            // those after it.
            ok = WithJson(v, [&](const Json& j) { return TypeRegistry::Get().ReadField(*target, k, j, ctx); }) && ok;
        });
    });
    return ok;
}

template <class Node>
SceneObject* Build(Scene& scene, Resources& res, const Node& j, SceneObject* parent, LoadContext& ctx) {
    if (!j.isObject()) {
        ctx.Error(std::string("expected an object entry, found ") + TypeName(j));
        return nullptr;
    }
    // The root of a file loaded on its own has depth 0, and an entry at exactly kMaxTemplateDepth
    // is still built.
    if (ctx.depth > kMaxTemplateDepth) {
        // Refused before recursing further: a deep tree would otherwise run out of stack.
        ctx.Error("children nested more than " + std::to_string(kMaxTemplateDepth) + " levels deep");
        return nullptr;
    }
    EntryMembers<Node> m;
    // Runs before any object is created, so a misspelled key leaves nothing to clean up for this
    // entry.
    if (std::string_view unknown; !m.Find(j, unknown)) {
        LoadContext::Scope s(ctx, unknown);
        ctx.Error("unknown key");
        return nullptr;
    }
    SceneObject* o = nullptr;
    if (m.templ) {
        LoadContext::Scope s(ctx, "template");
        if (!m.templ->isString()) {
            ctx.Error("expected a template path");
            return nullptr;
        }
        // The prototype stays in the asset scene and only a copy goes into this tree, so the
        // members applied below do not change it for other users.
        SceneObject* proto = LoadTemplateRoot(&res, std::string(m.templ->str()), ctx);
        if (!proto) return nullptr;
        o = scene.Instantiate(*proto, parent ? &parent->transform() : nullptr);
    } else {
        o = scene.CreateObject("GameObject", parent ? &parent->transform() : nullptr);
    }
    // Set before the children are built, so it stays with the outermost object of this file. A
    // nested file has a context of its own.
    if (!ctx.templateRoot) ctx.templateRoot = o;
    bool ok = true;
    // Returns false both when the key is absent and when its value is unreadable, but only the
    // second clears ok. Either way the setter is skipped and the object keeps what it had,
    // including values from a nested template.
    auto field = [&](const std::optional<Node>& v, const char* key, auto& value) {
        if (!v) return false;
        LoadContext::Scope s(ctx, key);
        using V = std::decay_t<decltype(value)>;
        if (!WithJson(*v, [&](const Json& jv) { return FieldTraits<V>::Read(jv, value, ctx); })) {
            ok = false;
            return false;
        }
        return true;
    };
    std::string name;
    if (field(m.name, "name", name)) o->setName(name);
    std::string tag;
    if (field(m.tag, "tag", tag)) o->setTag(tag);
    // Handled apart from field() because a layer name needs the table in res.
    if (m.layer) {
        LoadContext::Scope s(ctx, "layer");
        int layer = 0;
        if (WithJson(*m.layer, [&](const Json& jl) { return ReadLayer(jl, res, ctx, layer); }))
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
        if (!m.children->isArray()) {
            ctx.Error("expected an array");
            ok = false;
        } else {
            // These children are added to any that came with a nested template. A failed child
            // does not stop its siblings.
            m.children->ForEachElement([&](std::size_t i, const Node& child) {
                LoadContext::Scope si(ctx, "[" + std::to_string(i) + "]");
                // Raised around the whole child, since a template nested in it continues counting
                // from this depth.
                ++ctx.depth;
                if (!Build(scene, res, child, o, ctx)) ok = false;
                --ctx.depth;
            });
        }
    }
    // Applied last, when the components and children are already in place.
    if (hasActive) o->SetActive(active);
    // A failed root is still returned so that the loader can destroy it. A failed child returns
    // null, but its object stays under its parent and goes away with the root.
    return ok ? o : (ctx.templateRoot == o ? o : nullptr);
}

}  // namespace

SceneObject* BuildTemplateObject(Scene& scene, Resources& res, const Json& j, SceneObject* parent, LoadContext& ctx) {
    return Build(scene, res, JsonNode(j), parent, ctx);
}

SceneObject* BuildTemplateObject(Scene& scene, Resources& res, const PackNode& j, SceneObject* parent,
                                 LoadContext& ctx) {
    // PackNode already offers the calls Build uses and needs no wrapper.
    return Build(scene, res, j, parent, ctx);
}

}  // namespace engine
