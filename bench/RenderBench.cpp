// Frame time of a race-sized scene in a real window (Mesa's software renderer under Xvfb).
#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"

#include "engine/core/Scene.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameTimer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"


using namespace engine;

namespace {

// Builds a fixed race-like scene in code and times whole frames of it drawn to a hidden window.
// BM_RenderRaceFrame installs the platform and renderer first, skips if there is no display, and
// only then calls BuildRaceScene, warms up and measures. The scene is put together by small
// helpers that create an object, add its component and return that component for further settings;
// the image and text helpers both build on UiRect. Positions and colours are computed from loop
// indices without random numbers, so repetitions build the same layout.
const Color kTeams[4] = {Color::FromHex(0xE84A4A), Color::FromHex(0x3F7FE0), Color::FromHex(0x4CC15A),
                         Color::FromHex(0xF2C53D)};

// With a null parent the object sits at the scene root, so pos is then a world position. The
// dimensions go into the renderer's size and leave the transform's scale alone, so parts can be
// parented without scaling their children.
MeshRenderer* Part(Scene& s, Transform* parent, MeshKind kind, Vector3 pos, Vector3 size, Color c) {
    SceneObject* o = s.CreateObject("Part", parent);
    o->transform().setLocalPosition(pos);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = kind;
    r->size = size;
    r->setColor(c);
    return r;
}

// Both anchors are set to the same point, so size is the rect's real size rather than a margin
// added to a stretched one, and pos is the offset from that point. Anchor {1, 0} with pos {-170,
// 470}, for instance, lies 170 left of and 470 above the parent's lower right corner.
RectTransform* UiRect(Scene& s, Transform* parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size) {
    SceneObject* o = s.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->setAnchorMin(anchor);
    rt->setAnchorMax(anchor);
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(pos);
    return rt;
}

// A radius of half the side turns the square into a disc, as the joystick (420 and 210) and the
// round buttons (220 and 110) do.
Image* UiImage(Scene& s, Transform* parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size, Color c,
               float radius) {
    RectTransform* rt = UiRect(s, parent, name, anchor, pos, size);
    auto* img = rt->object().AddComponent<Image>();
    img->setColor(c);
    img->cornerRadius = radius;
    return img;
}

Text* UiText(Scene& s, Transform* parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size,
             const char* text, float fontSize) {
    RectTransform* rt = UiRect(s, parent, name, anchor, pos, size);
    auto* t = rt->object().AddComponent<Text>();
    t->setText(text);
    t->fontSize = fontSize;
    return t;
}

/// The benchmark scene: ground, water, 4 racers, 300 planks, 40 crates, an in-game UI.
void BuildRaceScene(Scene& s) {
    SceneObject* camObj = s.CreateObject("Camera");
    camObj->setTag("MainCamera");
    // As high as it is far back, so the 45 degree pitch aims the view at the origin.
    camObj->transform().setPosition({0, 13, -13});
    camObj->transform().setEulerAngles({45, 0, 0});
    Camera* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 50;
    cam->farClipPlane = 200;

    Part(s, nullptr, MeshKind::Plane, {0, 0, 0}, {60, 1, 120}, Color::FromHex(0x9ADB6E));
    // Raised 0.02 above the ground plane, since two planes at the same height would flicker
    // against each other.
    MeshRenderer* water = Part(s, nullptr, MeshKind::Plane, {0, 0.02f, 24}, {60, 1, 10}, Color::FromHex(0x53B8F0, 0.75f));
    water->transparent = true;
    water->castShadows = false;
    for (int i = 0; i < 4; ++i) {
        SceneObject* racer = s.CreateObject("Racer");
        // The racers stand 3 apart at x = -4.5, -1.5, 1.5 and 4.5. Each is made of ten meshes, six
        // of them the planks on its back.
        racer->transform().setPosition({-4.5f + 3 * i, 0, 2});
        Transform* t = &racer->transform();
        Part(s, t, MeshKind::Capsule, {0, 0.9f, 0}, {0.9f, 1.4f, 0.9f}, kTeams[i]);
        Part(s, t, MeshKind::Sphere, {0, 1.9f, 0}, {0.8f, 0.8f, 0.8f}, Color::FromHex(0xF6D3B3));
        Part(s, t, MeshKind::Box, {0, 1.0f, -0.5f}, {0.7f, 0.9f, 0.3f}, Color::FromHex(0x8A5A32));
        for (int k = 0; k < 6; ++k)  // the plank stack on its back
            Part(s, t, MeshKind::Box, {0, 0.7f + 0.12f * k, -0.75f}, {0.5f, 0.1f, 1.0f}, kTeams[i]);
        Part(s, t, MeshKind::Cone, {0, 2.45f, 0}, {0.5f, 0.4f, 0.5f}, kTeams[i]);
    }
    int planks = 0;
    // The 24 planks on the racers' backs (4 times 6) count towards the 300, so 276 are laid on the
    // ground. The grid has room for 300; both loops test the limit, so filling stops after 13 full
    // columns and 16 planks of the next.
    for (int x = 0; x < 15 && planks < 300 - 24; ++x)
        for (int z = 0; z < 20 && planks < 300 - 24; ++z) {
            SceneObject* p = s.CreateObject("Plank");
            p->transform().setPosition({-14 + x * 2.0f, 0.05f, -6 + z * 2.2f});
            // Scatters the yaw over 0 to 179 degrees in a repeatable way: x = 3, z = 10 gives 221,
            // which wraps to 41.
            p->transform().setEulerAngles({0, static_cast<float>((x * 37 + z * 11) % 180), 0});
            auto* r = p->AddComponent<MeshRenderer>();
            r->size = {0.6f, 0.1f, 1.2f};
            // Neighbours along either axis get different team colours.
            r->setColor(kTeams[(x + z) % 4]);
            ++planks;
        }
    for (int i = 0; i < 40; ++i) {
        SceneObject* b = s.CreateObject("Crate");
        // Four rows of ten, x from -18 to 18 and z from 30 to 42. Mesh kind and size stay at the
        // MeshRenderer's defaults.
        b->transform().setPosition({-18 + (i % 10) * 4.0f, 0.5f, 30 + (i / 10) * 4.0f});
        auto* r = b->AddComponent<MeshRenderer>();
        r->setColor(Color::FromHex(i % 2 ? 0xC98B4F : 0xB07A45));
    }
    SceneObject* fx = s.CreateObject("Confetti");
    fx->transform().setPosition({0, 2, 6});
    auto* ps = fx->AddComponent<ParticleSystem>();
    // Looping keeps particles coming through the warm-up and however many frames are measured; at
    // 60 per second that is about one new particle a frame.
    ps->looping = true;
    ps->emissionRate = 60;
    ps->startColor = Color::FromHex(0xFF5E7E);
    ps->startColor2 = Color::FromHex(0x5EC8FF);
    ps->gravityModifier = 0.3f;
    ps->shape = ParticleShape::Cone;
    ps->Play();

    // In-game UI.
    SceneObject* canvasObj = s.CreateObject("Canvas");
    canvasObj->AddComponent<Canvas>();
    canvasObj->AddComponent<CanvasScaler>();
    Transform* c = &canvasObj->transform();
    Image* base = UiImage(s, c, "Joystick", {0.5f, 0.16f}, {0, 0}, {420, 420}, Color(1, 1, 1, 0.35f), 210);
    auto* stick = base->object().AddComponent<Joystick>();
    Image* knob = UiImage(s, &base->transform(), "Handle", {0.5f, 0.5f}, {0, 0}, {170, 170}, Color(1, 1, 1, 0.9f), 85);
    // The Joystick sits on the background image itself and needs both rects: the area, and the
    // knob, which is a child of it.
    stick->setBackground(base->rectTransform());
    stick->setHandle(knob->rectTransform());
    const char* labels[2] = {"Dash", "Jump"};
    for (int i = 0; i < 2; ++i) {
        // The second button is shifted 260 to the left and 120 up from the first: {-170, 470},
        // then {-430, 590}.
        Image* btn = UiImage(s, c, labels[i], {1, 0}, {-170.0f - i * 260.0f, 470.0f + i * 120.0f}, {220, 220},
                             Color::FromHex(0x2B2F45, 0.85f), 110);
        btn->object().AddComponent<Button>();
        Image* fill = UiImage(s, &btn->transform(), "Fill", {0.5f, 0.5f}, {0, 0}, {200, 200},
                              Color::FromHex(0xFFD34A, 0.9f), 100);
        fill->type = ImageType::Filled;
        // The two buttons show different partial fills, 0.35 and 0.75.
        fill->setFillAmount(0.35f + 0.4f * i);
        // The fill lies on top of the button, so it is kept from catching the pointer in the
        // button's place.
        fill->raycastTarget = false;
        UiText(s, &btn->transform(), "Label", {0.5f, 0.5f}, {0, 0}, {220, 80}, labels[i], 54)->outlineWidth = 0.2f;
    }
    Image* top = UiImage(s, c, "TopBar", {0.5f, 1}, {0, -110}, {1100, 150}, Color::FromHex(0x000000, 0.35f), 40);
    UiText(s, &top->transform(), "Level", {0.5f, 0.5f}, {0, 0}, {1000, 140},
           "LEVEL <color=#FFD34A>12</color>  -  planks 37", 64);
    Image* back = UiImage(s, c, "Back", {0, 1}, {110, -300}, {150, 150}, Color::FromHex(0xFFFFFF, 0.9f), 30);
    back->object().AddComponent<Button>();
    UiText(s, &back->transform(), "X", {0.5f, 0.5f}, {0, 0}, {150, 150}, "<", 90)->setColor(Color::FromHex(0x2B2F45));
    RectTransform* sliderArea = UiRect(s, c, "Progress", {0.5f, 1}, {0, -250}, {800, 40});
    sliderArea->object().AddComponent<Image>()->setColor(Color(1, 1, 1, 0.5f));
    Image* fillBar = UiImage(s, &sliderArea->transform(), "Fill", {0, 0}, {0, 0}, {0, 0}, Color::FromHex(0x4CC15A), 0);
    // Anchored from bottom to top of the left edge with no extra size, the bar takes the parent's
    // full height of 40. Its width is left to the Slider, which gets this rect as its fill.
    fillBar->rectTransform()->setAnchorMax({0, 1});
    fillBar->rectTransform()->setPivot({0, 0.5f});
    auto* slider = sliderArea->object().AddComponent<Slider>();
    // Handed over before the value is set, so the Slider already has its bar when the value
    // changes.
    slider->setFillRect(fillBar->rectTransform());
    slider->setValue(0.6f);
}

void BM_RenderRaceFrame(benchmark::State& state) {
    Scene scene;
    Platform platform;
    scene.setPlatform(&platform);
    WindowOptions opt;
    opt.visible = false;
    // With vsync on, the frame time would be held to the display's refresh instead of showing the
    // work done.
    opt.vsync = false;
    Renderer& renderer = InstallRenderer(scene, platform, opt, true);
    // Tested before the scene is built, as there is nothing to measure without a display.
    if (!renderer.hasDisplay()) {
        state.SkipWithError("no display (run under xvfb-run -a)");
        return;
    }
    BuildRaceScene(scene);
    scene.RunFrames(30);  // warm up: glyphs, buffers, pools
    long allocationsBefore = static_cast<long>(support::AllocationCount());
    long frames = 0;
    // Read last before the loop, so neither scene building nor the warm-up frames count as frame
    // cost.
    const double cpuBefore = FrameTimer::ProcessCpuMs();
    for (auto _ : state) {
        scene.Frame(1.0f / 60);
        ++frames;
    }
    state.counters["cpuMsPerFrame"] = frames ? (FrameTimer::ProcessCpuMs() - cpuBefore) / static_cast<double>(frames) : 0;
    // The renderer's statistics are read once after the loop; they are not averaged over the
    // frames as the CPU and allocation counters are.
    state.counters["drawCalls"] = renderer.stats().drawCalls;
    state.counters["instances"] = renderer.stats().meshInstances;
    state.counters["uiQuads"] = renderer.stats().uiQuads;
    state.counters["allocsPerFrame"] =
        frames ? static_cast<double>(static_cast<long>(support::AllocationCount()) - allocationsBefore) / static_cast<double>(frames) : 0;
    // Saved after the counters are worked out, so the cost of the screenshot does not show in
    // them.
    if (const char* shot = std::getenv("LUMBER_BENCH_SCREENSHOT")) renderer.SaveScreenshot(shot);
    // Called while the platform still exists: locals are destroyed in reverse order, so platform
    // goes before scene.
    scene.Shutdown();
}
BENCHMARK(BM_RenderRaceFrame)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
