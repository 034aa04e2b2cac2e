/*
 * Steps a Scene by hand with Frame or RunSeconds and checks which component callbacks run and in
 * what order, and what Destroy and Instantiate do to objects and the references to them. Probe
 * components append to one static list behind Probe::calls(), which the tests compare with an
 * expected sequence. The fixture empties that list before each test, and some tests empty it again
 * midway so that only later calls are compared.
 */
#include <gtest/gtest.h>

#include "support/TestComponents.h"

using namespace engine;
using enginetest::EarlyProbe;
using enginetest::Probe;

namespace {

/// Logs its label on every update, with an order set per instance.
class OrderedProbe : public Probe {
public:
    // The update test assigns this after AddComponent has returned, so the value counts only if
    // the scene asks for executionOrder() later than that.
    int order = 0;
    int executionOrder() const override { return order; }
    // The bare label has no colon, so a search for ':' separates updates from lifecycle entries
    // such as "a0:Start".
    void Update() override { calls().push_back(label); }
};

/// Counts every per-frame hook; says it only changes what is drawn.
class ShowOnlyProbe : public Probe {
public:
    int lates = 0, fixeds = 0;
    void LateUpdate() override { ++lates; }
    void FixedUpdate() override { ++fixeds; }
    bool onlyShows() const override { return true; }
};

struct SceneLifecycle : ::testing::Test {
    Scene scene;
    // The list is static and outlives each scene, so entries left by an earlier test would
    // otherwise appear in this one.
    void SetUp() override { Probe::calls().clear(); }
    // On an active object Awake and OnEnable log before the label is assigned and carry an empty
    // one; on an inactive object they wait and carry the new label.
    Probe* AddProbe(SceneObject* o, const std::string& label) {
        auto* p = o->AddComponent<Probe>();
        p->label = label;
        return p;
    }
};

TEST_F(SceneLifecycle, CallbacksRunInOrderAndStartPrecedesFirstUpdate) {
    SceneObject* o = scene.CreateObject("A");
    auto* p = o->AddComponent<Probe>();  // Awake ran before label was set
    p->label = "a";
    EXPECT_EQ(p->updates, 0);
    scene.Frame(1.0f / 60);
    EXPECT_EQ(p->updates, 1);
    // Toggling between frames logs a disable and an enable at once, but must not bring a second
    // Awake or Start.
    o->SetActive(false);
    o->SetActive(true);
    scene.Destroy(o);
    EXPECT_TRUE(Ref<SceneObject>(o));  // removed only at the end of the frame
    scene.Frame(1.0f / 60);
    std::vector<std::string> expected = {":Awake", ":OnEnable", "a:Start", "a:OnDisable", "a:OnEnable",
                                         "a:OnDisable", "a:OnDestroy"};
    EXPECT_EQ(Probe::calls(), expected);
}

// Where nothing draws, a type that only shows gets no Update or LateUpdate (its fixed
// step and lifecycle stay), through a re-enable too; a drawn scene calls them all.
TEST_F(SceneLifecycle, NothingDrawnSkipsTheFrameHooksOfWhatOnlyShows) {
    for (bool nothingDraws : {false, true}) {
        SCOPED_TRACE(nothingDraws ? "nothing draws" : "drawn");
        Scene s;
        s.setNothingDraws(nothingDraws);
        SceneObject* o = s.CreateObject("Label");
        auto* p = o->AddComponent<ShowOnlyProbe>();
        auto* plain = o->AddComponent<Probe>();
        s.RunSeconds(0.5f);
        o->SetActive(false);
        o->SetActive(true);
        s.RunSeconds(0.5f);
        // One comparison serves both modes: the count must be zero when nothing draws and above
        // zero when the scene is drawn.
        EXPECT_EQ(p->updates == 0, nothingDraws);
        EXPECT_EQ(p->lates == 0, nothingDraws);
        EXPECT_GT(p->fixeds, 40);
        EXPECT_GT(plain->updates, 50);
    }
}

TEST_F(SceneLifecycle, HandlesReadNullAfterDestroyIncludingChildren) {
    SceneObject* parent = scene.CreateObject("P");
    SceneObject* child = scene.CreateObject("C", &parent->transform());
    // The handles are taken while everything is alive. After the frame only they may be read,
    // because the raw pointers then refer to removed objects.
    Ref<SceneObject> rp(parent), rc(child);
    Ref<Probe> comp(child->AddComponent<Probe>());
    scene.Destroy(parent);
    scene.Frame(0.016f);
    EXPECT_FALSE(rp);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(comp);
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(SceneLifecycle, InactiveObjectsWaitForActivationBeforeAwake) {
    SceneObject* o = scene.CreateObject("A");
    o->SetActive(false);
    auto* p = AddProbe(o, "x");
    EXPECT_TRUE(Probe::calls().empty());
    o->SetActive(true);
    // Awake must run inside SetActive(true), before any frame. The assert also guards the index on
    // the next line.
    ASSERT_EQ(Probe::calls().size(), 2u);
    EXPECT_EQ(Probe::calls()[0], "x:Awake");
    scene.Frame(0.016f);
    EXPECT_EQ(p->updates, 1);
}

TEST_F(SceneLifecycle, InstantiateCopiesFieldsAndRemapsInnerReferences) {
    SceneObject* root = scene.CreateObject("Root");
    SceneObject* a = scene.CreateObject("A", &root->transform());
    SceneObject* outside = scene.CreateObject("Outside");
    auto* pr = AddProbe(root, "r");
    auto* pa = AddProbe(a, "a");
    pr->counter = 7;
    pr->target = a;
    pr->peer = pa;
    pa->target = outside;
    // One entry lies inside the copied tree and one outside, so both reference rules are tried on
    // list elements as well as on single fields.
    pr->points = {&a->transform(), &outside->transform()};
    a->transform().setLocalPosition({1, 2, 3});

    SceneObject* copy = scene.Instantiate(*root, Vector3{10, 0, 0}, Quaternion::identity());
    auto* cr = copy->GetComponent<Probe>();
    ASSERT_NE(cr, nullptr);
    SceneObject* ca = &copy->transform().GetChild(0)->object();
    EXPECT_EQ(cr->counter, 7);
    EXPECT_EQ(cr->target.get(), ca);                 // inside: remapped
    EXPECT_EQ(cr->peer.get(), ca->GetComponent<Probe>());
    EXPECT_EQ(ca->GetComponent<Probe>()->target.get(), outside);  // outside: kept
    EXPECT_EQ(cr->points[0].get(), &ca->transform());
    EXPECT_EQ(cr->points[1].get(), &outside->transform());
    // The copied root stands at {10, 0, 0} without rotation and the child keeps its local {1, 2,
    // 3}, which adds up to {11, 2, 3}.
    EXPECT_EQ(ca->transform().position(), (Vector3{11, 2, 3}));
    EXPECT_NE(ca, a);
}

TEST_F(SceneLifecycle, ExecutionOrderRunsEarlyTypesFirst) {
    SceneObject* root = scene.CreateObject("Root");
    // Keeping the root inactive holds back Awake and Start on the original, so every entry logged
    // after the clear below comes from the copy.
    root->SetActive(false);
    auto* late = root->AddComponent<Probe>();
    late->label = "late";
    auto* early = root->AddComponent<EarlyProbe>();
    early->label = "early";
    SceneObject* copy = scene.Instantiate(*root);
    Probe::calls().clear();
    copy->SetActive(true);
    scene.Frame(0.016f);
    ASSERT_GE(Probe::calls().size(), 2u);
    EXPECT_EQ(Probe::calls()[0], "late:Awake");  // activation follows component order
    std::vector<std::string> starts;
    for (auto& c : Probe::calls())
        if (c.find(":Start") != std::string::npos) starts.push_back(c);
    // "early" was added second yet starts first: Start follows execution order, unlike the Awake
    // calls checked above.
    EXPECT_EQ(starts, (std::vector<std::string>{"early:Start", "late:Start"}));
}

TEST_F(SceneLifecycle, UpdatesRunByOrderThenArrivalWhenABatchJoinsARunningList) {
    SceneObject* o = scene.CreateObject("A");
    auto add = [&](const char* label, int order) {
        auto* p = o->AddComponent<OrderedProbe>();
        p->label = label;
        p->order = order;
        return p;
    };
    add("a0", 0);
    add("b1", 1);
    add("c0", 0);
    scene.Frame(1.0f / 60);
    // Newcomers below, between, equal to and above those listed; one leaves before it runs.
    add("d1", 1);
    add("e-1", -1);
    OrderedProbe* gone = add("f0", 0);
    add("g2", 2);
    add("h0", 0);
    // Disabled before its first frame, so "f0" must not appear among the updates at all.
    gone->setEnabled(false);
    Probe::calls().clear();
    scene.Frame(1.0f / 60);
    std::vector<std::string> updates;
    for (auto& c : Probe::calls())
        if (c.find(':') == std::string::npos) updates.push_back(c);
    // After the first frame the list stands at a0, c0, b1. Then e-1 goes to the front, h0 behind
    // its equals a0 and c0, d1 behind b1, and g2 to the end.
    EXPECT_EQ(updates, (std::vector<std::string>{"e-1", "a0", "c0", "h0", "b1", "d1", "g2"}));
}

TEST_F(SceneLifecycle, DestroyComponentOnlyKeepsObject) {
    SceneObject* o = scene.CreateObject("A");
    Ref<Probe> p(AddProbe(o, "p"));
    scene.Destroy(p.get());
    scene.Frame(0.016f);
    EXPECT_FALSE(p);
    EXPECT_TRUE(Ref<SceneObject>(o));
    EXPECT_TRUE(o->components().empty());
}

TEST_F(SceneLifecycle, DelayedDestroyUsesGameTime) {
    SceneObject* o = scene.CreateObject("A");
    Ref<SceneObject> r(o);
    scene.Destroy(o, 1.0f);
    // In steps of 0.1 s this stops at about 0.9 s and the next run at about 1.1 s. Both are a step
    // away from the 1 s delay, so rounding in the summed time does not decide the result.
    scene.RunSeconds(0.9f, 0.1f);
    EXPECT_TRUE(r);
    scene.RunSeconds(0.2f, 0.1f);
    EXPECT_FALSE(r);
}

}  // namespace
