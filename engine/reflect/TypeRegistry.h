#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentTypes.h"
#include "engine/reflect/FieldTraits.h"

namespace engine {

/// What the engine knows of one component type: its content name, how to make one and
/// its registered fields (the fields that templates set and that Instantiate copies).
struct ComponentType {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<Component>()> create;
    void* (*toSelf)(Component*) = nullptr;
    const void* (*toSelfConst)(const Component*) = nullptr;
    std::vector<RecordField> fields;
};

/// Every registered component type, by content name and by C++ type.
class TypeRegistry final : public ComponentTypes {
public:
    static TypeRegistry& Get();

    template <class T>
    void Register(const char* name) {
        ComponentType t;
        t.name = name;
        t.type = std::type_index(typeid(T));
        t.create = [] { return std::make_unique<T>(); };
        t.toSelf = [](Component* c) -> void* { return static_cast<T*>(c); };
        t.toSelfConst = [](const Component* c) -> const void* { return static_cast<const T*>(c); };
        Reflector<T> r(t.fields);
        if constexpr (requires { T::Reflect(r); }) T::Reflect(r);
        Add(std::move(t), typeid(T));
    }

    const ComponentType* Find(const std::string& name) const;
    const ComponentType* Find(std::type_index type) const;
    const ComponentType* TypeOf(const Component& c) const;
    std::vector<std::string> names() const;

    /// New component of the same type with every registered field copied (references remapped).
    std::unique_ptr<Component> CreateLike(const Component& original) const override;
    void CopyFields(const Component& src, Component& dst, CloneContext& ctx) const override;
    const std::string* NameOf(const Component& c) const override;
    /// Reads the given JSON fields into `c`; `ignoredKeys` (like "type") are skipped.
    bool ReadFields(Component& c, const Json& j, LoadContext& ctx, const std::vector<std::string>& ignoredKeys) const;
    /// Reads the one field `key` of `c` from `value`; an unknown key is an error.
    bool ReadField(Component& c, std::string_view key, const Json& value, LoadContext& ctx) const;

private:
    void Add(ComponentType t, const std::type_info& info);
    std::unordered_map<std::string, std::size_t> byName_;
    std::unordered_map<std::type_index, std::size_t> byType_;
    /// By type_info address: no hashing of the type's name, which copies of many
    /// components would otherwise pay once per component.
    std::unordered_map<const std::type_info*, std::size_t> byInfo_;
    std::vector<ComponentType> types_;
};

template <class T>
struct ComponentRegistrar {
    explicit ComponentRegistrar(const char* name) { TypeRegistry::Get().Register<T>(name); }
};

}  // namespace engine

/// Registers a component type under its class name, in its .cpp file.
#define LUMBER_COMPONENT(Type) static const ::engine::ComponentRegistrar<Type> lumber_registrar_##Type{#Type}
