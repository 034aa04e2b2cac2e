/*
 * Wraps each loader in a function that takes raw bytes and returns 0 whether the input was
 * accepted or refused. Loaders that read from disk get the bytes through files in a per-process
 * scratch folder, the others straight from memory. Where loading succeeds, some targets go on to
 * use the result, so that damage missed by the parser can still show.
 */
#include "tools/reliability/FuzzTargets.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/WavReader.h"
#include "engine/content/Resources.h"
#include "engine/input/InputScript.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Font.h"

namespace reliability {

namespace {

namespace fs = std::filesystem;

/// A private scratch folder for inputs that loaders read from files.
const fs::path& Scratch() {
    // Runs once per process; the process id keeps parallel fuzzers out of each other's files.
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("lumber-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// The same paths are reused for each input, so truncation keeps the tail of a longer earlier input
// out of this one.
void WriteFile(const fs::path& p, const std::uint8_t* data, std::size_t size) {
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                               static_cast<std::streamsize>(size));
}

}  // namespace

int FuzzTemplate(const std::uint8_t* data, std::size_t size) {
    const fs::path root = Scratch() / "content";
    fs::create_directories(root / "Maps");
    WriteFile(root / "Maps/Map0.json", data, size);
    // A nested reference to itself or to a second copy exercises the template cache too.
    WriteFile(root / "Maps/Map1.json", data, size);
    // Declared before the scene so that it is destroyed after it, since the scene is given a
    // pointer to it.
    engine::Resources res(root);
    engine::Scene scene;
    scene.setResources(&res);
    if (engine::SceneObject* proto = res.LoadTemplate("Maps/Map0")) scene.Instantiate(*proto);
    scene.Shutdown();
    return 0;
}

int FuzzPreferences(const std::uint8_t* data, std::size_t size) {
    const fs::path dir = Scratch() / "prefs";
    std::error_code ec;
    // Clears whatever an earlier input left beside the database, so that a result depends on the
    // current bytes alone.
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    WriteFile(dir / "p.db", data, size);
    engine::Preferences p(dir / "p.db");
    // Reads each key as all three types, whatever type the damaged file holds for it.
    for (const char* key : {"LEVEL1", "PSEUDO1", "SOUND1", "__device_id"}) {
        (void)p.GetInt(key, 1);
        (void)p.GetFloat(key, 1);
        (void)p.GetString(key, "x");
    }
    // Covers writing to a store that was opened on damaged data.
    p.SetInt("LEVEL1", 2);
    return 0;
}

int FuzzWav(const std::uint8_t* data, std::size_t size) {
    engine::WavData wav;
    std::string error;
    engine::ParseWav(data, size, wav, error);
    return 0;
}

int FuzzFont(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto font = engine::Font::FromData(std::string(reinterpret_cast<const char*>(data), size), error);
    // A refused font is a normal outcome; only an accepted one has glyphs to query.
    if (!font) return 0;
    for (std::uint32_t cp : {0x41u, 0x67u, 0x3Fu, 0xE9u, 0x263Au}) (void)font->GetGlyph(cp);
    (void)font->Kerning('A', 'V');
    return 0;
}

int FuzzInputScript(const std::uint8_t* data, std::size_t size) {
    std::string error;
    // The text is passed in memory; no file of this name is written here.
    engine::InputScript::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", error);
    return 0;
}

}  // namespace reliability
