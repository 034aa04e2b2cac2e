#include "game/ui/StackCountLabel.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/PlankStack.h"
#include "game/arena/TeamPlayer.h"
#include "game/control/CamTPS.h"
#include "game/control/PlayerTPS.h"

namespace game {

LUMBER_COMPONENT(StackCountLabel);

void StackCountLabel::LateUpdate() {
    engine::SceneObject* label = transform().childCount() > 0 ? &transform().GetChild(0)->object() : nullptr;
    PlayerTPS* p = player();
    TeamPlayer* tp = p ? p->teamPlayer() : nullptr;
    PlankStack* stack = tp ? tp->stack.get() : nullptr;
    CamTPS* c = cam();
    engine::Camera* camera = c ? c->sceneCamera() : nullptr;
    auto* rect = GetComponent<engine::RectTransform>();
    const int count = stack ? stack->Count() : 0;
    BridgePlank* top = stack ? stack->GetLastPlank() : nullptr;
    engine::Vector3 screen;
    const bool visible = count > 0 && top && camera && rect && rect->parentRectTransform() &&
                         (screen = camera->WorldToScreenPoint(top->transform().position() +
                                                              engine::Vector3{0, _height, 0}))
                                 .z > 0;
    if (label && label->activeSelf() != visible) label->SetActive(visible);
    if (!visible) return;
    engine::Vector2 local;
    if (engine::RectTransform::ScreenPointToLocalPointInRectangle(*rect->parentRectTransform(), {screen.x, screen.y},
                                                                 nullptr, local))
        rect->setAnchoredPosition(local);
    if (count != _shown && _text) {
        _shown = count;
        _text->setText(std::to_string(count));
    }
}

}  // namespace game
