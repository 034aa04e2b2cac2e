/*
 * Measures the cost of many sound requests followed by one scene frame. Requests go to AudioSource
 * components, scene.Frame then advances the scene, and the AudioSystem is asked at the end how
 * many voices are active.
 */
#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"

#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"



using namespace engine;

namespace {

// A pool of players like the game's sound service: 100 requests per frame spread over
// 24 players (positional and flat, one-shots and restarts), then the frame's audio update.
void BM_AudioRequestsPerFrame(benchmark::State& state) {
    Scene scene;
    AudioSystem& audio = AudioSystem::Of(scene);
    scene.CreateObject("Camera")->AddComponent<AudioListener>();
    // Eight clips of rising length, from 2205 to 17640 samples, so voices do not all end together.
    std::vector<AudioClipPtr> clips;
    for (int i = 0; i < 8; ++i)
        clips.push_back(AudioClip::FromSamples("C" + std::to_string(i), 22050, 1,
                                               std::vector<std::int16_t>(2205 * (i + 1), 100)));
    std::vector<AudioSource*> players;
    for (int i = 0; i < 24; ++i) {
        auto* s = scene.CreateObject("Player")->AddComponent<AudioSource>();
        s->setClip(clips[static_cast<std::size_t>(i) % clips.size()]);
        // Odd players are positional, which splits the 24 evenly between the two kinds.
        if (i % 2) {
            s->setSpatialBlend(1);
            s->setMaxDistance(20);
            s->transform().setPosition({static_cast<float>(i), 0, 3});
        }
        players.push_back(s);
    }
    // Runs on across frames: 100 requests leave a remainder of 4 over 24 players, so each frame
    // starts four players further on. As 24 is a multiple of 8, a player's one-shots use the same
    // clip it was given above.
    int n = 0;
    auto frame = [&] {
        for (int r = 0; r < 100; ++r, ++n) {
            AudioSource* s = players[static_cast<std::size_t>(n) % players.size()];
            s->setVolume(0.5f + 0.01f * static_cast<float>(r % 50));
            s->setPitch(0.8f + 0.004f * static_cast<float>(r % 100));
            // Ten requests a frame restart the player; the other 90 are one-shots.
            if (r % 10 == 0)
                s->Play();
            else
                s->PlayOneShot(clips[static_cast<std::size_t>(n) % clips.size()], 0.7f);
        }
        scene.Frame(1.0f / 60.0f);
    };
    // Untimed frames fill the pool with playing sounds before allocations are counted.
    for (int i = 0; i < 10; ++i) frame();
    long before = static_cast<long>(support::AllocationCount());
    for (auto _ : state) frame();
    state.counters["allocs_per_frame"] =
        static_cast<double>(static_cast<long>(support::AllocationCount()) - before) / static_cast<double>(state.iterations());
    // The flag multiplies 100 by the iteration count, and the inversion gives time per request,
    // with each request carrying its share of the frame update.
    state.counters["ns_per_request"] =
        benchmark::Counter(100, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["voices"] = audio.activeVoiceCount();
}
BENCHMARK(BM_AudioRequestsPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
