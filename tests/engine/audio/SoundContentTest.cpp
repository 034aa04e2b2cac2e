/*
 * Holds the shipped content to a list of sounds: each effect must load, keep its file name, use
 * 22050 Hz and have a plausible length, and the music folder must hold at least three tracks of
 * about 8 to 16 seconds. An effect is covered only if its name is in the list here, so a new one
 * has to be added by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/content/Resources.h"

using namespace engine;

namespace {

TEST(SoundContent, EverySoundTheGameNamesIsShippedAndDecodes) {
    Resources resources(LUMBER_CONTENT_DIR);
    AudioClipLibrary& lib = AudioClipLibrary::Of(resources);
    std::vector<std::string> effects = {"Pop",      "Popw",      "Click",   "Jump",         "Win",       "Lose",
                                        "WooshSoft", "BridgeClear", "PoofSoft", "Water",    "BombOn",    "Boom",
                                        "LootBox",  "ChestOpen", "Talking", "DialogButton", "ButtonBack"};
    // Adds Footstep_Wood1 to Footstep_Sand4, 16 names, which makes 33 in all.
    for (const char* ground : {"Wood", "Grass", "Snow", "Sand"})
        for (int k = 1; k <= 4; ++k) effects.push_back(std::string("Footstep_") + ground + std::to_string(k));
    for (const std::string& name : effects) {
        AudioClipPtr c = lib.Load("Sounds/Effects/" + name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->name(), name);
        EXPECT_EQ(c->sampleRate(), 22050) << name;
        EXPECT_GT(c->length(), 0.03f) << name;
        EXPECT_LT(c->length(), 3.0f) << name;
    }
    std::vector<AudioClipPtr> music = lib.LoadFolder("Sounds/Musics");
    ASSERT_GE(music.size(), 3u);
    for (const AudioClipPtr& m : music) {
        EXPECT_GE(m->length(), 8.0f) << m->name();
        EXPECT_LE(m->length(), 16.01f) << m->name();
    }
    EXPECT_NE(lib.Load("Sounds/Musics/Home"), nullptr);
    // Checked last, so that it covers the files met by the loads above.
    EXPECT_TRUE(lib.broken().empty());
}

}  // namespace
