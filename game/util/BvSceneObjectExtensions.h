#pragma once
#include <string>
#include <typeindex>
#include <typeinfo>

#include "engine/core/SceneObject.h"

namespace game {

/// Building child objects from code.
class BvSceneObjectExtensions {
public:
    /// A new scene object named `n`, child of `that`.
    static engine::SceneObject* AddSceneObject(engine::SceneObject& that, std::string n);

    /// A new child named `n` (the type's name when empty) carrying a new T; returns the T.
    template <class T>
    static T* AddSceneObject(engine::SceneObject& that, std::string n = {}) {
        if (n.empty()) n = TypeName(std::type_index(typeid(T)));
        return AddSceneObject(that, std::move(n))->template AddComponent<T>();
    }

    /// The registered component name of a type, else its C++ name without namespaces.
    static std::string TypeName(std::type_index type);
};

}  // namespace game
