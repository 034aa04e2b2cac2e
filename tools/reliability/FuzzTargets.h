#pragma once
#include <cstddef>
#include <cstdint>

namespace reliability {

/// Entry points shared by the libFuzzer targets and the test that replays their seed
/// corpus: each feeds one input to a loader and must return without crashing, hanging
/// or leaking, whatever the bytes.
int FuzzTemplate(const std::uint8_t* data, std::size_t size);     // template and map loader
int FuzzPreferences(const std::uint8_t* data, std::size_t size);  // a database file, values read back
int FuzzWav(const std::uint8_t* data, std::size_t size);
int FuzzFont(const std::uint8_t* data, std::size_t size);
int FuzzInputScript(const std::uint8_t* data, std::size_t size);

struct FuzzTarget {
    const char* name;
    int (*run)(const std::uint8_t*, std::size_t);
};
inline constexpr FuzzTarget kFuzzTargets[] = {
    {"template", FuzzTemplate}, {"preferences", FuzzPreferences}, {"wav", FuzzWav},
    {"font", FuzzFont},         {"script", FuzzInputScript},
};

}  // namespace reliability
