/*
 * Feeds injected pointers through the input system into the UI and checks which objects hear of
 * them and in what order. Recorders write object name and event into one log, reached through a
 * global pointer that the fixture sets before a test and clears after it. Events injected before a
 * RunFrames call are delivered by it in order, so a press and its release can share a frame. The
 * last test leaves pointers aside and checks which canvases end up in the UI mesh for a given
 * camera.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/UiMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiFixture.h"

using namespace engine;

namespace {
// Recorder::Note uses this without a null test, so recorders may receive events only between SetUp
// and TearDown.
std::vector<std::string>* g_log = nullptr;

class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // Entries read like "Front:down", so one comparison covers the receiver, the event and the
    // order.
    void Note(const char* what) { g_log->push_back(object().name() + ":" + what); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
};

struct EventFixture : ::testing::Test {
    uitest::UiScene ui;
    std::vector<std::string> log;
    Image *back = nullptr, *front = nullptr;
    void SetUp() override {
        g_log = &log;
        back = ui.Box("Back", nullptr, {0.5f, 0.5f}, {0, 0}, {800, 800});
        // In units from the canvas centre this box spans -50 to 250 across, within Back's -400 to
        // 400. It is created later and lies on top where they overlap.
        front = ui.Box("Front", nullptr, {0.5f, 0.5f}, {100, 0}, {300, 300});
        // With a recorder on both boxes, an event that reaches the wrong one, or both, shows up in
        // the log.
        back->object().AddComponent<Recorder>();
        front->object().AddComponent<Recorder>();
    }
    void TearDown() override { g_log = nullptr; }
    Vector2 ScreenOf(Image* i) {
        Vector3 p = i->transform().position();
        return {p.x, p.y};
    }
    // Press and release go into the same frame. Positions are in screen pixels, so the layout has
    // to be up to date before a caller takes them from ScreenOf.
    void Tap(int id, Vector2 at, Vector2 releaseAt) {
        InputSystem& in = InputSystem::Of(ui.scene);
        in.InjectPointer(id, PointerPhase::Down, at);
        in.InjectPointer(id, PointerPhase::Up, releaseAt);
        ui.scene.RunFrames(1);
    }
};

TEST_F(EventFixture, TopmostTargetGetsDownUpClickInOrder) {
    ui.canvas->UpdateLayout();
    Tap(0, ScreenOf(front), ScreenOf(front));
    EXPECT_EQ(log, (std::vector<std::string>{"Front:down", "Front:up", "Front:click"}));
    log.clear();
    // Beside the front box only the back one is hit.
    Vector2 side = ScreenOf(back) + Vector2{-120, 0};
    // At a scale of 540 / 1248, 120 pixels are about 277 units: still inside Back, but left of
    // Front's edge at -50.
    Tap(0, side, side);
    EXPECT_EQ(log, (std::vector<std::string>{"Back:down", "Back:up", "Back:click"}));
    log.clear();
    // A non-raycast image lets the pointer through.
    front->raycastTarget = false;
    Tap(0, ScreenOf(front), ScreenOf(front));
    EXPECT_EQ(log.front(), "Back:down");
}

// The press ties the pointer to Front, which keeps receiving its events wherever it goes. Back
// reaches only about 173 pixels from the centre, so 400 is outside both boxes. A single move
// yields both begin and drag, the release comes before the end of the drag, and no click follows.
TEST_F(EventFixture, CapturedPointerDragsAndReleasingElsewhereDoesNotClick) {
    ui.canvas->UpdateLayout();
    InputSystem& in = InputSystem::Of(ui.scene);
    in.InjectPointer(3, PointerPhase::Down, ScreenOf(front));
    in.InjectPointer(3, PointerPhase::Move, ScreenOf(front) + Vector2{0, 400});  // far outside both boxes
    in.InjectPointer(3, PointerPhase::Up, ScreenOf(front) + Vector2{0, 400});
    ui.scene.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Front:down", "Front:begin", "Front:drag", "Front:up", "Front:end"}));
}

TEST_F(EventFixture, ButtonEventsRespectInteractable) {
    auto* button = front->object().AddComponent<Button>();
    int clicks = 0, downs = 0, ups = 0;
    button->onClick.Add([&] { ++clicks; });
    button->onPointerDown.Add([&] { ++downs; });
    button->onPointerUp.Add([&] { ++ups; });
    ui.canvas->UpdateLayout();
    Tap(-1, ScreenOf(front), ScreenOf(front));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    button->setInteractable(false);
    // No frame runs after setInteractable, so the tint has to change within the call.
    EXPECT_EQ(front->tint(), button->disabledColor);
    Tap(-1, ScreenOf(front), ScreenOf(front));
    // Still 1 from the first tap: a disabled button passes on neither the press nor the click.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 1);
}

// The presses and releases of two pointers interleave. Each pointer id keeps its own target, so
// lifting finger 1 clicks Front while finger 2 is still down on Back.
TEST_F(EventFixture, TwoFingersAtOnce) {
    ui.canvas->UpdateLayout();
    InputSystem& in = InputSystem::Of(ui.scene);
    Vector2 side = ScreenOf(back) + Vector2{-120, 0};
    in.InjectPointer(1, PointerPhase::Down, ScreenOf(front));
    in.InjectPointer(2, PointerPhase::Down, side);
    in.InjectPointer(1, PointerPhase::Up, ScreenOf(front));
    in.InjectPointer(2, PointerPhase::Up, side);
    ui.scene.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Front:down", "Back:down", "Front:up", "Front:click", "Back:up",
                                             "Back:click"}));
}

// The renderer draws the UI it is handed: the event system fills the frame's UI mesh with
// the screen canvases and, beneath them, the world canvases seen through the camera drawn.
TEST(UiDrawSource, EventSystemFillsTheMeshForTheDrawnCamera) {
    uitest::UiScene ui;
    ui.Box("Panel", nullptr, {0.5f, 0.5f}, {0, 0}, {100, 100});
    Camera* seen = ui.scene.CreateObject("Seen")->AddComponent<Camera>();
    Camera* other = ui.scene.CreateObject("Other")->AddComponent<Camera>();
    SceneObject* label = ui.scene.CreateObject("Label");
    auto* world = label->AddComponent<Canvas>();
    world->renderMode = RenderMode::WorldSpace;
    world->setWorldCamera(seen);
    ui.Box("Tag", &label->transform(), {0.5f, 0.5f}, {0, 0}, {1, 1});

    UiDrawSource* source = RenderWorld::Of(ui.scene).uiSource();
    ASSERT_EQ(source, &EventSystem::Of(ui.scene));
    struct Case {
        const char* what;
        const Camera* camera;
        // One entry for each expected batch in drawing order, true for a world canvas. In {true,
        // false} the world canvas is drawn first, so the screen canvas covers it.
        std::vector<bool> batchesWorld;
    };
    const Case cases[] = {
        {"no camera", nullptr, {false}},
        {"the label's camera", seen, {true, false}},
        {"another camera", other, {false}},
    };
    UiMesh mesh;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One mesh serves all cases, so it is emptied before each fill.
        mesh.Clear();
        source->FillUiMesh(ui.scene, mesh, c.camera);
        std::vector<bool> worlds;
        for (const UiBatch& b : mesh.batches) {
            worlds.push_back(b.world);
            // Each canvas holds a single box, hence one quad. World batches carry the camera they
            // were filled for, screen batches none.
            EXPECT_EQ(b.quadCount, 1u);
            EXPECT_EQ(b.camera, b.world ? c.camera : nullptr);
        }
        EXPECT_EQ(worlds, c.batchesWorld);
    }

    // With the screen canvas off, the world canvas still has to be drawn by itself.
    ui.canvas->setEnabled(false);
    mesh.Clear();
    source->FillUiMesh(ui.scene, mesh, seen);
    // An assertion that stops the test, since the next line indexes the first batch.
    ASSERT_EQ(mesh.batches.size(), 1u);
    EXPECT_TRUE(mesh.batches[0].world);
}

}  // namespace
