/*
 * Checks when the sound manager really starts a sound and which player carries it. Requests are
 * judged by the change in the audio system's play count, and players are looked up by effect name.
 * An effect player is created once per key, reused, moved under the parent of a positional
 * request, and returned to the manager when that parent goes. Music has a separate player that
 * does not exist until a track is started with music switched on.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/ObjectPool.h"
#include "game/sdk/SoundManager.h"
#include "support/LogCapture.h"
#include "tests/game/sdk/SdkWorld.h"

using game::SoundManager;

namespace {

// The gap is the time in seconds between two equal requests, and plays is how many of the two
// should be heard.
struct GapCase {
    const char* name;
    float gap;
    int plays;
};
void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }

class SdkSoundGap : public ::testing::TestWithParam<GapCase> {};

// With a delta of 0.03 s, gaps of 0 and 0.02 s let one request through, and a gap of 0.05 s lets
// both through.
TEST_P(SdkSoundGap, SameKeyPlaysAtMostOncePerDelta) {
    sdktest::SdkWorld w;
    SoundManager& sound = *w.Boot().soundManager();
    engine::AudioSystem& audio = engine::AudioSystem::Of(*w.scene);
    // Working with differences from this count keeps sounds started earlier out of the result.
    long before = audio.playCount();
    sound.PlayEffect("Popw", 1, "", 0.03f);
    // A gap of 0 runs no frame at all, which puts both requests at the same moment.
    if (GetParam().gap > 0) w.scene->RunFrames(1, GetParam().gap);
    sound.PlayEffect("Popw", 1, "", 0.03f);
    EXPECT_EQ(audio.playCount() - before, GetParam().plays);
    // Both requests share one player, whether or not the second was heard.
    EXPECT_EQ(sound.effectPlayerCount(), 1u);
    // Another caller key is another pool entry with its own gate.
    sound.PlayEffect("Popw", 1, "other", 0.03f);
    EXPECT_EQ(audio.playCount() - before, GetParam().plays + 1);
}

INSTANTIATE_TEST_SUITE_P(SdkGaps, SdkSoundGap,
                         ::testing::Values(GapCase{"SameFrame", 0, 1}, GapCase{"After20ms", 0.02f, 1},
                                           GapCase{"After50ms", 0.05f, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SdkSound, PositionalEffectMovesToNewestParentOutlivesTheOldOneAndComesBackAfterTheLast) {
    sdktest::SdkWorld w;
    SoundManager& sound = *w.Boot().soundManager();
    engine::SceneObject* bomb1 = w.scene->CreateObject("Bomb1");
    engine::SceneObject* bomb2 = w.scene->CreateObject("Bomb2");
    bomb2->transform().setPosition({5, 0, 0});
    sound.PlayEffect("BombOn", 1, 1, &bomb1->transform(), 12, false, "", 0.03f);
    // The 0.05 s frame outlasts the 0.03 s gate; without it the second request would be dropped
    // and the player would stay under the first bomb.
    w.scene->RunFrames(1, 0.05f);
    sound.PlayEffect("BombOn", 1, 1, &bomb2->transform(), 12, false, "", 0.03f);

    engine::Ref<game::SoundElement> player = sound.effectPlayer("BombOn");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->object().name(), "AudioSourceEffects-BombOn");
    EXPECT_EQ(player->transform().parent(), &bomb2->transform());
    EXPECT_FLOAT_EQ(player->transform().position().x, 5);
    // A blend of 1 is fully positional, with linear falloff out to the requested distance of 12.
    EXPECT_FLOAT_EQ(player->audioSource->spatialBlend(), 1);
    EXPECT_EQ(player->audioSource->rolloffMode(), engine::AudioRolloff::Linear);
    EXPECT_FLOAT_EQ(player->audioSource->maxDistance(), 12);

    // The player has already moved to the second bomb, so destroying the first must neither stop
    // the sound nor end the player's identity.
    w.scene->Destroy(bomb1);
    w.scene->RunFrames(2);
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->audioSource->isPlaying());

    // Its last parent going takes the sound along: the player comes back to the manager,
    // silent and reset, under a new identity, and the next request plays on it at once.
    game::SoundElement* raw = player.get();
    w.scene->Destroy(bomb2);
    w.scene->RunFrames(1);
    EXPECT_FALSE(player);
    ASSERT_EQ(sound.effectPlayer("BombOn"), raw);
    EXPECT_EQ(raw->transform().parent(), &sound.transform());
    EXPECT_FALSE(raw->audioSource->isPlaying());
    EXPECT_FLOAT_EQ(raw->audioSource->spatialBlend(), 0);
    // An unchanged instantiate count after the next request proves that the returned player was
    // reused and no new copy was made.
    const std::uint64_t copies = w.scene->instantiateCount();
    sound.PlayEffect("BombOn", 1, "", 0.03f);
    EXPECT_TRUE(raw->audioSource->isPlaying());
    EXPECT_EQ(w.scene->instantiateCount(), copies);
}

// A carrier that is itself reused (a sunk plank) sheds its riders on its way to its pool.
TEST(SdkSound, APlayerOnAPooledCarrierComesBackSilentAndKeyedWhenTheCarrierGoes) {
    sdktest::SdkWorld w;
    SoundManager& sound = *w.Boot().soundManager();
    // The template lives in a scene of its own, so the world's scene holds just the spawned
    // carrier. Spawning through the pool is what turns the later Destroy() into a return to that
    // pool.
    engine::Scene assets(true);
    engine::SceneObject* carrierTemplate = assets.CreateObject("Plank");
    engine::SceneObject* carrier = w.scene->pool().Spawn(*carrierTemplate, {5, 0, 0}, engine::Quaternion::identity());
    sound.PlayEffect("BombOn", 1, 1, &carrier->transform(), 12, false, "", 0.03f);
    game::SoundElement* player = sound.effectPlayer("BombOn");
    ASSERT_NE(player, nullptr);
    // The reference follows the player's identity and the raw pointer its address. Comparing both
    // afterwards shows the same object in use again while handles from its ride no longer resolve.
    engine::Ref<game::SoundElement> held(player);
    ASSERT_TRUE(player->audioSource->isPlaying());

    w.scene->Destroy(carrier);  // sunk: back to its pool, and the rider with it
    w.scene->RunFrames(1);
    EXPECT_FALSE(held);  // a handle from its ride reads as gone, as for a freed player
    EXPECT_EQ(sound.effectPlayer("BombOn"), player);
    EXPECT_EQ(player->transform().parent(), &sound.transform());
    EXPECT_FALSE(player->audioSource->isPlaying());
    EXPECT_FLOAT_EQ(player->audioSource->spatialBlend(), 0);
    EXPECT_EQ(player->object().name(), "AudioSourceEffects-BombOn");
    const std::uint64_t copies = w.scene->instantiateCount();
    sound.PlayEffect("BombOn", 1, "", 0.03f);  // plays at once, as a new player would
    EXPECT_TRUE(player->audioSource->isPlaying());
    EXPECT_EQ(w.scene->instantiateCount(), copies);
}

TEST(SdkSound, EffectsSwitchedOffPlayNothing) {
    sdktest::SdkWorld w;
    game::BVManager& root = w.Boot();
    w.store().SetSoundEffect(false);
    long before = engine::AudioSystem::Of(*w.scene).playCount();
    root.soundManager()->PlayEffect("Popw", 1, "", 0.03f);
    EXPECT_EQ(engine::AudioSystem::Of(*w.scene).playCount(), before);
    // The switch is checked before a player is made, so a muted request leaves the pool empty.
    EXPECT_EQ(root.soundManager()->effectPlayerCount(), 0u);
}

TEST(SdkSound, MusicOffDoesNothingAndSwitchingOnStartsNoNeverStartedTrack) {
    sdktest::SdkWorld w;
    game::BVManager& root = w.Boot();
    SoundManager& sound = *root.soundManager();
    // Switched off before the first request, so no player is created and the request is not
    // remembered: turning music on later has no track to resume.
    w.store().SetSoundMusic(false);
    sound.PlayMusic("Theme", 0.5f);
    EXPECT_EQ(sound.musicPlayer(), nullptr);

    w.store().SetSoundMusic(true);
    sound.CheckStartStopMusic();
    sound.UnPauseMusic();
    EXPECT_EQ(sound.musicPlayer(), nullptr);
    EXPECT_EQ(engine::AudioSystem::Of(*w.scene).activeVoiceCount(), 0);

    sound.PlayMusic("Theme", 0.5f);
    ASSERT_NE(sound.musicPlayer(), nullptr);
    EXPECT_TRUE(sound.musicPlayer()->isPlaying());
    EXPECT_TRUE(sound.musicPlayer()->loop());
    EXPECT_EQ(sound.musicPlayer()->object().name(), "AudioSourceMusics");

    // Off then on again: the started track pauses and resumes.
    w.store().SetSoundMusic(false);
    // Applies the stored switch to the running track, which pauses it here and resumes it once the
    // switch is back on.
    sound.CheckStartStopMusic();
    EXPECT_FALSE(sound.musicPlayer()->isPlaying());
    // Unpausing respects the switch: while music is off, the paused track must stay paused.
    sound.UnPauseMusic();
    EXPECT_FALSE(sound.musicPlayer()->isPlaying());
    w.store().SetSoundMusic(true);
    sound.CheckStartStopMusic();
    EXPECT_TRUE(sound.musicPlayer()->isPlaying());
}

// Pairs the kind of request with the exact log line expected when its clip does not exist.
struct MissingCase {
    bool music;
    const char* message;
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << (c.music ? "music" : "effect"); }

class SdkSoundMissing : public ::testing::TestWithParam<MissingCase> {};

TEST_P(SdkSoundMissing, MissingClipLogsOneLineAndPlaysNothing) {
    sdktest::SdkWorld w;
    SoundManager& sound = *w.Boot().soundManager();
    long before = engine::AudioSystem::Of(*w.scene).playCount();
    // Starts after Boot(), so messages logged while booting do not count towards the single
    // expected line.
    enginetest::LogCapture log;
    if (GetParam().music)
        sound.PlayMusic("X", 1);
    else
        sound.PlayEffect("X", 1, "", 0.03f);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text, GetParam().message);
    EXPECT_EQ(log.lines[0].level, engine::LogLevel::Error);
    EXPECT_EQ(engine::AudioSystem::Of(*w.scene).playCount(), before);
    // A failed lookup must not leave an empty player behind in the effect pool.
    EXPECT_EQ(sound.effectPlayerCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(SdkClips, SdkSoundMissing,
                         ::testing::Values(MissingCase{false, "[SOUNDMANAGER] EFFECT NOT FOUND X"},
                                           MissingCase{true, "[SOUNDMANAGER] MUSIC NOT FOUND X"}),
                         [](const auto& info) { return std::string(info.param.music ? "Music" : "Effect"); });

}  // namespace
