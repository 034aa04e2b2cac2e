#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/TypeQuery.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {

// Component shapes the game uses: chains of bases, final leaves, and interfaces mixed in
// as second bases (so the interface pointer sits away from the component's address).
struct QBase : Component {
    int base = 1;
};
struct QMid : QBase {
    int mid = 2;
};
struct QLeaf final : QMid {
    int leaf = 3;
};
struct QOther : Component {};
struct IQTalk {
    virtual ~IQTalk() = default;
    virtual int Talk() const = 0;
    double pad = 0;
};
struct QTalker : QBase, IQTalk {
    int Talk() const override { return 7; }
};
struct QLateA : Component {};
struct QLateB : QLateA {};

TEST(TypeQuery, GetComponentAnswersLikeDynamicCast) {
    Scene scene;
    SceneObject* o = scene.CreateObject("O");
    auto* leaf = o->AddComponent<QLeaf>();
    auto* talker = o->AddComponent<QTalker>();
    o->AddComponent<QOther>();
    for (int round = 0; round < 2; ++round) {  // first sight fills the cache, the second reads it
        SCOPED_TRACE(round);
        EXPECT_EQ(o->GetComponent<QLeaf>(), leaf);             // exact, final
        EXPECT_EQ(o->GetComponent<QMid>(), leaf);              // base class
        EXPECT_EQ(o->GetComponent<QBase>(), leaf);             // first in order wins
        IQTalk* talk = o->GetComponent<IQTalk>();              // interface (second base)
        ASSERT_EQ(talk, static_cast<IQTalk*>(talker));
        EXPECT_NE(static_cast<void*>(talk), static_cast<void*>(talker));
        EXPECT_EQ(talk->Talk(), 7);
        EXPECT_EQ(o->GetComponent<QLateB>(), nullptr);         // a miss
        std::vector<QBase*> bases;
        o->GetComponents<QBase>(bases);
        EXPECT_EQ(bases, (std::vector<QBase*>{leaf, talker}));
        const SceneObject& co = *o;
        EXPECT_EQ(QueryCast<const QMid>(co.components()[0].get()), leaf);
    }
}

TEST(TypeQuery, TypeMetAfterWarmUpAndNoAllocationOnceSeen) {
    Scene scene;
    SceneObject* root = scene.CreateObject("Root");
    SceneObject* child = scene.CreateObject("Child", &root->transform());
    root->AddComponent<QOther>();
    child->AddComponent<QLeaf>();
    std::vector<QLateA*> found;
    for (int i = 0; i < 3; ++i) {  // warm: the cache knows QOther and QLeaf as "not a QLateA"
        found.clear();
        root->GetComponentsInChildren<QLateA>(found);
        EXPECT_TRUE(found.empty());
    }
    auto* late = child->AddComponent<QLateB>();  // a new type, first met now
    root->GetComponentsInChildren<QLateA>(found);
    EXPECT_EQ(found, (std::vector<QLateA*>{late}));
    EXPECT_EQ(root->GetComponentInChildren<QLateB>(), late);
    EXPECT_EQ(child->GetComponentInParent<QOther>(), root->GetComponent<QOther>());

    // The first round may grow the tables (first sight of a type for a query); later ones
    // allocate nothing.
    std::size_t before = 0;
    int hits = 0;
    for (int i = 0; i < 101; ++i) {
        if (i == 1) before = support::AllocationCount();
        hits += root->GetComponentInChildren<QLateA>() != nullptr;
        hits += child->GetComponent<IQTalk>() == nullptr;
        hits += Ref<Component>(late).As<QLateA>().get() == late;
    }
    EXPECT_EQ(support::AllocationCount(), before);
    EXPECT_EQ(hits, 303);
}

// A type holding the queried base twice: the answer depends on which copy the pointer is.
struct QRoot {
    virtual ~QRoot() = default;
};
struct QLeft : QRoot {};
struct QRight : QRoot {};
struct QBoth : QLeft, QRight {};
struct QSideIface {
    virtual ~QSideIface() = default;
};
struct QLeftOnly : QLeft, QSideIface {};

TEST(TypeQuery, RepeatedBasesAndCrossCastsMatchDynamicCast) {
    QBoth both;
    QLeftOnly leftOnly;
    QLeft left;
    QRoot* sources[] = {static_cast<QLeft*>(&both), static_cast<QRight*>(&both), &leftOnly, &left, nullptr};
    for (int round = 0; round < 2; ++round)
        for (QRoot* p : sources) {
            SCOPED_TRACE(testing::Message() << "round " << round << " source " << p);
            EXPECT_EQ(QueryCast<QLeft>(p), dynamic_cast<QLeft*>(p));
            EXPECT_EQ(QueryCast<QRight>(p), dynamic_cast<QRight*>(p));
            EXPECT_EQ(QueryCast<QBoth>(p), dynamic_cast<QBoth*>(p));
            EXPECT_EQ(QueryCast<QSideIface>(p), dynamic_cast<QSideIface*>(p));
            EXPECT_EQ(QueryCast<QLeftOnly>(p), dynamic_cast<QLeftOnly*>(p));
            EXPECT_EQ(QueryCast<QRoot>(p), p);
        }
}

struct QSystem : SceneSystem {};
struct QSystemDerived : QSystem {};

TEST(TypeQuery, SystemLookupFindsDerivedSystems) {
    Scene scene;
    EXPECT_EQ(scene.GetSystem<QSystem>(), nullptr);
    auto& s = scene.AddSystem<QSystemDerived>();
    EXPECT_EQ(scene.GetSystem<QSystem>(), &s);
    EXPECT_EQ(scene.GetSystem<QSystemDerived>(), &s);
}

}  // namespace
