// Template loading: the largest shipped map built from its JSON text and from its cached
// entry (the second and later start-ups of a level), with the layer table loaded as a run has it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/content/Resources.h"

namespace {

constexpr const char* kLargestMap = "Maps/Map4";

void LoadLargestMap(benchmark::State& state, bool cached) {
    namespace fs = std::filesystem;
    const fs::path cache =
        cached ? fs::temp_directory_path() / ("lumber-bench-template-cache-" + std::to_string(getpid())) : fs::path();
    if (cached) {
        engine::Resources warm(LUMBER_CONTENT_DIR);  // writes the entries
        warm.LoadLayers();
        warm.setCacheDir(cache);
        if (!warm.LoadTemplate(kLargestMap)) state.SkipWithError("the map does not load");
    }
    for (auto _ : state) {
        engine::Resources r(LUMBER_CONTENT_DIR);
        r.LoadLayers();
        r.setCacheDir(cache);
        benchmark::DoNotOptimize(r.LoadTemplate(kLargestMap));
    }
    std::error_code ec;
    if (cached) fs::remove_all(cache, ec);
}

void BM_LoadLargestMapFromText(benchmark::State& state) { LoadLargestMap(state, false); }
BENCHMARK(BM_LoadLargestMapFromText)->Unit(benchmark::kMillisecond);

void BM_LoadLargestMapFromCache(benchmark::State& state) { LoadLargestMap(state, true); }
BENCHMARK(BM_LoadLargestMapFromCache)->Unit(benchmark::kMillisecond);

}  // namespace
