/*
 * Registers the test components under names that content files can use.
 */
#include "SkillTestKit.h"

namespace skilltest {

LUMBER_COMPONENT(SkillProbe);
LUMBER_COMPONENT(SkillDurationProbe);
LUMBER_COMPONENT(SkillTestOwner);

}  // namespace skilltest
