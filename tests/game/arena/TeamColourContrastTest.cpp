#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "game/arena/Map.h"
#include "game/arena/Team.h"
#include "support/ArenaFixture.h"

using namespace game;

namespace {

// Relative luminance of an sRGB colour, and the contrast ratio of two luminances.
float Luminance(engine::Color c) {
    auto lin = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float Contrast(engine::Color a, engine::Color b) {
    float la = Luminance(a), lb = Luminance(b);
    return (std::fmax(la, lb) + 0.05f) / (std::fmin(la, lb) + 0.05f);
}

class TeamColours : public gametest::ArenaFixture {};

// Team colours are close to some grounds (green on grass, yellow on sand), so every plank
// and pad carries a dark rim that stands out from every shipped ground and every team colour.
TEST_F(TeamColours, PlanksAndPadsWearARimThatReadsOnEveryGround) {
    std::vector<engine::Color> grounds;
    for (int i = 0; resources->Exists("Maps/Map" + std::to_string(i)); ++i) {
        engine::SceneObject* proto = resources->LoadTemplate("Maps/Map" + std::to_string(i));
        ASSERT_NE(proto, nullptr);
        std::vector<engine::MeshRenderer*> meshes;
        proto->GetComponentsInChildren(meshes, true);
        for (engine::MeshRenderer* m : meshes)
            if (m->object().name() == "Ground") grounds.push_back(m->color());
    }
    ASSERT_FALSE(grounds.empty());
    struct Rim {
        const char* templ;
        const char* part;
    };
    for (Rim rim : {Rim{"Arena/Plank", "Visuals/Outline"}, Rim{"Arena/PlankSpawner", "PadRim"}}) {
        SCOPED_TRACE(rim.templ);
        engine::SceneObject* proto = resources->LoadTemplate(rim.templ);
        ASSERT_NE(proto, nullptr);
        engine::Transform* t = proto->transform().Find(rim.part);
        ASSERT_NE(t, nullptr);
        const engine::Color c = t->object().GetComponent<engine::MeshRenderer>()->color();
        for (engine::Color g : grounds) EXPECT_GE(Contrast(c, g), 3.0f);
        for (engine::Color team : kTeamColors) EXPECT_GE(Contrast(c, team), 3.0f);
    }
}

}  // namespace
