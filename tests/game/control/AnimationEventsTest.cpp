/*
 * Fires Footstep animation events above a tagged box and checks which sounds the trace records.
 * SetUp places the feet 0.05 m over the box, whose top is at y = 0. StepsOn then retags the box,
 * fires the events and returns the sounds as name@volume strings, which the tests match by tag,
 * height and variant.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/physics/BoxCollider.h"
#include "game/control/AnimationEvents.h"
#include "support/GameFixture.h"
#include "support/TraceCapture.h"

using namespace game;

namespace {

class Footsteps : public gametest::GameFixture {
protected:
    AnimationEvents* feet = nullptr;
    engine::SceneObject* ground = nullptr;
    void SetUp() override {
        Build();
        ground = scene->CreateObject("Ground");
        ground->transform().setPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->setSize({10, 1, 10});
        feet = scene->CreateObject("Feet")->AddComponent<AnimationEvents>();
        feet->transform().setPosition({0, 0.05f, 0});
        scene->Frame(1.0f / 60);
    }
    std::vector<std::string> StepsOn(const std::string& tag, int steps) {
        ground->setTag(tag);
        // Opened anew in each call, so the result holds only the sounds of these steps.
        enginetest::TraceCapture trace;
        for (int i = 0; i < steps; ++i) {
            feet->OnAnimationEvent("Footstep");
            scene->RunSeconds(0.05f);  // past the 0.03 s repeat guard
        }
        std::vector<std::string> names;
        for (auto& s : trace.Lines("sound")) {
            // to_string writes six decimals, 0.05 becoming 0.050000; the test formats its expected
            // volume the same way so the texts match.
            names.push_back(s["name"].get<std::string>() + "@" + std::to_string(s["volume"].get<float>()));
        }
        return names;
    }
};

TEST_F(Footsteps, GroundTagChoosesTheSoundAndVolume) {
    struct Case {
        const char* tag;
        const char* prefix;
        float volume;
    } cases[] = {{"Plank", "Footstep_Wood", 1}, {"Wood", "Footstep_Wood", 1}, {"Grass", "Footstep_Grass", 0.05f},
                 {"Snow", "Footstep_Snow", 0.025f}, {"Sand", "Footstep_Sand", 0.05f}};
    for (auto& c : cases) {
        auto names = StepsOn(c.tag, 1);
        ASSERT_EQ(names.size(), 1u) << c.tag;
        // rfind from position 0 is a starts-with test, which leaves the variant number at the end
        // free.
        EXPECT_EQ(names[0].rfind(c.prefix, 0), 0u) << names[0];
        EXPECT_NE(names[0].find("@" + std::to_string(c.volume)), std::string::npos) << names[0];
    }
    EXPECT_TRUE(StepsOn("grass", 3).empty());  // case matters
    EXPECT_TRUE(StepsOn("Untagged", 3).empty());
}

TEST_F(Footsteps, InTheAirNothingPlaysAndAllFourVariantsTurnUp) {
    feet->transform().setPosition({0, 0.2f, 0});
    EXPECT_TRUE(StepsOn("Grass", 3).empty());
    feet->transform().setPosition({0, 0.05f, 0});
    std::set<std::string> variants;
    // Strips the volume to leave the name. With four variants drawn evenly, 60 steps would miss
    // one about once in eight million runs.
    for (auto& n : StepsOn("Grass", 60)) variants.insert(n.substr(0, n.find('@')));
    EXPECT_EQ(variants, (std::set<std::string>{"Footstep_Grass1", "Footstep_Grass2", "Footstep_Grass3",
                                               "Footstep_Grass4"}));
}

}  // namespace
