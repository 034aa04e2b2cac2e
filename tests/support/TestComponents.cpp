/*
 * Passes both probe components through the engine's component macro.
 */
#include "support/TestComponents.h"

namespace enginetest {
LUMBER_COMPONENT(Probe);
LUMBER_COMPONENT(EarlyProbe);
}  // namespace enginetest
