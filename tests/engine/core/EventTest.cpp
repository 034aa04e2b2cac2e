/*
 * Checks which handlers an Event or Action calls once its list changes, and that freed slots are
 * reused. A handler goes either by the id that Add returned or, when it was added with an owner,
 * by that owner's death. Tests that destroy an owner run a Frame before invoking again. The last
 * two compare allocation counts, so whatever else allocates is set up before the first reading.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Event.h"
#include "support/AllocationCounter.h"
#include "support/TestComponents.h"

using namespace engine;

namespace {

TEST(Event, HandlersCanBeRemovedDuringInvoke) {
    Event<int> e;
    std::vector<int> seen;
    ListenerId second = 0;
    // Captures second by reference because its id exists only after the next Add. On Invoke(2) the
    // same id is removed again, which must be harmless.
    e.Add([&](int v) {
        seen.push_back(v);
        e.Remove(second);
        e.Add([&](int w) { seen.push_back(100 + w); });  // first called next time
    });
    second = e.Add([&](int v) { seen.push_back(-v); });
    e.Invoke(1);
    EXPECT_EQ(seen, (std::vector<int>{1}));
    seen.clear();
    e.Invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{2, 102}));
}

TEST(Event, OwnedHandlersDieWithTheirOwner) {
    Scene scene;
    SceneObject* o = scene.CreateObject("A");
    Action a;
    int calls = 0;
    a.Add(o, [&] { ++calls; });
    a.Invoke();
    scene.Destroy(o);
    scene.Frame(0.016f);
    a.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(a.count(), 0u);
}

TEST(Event, HandlersOwnedByAComponentDieWithIt) {
    Scene scene;
    SceneObject* o = scene.CreateObject("A");
    auto* probe = o->AddComponent<enginetest::Probe>();
    Ref<SceneObject> object(o);
    Action a;
    int calls = 0;
    a.Add(probe, [&] { ++calls; });
    scene.Destroy(probe);
    scene.Frame(0.016f);
    a.Invoke();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(object) << "only the component went";
}

}  // namespace

TEST(Event, ListenersThatComeAndGoReuseTheirSlots) {
    engine::Event<int> e;
    int sum = 0;
    for (int i = 0; i < 20; ++i) e.Add([&sum](int v) { sum += v; });
    engine::ListenerId churn = e.Add([&sum](int v) { sum -= v; });
    // Leaves one free slot behind, so the counted loop starts with room for its listener.
    e.Remove(churn);
    std::size_t before = support::AllocationCount();
    for (int i = 0; i < 100; ++i) {
        churn = e.Add([&sum](int v) { sum -= v; });
        e.Invoke(1);
        e.Remove(churn);
    }
    EXPECT_EQ(support::AllocationCount(), before);
    // Each round adds 1 twenty times and subtracts it once, a net 19.
    EXPECT_EQ(sum, 100 * 19);
    EXPECT_EQ(e.count(), 20u);
}

TEST(Event, HandlersOfGoneOwnersMakeRoomBeforeTheListGrows) {
    // A static event outlives the racers of one race: the next race's listeners must take
    // the dead ones' slots, not new ones.
    Action a;
    int calls = 0;
    auto race = [&] {
        Scene scene;
        for (int i = 0; i < 12; ++i) a.Add(scene.CreateObject("Racer"), [&] { ++calls; });
    };
    // The scene dies inside the lambda while the Action lives on, leaving twelve handlers whose
    // owners are gone.
    race();
    Scene scene;
    std::vector<SceneObject*> racers;
    racers.reserve(12);
    for (int i = 0; i < 12; ++i) racers.push_back(scene.CreateObject("Racer"));
    std::size_t made = support::AllocationCount();
    for (SceneObject* r : racers) a.Add(r, [&] { ++calls; });
    EXPECT_EQ(support::AllocationCount(), made) << "dead handlers' slots reused";
    a.Invoke();
    EXPECT_EQ(calls, 12);
    EXPECT_EQ(a.count(), 12u);
}
