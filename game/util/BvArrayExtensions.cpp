#include "game/util/BvArrayExtensions.h"

#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "game/util/ExtensionMethods.h"

namespace game {

engine::Random BvArrayExtensions::NewGenerator() {
    // A fresh generator per call, but seeded from the shared one so a seeded run repeats.
    const std::uint64_t high = ExtensionMethods::rng.NextU32();
    const std::uint64_t low = ExtensionMethods::rng.NextU32();
    return engine::Random((high << 32) | low);
}

void BvArrayExtensions::ReportBadIndex(int index, std::size_t size) {
    engine::Log::Error("BvArrayExtensions.RemoveAt: index " + std::to_string(index) + " is out of range for " +
                       std::to_string(size) + " elements");
}

}  // namespace game
