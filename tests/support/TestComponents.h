/*
 * Gives tests a component whose lifecycle hooks leave evidence. Five hooks append the label and
 * hook name to one static log shared by all instances, while Update only raises a per-instance
 * count. The log is not emptied here, so a test that compares it whole has to clear it first.
 */
#pragma once
// Small components shared by the engine core tests.
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"

namespace enginetest {

/// Records its lifecycle calls into a shared log.
class Probe : public engine::Component {
public:
    std::string label;
    int counter = 0;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<Probe> peer;
    std::vector<engine::Ref<engine::Transform>> points;
    // Returned by reference so that tests can clear it as well as read it.
    static std::vector<std::string>& calls() {
        static std::vector<std::string> c;
        return c;
    }
    template <class R>
    static void Reflect(R& r) {
        r.Field("label", &Probe::label);
        r.Field("counter", &Probe::counter);
        r.Field("target", &Probe::target);
        r.Field("peer", &Probe::peer);
        r.Field("points", &Probe::points);
    }
    void Awake() override { calls().push_back(label + ":Awake"); }
    void OnEnable() override { calls().push_back(label + ":OnEnable"); }
    void Start() override { calls().push_back(label + ":Start"); }
    void Update() override { ++updates; }
    void OnDisable() override { calls().push_back(label + ":OnDisable"); }
    void OnDestroy() override { calls().push_back(label + ":OnDestroy"); }
    // Left out of Reflect, unlike the fields above.
    int updates = 0;
};

/// Runs first in every list.
class EarlyProbe : public Probe {
public:
    int executionOrder() const override { return -1; }
};

}  // namespace enginetest
