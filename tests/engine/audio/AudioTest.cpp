/*
 * Covers sound from bytes to voices: parsing WAV data, loading clips from a content folder, and
 * playing them through a scene's AudioSystem. Wav builds encoded bytes for the parser and library
 * tests, while Tone makes a ready clip for the playback tests, so no shipped sounds are needed.
 * Playback runs on the null device, where sounds advance as the scene is stepped: a test sets up a
 * source, runs frames or seconds, then inspects the source or the voices.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavReader.h"
#include "engine/content/Resources.h"
#include "engine/platform/Platform.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Builds a 44-byte header followed by the samples, each field low byte first as RIFF stores it.
// Nothing is checked, so a caller can ask for layouts the parser must refuse, such as 3 channels.
std::string Wav(int rate, int channels, int bits, int frames, int format = 1) {
    auto u32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [](std::string& s, std::uint16_t v) {
        s.push_back(static_cast<char>(v & 0xff));
        s.push_back(static_cast<char>(v >> 8));
    };
    std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * channels * bits / 8);
    std::string s = "RIFF";
    // The RIFF size leaves out the first 8 bytes of the file: 4 for WAVE, 24 for the fmt chunk and
    // 8 for the data chunk's header make 36, then come the samples.
    u32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    u32(s, 16);
    u16(s, static_cast<std::uint16_t>(format));
    u16(s, static_cast<std::uint16_t>(channels));
    u32(s, static_cast<std::uint32_t>(rate));
    u32(s, static_cast<std::uint32_t>(rate * channels * bits / 8));
    u16(s, static_cast<std::uint16_t>(channels * bits / 8));
    u16(s, static_cast<std::uint16_t>(bits));
    s += "data";
    u32(s, dataBytes);
    // Both widths decode to the same value. A 16-bit sample is the bytes 00 40, read as 0x4000;
    // the 8-bit sample 0xC0 is unsigned around 0x80, so it becomes 0x40, shifted up to 0x4000.
    for (std::uint32_t i = 0; i < dataBytes; ++i) s.push_back(static_cast<char>(bits == 8 ? 0xC0 : (i % 2 ? 0x40 : 0)));
    return s;
}

AudioClipPtr Tone(float seconds) {
    return AudioClip::FromSamples("Tone", 22050, 1, std::vector<std::int16_t>(static_cast<std::size_t>(22050 * seconds), 1000));
}

TEST(AudioWav, DecodesPcmAndNamesWhatItCannotRead) {
    struct Case {
        std::string bytes;
        bool ok;
        const char* errorPart;
        int channels;
        std::int16_t firstSample;
    };
    // The 44 header bytes and one data byte remain, while the header still announces 200.
    std::string truncated = Wav(22050, 1, 16, 100).substr(0, 45);
    const Case cases[] = {
        {Wav(22050, 1, 16, 100), true, "", 1, 0x4000},
        {Wav(11025, 2, 8, 50), true, "", 2, static_cast<std::int16_t>(0x40 << 8)},
        {Wav(22050, 1, 32, 10, 3), false, "floating-point", 0, 0},
        {Wav(22050, 3, 16, 10), false, "channels", 0, 0},
        {Wav(22050, 1, 24, 10), false, "24-bit", 0, 0},
        {truncated, false, "truncated", 0, 0},
        {"RIFF....AVI junk", false, "not a RIFF/WAVE", 0, 0},
    };
    for (const Case& c : cases) {
        WavData d;
        std::string err;
        bool ok = ParseWav(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), d, err);
        EXPECT_EQ(ok, c.ok) << err;
        if (ok) {
            EXPECT_EQ(d.channels, c.channels);
            EXPECT_EQ(d.samples.front(), c.firstSample);
        } else {
            EXPECT_NE(err.find(c.errorPart), std::string::npos) << err;
        }
    }
}

// A check without decoding reads the file's head only, and judges every file exactly as
// reading it whole does: long sample data, chunks that push the samples past the head,
// damage and truncation alike.
TEST(AudioWav, CheckingFromTheHeadAgreesWithTheWholeFile) {
    enginetest::TempDir dir;
    std::string long16 = Wav(22050, 2, 16, 40000);
    std::string listFirst = long16;
    std::string list = "LIST" + std::string("\x10\x27\0\0", 4) + std::string(10000, 'x');  // 10000-byte chunk
    // Offset 12 is just after WAVE, so the added chunk comes before fmt, and both fmt and data
    // move 10008 bytes further in.
    listFirst.insert(12, list);
    // Leaves 158999 of the 160000 sample bytes, which is not a whole number of 4-byte frames.
    std::string cut = long16.substr(0, long16.size() - 1001);
    std::string bad = Wav(22050, 1, 24, 3000);
    const std::string files[] = {long16, listFirst, cut, bad, Wav(22050, 1, 16, 100).substr(0, 45), "RIFF"};
    for (std::size_t i = 0; i < std::size(files); ++i) {
        SCOPED_TRACE(i);
        const std::string& bytes = files[i];
        dir.Write("w.wav", bytes);
        WavData whole, head;
        std::string wholeErr, headErr;
        bool wholeOk = ParseWav(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), whole, wholeErr, false);
        EXPECT_EQ(ReadWavFile(dir.path() / "w.wav", head, headErr, false), wholeOk);
        EXPECT_EQ(headErr, wholeErr);
        EXPECT_EQ(head.frames, whole.frames);
        EXPECT_EQ(head.channels, whole.channels);
        EXPECT_TRUE(head.samples.empty());
    }
    WavData d;
    std::string err;
    ASSERT_TRUE(ReadWavFile(dir.path() / "none.wav", d, err, false) == false);
    EXPECT_NE(err.find("cannot be opened"), std::string::npos);
}

TEST(AudioClips, BrokenFileIsReportedOnceAndReadsAsMissing) {
    // Headless runs skip decoding the samples but check the files all the same.
    for (bool decode : {true, false}) {
        SCOPED_TRACE(decode ? "decoded" : "undecoded");
        enginetest::TempDir dir;
        dir.Write("Sounds/Effects/Good.wav", Wav(22050, 1, 16, 11025));
        dir.Write("Sounds/Effects/Bad.wav", "RIFF\x10\0\0\0WAVEjunkjunk");
        Resources resources(dir.path());
        enginetest::LogCapture log;
        AudioClipLibrary& lib = AudioClipLibrary::Of(resources);
        lib.setDecodeSamples(decode);
        EXPECT_EQ(lib.Load("Sounds/Effects/Bad"), nullptr);
        EXPECT_EQ(lib.Load("Sounds/Effects/Bad"), nullptr);
        std::vector<AudioClipPtr> all = lib.LoadFolder("Sounds/Effects");
        int reports = 0;
        // Three calls meet Bad.wav, two by path and one through the folder, yet only one report
        // may name it.
        for (auto& l : log.lines) reports += l.text.find("Bad.wav") != std::string::npos;
        EXPECT_EQ(reports, 1);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0]->name(), "Good");
        EXPECT_NEAR(all[0]->length(), 0.5f, 1e-4f);
        EXPECT_EQ(all[0]->frameCount(), 11025u);
        EXPECT_EQ(all[0]->samples().size(), decode ? 11025u : 0u);
        EXPECT_EQ(lib.Load("Sounds/Effects/Good"), all[0]);  // decoded once, shared
        EXPECT_EQ(lib.Load("Sounds/Effects/Nothing"), nullptr);
    }
}

// Gives each test a fresh scene with one source in it. The scene must stay declared first, since
// source is initialised from it.
struct AudioFixture : ::testing::Test {
    Scene scene;
    AudioSource* source = scene.CreateObject("Speaker")->AddComponent<AudioSource>();
};

using AudioPlayback = AudioFixture;

TEST_F(AudioPlayback, BareAndHeadlessScenesUseTheNullDevice) {
    EXPECT_TRUE(AudioSystem::Of(scene).usingNullDevice());
    Scene headless;
    Platform platform;
    platform.headless = true;
    headless.setPlatform(&platform);
    EXPECT_TRUE(AudioSystem::Of(headless).usingNullDevice());
}

TEST_F(AudioPlayback, NullDeviceEndsAfterTheClipLengthOverPitch) {
    for (float pitch : {1.0f, 2.0f, 0.5f}) {
        Scene s;
        auto* src = s.CreateObject("S")->AddComponent<AudioSource>();
        src->setClip(Tone(0.5f));
        src->setPitch(pitch);
        src->Play();
        // For 0.5 s of sound, pitch 2 ends after 0.25 s and pitch 0.5 after 1 s. The two checks
        // fall 0.05 s before and 0.02 s after that point, which leaves room for the 0.01 s steps.
        float expected = 0.5f / pitch;
        s.RunSeconds(expected - 0.05f, 0.01f);
        EXPECT_TRUE(src->isPlaying()) << pitch;
        s.RunSeconds(0.07f, 0.01f);
        EXPECT_FALSE(src->isPlaying()) << pitch;
    }
}

TEST_F(AudioPlayback, PauseHoldsTheClockAndTimeScaleDoesNot) {
    source->setClip(Tone(1.0f));
    source->Play();
    scene.time().setTimeScale(0);  // sounds run on real time
    scene.RunSeconds(0.4f, 0.01f);
    // About 40 steps were run. The tolerance accepts 0.379 to 0.401 s, so it does not matter
    // whether the step in which the sound starts is counted.
    EXPECT_NEAR(source->time(), 0.39f, 0.011f);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    scene.RunSeconds(2.0f, 0.01f);
    EXPECT_NEAR(source->time(), 0.39f, 0.011f);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    // Played time reaches about 0.95 s of the 1 s clip here and passes the end in the next 0.1 s.
    // Had the 2 s pause counted, the sound would be over already.
    scene.RunSeconds(0.55f, 0.01f);
    EXPECT_TRUE(source->isPlaying());
    scene.RunSeconds(0.1f, 0.01f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioPlayback, OneShotsMixOverTheMainClipAndStopEndsAll) {
    AudioSystem& audio = AudioSystem::Of(scene);
    source->setClip(Tone(0.2f));
    source->setLoop(true);
    source->Play();
    source->PlayOneShot(Tone(0.1f), 0.5f);
    source->PlayOneShot(Tone(0.1f), 0.5f);
    scene.RunFrames(1);
    EXPECT_EQ(audio.activeVoiceCount(), 3);
    scene.RunSeconds(0.5f, 0.01f);
    EXPECT_EQ(audio.activeVoiceCount(), 1);  // the loop goes on, the one-shots are over
    EXPECT_TRUE(source->isPlaying());
    source->PlayOneShot(Tone(1.0f));
    source->Stop();
    EXPECT_EQ(audio.activeVoiceCount(), 0);
    source->Play();
    source->object().SetActive(false);
    EXPECT_EQ(audio.activeVoiceCount(), 0);
    // Counts starts, not live voices: two Play and three PlayOneShot calls, whether their sounds
    // ran out, were stopped or were cut by deactivation.
    EXPECT_EQ(audio.playCount(), 5);
}

// The expected gain is the volume times a mix of 1 and a distance factor, weighted by the blend.
// At distance 5 the factor is (9 - 5) / (9 - 1) = 0.5, so blend 1 gives 0.8 * 0.5 = 0.4 and blend
// 0.5 gives 0.8 * 0.75 = 0.6. Closer than the minimum the factor stays 1; from the maximum on it
// is 0.
TEST_F(AudioPlayback, PositionalGainFallsLinearlyBetweenMinAndMaxDistance) {
    struct Case {
        float distance;
        float blend;
        float gain;
    };
    auto* listener = scene.CreateObject("Camera")->AddComponent<AudioListener>();
    listener->transform().setPosition({0, 0, -5});
    source->setMinDistance(1);
    source->setMaxDistance(9);
    source->setVolume(0.8f);
    source->setClip(Tone(10.0f));
    for (Case c : {Case{0.5f, 1, 0.8f}, Case{5, 1, 0.4f}, Case{9, 1, 0}, Case{20, 1, 0}, Case{5, 0, 0.8f},
                   Case{5, 0.5f, 0.6f}}) {
        source->setSpatialBlend(c.blend);
        source->transform().setPosition({0, 0, -5 + c.distance});
        source->Play();
        scene.RunFrames(1);
        auto voices = AudioSystem::Of(scene).voices();
        // The 10 s clip from the previous round has not run out, so a single voice also shows that
        // Play replaces the source's main sound instead of adding to it.
        ASSERT_EQ(voices.size(), 1u);
        EXPECT_NEAR(voices[0].gain, c.gain, 1e-4f) << c.distance << " " << c.blend;
    }
}

TEST_F(AudioPlayback, DestroyingTheSourceEndsItsSounds) {
    source->setClip(Tone(5.0f));
    source->Play();
    source->PlayOneShot(Tone(5.0f));
    scene.Destroy(&source->object());
    scene.RunFrames(1);
    EXPECT_EQ(AudioSystem::Of(scene).activeVoiceCount(), 0);
}

}  // namespace
