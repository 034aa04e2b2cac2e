#include "game/ui/MenuWin.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace game {

LUMBER_COMPONENT(MenuWin);

void MenuWin::Start() { WirePlayAgain(bNext); }

}  // namespace game
