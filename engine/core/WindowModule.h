#pragma once
#include <filesystem>
#include <string>

namespace engine {

/// The backends only a window run uses (the SDL window and input devices, the OpenGL
/// renderer, the OpenAL output device) live in one shared module, loaded on first use, so a
/// headless run never maps SDL, GL or OpenAL. Each subsystem looks up its own entry point
/// here; the module resolves engine calls against the running executable.
class WindowModule {
public:
    /// Bumped whenever an entry point's signature changes; a module built for another
    /// version is refused rather than called.
    static constexpr int kAbi = 1;
    /// File name of the module; it is looked for next to the running executable only.
    static constexpr const char* kFileName = "liblumber_window.so";

    /// Where the module is looked for: the running executable's folder.
    static std::filesystem::path DefaultPath();
    /// Loads the module from DefaultPath once per process; false with `why` (naming the
    /// file) when it is missing, unloadable or built for another version. Later calls
    /// give the first answer.
    static bool Load(std::string& why);
    /// The entry point `name`, loading the module when needed; null with `why` set when the
    /// module or the entry is missing.
    static void* Entry(const char* name, std::string& why);

    /// Loads `file` as a window module and checks its version, without keeping it (tests).
    static bool Check(const std::filesystem::path& file, std::string& why);
};

}  // namespace engine

/// Exported by the module: the kAbi it was built with.
#define LUMBER_WINDOW_MODULE_ABI_ENTRY "lumber_window_module_abi"
