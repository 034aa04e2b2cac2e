/*
 * Checks target lock from the choice of a candidate to its effect on the button, reticle, cameras
 * and facing. The selection tests place entities at viewport points of the scene camera and hand
 * lists straight to TargetLockManager. The scenario tests use the map's own rivals, press lock by
 * key, gamepad or reticle, and read what followed. The fixture records each target and preview the
 * manager announces, so a test clears those vectors just before the action it counts. Effects that
 * are applied per frame need a step before they can be read.
 */
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ai/MovementController.h"
#include "game/control/ButtonManagerTPS.h"
#include "game/control/CameraSwipeArea.h"
#include "game/control/ControlSceneFixture.h"
#include "game/control/EntityTargetableTPS.h"
#include "game/control/LockIndicator.h"
#include "game/control/TargetLockManager.h"
#include "support/TraceCapture.h"

namespace controltest {
namespace {

using engine::Vector3;
using game::ITargetLockable;
using game::TargetLockManager;

class TargetLock : public ControlScene {
protected:
    TargetLockManager* lock = nullptr;
    game::LockIndicator* reticle = nullptr;
    std::vector<ITargetLockable*> targets;  // every onSetTarget, in order
    std::vector<ITargetLockable*> previews;

    void SetUp() override {
        // The base SetUp comes first because it creates the scene that holds the lock manager.
        ControlScene::SetUp();
        lock = TargetLockManager::Instance();
        ASSERT_NE(lock, nullptr);
        // The handlers are added before Play(), so whatever is announced at the start of the race
        // is recorded as well. They capture `this` and so must not be called once the fixture is
        // gone.
        lock->onSetTarget.Add([this](ITargetLockable* t) { targets.push_back(t); });
        lock->onSetTargetPreview.Add([this](ITargetLockable* t) { previews.push_back(t); });
        Play();
        reticle = racer->transform().parent()->object().GetComponentInChildren<game::LockIndicator>(true);
        ASSERT_NE(reticle, nullptr);
    }

    engine::Camera& camera() { return *rig->sceneCamera(); }
    engine::Button& lockButton() { return *game::ButtonManagerTPS::Instance()->bLock; }
    // Requires both children to be active, as ReticleHidden requires both to be inactive. With
    // just one active both functions return false, so neither can stand in for the negation of the
    // other.
    bool ReticleShown() const {
        const engine::Transform& t = reticle->transform();
        return t.GetChild(0)->object().activeSelf() && t.GetChild(1)->object().activeSelf();
    }
    bool ReticleHidden() const {
        const engine::Transform& t = reticle->transform();
        return !t.GetChild(0)->object().activeSelf() && !t.GetChild(1)->object().activeSelf();
    }

    /// A lockable entity whose aim anchor stands at `world` (no anchor when `withAnchor` is false).
    game::EntityTargetableTPS* MakeTarget(const std::string& name, Vector3 world, bool withAnchor = true) {
        engine::SceneObject* o = scene->CreateObject(name);
        auto* e = o->AddComponent<game::EntityTargetableTPS>();
        if (withAnchor) {
            engine::SceneObject* a = scene->CreateObject("Aim", &o->transform());
            a->transform().setPosition(world);
            e->_aimAnchor = &a->transform();
        }
        return e;
    }
    // `x` and `y` run from 0 to 1 across the view with 0.5 at the centre, and `depth` is the
    // distance in front of the camera.
    Vector3 AtViewport(float x, float y, float depth) { return camera().ViewportToWorldPoint({x, y, depth}); }
    /// A point that projects to exactly `edgeX` (0 or 1) at mid height.
    bool FindExactEdge(float edgeX, Vector3& out) {
        // Rounding can make a point projected back miss the edge by a tiny amount, so depths from
        // 8 to about 13.2 are tried until one compares exactly equal. `out` is left untouched when
        // none does.
        for (int i = 0; i < 4000; ++i) {
            Vector3 w = AtViewport(edgeX, 0.5f, 8 + i * 0.0013f);
            if (camera().WorldToViewportPoint(w).x == edgeX) {
                out = w;
                return true;
            }
        }
        return false;
    }
    /// The map's rivals as the lock sees them.
    const game::TargetLockableList& rivals() { return lock->listPotentialTargets(); }
    // Hands over an empty list rather than a null one, so the manager still has a list to search.
    void ClearCandidates() { lock->SetListPotentialTargets(std::make_shared<game::TargetLockableList>(), true); }
};

TEST_F(TargetLock, BestCandidateIsNearestTheCentreAndTheEarlierOnATie) {
    // The squared distance from the centre of the view. Left at (0.3, 0.5) and Right at (0.7, 0.5)
    // both score 0.04, Far at (0.1, 0.9) scores 0.32, and Centre at (0.52, 0.48) scores 0.0008.
    auto score = [this](game::ITargetLockable* t) {
        Vector3 v = camera().WorldToViewportPoint(t->aimAnchor()->position());
        return (v.x - 0.5f) * (v.x - 0.5f) + (v.y - 0.5f) * (v.y - 0.5f);
    };
    auto* left = MakeTarget("Left", AtViewport(0.3f, 0.5f, 12));
    auto* right = MakeTarget("Right", AtViewport(0.7f, 0.5f, 12));
    auto* far = MakeTarget("Far", AtViewport(0.1f, 0.9f, 12));
    // The tie must be exact to the last bit, or the two searches below would test the distance
    // instead of the list order.
    ASSERT_EQ(score(left), score(right));  // mirrored about the centre: an exact tie
    // Left and Right swap places between the two calls, and the winner changes with them. Far
    // comes first in both, which shows that being first does not help a worse candidate.
    EXPECT_EQ(lock->FindBestLockTarget({far, left, right}), left);
    EXPECT_EQ(lock->FindBestLockTarget({far, right, left}), right);
    auto* centre = MakeTarget("Centre", AtViewport(0.52f, 0.48f, 9));
    EXPECT_EQ(lock->FindBestLockTarget({far, left, right, centre}), centre);
    EXPECT_EQ(lock->FindBestLockTarget({}), nullptr);
}

TEST_F(TargetLock, ScreenEdgesCountAndBehindTheCameraNeverDoes) {
    Vector3 atLeft, atRight;
    ASSERT_TRUE(FindExactEdge(0, atLeft));
    ASSERT_TRUE(FindExactEdge(1, atRight));
    auto* edgeL = MakeTarget("EdgeL", atLeft);
    auto* edgeR = MakeTarget("EdgeR", atRight);
    EXPECT_EQ(lock->FindBestLockTarget({edgeL}), edgeL);
    EXPECT_EQ(lock->FindBestLockTarget({edgeR}), edgeR);
    Vector3 right = camera().transform().right();
    // Only 0.01 units beyond the point that still counts, so the border is tested from both sides.
    EXPECT_EQ(lock->FindBestLockTarget({MakeTarget("Out", atRight + right * 0.01f)}), nullptr);

    // Straight behind the camera it would project onto the centre of the screen.
    Vector3 behind = camera().transform().position() - camera().transform().forward() * 6;
    EXPECT_EQ(lock->FindBestLockTarget({MakeTarget("Behind", behind)}), nullptr);
}

TEST_F(TargetLock, BlockingCollidersHideACandidateButTriggersDoNot) {
    Vector3 aim = AtViewport(0.5f, 0.5f, 14);
    auto* target = MakeTarget("Target", aim);
    // The line of sight is checked from 5 units above the racer and not from the camera. A wall
    // halfway between this point and the aim therefore blocks it.
    Vector3 eye = racer->transform().position() + Vector3::up() * 5;
    engine::SceneObject* wall = scene->CreateObject("Wall");
    wall->transform().setPosition((eye + aim) * 0.5f);
    auto* box = wall->AddComponent<engine::BoxCollider>();
    box->setSize({3, 3, 3});

    box->setIsTrigger(true);
    EXPECT_EQ(lock->FindBestLockTarget({target}), target);
    box->setIsTrigger(false);
    EXPECT_EQ(lock->FindBestLockTarget({target}), nullptr);
    // The box is still solid here, so the layer alone brings the target back into sight.
    wall->setLayer(7);  // a layer outside blockingLayers
    EXPECT_EQ(lock->FindBestLockTarget({target}), target);
}

// The lock button asks only whether a candidate exists; it must agree with the full search,
// blocked, off-screen and behind-the-camera candidates included.
TEST_F(TargetLock, AvailabilityAgreesWithTheBestSearch) {
    Vector3 aim = AtViewport(0.5f, 0.5f, 14);
    auto* hidden = MakeTarget("Hidden", aim);
    auto* side = MakeTarget("Side", AtViewport(0.85f, 0.2f, 10));
    auto* out = MakeTarget("Out", AtViewport(1.2f, 0.5f, 10));
    Vector3 eye = racer->transform().position() + Vector3::up() * 5;
    engine::SceneObject* wall = scene->CreateObject("Wall");
    wall->transform().setPosition((eye + aim) * 0.5f);
    wall->AddComponent<engine::BoxCollider>()->setSize({3, 3, 3});
    // The three lists that contain `side` have a valid target and the other four have none. `side`
    // appears first, in the middle and last, so a search that stops too early or looks only at the
    // first entry would disagree.
    const std::vector<game::TargetLockableList> lists = {
        {}, {hidden}, {out}, {hidden, out}, {hidden, side}, {side, hidden}, {out, side, hidden}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.size());
        EXPECT_EQ(lock->AnyLockTarget(list), lock->FindBestLockTarget(list) != nullptr);
    }
    // Agreement alone would also hold if both searches found nothing each time, so one positive
    // and one negative answer are pinned down.
    EXPECT_EQ(lock->FindBestLockTarget({hidden, side}), side);
    EXPECT_FALSE(lock->AnyLockTarget({hidden, out}));
}

// The candidate last found in sight is looked at first: the answer still follows it out of
// sight, out of the list and out of existence, and the others into sight.
TEST_F(TargetLock, AvailabilityFollowsTheLastSeenCandidate) {
    Vector3 eye = racer->transform().position() + Vector3::up() * 5;
    struct Rival {
        ITargetLockable* entity;
        engine::BoxCollider* wall;  // on its line of sight, blocking unless a trigger
    };
    auto rival = [&](const char* name, float x) {
        Vector3 aim = AtViewport(x, 0.5f, 14);
        engine::SceneObject* wall = scene->CreateObject(std::string(name) + "Wall");
        wall->transform().setPosition((eye + aim) * 0.5f);
        auto* box = wall->AddComponent<engine::BoxCollider>();
        // These walls are 1 unit wide instead of 3, so that each covers only its own rival's line
        // of sight.
        box->setSize({1, 1, 1});
        box->setIsTrigger(true);
        return Rival{MakeTarget(name, aim), box};
    };
    Rival a = rival("A", 0.3f), b = rival("B", 0.7f);
    // The order of the rows matters, since each one starts from the candidate remembered in the
    // row before. In the second row A was seen last and is now hidden, so the search must go on to
    // B. In the fifth A is in sight but not in the list and B is blocked, so the answer is false.
    struct Step {
        const char* name;
        bool aBlocked, bBlocked, aListed, want;
    } steps[] = {
        {"both in sight", false, false, true, true},
        {"the one seen is hidden", true, false, true, true},
        {"both hidden", true, true, true, false},
        {"the first seen again", false, true, true, true},
        {"in sight but no longer listed", false, true, false, false},
        {"listed again", false, true, true, true},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        a.wall->setIsTrigger(!st.aBlocked);
        b.wall->setIsTrigger(!st.bBlocked);
        game::TargetLockableList list = st.aListed ? game::TargetLockableList{a.entity, b.entity}
                                                   : game::TargetLockableList{b.entity};
        // AnyLockTarget runs before the full search, so its answer can't lean on what that search
        // has just found in the same row.
        EXPECT_EQ(lock->AnyLockTarget(list), st.want);
        EXPECT_EQ(lock->FindBestLockTarget(list) != nullptr, st.want);
    }
    // With A in the open and B blocked, A is the only possible answer, and so the one remembered
    // when it is destroyed.
    a.wall->setIsTrigger(true);
    b.wall->setIsTrigger(false);
    const game::TargetLockableList both{a.entity, b.entity};
    ASSERT_TRUE(lock->AnyLockTarget(both));  // A is the one seen last
    scene->Destroy(a.entity->parent());
    // The local struct named Step hides the fixture's Step(), so the frame is run on the scene
    // directly.
    scene->RunFrames(1);
    // `both` still lists the destroyed A, so the search must notice that the entity is gone before
    // using it.
    EXPECT_FALSE(lock->AnyLockTarget(both));
}

TEST_F(TargetLock, AnEntityWithoutAnchorIsReportedAndSkipped) {
    auto* noAnchor = MakeTarget("Scarecrow", {}, false);
    auto* ok = MakeTarget("Ok", AtViewport(0.8f, 0.5f, 12));
    // Drops the lines logged so far, so the count below covers this search alone.
    log.lines.clear();
    EXPECT_EQ(lock->FindBestLockTarget({noAnchor, ok}), ok);
    EXPECT_EQ(log.Count("AimAnchor is null in Scarecrow"), 1);
}

TEST_F(TargetLock, PressingLockWithNoCandidateAnnouncesNullTwiceAndShowsNothing) {
    ClearCandidates();
    targets.clear();
    reticle->OnLockButtonPressed();
    EXPECT_FALSE(lock->isLockMode());
    EXPECT_FALSE(lock->isLocked());
    // The size check is fatal because the next two lines index into the vector.
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0], nullptr);
    EXPECT_EQ(targets[1], nullptr);
    Step();
    EXPECT_TRUE(ReticleHidden());
    EXPECT_FALSE(rig->lockVCam->object().activeSelf());
}

// The shipped map hands its AI racers to the lock; Tab presses the lock button.
TEST_F(TargetLock, TabLocksARivalOfTheShippedMapAndInteractingEndsIt) {
    enginetest::TraceCapture trace;
    ASSERT_EQ(rivals().size(), 3u);
    // 30 frames are 0.6 s, enough for the button to finish appearing before it is pressed.
    Step(30);  // the button grows in once a rival is in view
    ASSERT_TRUE(lockButton().object().activeSelf());
    // The button's child 1 marks an active lock: off here, on once a rival is locked, off again
    // after the interaction.
    EXPECT_FALSE(lockButton().transform().GetChild(1)->object().activeSelf());

    targets.clear();
    input().SetKey(engine::KeyCode::Tab, true);
    Step();
    // The key is held for a single frame, so the lock is toggled once. The 20 frames that follow
    // (0.4 s) let the reticle reach the scale and offset that are compared below.
    input().SetKey(engine::KeyCode::Tab, false);
    Step(20);
    ITargetLockable* rival = lock->target();
    ASSERT_NE(rival, nullptr);
    // rfind with position 0 can match only at the start of the name, so this tests for the prefix
    // "AI".
    EXPECT_EQ(rival->parent()->name().rfind("AI", 0), 0u);
    EXPECT_TRUE(lock->isLockMode());
    ASSERT_EQ(targets.size(), 2u);  // set by the lock mode, then once more by the button
    EXPECT_EQ(targets[0], rival);
    EXPECT_EQ(targets[1], rival);
    EXPECT_TRUE(rig->lockVCam->object().activeSelf());
    // The lock camera looks over the racer's shoulder toward the rival.
    Vector3 camFromRacer = Flat(rig->lockVCam->transform().position() - racer->transform().position());
    // Both vectors are flat and of unit length, so a dot product below -0.99 puts the camera
    // within about 8 degrees of straight behind the racer.
    EXPECT_LT(Vector3::Dot(camFromRacer.normalized(), Flat(racer->transform().forward()).normalized()), -0.99f);
    EXPECT_TRUE(lockButton().transform().GetChild(1)->object().activeSelf());
    EXPECT_TRUE(ReticleShown());
    EXPECT_EQ(reticle->transform().localScale(), Vector3::one());
    engine::Image* img = reticle->transform().GetChild(1)->object().GetComponent<engine::Image>();
    EXPECT_EQ(img->color(), engine::Color::white());
    EXPECT_NEAR(reticle->transform().GetChild(1)->localPosition().x, reticle->startChildOffset, 1e-4f);

    // Skills read the same target through their own narrow interface.
    game::ILockTargetSource* source = game::ILockTargetSource::Current();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->lockedObject(), rival->parent());
    EXPECT_EQ(source->lockedAimPoint(), rival->aimAnchor());

    // The reticle sits over the rival on screen.
    Vector3 screen = camera().WorldToScreenPoint(rival->aimAnchor()->position());
    engine::Vector2 local;
    auto* parentRect = reticle->transform().parent()->object().GetComponent<engine::RectTransform>();
    ASSERT_TRUE(engine::RectTransform::ScreenPointToLocalPointInRectangle(*parentRect, {screen.x, screen.y}, nullptr,
                                                                         local));
    engine::Vector2 at = reticle->GetComponent<engine::RectTransform>()->anchoredPosition();
    // The reticle and the rival's projected point are compared in the same local rectangle. The
    // slack of 30 units allows for movement between placing the reticle and this reading.
    EXPECT_NEAR(at.x, local.x, 30);
    EXPECT_NEAR(at.y, local.y, 30);

    // The racer faces the rival, whatever the stick says (both move during the last
    // step, hence the small slack).
    input().SetGamepadStick({1, 0});
    Step(10);
    Vector3 toRival = Flat(rival->aimAnchor()->position() - racer->transform().position()).normalized();
    Vector3 facing = Flat(racer->transform().forward()).normalized();
    // A dot product above 0.95 means within about 18 degrees of the rival. The next check keeps
    // the racer more than 45 degrees away from the direction the stick asks for.
    EXPECT_GT(Vector3::Dot(facing, toRival), 0.95f);
    EXPECT_LT(Vector3::Dot(facing, Flat(camera().transform().right()).normalized()), 0.7f);  // not along the stick
    input().SetGamepadStick({0, 0});

    // No frame is stepped before the checks below, so the interaction itself must clear the
    // target, camera, button mark and reticle.
    racer->Interract();
    EXPECT_FALSE(lock->isLockMode());
    EXPECT_EQ(lock->target(), nullptr);
    EXPECT_FALSE(rig->lockVCam->object().activeSelf());
    EXPECT_FALSE(lockButton().transform().GetChild(1)->object().activeSelf());
    EXPECT_TRUE(ReticleHidden());
    EXPECT_EQ(source->lockedObject(), nullptr);

    // The gamepad's right shoulder presses the same button.
    input().SetGamepadButton(engine::GamepadButton::RightShoulder, true);
    Step();
    input().SetGamepadButton(engine::GamepadButton::RightShoulder, false);
    Step();
    EXPECT_TRUE(lock->isLockMode());

    auto lines = trace.Lines("lock");
    // One line each for the lock, its end and the second lock. The first press announced its
    // target twice, yet left a single line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["target"], rival->parent()->name());
    EXPECT_TRUE(lines[1]["target"].is_null());
    // Only the type is checked, because the racers have moved and another rival may now be the
    // nearest to the centre.
    EXPECT_TRUE(lines[2]["target"].is_string());
}

TEST_F(TargetLock, TheButtonFollowsAvailabilityChangesOnly) {
    Step(30);
    engine::Transform& b = lockButton().transform();
    ASSERT_TRUE(lockButton().object().activeSelf());
    EXPECT_EQ(b.localScale(), Vector3::one());
    // The odd scale works as a marker: had the grow animation started again, it would have
    // overwritten the 0.5 within the five frames.
    b.setLocalScale({0.5f, 0.5f, 0.5f});
    Step(5);
    EXPECT_EQ(b.localScale().x, 0.5f);  // still available: not animated again
    ClearCandidates();
    Step(30);
    // The button shrinks away once the candidates are gone, even from the scale set by hand above.
    EXPECT_EQ(b.localScale(), Vector3::zero());
}

TEST_F(TargetLock, FingerOnTheSwipeAreaPreviewsAndItsReleaseLocksAgain) {
    reticle->OnLockButtonPressed();
    ITargetLockable* rival = lock->target();
    ASSERT_NE(rival, nullptr);
    Step();

    engine::Vector2 centre = engine::Screen::Size(*scene) * 0.5f;
    input().InjectPointer(0, engine::PointerPhase::Down, centre);
    Step();
    game::CameraSwipeArea* swipe = game::JoystickManagerTPS::Instance()->cameraSwipeArea.get();
    // Fatal, since without a held finger the preview checks below would have nothing to observe.
    ASSERT_TRUE(swipe->isInputHeld);
    EXPECT_FALSE(rig->lockVCam->object().activeSelf());  // the player camera while the finger is down
    previews.clear();
    Step(3);
    EXPECT_EQ(previews.size(), 3u);  // refreshed every frame
    EXPECT_EQ(lock->targetPreview(), rival);
    engine::Image* img = reticle->transform().GetChild(0)->object().GetComponent<engine::Image>();
    // The translucent grey sets a preview apart from a real lock, whose image is plain white.
    EXPECT_EQ(img->color(), (engine::Color{0.8f, 0.8f, 0.8f, 0.4f}));
    // Holding the finger down only suspends the lock camera; the lock itself goes on until the
    // release.
    EXPECT_TRUE(lock->isLocked());

    input().InjectPointer(0, engine::PointerPhase::Up, centre);
    Step();
    // The release searches again, and with the view hardly changed it finds the same rival.
    EXPECT_EQ(lock->target(), rival);
    EXPECT_TRUE(rig->lockVCam->object().activeSelf());

    // A release with nothing in view loses the target; lock mode ends on the next frame.
    input().InjectPointer(0, engine::PointerPhase::Down, centre);
    Step();
    // The list must be emptied before the finger is lifted, because the release searches whatever
    // list is set at that moment.
    ClearCandidates();
    input().InjectPointer(0, engine::PointerPhase::Up, centre);
    Step();
    EXPECT_EQ(lock->target(), nullptr);
    EXPECT_FALSE(lock->isLockMode());
    EXPECT_FALSE(rig->lockVCam->object().activeSelf());
    EXPECT_TRUE(ReticleHidden());
}

TEST_F(TargetLock, AnAirborneAiRacerFacesTheLockedTarget) {
    reticle->OnLockButtonPressed();
    ITargetLockable* rival = lock->target();
    ASSERT_NE(rival, nullptr);
    game::MovementController* other = nullptr;
    for (const auto& r : rivals())
        if (r.get() != rival) other = r->parent()->GetComponent<game::MovementController>();
    ASSERT_NE(other, nullptr);
    engine::Quaternion q = engine::Quaternion::identity();
    // One call from the identity rotation must reach the target's direction: 0.9999 allows less
    // than one degree of error, so the turn is not spread over frames as the user's racer's is.
    other->UpdateRotation(q, 0.02f);
    Vector3 toRival = Flat(rival->aimAnchor()->position() - other->transform().position()).normalized();
    EXPECT_GT(Vector3::Dot(q * Vector3::forward(), toRival), 0.9999f);
}

TEST_F(TargetLock, RebuiltMapHandsItsNewRivalsOver) {
    reticle->OnLockButtonPressed();
    ASSERT_TRUE(lock->isLockMode());
    gameC->setState(game::Game::States::Home);
    // Two frames give the Home state time to replace the map and hand over its new list.
    Step(2);
    EXPECT_FALSE(lock->isLockMode());  // the locked rival died with its map
    ASSERT_EQ(rivals().size(), 3u);
    // The size alone could be met by entries whose racers are gone, so each one is checked to be
    // alive.
    for (const auto& r : rivals()) EXPECT_NE(r.get(), nullptr);
}

}  // namespace
}  // namespace controltest
