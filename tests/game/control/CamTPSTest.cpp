#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/control/ControlSceneFixture.h"

namespace controltest {
namespace {

using game::Game;

class ControlCamera : public ControlScene {
protected:
    engine::Vector3 CamLocal() { return rig->bvCamera->transform().localPosition(); }
};

TEST_F(ControlCamera, ViewsFollowTheGameState) {
    engine::CameraBrain* brain = rig->bvCamera->transform().parent()->object().GetComponent<engine::CameraBrain>();
    ASSERT_NE(brain, nullptr);
    // Home: the preview camera renders, the rig follows the racer at the origin.
    EXPECT_TRUE(rig->previewCharaCam->activeSelf());
    EXPECT_EQ(engine::Camera::main(*scene), rig->previewCharaCam->GetComponent<engine::Camera>());
    EXPECT_EQ(brain->activeVirtualCamera(), rig->playerVCam.get());
    EXPECT_EQ(rig->followTarget(), &racer->transform());
    EXPECT_FALSE(rig->lockVCam->object().activeSelf());

    Play();
    EXPECT_FALSE(rig->previewCharaCam->activeSelf());
    EXPECT_EQ(engine::Camera::main(*scene), rig->sceneCamera());

    // An AI racer wins: up and down again in the same frame.
    rig->SetWinCamera(&racer->transform());
    gameC->Lose();
    EXPECT_FALSE(rig->winVCamera->object().activeSelf());

    gameC->setState(Game::States::Playing);
    rig->SetWinCamera(&racer->transform());
    gameC->Win();
    Step(40);
    EXPECT_EQ(brain->activeVirtualCamera(), rig->winVCamera.get());
    EXPECT_EQ(rig->winTarget(), &racer->transform());
    gameC->setState(Game::States::Home);
    EXPECT_FALSE(rig->winVCamera->object().activeSelf());
    Step();
    EXPECT_EQ(brain->activeVirtualCamera(), rig->playerVCam.get());
}

// The sun falls on the side of the racer that the camera sees, on the home screen's close
// view (which looks back towards the race's sun) as in the race.
TEST_F(ControlCamera, TheRacerIsLitFromTheCamerasSideInEveryView) {
    engine::Renderer& r = scene->AddSystem<engine::NullRenderer>();
    const engine::Vector3 raceSun = r.settings().lightDirection;
    Play();
    gameC->setState(Game::States::Home);
    Step();
    ASSERT_TRUE(rig->previewCharaCam->activeSelf());
    const engine::Vector3 homeSun = r.settings().lightDirection;
    EXPECT_GT(engine::Vector3::Dot(homeSun, rig->previewCharaCam->transform().forward()), 0.3f);
    EXPECT_LT(homeSun.y, -0.3f) << "from above";
    Play();
    EXPECT_EQ(r.settings().lightDirection, raceSun);
    EXPECT_GT(engine::Vector3::Dot(raceSun, rig->sceneCamera()->transform().forward()), 0.3f);
}

TEST_F(ControlCamera, ShakesEndExactlyAtTheBasePosition) {
    engine::Vector3 base = rig->basePos();
    rig->CamShakeHeavy();
    Step(5);
    EXPECT_GT((CamLocal() - base).magnitude(), 1e-4f);
    rig->CamShakeLight();
    Step(3);
    rig->CamShakeMini();
    Step(40);
    EXPECT_EQ(CamLocal(), base);
}

TEST_F(ControlCamera, SpeedRampsWidenAndComeBack) {
    engine::Camera* c = rig->sceneCamera();
    float base = rig->fovBase();
    rig->BoostSpeed();
    scene->RunSeconds(2.0f, 0.01f);
    EXPECT_GE(c->fieldOfView, base + 10 - 1e-3f);
    EXPECT_LT(c->fieldOfView, base + 10.1f);
    rig->NormalSpeed();
    scene->RunSeconds(0.3f, 0.01f);
    rig->BoostSpeed();  // a boost in the middle of the way down stops the narrowing
    scene->RunSeconds(0.1f, 0.01f);
    rig->NormalSpeed();
    scene->RunSeconds(2.0f, 0.01f);
    EXPECT_LE(c->fieldOfView, base + 1e-3f);
    EXPECT_GT(c->fieldOfView, base - 0.11f);
}

}  // namespace
}  // namespace controltest
