#include <gtest/gtest.h>

#include "engine/tween/Tweens.h"
#include "game/arena/PlankPool.h"
#include "game/arena/PlankSpawner.h"
#include "support/ArenaFixture.h"
#include "support/LogCapture.h"
#include "support/RaceRig.h"

using namespace game;
using engine::Vector3;

namespace {

class PlankPoolTest : public gametest::ArenaFixture {
protected:
    const BridgePlank* Proto() { return resources->Load<BridgePlank>("Arena/Plank"); }
    /// An inactive holder under the test map, as a loaded map has.
    PlankPool& PoolWithHolder() {
        engine::SceneObject* holder = scene->CreateObject("PlankPool", &map->transform());
        holder->SetActive(false);
        map->plankPool().SetHolder(*holder);
        return map->plankPool();
    }
    int ActiveVisuals(const BridgePlank& p) {
        int n = 0;
        for (auto& v : p._visuals) n += v && v->object().activeSelf();
        return n;
    }
    engine::SceneObject& Solid(const BridgePlank& p) { return p.transform().GetChild(0)->object(); }
};


TEST_F(PlankPoolTest, ShippedLargestMapHoldsAPlankForEverySpawnerAndBridgeSlot) {
    auto* proto = resources->LoadTemplate("Maps/Map4");
    ASSERT_NE(proto, nullptr);
    const std::uint64_t copiesBefore = scene->instantiateCount();
    engine::SceneObject* m = scene->Instantiate(*proto);
    Map* loaded = m->GetComponent<Map>();
    ASSERT_NE(loaded, nullptr);
    std::vector<PlankSpawner*> spawners;
    m->GetComponentsInChildren(spawners, true);
    std::vector<Bridge*> bridges;
    m->GetComponentsInChildren(bridges, true);
    int slots = 0;
    for (Bridge* b : bridges) slots += b->_length;
    ASSERT_GT(spawners.size(), 100u);
    const BridgePlank& plank = *spawners.front()->_plankTemplate;
    // Loading makes only the spawners' first planks, each where its spawner asks for it
    // and counted as the pool's: the rest is no part of the first frame.
    const int atLoad = static_cast<int>(spawners.size());
    EXPECT_EQ(loaded->plankPool().TotalCount(plank), atLoad);
    EXPECT_EQ(loaded->plankPool().IdleCount(plank), 0);
    for (PlankSpawner* s : spawners) {
        BridgePlank* p = s->currentPlank();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->poolTemplate(), &plank);
        EXPECT_TRUE(p->object().activeInHierarchy());
        EXPECT_EQ(p->transform().parent(), &s->transform());
    }
    // The map itself and one copy per pooled plank: spawning took none.
    EXPECT_EQ(scene->instantiateCount() - copiesBefore, 1u + static_cast<std::uint64_t>(atLoad));
    // One for every bridge slot, and the share for stacks and knocked-off planks, follow
    // on the next frames, well inside the race's first second.
    const int total = Map::PlankPoolSize(static_cast<int>(spawners.size()), slots);
    scene->RunFrames(1);
    EXPECT_EQ(loaded->plankPool().TotalCount(plank), atLoad);
    scene->RunFrames((total - atLoad) / Map::kPlankPoolFillPerFrame + 1);
    EXPECT_EQ(loaded->plankPool().TotalCount(plank), total);
    EXPECT_EQ(loaded->plankPool().IdleCount(plank), total - atLoad);
    EXPECT_LT((total - atLoad) / Map::kPlankPoolFillPerFrame, 60);
}

// The pool filled over the first frames keeps up with a whole race on the largest map.
TEST(PlankPoolRace, TheLargestMapsRaceNeverRunsThePoolDry) {
    enginetest::RaceRig rig(1, 5);
    enginetest::LogCapture log;
    rig.Race();
    EXPECT_FALSE(log.Contains("ran out"));
}

TEST_F(PlankPoolTest, ResetGivesBackTheStateOfAFreshCopy) {
    Begin();
    PlankPool& pool = PoolWithHolder();
    pool.Reserve(*Proto(), 1);
    BridgePlank* fresh = AddPlank(Team::Blue, {5, 0.5f, 0});
    BridgePlank* p = pool.Take(*Proto(), {0, 0.5f, 0}, engine::Quaternion::identity(), &map->transform());
    ASSERT_NE(p, nullptr);
    Step();
    // What a race does to a plank: picked, knocked off, laid half into a bridge.
    int calls = 0;
    p->onPicked.Add([&calls] { ++calls; });
    p->SetAsPickable(false);
    p->EnablePhysic(true);
    p->EnablePlayerCollision(true);
    p->mapZone = AddZone(1, {0, 0, 0}, {4, 4, 4});
    p->rigidbody()->setVelocity({3, 1, 0});
    engine::Tweens::Scale(p->transform(), Vector3{2, 2, 5}, 1.0f);
    Step(10);

    p->ResetFrom(*Proto());
    Step(30);  // a tween left running would keep scaling it
    p->onPicked.Invoke();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(p->IsPicked());
    EXPECT_EQ(p->mapZone.get(), nullptr);
    EXPECT_EQ(p->transform().localScale(), fresh->transform().localScale());
    EXPECT_EQ(Solid(*p).layer(), Solid(*fresh).layer());
    EXPECT_EQ(p->rigidbody()->isKinematic(), fresh->rigidbody()->isKinematic());
    EXPECT_EQ(p->rigidbody()->useGravity(), fresh->rigidbody()->useGravity());
    EXPECT_EQ(p->rigidbody()->velocity(), Vector3());
    EXPECT_EQ(p->GetComponent<engine::SphereCollider>()->enabled(), fresh->GetComponent<engine::SphereCollider>()->enabled());
    EXPECT_EQ(Solid(*p).GetComponent<engine::BoxCollider>()->enabled(),
              Solid(*fresh).GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_EQ(ActiveVisuals(*p), 1);
}

TEST_F(PlankPoolTest, ADestroyedPlankComesBackAsAFreshOneAndOldHandlesSeeItGone) {
    Begin();
    PlankPool& pool = PoolWithHolder();
    pool.Reserve(*Proto(), 1);
    BridgePlank* p = pool.Take(*Proto(), {0, 0.5f, 0}, engine::Quaternion::identity(), &map->transform());
    ASSERT_NE(p, nullptr);
    std::vector<BridgePlank*> announced;
    engine::ListenerId spawned = BridgePlank::OnSpawned().Add([&](BridgePlank* b, int) { announced.push_back(b); });
    Step();
    ASSERT_EQ(announced.size(), 1u);
    int calls = 0;
    p->onPicked.Add([&calls] { ++calls; });
    p->EnablePhysic(true);
    engine::Tweens::Scale(p->transform(), Vector3{2, 2, 5}, 1.0f);
    // A positional sound riding on it goes with it, as it would with a freed plank.
    engine::Ref<engine::SceneObject> rider = scene->CreateObject("Rider", &p->transform());
    engine::Ref<BridgePlank> held(p);
    engine::Ref<engine::Transform> heldTransform(&p->transform());
    engine::Ref<engine::Rigidbody> heldBody(p->rigidbody());
    const std::uint64_t copies = scene->instantiateCount();

    scene->Destroy(&p->object());  // as the water does
    EXPECT_TRUE(held);             // gone at the end of the frame, as ever
    Step();
    EXPECT_FALSE(held);
    EXPECT_FALSE(heldTransform);
    EXPECT_FALSE(heldBody);
    EXPECT_FALSE(rider);
    EXPECT_EQ(pool.IdleCount(*Proto()), 1);
    EXPECT_FALSE(p->object().activeInHierarchy());

    BridgePlank* again = pool.Take(*Proto(), {2, 0.5f, 0}, engine::Quaternion::identity(), &map->transform());
    EXPECT_EQ(again, p);
    EXPECT_EQ(scene->instantiateCount(), copies);
    Step(30);
    BridgePlank::OnSpawned().Remove(spawned);
    ASSERT_EQ(announced.size(), 2u);  // its first frame comes again
    EXPECT_EQ(announced[1], again);
    EXPECT_FALSE(held);  // a handle from its last life stays gone
    again->onPicked.Invoke();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(again->object().activeInHierarchy());
    EXPECT_EQ(again->transform().localScale(), Proto()->transform().localScale());
    EXPECT_TRUE(again->rigidbody()->isKinematic());
    EXPECT_TRUE(again->GetComponent<engine::SphereCollider>()->enabled());
    EXPECT_EQ(again->transform().childCount(), Proto()->transform().childCount());
}

TEST_F(PlankPoolTest, PlanksReservedLaterAreMadeWithinEachFramesBudget) {
    Begin();
    PlankPool& pool = PoolWithHolder();
    const std::uint64_t copies = scene->instantiateCount();
    pool.ReserveLater(*Proto(), 5);
    EXPECT_EQ(pool.TotalCount(*Proto()), 0);
    EXPECT_EQ(scene->instantiateCount(), copies);
    EXPECT_EQ(pool.FillPending(3), 2);
    EXPECT_EQ(pool.IdleCount(*Proto()), 3);
    EXPECT_EQ(pool.FillPending(8), 0);
    EXPECT_EQ(pool.IdleCount(*Proto()), 5);
    // Asked again with enough idle: nothing more to make.
    pool.ReserveLater(*Proto(), 4);
    EXPECT_EQ(pool.FillPending(8), 0);
    EXPECT_EQ(pool.TotalCount(*Proto()), 5);
    EXPECT_FALSE(log.Contains("ran out"));
}

TEST_F(PlankPoolTest, AnExhaustedPoolGrowsWithAWarning) {
    Begin();
    PlankPool& pool = PoolWithHolder();
    pool.Reserve(*Proto(), 2);
    for (int i = 0; i < 2; ++i) ASSERT_NE(pool.Take(*Proto(), {}, engine::Quaternion::identity(), &map->transform()), nullptr);
    EXPECT_FALSE(log.Contains("ran out"));
    BridgePlank* third = pool.Take(*Proto(), {1, 2, 3}, engine::Quaternion::identity(), &map->transform());
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(log.Count("Plank pool of \"Plank\" ran out after 2 planks: adding 8"), 1);
    EXPECT_EQ(pool.TotalCount(*Proto()), 10);
    EXPECT_EQ(pool.IdleCount(*Proto()), 7);
    EXPECT_TRUE(third->object().activeInHierarchy());
    EXPECT_EQ(third->transform().position(), Vector3(1, 2, 3));
}

}  // namespace
