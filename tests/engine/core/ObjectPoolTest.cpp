// Pooled copies: destroyed as any object is (callbacks, handles gone), kept by the pool, and
// woken by Spawn as a new copy of their template.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/ObjectPool.h"
#include "support/AllocationCounter.h"
#include "support/TestComponents.h"

using namespace engine;
using enginetest::Probe;

namespace {

// Keeps the template in one scene and its copies in another, so object counts taken from scene
// leave the template out. The template is a root with one child, each carrying a Probe.
struct ObjectPoolTest : ::testing::Test {
    Scene assets{true};  // where templates live: no callbacks
    Scene scene;
    SceneObject* original = nullptr;
    SceneObject* part = nullptr;

    void SetUp() override {
        Probe::calls().clear();
        // Clearing a vector keeps its capacity, so calls logged later fit without growing it. The
        // allocation test depends on that.
        Probe::calls().reserve(4096);
        original = assets.CreateObject("Fx");
        part = assets.CreateObject("Part", &original->transform());
        part->transform().setLocalPosition({0, 1, 0});
        auto* root = original->AddComponent<Probe>();
        root->label = "fx";
        root->counter = 7;
        // A reference inside the template: a copy's probe has to point at the copy's own child,
        // and must do so again after reuse.
        root->target = part;
        part->AddComponent<Probe>()->label = "part";
    }
    void Frame() { scene.Frame(1.0f / 60); }
    std::size_t CallsOf(const std::string& c) const {
        return static_cast<std::size_t>(std::count(Probe::calls().begin(), Probe::calls().end(), c));
    }
};

TEST_F(ObjectPoolTest, ADestroyedCopyComesBackAsANewCopyAndOldHandlesStayGone) {
    SceneObject* copy = scene.pool().Spawn(*original, {5, 0, 0}, Quaternion::identity());
    ASSERT_NE(copy, nullptr);
    Frame();
    SceneObject* copyPart = &copy->transform().GetChild(0)->object();
    auto* probe = copy->GetComponent<Probe>();
    // What play does to it: fields changed, a part moved and hidden, something riding along.
    probe->counter = 99;
    copyPart->transform().setLocalPosition({3, 3, 3});
    copyPart->SetActive(false);
    Ref<SceneObject> rider(scene.CreateObject("Rider", &copy->transform()));
    Ref<SceneObject> held(copy);
    Ref<Probe> heldProbe(probe);
    Ref<Transform> heldPart(&copyPart->transform());
    const std::uint64_t copies = scene.instantiateCount();
    // Taken while the rider is still attached, so it covers the copy, its part and the rider.
    const std::size_t objects = scene.objectCount();

    scene.Destroy(copy);
    Frame();
    EXPECT_FALSE(held);
    EXPECT_FALSE(heldProbe);
    EXPECT_FALSE(heldPart);
    EXPECT_FALSE(rider);
    EXPECT_EQ(CallsOf("fx:OnDestroy"), 1u);
    EXPECT_EQ(scene.pool().IdleCount(*original), 1);
    EXPECT_EQ(scene.objectCount(), objects - 1);  // only the rider went

    // Drops the first life's calls, so the counts of 1 below can come only from the second spawn.
    Probe::calls().clear();
    SceneObject* again = scene.pool().Spawn(*original, {-5, 0, 0}, Quaternion::identity());
    EXPECT_EQ(again, copy);
    EXPECT_EQ(scene.instantiateCount(), copies);
    EXPECT_FALSE(held);  // a handle from its last life stays gone
    Frame();
    EXPECT_EQ(probe->counter, 7);
    EXPECT_EQ(probe->target.get(), copyPart);  // inner references point into the copy again
    EXPECT_TRUE(copyPart->activeInHierarchy());
    // The spawn point (-5, 0, 0) plus the template's local offset (0, 1, 0). Had the part kept its
    // moved offset (3, 3, 3), this would be (-2, 3, 3).
    EXPECT_EQ(copyPart->transform().position(), (Vector3{-5, 1, 0}));
    EXPECT_EQ(copy->transform().childCount(), 1);
    EXPECT_EQ(CallsOf("fx:Awake"), 1u);
    EXPECT_EQ(CallsOf("fx:Start"), 1u);
    EXPECT_EQ(CallsOf("part:Start"), 1u);
}

TEST_F(ObjectPoolTest, ADelayedDestroyFromALastLifeDoesNotReachTheNext) {
    SceneObject* copy = scene.pool().Spawn(*original, {}, Quaternion::identity());
    scene.Destroy(copy, 0.5f);  // its lifetime
    Frame();
    scene.Destroy(copy);  // gone earlier, in the water
    Frame();
    SceneObject* again = scene.pool().Spawn(*original, {}, Quaternion::identity());
    ASSERT_EQ(again, copy);
    Ref<SceneObject> held(again);
    // Runs past the 0.5 seconds of the first life's delayed destroy. The reused object has the
    // same address, so a timer matching by pointer alone would kill it here.
    scene.RunSeconds(1);
    EXPECT_TRUE(held);
    EXPECT_TRUE(again->activeInHierarchy());
}

TEST_F(ObjectPoolTest, ACopyThatLostAPartIsFreed) {
    SceneObject* copy = scene.pool().Spawn(*original, {}, Quaternion::identity());
    Frame();
    // Destroys only the child, leaving a copy that no longer matches its template and so can't be
    // reused.
    scene.Destroy(&copy->transform().GetChild(0)->object());
    Frame();
    Ref<SceneObject> held(copy);
    // Counted after the part is gone, so freeing the root accounts for the whole difference of
    // one. A pooled root would have stayed in the count.
    const std::size_t objects = scene.objectCount();
    scene.Destroy(copy);
    Frame();
    EXPECT_FALSE(held);
    EXPECT_EQ(scene.objectCount(), objects - 1);
    EXPECT_EQ(scene.pool().IdleCount(*original), 0);
    EXPECT_EQ(scene.pool().TotalCount(*original), 0);
    EXPECT_NE(scene.pool().Spawn(*original, {}, Quaternion::identity()), nullptr);  // a new copy
}

// Two children of the same dying parent take different ways out: the pooled effect is freed with
// the map, while the rider survives because its recycler answers true to
// RecyclesFromDestroyedParents.
TEST_F(ObjectPoolTest, CopiesUnderADestroyedParentGoWithItUnlessTheirRecyclerWantsThem) {
    struct Keeper : ObjectRecycler {
        Scene* scene = nullptr;
        Transform* home = nullptr;
        int taken = 0;
        bool Recycle(SceneObject& root) override {
            ++taken;
            // Moves the object out from under the dying parent before reporting it as kept; home
            // lies outside the map, so it isn't destroyed along with it.
            root.transform().SetParent(home, false);
            return true;
        }
        bool RecyclesFromDestroyedParents() const override { return true; }
    } keeper;
    SceneObject* home = scene.CreateObject("Home");
    keeper.home = &home->transform();
    SceneObject* map = scene.CreateObject("Map");
    Ref<SceneObject> effect(scene.pool().Spawn(*original, {}, Quaternion::identity(), &map->transform()));
    Ref<SceneObject> rider(scene.CreateObject("Rider", &map->transform()));
    rider->setRecycler(&keeper, nullptr);
    Frame();
    scene.Destroy(map);  // the race is over
    Frame();
    EXPECT_FALSE(effect);  // freed with the map, as before pools
    EXPECT_EQ(scene.pool().IdleCount(*original), 0);
    EXPECT_EQ(scene.pool().TotalCount(*original), 0) << "a freed copy is no longer counted";
    ASSERT_TRUE(rider);  // taken back by its recycler
    EXPECT_EQ(keeper.taken, 1);
    EXPECT_EQ(rider->transform().parent(), &home->transform());
    // The keeper is a local of this test while the scene belongs to the fixture and outlives it,
    // so the pointer must be cleared before the keeper goes out of scope.
    rider->setRecycler(nullptr, nullptr);
}

TEST_F(ObjectPoolTest, ReusingACopyAllocatesNothing) {
    // Warm-up rounds let the pool and the scene reach their working size before the first reading.
    for (int warm = 0; warm < 3; ++warm) {
        scene.Destroy(scene.pool().Spawn(*original, {}, Quaternion::identity()));
        Frame();
    }
    const std::size_t before = support::AllocationCount();
    for (int i = 0; i < 20; ++i) {
        SceneObject* copy = scene.pool().Spawn(*original, {1, 2, 3}, Quaternion::identity());
        Frame();
        scene.Destroy(copy);
        Frame();
    }
    EXPECT_EQ(support::AllocationCount() - before, 0u);
    // One copy served all the rounds, because each was back in the pool before the next Spawn.
    EXPECT_EQ(scene.pool().TotalCount(*original), 1);
}

}  // namespace
