/*
 * Checks how the stick, jumps and one-frame pushes turn into the racer's velocity and facing, and
 * how death and the game state hold them back. A test sets input or calls the controller, steps
 * frames, and reads the result from the controller, motor, animator or transform. The stick keeps
 * its value until it is set again, so a test that needs the racer at rest has to centre it.
 */
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/math/Quaternion.h"
#include "game/arena/TeamPlayer.h"
#include "game/control/CharacterTPS.h"
#include "game/control/ControlSceneFixture.h"

namespace controltest {
namespace {

using engine::Vector2;
using engine::Vector3;
using game::Game;

// `velocity` is in world space: the stick turned by the camera's yaw, times the full speed of 10.
// At yaw 90, {0, 0.5} becomes {5, 0, 0}.
struct StickCase {
    const char* name;
    Vector2 stick;
    float cameraYaw;
    Vector3 velocity;
};

// GoogleTest finds this through the argument's namespace and prints the case's name on a failure
// instead of its raw bytes.
void PrintTo(const StickCase& c, std::ostream* os) { *os << c.name; }

class ControlMove : public ControlScene, public ::testing::WithParamInterface<StickCase> {};

TEST_P(ControlMove, StickMovesRelativeToTheCamera) {
    const StickCase& c = GetParam();
    Play();
    TurnCamera(c.cameraYaw);
    input().SetGamepadStick(c.stick);
    Step(4);
    Vector3 v = controller->Velocity();
    EXPECT_NEAR(v.x, c.velocity.x, 1e-3f);
    EXPECT_NEAR(v.y, 0, 1e-3f);
    EXPECT_NEAR(v.z, c.velocity.z, 1e-3f);
    // Compares what the motor really reached, with a wider tolerance than the velocity the
    // controller asked for.
    EXPECT_NEAR(Flat(racer->Motor()->velocity()).magnitude(), c.velocity.magnitude(), 1e-2f);
}

// The names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Sticks, ControlMove,
                         ::testing::Values(StickCase{"UpCameraAlongX", {0, 1}, 90, {10, 0, 0}},
                                           StickCase{"HalfUpCameraAlongX", {0, 0.5f}, 90, {5, 0, 0}},
                                           StickCase{"RightCameraAlongZ", {1, 0}, 0, {10, 0, 0}},
                                           StickCase{"UpCameraAlongZ", {0, 1}, 0, {0, 0, 10}}),
                         [](const auto& info) { return std::string(info.param.name); });

class ControlController : public ControlScene {};

TEST_F(ControlController, TurnsTowardItsRunAt720DegreesPerSecond) {
    Play();
    TurnCamera(90);
    ASSERT_NEAR(Yaw(), 0, 1e-3f);
    input().SetGamepadStick({0, 1});
    float last = Yaw(), biggest = 0;
    // At 14.4 degrees a frame, 90 degrees take 6.25 frames, so the turn ends in the seventh. The
    // remaining five show that the racer stays at 90.
    for (int i = 0; i < 12; ++i) {
        Step();
        float d = Yaw() - last;
        biggest = std::fmax(biggest, d);
        last = Yaw();
    }
    EXPECT_NEAR(biggest, 720 * 0.02f, 0.05f);
    EXPECT_NEAR(Yaw(), 90, 1e-2f);
}

TEST_F(ControlController, OneFrameVelocitiesAddUpForOneStepOnly) {
    Step(5);  // Home: no input, standing
    controller->AddOneFrameVelocity({3, 0, 0});
    controller->AddOneFrameVelocity({3, 0, 0});
    Step();
    // Two pushes of 3 before one step make 6; the step uses them up, so the next one reads 0.
    EXPECT_NEAR(controller->Velocity().x, 6, 1e-4f);
    Step();
    EXPECT_NEAR(controller->Velocity().x, 0, 1e-4f);
}

TEST_F(ControlController, DeadStopsRunningAndJumpingButNotGravityPushes) {
    Play();
    input().SetGamepadStick({0, 1});
    Step(10);
    ASSERT_GT(Flat(controller->Velocity()).magnitude(), 9.9f);
    engine::Animator* anim = racer->animator();
    ASSERT_NE(anim, nullptr);
    float speedY = anim->GetFloat("SpeedY");
    EXPECT_GT(speedY, 0.5f);

    controller->SetDead(true);
    EXPECT_TRUE(anim->GetBool("Dead"));
    Step();
    // The stick is still held up, so the zero comes from being dead and not from missing input.
    EXPECT_NEAR(Flat(controller->Velocity()).magnitude(), 0, 1e-4f);
    controller->OnJumpInput();
    Step();
    EXPECT_NEAR(controller->Velocity().y, 0, 1e-4f);
    EXPECT_LT(anim->GetFloat("SpeedY"), speedY);  // eases toward 0
    controller->AddOneFrameVelocity({0, 0, 4});
    Step();
    EXPECT_NEAR(controller->Velocity().z, 4, 1e-4f);

    controller->SetDead(false);
    EXPECT_FALSE(anim->GetBool("Dead"));
    Step();
    // The stick was never released, so clearing the dead flag is enough to bring the full run
    // back.
    EXPECT_GT(Flat(controller->Velocity()).magnitude(), 9.9f);
}

TEST_F(ControlController, JumpLeavesTheGroundOnlyFromStableGround) {
    Play();
    Step(5);
    ASSERT_TRUE(racer->Motor()->groundingStatus().isStableOnGround);
    controller->OnJumpInput();
    // currentGravity() serves as the vertical speed here: 20 at take-off.
    EXPECT_FLOAT_EQ(controller->currentGravity(), 20);
    Step(3);
    // Three frames at 20 would rise 1.2 units without gravity, so 0.5 leaves room for its pull.
    EXPECT_GT(racer->transform().position().y, 0.5f);
    float vy = controller->currentGravity();
    controller->OnJumpInput();  // in the air: no dive, nothing happens
    EXPECT_FLOAT_EQ(controller->currentGravity(), vy);
    Step(60);
    EXPECT_NEAR(racer->transform().position().y, 0, 0.05f);
    EXPECT_TRUE(racer->animator()->GetBool("Grounded"));
}

TEST_F(ControlController, HomeSendsTheRacerToTheOriginAndTheResetRearmsInputAndMotor) {
    Play();
    input().SetGamepadStick({0.6f, 0.8f});
    Step(20);
    ASSERT_GT(Flat(racer->transform().position()).magnitude(), 2);
    input().SetGamepadStick({0, 0});
    racer->GetComponent<game::TeamPlayer>()->PlayerWin();
    EXPECT_FALSE(racer->Motor()->enabled());
    EXPECT_FALSE(game::JoystickManagerTPS::Instance()->object().activeSelf());
    Step(10);  // the win screen: motor off, hidden stick
    gameC->setState(Game::States::Home);
    // No frame is stepped after setState, so the move to the origin, the motor and the stick must
    // all be restored within that call.
    EXPECT_EQ(racer->transform().position(), Vector3::zero());
    EXPECT_TRUE(racer->Motor()->enabled());
    EXPECT_TRUE(game::JoystickManagerTPS::Instance()->object().activeSelf());
    Step(20);  // the win's turn tween may still run; the motor holds the racer at the origin
    EXPECT_NEAR(Flat(racer->transform().position()).magnitude(), 0, 1e-3f);
}

TEST_F(ControlController, OutsidePlayingTheStickIsIgnored) {
    input().SetGamepadStick({0, 1});
    Step(10);
    EXPECT_EQ(controller->moveInput(), Vector2::zero());
    EXPECT_NEAR(Flat(racer->transform().position()).magnitude(), 0, 1e-3f);
}

}  // namespace
}  // namespace controltest
