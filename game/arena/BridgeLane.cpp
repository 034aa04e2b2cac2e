/*
 * Fits one box to a bridge's free slots. Start does the first fit and LateUpdate repeats it only
 * when the plank count differs from the one last drawn.
 */
#include "game/arena/BridgeLane.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "game/arena/Bridge.h"
#include "game/arena/Team.h"

namespace game {

LUMBER_COMPONENT(BridgeLane);

void BridgeLane::Start() {
    _bridge = object().GetComponentInParent<Bridge>();
    Refresh();
}

void BridgeLane::LateUpdate() {
    if (_bridge && _bridge->plankCount() != _shownCount) Refresh();
}

void BridgeLane::Refresh() {
    Bridge* b = _bridge.get();
    engine::MeshRenderer* mesh = GetComponent<engine::MeshRenderer>();
    if (!b || !mesh) return;
    _shownCount = b->plankCount();
    const int left = b->_length - _shownCount;
    mesh->setEnabled(left > 0);
    if (left <= 0) return;
    const float step = b->_plankSteps;
    const float width = 0.9f * static_cast<float>(b->_width);  // a laid plank's width
    mesh->size = {width, _thickness, step * static_cast<float>(left)};
    // The box is centred on the free part: with 4 of 10 slots laid and steps of 2.5 it is 15 long
    // and centred at 2.5 * (4 + 3) = 17.5, so it runs from 10 to 25.
    transform().setLocalPosition({0, -_depth, step * (static_cast<float>(_shownCount) + 0.5f * static_cast<float>(left))});
    const Team team = b->team();
    engine::Color c = team == Team::None ? engine::Color{1, 1, 1, 1} : kTeamColors[static_cast<std::size_t>(team)];
    c.a = _alpha;
    mesh->setColor(c);
    mesh->transparent = true;
}

}  // namespace game
