/*
 * Creates child objects from code and finds a readable name for a type, preferring the registered
 * component name over the demangled C++ one.
 */
#include "game/util/BvSceneObjectExtensions.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

engine::SceneObject* BvSceneObjectExtensions::AddSceneObject(engine::SceneObject& that, std::string n) {
    return that.scene().CreateObject(std::move(n), &that.transform());
}

std::string BvSceneObjectExtensions::TypeName(std::type_index type) {
    if (const engine::ComponentType* registered = engine::TypeRegistry::Get().Find(type)) return registered->name;

    // Not registered: demangle and keep the last name ("game::Foo" -> "Foo").
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer must be released with free,
    // not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
    const std::size_t templateStart = name.find('<');
    // Searching back from the first '<' ignores scopes inside template arguments:
    // "game::Box<engine::Image>" becomes "Box<engine::Image>".
    const std::size_t lastScope = name.rfind("::", templateStart);
    if (lastScope != std::string::npos) name.erase(0, lastScope + 2);
    return name;
}

}  // namespace game
