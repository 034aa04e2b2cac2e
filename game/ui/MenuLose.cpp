#include "game/ui/MenuLose.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace game {

LUMBER_COMPONENT(MenuLose);

void MenuLose::Start() { WirePlayAgain(bRetry); }

}  // namespace game
