/*
 * Maps component types to their factories and field lists, by content name and by C++ type.
 * Registrars fill the one shared registry through Get() and Add(); afterwards creating, copying
 * and reading a component each start by looking up its dynamic type with TypeOf(), then hand the
 * type's field list to the generic field functions. An unregistered type yields null, false or no
 * action.
 */
#include "engine/reflect/TypeRegistry.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace engine {

TypeRegistry& TypeRegistry::Get() {
    // Built on first use, so registrars that run during static initialization can call this from
    // any source file.
    static TypeRegistry registry;
    // The scene names and copies components through the installed registry.
    static const bool installed = (Install(&registry), true);
    (void)installed;
    return registry;
}

void TypeRegistry::Add(ComponentType t, const std::type_info& info) {
    // The first registration of a name wins; a duplicate is reported and dropped before any index
    // changes.
    if (byName_.count(t.name)) {
        std::fprintf(stderr, "component type registered twice: %s\n", t.name.c_str());
        return;
    }
    // All three maps store the position the type is about to take, so they must be filled before
    // the push_back: with two types present, the new one gets 2. Positions stay right when the
    // vector reallocates, whereas pointers into it would not.
    byName_[t.name] = types_.size();
    byType_[t.type] = types_.size();
    byInfo_[&info] = types_.size();
    types_.push_back(std::move(t));
}

const ComponentType* TypeRegistry::TypeOf(const Component& c) const {
    // Component is polymorphic, so typeid gives the object's most derived type, not Component.
    const std::type_info& info = typeid(c);
    if (auto it = byInfo_.find(&info); it != byInfo_.end()) return &types_[it->second];
    return Find(std::type_index(info));  // the same type through another module's type_info
}

const ComponentType* TypeRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &types_[it->second];
}

const ComponentType* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : &types_[it->second];
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (auto& t : types_) out.push_back(t.name);
    return out;
}

const std::string* TypeRegistry::NameOf(const Component& c) const {
    const ComponentType* t = TypeOf(c);
    return t ? &t->name : nullptr;
}

std::unique_ptr<Component> TypeRegistry::CreateLike(const Component& original) const {
    const ComponentType* t = TypeOf(original);
    if (!t) return nullptr;
    return t->create();
}

void TypeRegistry::CopyFields(const Component& src, Component& dst, CloneContext& ctx) const {
    // The type comes from src alone and toSelf casts without a check, so dst must be of the same
    // type.
    const ComponentType* t = TypeOf(src);
    if (!t) return;
    CloneFields(t->fields, t->toSelfConst(&src), t->toSelf(&dst), ctx);
}

bool TypeRegistry::ReadFields(Component& c, const Json& j, LoadContext& ctx,
                              const std::vector<std::string>& ignoredKeys) const {
    const ComponentType* t = TypeOf(c);
    if (!t) return false;
    return engine::ReadFields(t->fields, t->toSelf(&c), j, ctx, t->name.c_str(), ignoredKeys);
}

bool TypeRegistry::ReadField(Component& c, std::string_view key, const Json& value, LoadContext& ctx) const {
    const ComponentType* t = TypeOf(c);
    if (!t) return false;
    return engine::ReadField(t->fields, t->toSelf(&c), key, value, ctx, t->name.c_str());
}

}  // namespace engine
