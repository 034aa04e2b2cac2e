/*
 * Checks how a camera brain chooses among virtual cameras and moves the real view to match. Each
 * frame the brain picks the live virtual camera with the highest priority, takes over its position
 * and aim on its own transform, and passes the field of view to the Camera on its child object. A
 * change of choice blends over time, except for the first view. Results are read only after
 * running frames, since that is when the choice and the movement happen.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"

using namespace engine;

namespace {
struct RigFixture : ::testing::Test {
    Scene scene;
    CameraBrain* brain = nullptr;
    Camera* cam = nullptr;
    VirtualCamera* Make(const char* name, int priority, Vector3 at) {
        SceneObject* o = scene.CreateObject(name);
        o->transform().setPosition(at);
        auto* v = o->AddComponent<VirtualCamera>();
        v->priority = priority;
        return v;
    }
    void SetUp() override {
        SceneObject* rig = scene.CreateObject("Rig");
        // The brain sits on the parent, so moving its transform carries the child camera along.
        brain = rig->AddComponent<CameraBrain>();
        SceneObject* c = scene.CreateObject("Camera", &rig->transform());
        cam = c->AddComponent<Camera>();
    }
};

TEST_F(RigFixture, HighestLiveCameraWins) {
    VirtualCamera* player = Make("Player", 10, {0, 5, -5});
    VirtualCamera* lock = Make("Lock", 20, {1, 5, -5});
    VirtualCamera* win = Make("Win", 30, {2, 5, -5});
    // The two stronger cameras are taken out in different ways, one by its object and one by its
    // component, because either must remove a camera from the choice.
    lock->object().SetActive(false);
    win->setEnabled(false);
    struct Step {
        bool lockActive, winEnabled;
        VirtualCamera* expected;
    };
    // The steps climb to the strongest camera, then drop back; in the fourth, Lock leaves while
    // Win is live and nothing changes.
    const Step steps[] = {{false, false, player}, {true, false, lock}, {true, true, win},
                          {false, true, win},     {false, false, player}};
    for (const Step& s : steps) {
        lock->object().SetActive(s.lockActive);
        win->setEnabled(s.winEnabled);
        scene.RunFrames(1);
        EXPECT_EQ(brain->activeVirtualCamera(), s.expected) << s.expected->object().name();
    }
    // Equal priority: the most recently activated one.
    lock->priority = 10;
    lock->object().SetActive(true);
    scene.RunFrames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), lock);
}

TEST_F(RigFixture, BlendsThenSettlesAndFollowsWithInitialOffset) {
    SceneObject* target = scene.CreateObject("Racer");
    VirtualCamera* a = Make("A", 10, {0, 6, -8});
    // The camera keeps the offset it has from its target at the start, here {0, 6, -8}. When the
    // target moves to {3, 0, 10}, the view must land on {3, 6, 2}.
    a->setFollow(&target->transform());
    a->fieldOfView = 50;
    scene.RunFrames(1);
    EXPECT_FALSE(brain->isBlending());  // first view cuts
    EXPECT_NEAR(brain->transform().position().z, -8, 1e-4f);
    EXPECT_NEAR(cam->fieldOfView, 50, 1e-4f);

    target->transform().setPosition({3, 0, 10});
    scene.RunFrames(1);
    EXPECT_NEAR(brain->transform().position().x, 3, 1e-4f);
    EXPECT_NEAR(brain->transform().position().y, 6, 1e-4f);
    EXPECT_NEAR(brain->transform().position().z, 2, 1e-4f);

    VirtualCamera* b = Make("B", 20, {20, 6, 0});
    b->fieldOfView = 70;
    scene.RunFrames(6);  // 0.1 s of a 0.5 s blend
    EXPECT_TRUE(brain->isBlending());
    float x = brain->transform().position().x;
    EXPECT_GT(x, 3);
    EXPECT_LT(x, 20);
    // With the 0.1 s already run this makes 0.6 s, past the end of the blend, so the view must sit
    // exactly on B.
    scene.RunSeconds(0.5f);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_NEAR(brain->transform().position().x, 20, 1e-4f);
    EXPECT_NEAR(cam->fieldOfView, 70, 1e-4f);

    // Losing the follow target leaves the camera where it is.
    a->setFollow(nullptr);
    // Makes A live again. The run outlasts the blend back, and z still at 2 shows A kept its last
    // followed position.
    b->object().SetActive(false);
    scene.RunSeconds(1);
    EXPECT_NEAR(brain->transform().position().z, 2, 1e-4f);
}

TEST_F(RigFixture, LookAtAims) {
    SceneObject* target = scene.CreateObject("Anchor");
    target->transform().setPosition({0, 0, 10});
    VirtualCamera* a = Make("A", 10, {0, 0, 0});
    a->setLookAt(&target->transform());
    scene.RunFrames(1);
    Vector3 f = brain->transform().forward();
    EXPECT_NEAR(f.z, 1, 1e-4f);
    // The camera stays at the origin, so a target on the x axis must turn its forward to +x within
    // one frame.
    target->transform().setPosition({10, 0, 0});
    scene.RunFrames(1);
    EXPECT_NEAR(a->transform().forward().x, 1, 1e-4f);
}

}  // namespace
