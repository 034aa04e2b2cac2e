#include "game/util/BVEnumExtensions.h"

namespace game {

void BVEnumExtensions::Seed(std::uint64_t seed) {
    // Its own stream, apart from the ones ExtensionMethods derives from the same seed.
    R.Seed(seed ^ 0xbf58476d1ce4e5b9ull);
}

}  // namespace game
