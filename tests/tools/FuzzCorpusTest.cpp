/*
 * Replays seed inputs through the fuzz entry points inside an ordinary unit test. Seeds are read
 * from disk into strings, multiplied into damaged copies, and handed to the target found by name
 * in the shared table. A run passes when each call returns 0 and enough inputs were tried.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/storage/Preferences.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tools/reliability/FuzzTargets.h"

#ifndef LUMBER_CONTENT_DIR
#define LUMBER_CONTENT_DIR "content"
#endif

namespace {

namespace fs = std::filesystem;

// Sorting before the cut to `most` makes the choice independent of directory order. A missing
// folder gives an empty list, because errors go to `ec`.
std::vector<std::string> Files(const fs::path& dir, const std::string& extension, std::size_t most) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == extension) found.push_back(it->path());
    std::sort(found.begin(), found.end());
    if (found.size() > most) found.resize(most);
    std::vector<std::string> out;
    for (const auto& f : found) out.push_back(enginetest::ReadFileBytes(f));
    return out;
}

/// Each seed, and cut-short and bit-flipped copies of it: the damage the fuzzers start from.
std::vector<std::string> WithDamage(const std::vector<std::string>& seeds) {
    std::vector<std::string> out;
    for (const auto& s : seeds) {
        out.push_back(s);
        // A 70-byte seed is cut to 35, 10 and 3 bytes; cuts that would not shorten the seed are
        // skipped.
        for (std::size_t cut : {s.size() / 2, s.size() / 7, std::size_t{3}})
            if (cut < s.size()) out.push_back(s.substr(0, cut));
        std::string flipped = s;
        // Changes bytes 11, 108, 205 and so on, so a seed of 11 bytes or fewer is repeated
        // unchanged.
        for (std::size_t i = 11; i < flipped.size(); i += 97) flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);
        out.push_back(flipped);
    }
    return out;
}

// The fuzz targets' entry points, fed their seed corpus (shipped content plus the
// hand-made seeds under tools/reliability/corpus), so the sanitizer build checks them
// on every run without a fuzzer.
TEST(FuzzCorpus, EverySeedAndItsDamagedCopiesPassEachTarget) {
    const fs::path content = LUMBER_CONTENT_DIR;
    const fs::path corpus = content.parent_path() / "tools/reliability/corpus";
    enginetest::TempDir dir;
    {
        // The inner scope destroys the store before its file is read back as a seed.
        engine::Preferences p(dir.path() / "seed.db");
        p.SetInt("LEVEL1", 3);
        p.SetString("PSEUDO1", "Ann");
        p.SetFloat("SOUND1", 0.5f);
    }
    struct Feed {
        const char* target;
        std::vector<std::string> seeds;
    } feeds[] = {
        {"template", Files(content / "Maps", ".json", 2)},
        {"template", Files(content / "Arena", ".json", 6)},
        {"template", Files(corpus / "template", ".json", 20)},
        {"preferences", {enginetest::ReadFileBytes(dir.path() / "seed.db"), std::string()}},
        {"wav", Files(content / "Sounds/Effects", ".wav", 3)},
        {"wav", Files(corpus / "wav", ".wav", 20)},
        {"font", Files(content / "Fonts", ".ttf", 1)},
        {"script", Files(corpus / "script", ".json", 20)},
    };
    enginetest::LogCapture quiet;
    int inputs = 0;
    for (const auto& feed : feeds) {
        // Without this check a moved or empty corpus folder would pass with nothing tested.
        ASSERT_FALSE(feed.seeds.empty()) << feed.target;
        const reliability::FuzzTarget* t = nullptr;
        for (const auto& k : reliability::kFuzzTargets)
            if (std::string(k.name) == feed.target) t = &k;
        ASSERT_NE(t, nullptr);
        for (const auto& input : WithDamage(feed.seeds)) {
            EXPECT_EQ(t->run(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), 0) << feed.target;
            ++inputs;
        }
    }
    // A seed yields at most five inputs, so passing 50 takes at least eleven seeds.
    EXPECT_GT(inputs, 50);
}

}  // namespace
