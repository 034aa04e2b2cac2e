// Once a physics scene is under way its steps allocate nothing: moving kinematic bodies
// through triggers (enter and exit delivered), a carried body with nothing solid, and a
// dynamic body at rest.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "PhysicsTestUtil.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {

// Keeps plain integer counts, since a recorder that appended strings to a log would itself
// allocate inside the measured stretch.
class TriggerCounter : public Component {
public:
    int enters = 0, exits = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerExit(Collider&) override { ++exits; }
};

// The trigger sphere goes on the body's own object and the solid box on a child, so one body can
// carry both kinds of shape; with neither flag set it has no collider at all.
Rigidbody* KinematicBody(Scene& s, const char* name, Vector3 pos, bool solid, bool trigger) {
    SceneObject* o = s.CreateObject(name);
    o->transform().setPosition(pos);
    auto* rb = o->AddComponent<Rigidbody>();
    rb->setIsKinematic(true);
    rb->setUseGravity(false);
    if (trigger) o->AddComponent<SphereCollider>()->setIsTrigger(true);
    if (solid) {
        SceneObject* part = s.CreateObject("Solid", &o->transform());
        part->AddComponent<BoxCollider>()->setSize({0.9f, 0.14f, 0.5f});
    }
    return rb;
}

}  // namespace

TEST(PhysicsStepAllocation, SteadyStepsAllocateNothing) {
    Scene s;
    physics_test::AddGround(s);
    std::vector<TriggerCounter*> counters;
    for (int i = 0; i < 12; ++i) {
        BoxCollider* zone = physics_test::AddBox(s, "Zone", {3.0f * static_cast<float>(i), 0.5f, 0}, {1, 1, 1}, true);
        counters.push_back(zone->object().AddComponent<TriggerCounter>());
    }
    Rigidbody* mover = KinematicBody(s, "Mover", {0, 0.5f, 0}, true, true);
    Rigidbody* carried = KinematicBody(s, "Carried", {0, 1.2f, 0}, false, false);
    SceneObject* crate = s.CreateObject("Crate");
    // The ground's top is at y 0 and the crate is 1 high, so it starts at rest; z 3 keeps it out
    // of the mover's way.
    crate->transform().setPosition({-5, 0.5f, 3});
    crate->AddComponent<BoxCollider>()->setSize({1, 1, 1});
    crate->AddComponent<Rigidbody>();
    auto move = [&](int frame) {
        // x swings between 0 and 36 across the zones at 0, 3, ... 33. A full period is 2π / 0.02,
        // about 314 frames, so the 400 warm-up frames cover each zone before counting starts.
        float x = 18.0f + 18.0f * std::sin(static_cast<float>(frame) * 0.02f);
        mover->transform().setPosition({x, 0.5f, 0});
        carried->transform().setPosition({x, 1.2f, 0});
    };
    int frame = 0;
    for (; frame < 400; ++frame) {  // one full sweep: buffers at their working size
        move(frame);
        s.RunFrames(1);
    }
    auto events = [&] {
        int n = 0;
        for (auto* c : counters) n += c->enters + c->exits;
        return n;
    };
    // Taken after the warm-up, so the events of the first sweep cannot satisfy the last check.
    int eventsBefore = events();
    std::size_t before = support::AllocationCount();
    for (; frame < 1000; ++frame) {
        move(frame);
        s.RunFrames(1);
    }
    EXPECT_EQ(support::AllocationCount() - before, 0u);
    EXPECT_GT(events() - eventsBefore, 20);  // the triggers did fire meanwhile
}
