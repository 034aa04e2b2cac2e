#pragma once
// A bare scene with the SDK root booted from the real template, over a temp copy of the
// SDK content plus a few generated clips.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/sdk/BVBootstrapper.h"
#include "game/sdk/BVDataManager.h"
#include "game/sdk/BVManager.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace sdktest {

/// A 16-bit mono WAV of `seconds` of a square wave.
inline std::string MakeWav(float seconds, int rate = 8000) {
    const std::uint32_t frames = static_cast<std::uint32_t>(seconds * static_cast<float>(rate));
    std::string out;
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff)); };
    auto u16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff)); };
    out += "RIFF";
    u32(36 + frames * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>((i / 20) % 2 ? 3000 : -3000));
    return out;
}

struct SdkWorld : gametest::TestWorld {
    enginetest::TempDir content;
    enginetest::TempDir data;
    game::BVManager* root = nullptr;

    SdkWorld() {
        namespace fs = std::filesystem;
        const fs::path real = LUMBER_CONTENT_DIR;
        fs::copy_file(real / "BVManager.json", content.path() / "BVManager.json");
        fs::copy(real / "SDK", content.path() / "SDK", fs::copy_options::recursive);
        fs::copy(real / "UI", content.path() / "UI", fs::copy_options::recursive);
        for (const char* e : {"Popw", "BombOn", "Win"}) content.Write(std::string("Sounds/Effects/") + e + ".wav", MakeWav(0.5f));
        content.Write("Sounds/Musics/Theme.wav", MakeWav(2.0f));
        OpenWorld(content.path(), false);  // the root comes from its template in Boot
        game::BVManager::SetDataDirectory(data.path());
    }
    ~SdkWorld() {
        scene.reset();
        game::BVManager::SetDataDirectory({});
    }

    /// Creates the root and runs its first frame.
    game::BVManager& Boot() {
        root = game::BVBootstrapper::ExecuteBVManager(*scene);
        scene->RunFrames(1);
        return *root;
    }
    game::BVDataManager& store() { return *root->dataManager(); }

    std::vector<std::string> ReadLines(const std::string& file) const {
        std::vector<std::string> out;
        std::ifstream in(data.path() / file);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
};

}  // namespace sdktest
