// One libFuzzer binary per entry point: built with -DLUMBER_FUZZ_ENTRY=<function>.
#include "tools/reliability/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return reliability::LUMBER_FUZZ_ENTRY(data, size);
}
