#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/SunOverride.h"

using namespace engine;

// The override holds while its object is active and gives the sun back when it goes,
// however often the view is switched; without a renderer it does nothing.
TEST(SunOverride, TurnsTheSunWhileActiveAndGivesItBack) {
    Scene scene;
    Renderer& r = scene.AddSystem<NullRenderer>();
    const Vector3 sun = r.settings().lightDirection;
    SceneObject* view = scene.CreateObject("View");
    auto* o = view->AddComponent<SunOverride>();
    o->lightDirection = {0, -2, -2};
    view->SetActive(false);
    EXPECT_EQ(r.settings().lightDirection, sun);
    for (int i = 0; i < 2; ++i) {
        view->SetActive(true);
        EXPECT_LT(Vector3::Distance(r.settings().lightDirection, Vector3{0, -1, -1}.normalized()), 1e-5f);
        view->SetActive(false);
        EXPECT_EQ(r.settings().lightDirection, sun);
    }

    Scene bare;
    SceneObject* lone = bare.CreateObject("View");
    lone->AddComponent<SunOverride>();
    lone->SetActive(false);  // no renderer: nothing to turn or restore
}
