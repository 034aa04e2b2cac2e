/*
 * Builds box colliders and records contact callbacks for the physics tests. A test adds the
 * recorder to an object before stepping the scene, then compares its counts, or its log when the
 * order or the other side's name matters.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using namespace engine;

/// Counts the contacts its object receives.
class ContactRecorder : public Component {
public:
    int enters = 0, exits = 0, collisions = 0;
    std::vector<std::string> log;
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        log.push_back("enter " + other.object().name());
    }
    void OnTriggerExit(Collider& other) override {
        ++exits;
        log.push_back("exit " + other.object().name());
    }
    void OnCollisionEnter(Collider& other) override {
        ++collisions;
        log.push_back("collision " + other.object().name());
    }
};

inline BoxCollider* AddBox(Scene& s, const std::string& name, Vector3 pos, Vector3 size, bool trigger = false) {
    SceneObject* o = s.CreateObject(name);
    o->transform().setPosition(pos);
    auto* b = o->AddComponent<BoxCollider>();
    b->setSize(size);
    b->setIsTrigger(trigger);
    return b;
}

// The box is 1 high and centred at -0.5, so its top face lies at y 0 and resting heights equal
// half the object's height.
inline BoxCollider* AddGround(Scene& s, float size = 200) {
    return AddBox(s, "Ground", {0, -0.5f, 0}, {size, 1, size});
}

}  // namespace physics_test
