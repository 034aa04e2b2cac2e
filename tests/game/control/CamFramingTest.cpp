#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/arena/Bridge.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/Map.h"
#include "game/arena/MapZone.h"
#include "game/arena/PlankSpawner.h"
#include "game/arena/PlankStack.h"
#include "game/arena/ResourcesManager.h"
#include "game/arena/TeamPlayer.h"
#include "game/arena/TeamSetter.h"
#include "game/control/CamFraming.h"
#include "game/control/ControlSceneFixture.h"
#include "game/core/DataManager.h"
#include "game/ui/StackCountLabel.h"

namespace controltest {
namespace {

using engine::Vector3;
using game::Game;

class RaceFraming : public ControlScene {
protected:
    /// Plays `level` on a screen of `w` x `h` and returns after the first race frame.
    void StartLevel(int level, int w, int h) {
        platform.screenWidth = w;
        platform.screenHeight = h;
        auto* data = gameC->object().scene().FindObjectOfType<game::DataManager>();
        ASSERT_NE(data, nullptr);
        while (data->GetLevel() < level) data->NextLevel();
        while (data->GetLevel() > level) data->PrevLevel();
        // The remembered map is kept until a win; forget it so the level's own map loads.
        gameC->object().scene().FindObjectOfType<game::ResourcesManager>()->setMapLast(nullptr);
        if (gameC->state() == Game::States::Home) {  // leave Home so that entering it rebuilds the map
            gameC->setState(Game::States::Playing);
            Step();
        }
        gameC->setState(Game::States::Home);
        Step();
        gameC->setState(Game::States::Playing);
        Step();
    }
    game::CamFraming* framing() const { return rig->GetComponent<game::CamFraming>(); }
    /// Frames of the fixture's step that cover `seconds`.
    static int Frames(float seconds) { return static_cast<int>(std::ceil(seconds * 50)); }
    /// Height on a screen `h` pixels tall of the racer (1.8 m) from the camera's projection.
    float RacerPixels(int h) const {
        engine::Camera* cam = rig->sceneCamera();
        const Vector3 at = racer->transform().position();
        return (cam->WorldToViewportPoint(at + Vector3{0, 1.8f, 0}).y - cam->WorldToViewportPoint(at).y) * h;
    }
    bool InView(Vector3 world) const {
        Vector3 v = rig->sceneCamera()->WorldToViewportPoint(world);
        return v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
    }
};

// On the first race frame of every shipped level, portrait and landscape: the island's
// width, three pads of the racer's colour, the head of its bridge and the racer with a
// full stack are on screen, and the racer is big enough to read.
TEST_F(RaceFraming, FirstRaceFrameShowsWhatTheRacerNeeds) {
    struct Screen {
        int w, h;
    };
    const int levels = gameC->object().scene().FindObjectOfType<game::ResourcesManager>()->numberMaps;
    ASSERT_GE(levels, 5);
    for (Screen s : {Screen{540, 1168}, Screen{1280, 720}, Screen{1080, 2400}}) {
        for (int level = 1; level <= levels; ++level) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", " << s.w << " x " << s.h);
            StartLevel(level, s.w, s.h);
            ASSERT_EQ(gameC->map()->object().name(), "Map" + std::to_string(level - 1));
            game::TeamPlayer* me = racer->teamPlayer();
            ASSERT_NE(me, nullptr);
            const Vector3 at = racer->transform().position();
            // The zone the racer stands in, from the map's own data.
            game::MapZone* zone = nullptr;
            for (const auto& z : gameC->map()->mapZones) {
                Vector3 d = at - z->zoneCenter();
                if (std::fabs(d.x) <= z->zoneWidth() / 2 && std::fabs(d.z) <= z->zoneDepth() / 2) zone = z.get();
            }
            ASSERT_NE(zone, nullptr);

            EXPECT_TRUE(InView(at));
            EXPECT_TRUE(InView(at + Vector3{0, 3, 0})) << "top of a carried stack";
            const Vector3 c = zone->zoneCenter();
            EXPECT_TRUE(InView({c.x - zone->zoneWidth() / 2, 0, at.z})) << "left edge of the island";
            EXPECT_TRUE(InView({c.x + zone->zoneWidth() / 2, 0, at.z})) << "right edge of the island";

            int mine = 0, seen = 0;
            for (const auto& sp : zone->plankSpawners())
                if (sp->teamSetter()->team() == me->team()) {
                    ++mine;
                    seen += InView(sp->transform().position()) ? 1 : 0;
                }
            EXPECT_GE(seen, std::min(3, mine)) << mine << " pads of the racer's colour";

            bool bridgeSeen = false;
            for (game::Bridge* b : zone->GetBridgesByTeam(me->team())) bridgeSeen |= InView(b->transform().position());
            EXPECT_TRUE(bridgeSeen) << "head of the racer's bridge";

            // Readable: the racer (about 1.8 m) stands at least 1.3 % of the screen height (a portrait
            // screen showing a whole island across cannot give much more; the marker helps).
            engine::Camera* cam = rig->sceneCamera();
            float tall = cam->WorldToViewportPoint(at + Vector3{0, 1.8f, 0}).y - cam->WorldToViewportPoint(at).y;
            EXPECT_GE(tall, 0.013f) << tall;
        }
    }
}

// Crossing to the next island reframes on it: its width and the racer's next bridge come
// into view once the camera has eased over.
TEST_F(RaceFraming, ANewIslandIsFramedInItsTurn) {
    StartLevel(2, 540, 1168);
    game::MapZone* next = gameC->map()->GetZoneByNumber(2);
    ASSERT_NE(next, nullptr);
    ASSERT_FALSE(next->isWinZone) << gameC->map()->object().name() << " zones " << gameC->map()->mapZones.size();
    const Vector3 c = next->zoneCenter();
    racer->SetPosition(c - Vector3{0, 0, next->zoneDepth() / 2 - 1.5f});
    Step(45);
    ASSERT_EQ(racer->teamPlayer()->currentMapZone(), next);
    const Vector3 at = racer->transform().position();
    EXPECT_TRUE(InView({c.x - next->zoneWidth() / 2, 0, at.z}));
    EXPECT_TRUE(InView({c.x + next->zoneWidth() / 2, 0, at.z}));
    bool bridgeSeen = false;
    for (game::Bridge* b : next->GetBridgesByTeam(racer->teamPlayer()->team())) bridgeSeen |= InView(b->transform().position());
    EXPECT_TRUE(bridgeSeen);
    EXPECT_EQ(framing()->closeness(), 0) << "still showing the new island";

    // Then back in to play distance.
    Step(Frames(framing()->_islandHoldTime + framing()->_easeInTime + 0.2f));
    EXPECT_EQ(framing()->closeness(), 1);
}

// After the island's view the camera eases in until the racer and its tower read clearly
// (at least 50 px tall on the screen), portrait and landscape, with the way ahead above it.
TEST_F(RaceFraming, EasesInToPlayDistanceAfterTheIslandView) {
    struct Screen {
        int w, h;
    };
    for (Screen s : {Screen{540, 1168}, Screen{1280, 720}}) {
        SCOPED_TRACE(testing::Message() << s.w << " x " << s.h);
        StartLevel(1, s.w, s.h);
        const float wide = RacerPixels(s.h);
        EXPECT_EQ(framing()->closeness(), 0);
        Step(Frames(framing()->_establishTime * 0.8f));
        EXPECT_EQ(framing()->closeness(), 0) << "the island's view holds";

        Step(Frames(framing()->_establishTime * 0.2f + framing()->_easeInTime + 0.5f));
        EXPECT_EQ(framing()->closeness(), 1);
        const float close = RacerPixels(s.h);
        EXPECT_GE(close, 50) << "from " << wide << " px";
        const Vector3 at = racer->transform().position();
        EXPECT_TRUE(InView(at));
        EXPECT_TRUE(InView(at + Vector3{0, framing()->_stackHeight, 0})) << "top of a carried stack";
        // The racer sits low, clear of the joystick, so most of the screen looks ahead.
        const float y = rig->sceneCamera()->WorldToViewportPoint(at).y;
        EXPECT_GT(y, framing()->_viewBottom - 0.01f);
        EXPECT_LT(y, 0.5f);
        int seen = 0;
        for (const auto& sp : gameC->map()->GetZoneByNumber(1)->plankSpawners())
            if (sp->teamSetter()->team() == racer->teamPlayer()->team()) seen += InView(sp->transform().position());
        EXPECT_GE(seen, 1) << "pads of the racer's colour ahead";
    }
}

// Moving off at the start does not wait for the hold: the camera starts easing in.
TEST_F(RaceFraming, MovingOffEndsTheIslandViewEarly) {
    StartLevel(1, 540, 1168);
    Step(5);
    EXPECT_EQ(framing()->closeness(), 0);
    racer->SetPosition(racer->transform().position() + Vector3{1, 0, 1});
    Step(10);
    EXPECT_GT(framing()->closeness(), 0);
}

// The ease runs on game time: at any moment of the hold and the move in, the camera is
// as far along at 30 as at 120 frames a second.
TEST_F(RaceFraming, TheEaseIsTheSameAtAnyFrameRate) {
    const float fps[2] = {30, 120};
    const float at[3] = {0.5f, 1.1f, 1.5f};  // seconds of the hold and the ease (shipped: 1 s and 1 s)
    float closeness[2][3];
    for (int k = 0; k < 2; ++k) {
        StartLevel(1, 540, 1168);
        long done = 0;
        for (int i = 0; i < 3; ++i) {
            const long frame = std::lround(at[i] * fps[k]);
            Step(static_cast<int>(frame - done), 1.0f / fps[k]);
            done = frame;
            closeness[k][i] = framing()->closeness();
        }
    }
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(closeness[0][i], closeness[1][i], 1e-3f) << at[i] << " s";
    EXPECT_EQ(closeness[0][0], 0) << "still holding";
    EXPECT_GT(closeness[0][2], 0.2f) << "easing in";
    EXPECT_LT(closeness[0][2], 0.8f);
}

// The user's racer wins: it dances under confetti, and neither the win card nor anything
// else on the win screen covers it; an AI winner leaves the loser's racer in view too.
TEST_F(RaceFraming, ResultCardsLeaveTheRacerInView) {
    struct Case {
        bool userWins;
        int w, h;
    };
    for (Case k : {Case{true, 540, 1168}, Case{false, 540, 1168}, Case{true, 1280, 720}, Case{false, 1280, 720}}) {
        const bool userWins = k.userWins;
        SCOPED_TRACE(testing::Message() << (userWins ? "win " : "lose ") << k.w << " x " << k.h);
        StartLevel(1, k.w, k.h);
        game::MapZone* finish = nullptr;
        for (const auto& z : gameC->map()->mapZones)
            if (z->isWinZone) finish = z.get();
        ASSERT_NE(finish, nullptr);
        game::TeamPlayer* winner = racer->teamPlayer();
        if (!userWins) {
            std::vector<game::TeamPlayer*> racers;
            gameC->map()->object().GetComponentsInChildren(racers);
            for (auto* tp : racers)
                if (!tp->isMainPlayer) winner = tp;
        }
        finish->ApplyZone(*winner);
        Step(30);
        ASSERT_EQ(gameC->state(), userWins ? Game::States::Win : Game::States::Lose);
        if (userWins) {
            ASSERT_NE(racer->animator(), nullptr);
            EXPECT_EQ(racer->animator()->stateName(), "Dance");
            ASSERT_TRUE(winner->_winVFX);
            EXPECT_GT(winner->_winVFX->particleCount(), 0);
        }
        engine::Camera* cam = rig->sceneCamera();
        engine::EventSystem::Of(*scene).UpdateCanvases(*scene);  // lay the screens out for this screen size
        auto* screen = (userWins ? gameC->menuWin : gameC->menuLose).get();
        ASSERT_TRUE(screen->object().activeInHierarchy());
        std::vector<engine::Image*> images;
        screen->object().GetComponentsInChildren(images);
        for (float h : {0.2f, 1.0f, 1.8f}) {  // feet, chest, head
            const Vector3 p = racer->transform().position() + Vector3{0, h, 0};
            ASSERT_TRUE(InView(p)) << h << " m up";
            const Vector3 s = cam->WorldToScreenPoint(p);
            for (auto* img : images) {
                if (img->color().a < 0.05f) continue;
                EXPECT_FALSE(engine::RectTransform::RectangleContainsScreenPoint(
                    *img->GetComponent<engine::RectTransform>(), {s.x, s.y}, nullptr))
                    << img->object().name() << " covers the racer " << h << " m up";
            }
        }
    }
}

// The user's racer carries planks: their number shows over the top of its stack, and
// the label goes away with the last plank.
TEST_F(RaceFraming, PlankCountRidesOverTheStack) {
    StartLevel(1, 540, 1168);
    game::TeamPlayer* me = racer->teamPlayer();
    auto* proto = resources->Load<game::BridgePlank>("Arena/Plank");
    ASSERT_NE(proto, nullptr);
    for (int i = 0; i < 3; ++i) {
        auto* p = scene->Instantiate(*proto, racer->transform().position(), engine::Quaternion::identity(),
                                     &gameC->map()->transform());
        p->SetTeam(me->team());
        p->Pickup(*me);
    }
    Step(20);
    auto* label = scene->FindObjectOfType<game::StackCountLabel>();
    ASSERT_NE(label, nullptr);
    engine::SceneObject& shown = label->transform().GetChild(0)->object();
    ASSERT_TRUE(shown.activeInHierarchy());
    EXPECT_EQ(label->_text->text(), "3");
    engine::EventSystem::Of(*scene).UpdateCanvases(*scene);  // this test world lays canvases out by hand
    Step();
    const Vector3 top = rig->sceneCamera()->WorldToScreenPoint(me->stack->GetLastPlank()->transform().position());
    const Vector3 at = label->transform().position();
    EXPECT_NEAR(at.x, top.x, 4.0f);
    EXPECT_GT(at.y, top.y);  // above the stack
    EXPECT_LT(at.y, top.y + 80);

    me->stack->Clear();
    Step();
    EXPECT_FALSE(shown.activeSelf());
}

}  // namespace
}  // namespace controltest
