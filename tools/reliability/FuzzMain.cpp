// One libFuzzer binary per entry point: built with -DLUMBER_FUZZ_ENTRY=<function>.
#include "engine/core/Log.h"
#include "tools/reliability/FuzzTargets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEcho(false);  // millions of refused inputs would flood the terminal
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return reliability::LUMBER_FUZZ_ENTRY(data, size);
}
