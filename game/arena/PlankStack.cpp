#include "game/arena/PlankStack.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/Map.h"
#include "game/core/Game.h"
#include "game/util/BvVectorExtensions.h"

namespace game {

LUMBER_COMPONENT(PlankStack);

using engine::Quaternion;
using engine::Vector3;

void PlankStack::AddToStack(BridgePlank* plank) {
    if (plank) _planks.emplace_back(plank);
}

BridgePlank* PlankStack::GetLastPlank() const { return _planks.empty() ? nullptr : _planks.back().get(); }

BridgePlank* PlankStack::RemovePlankAt(int index) {
    if (index < 0 || index >= Count()) {
        engine::Log::Error("Tried to remove plank at index " + std::to_string(index) + " from stack but failed.");
        return nullptr;
    }
    BridgePlank* plank = _planks[static_cast<std::size_t>(index)].get();
    _planks.erase(_planks.begin() + index);
    if (plank) {
        Game* g = game();
        Map* map = g ? g->map() : nullptr;
        plank->transform().SetParent(map ? &map->transform() : nullptr, true);
    }
    return plank;
}

void PlankStack::Follow() {
    // Planks of a rebuilt map are gone: drop them before following.
    if (!_planks.empty() && !_planks.back()) {
        std::erase_if(_planks, [](const engine::Ref<BridgePlank>& p) { return !p; });
    }
    const engine::Transform* below = &transform();
    for (std::size_t i = 0; i < _planks.size(); ++i) {
        BridgePlank* p = _planks[i].get();
        if (!p) continue;
        engine::Transform& t = p->transform();
        Vector3 targetPos;
        Quaternion targetRot;
        float k;
        if (i == 0) {
            targetPos = below->position();
            targetRot = below->rotation();
            k = 1.0f;
        } else {
            targetPos = below->position() + Vector3{0, _heightStep, 0};
            targetRot = below->rotation();
            k = engine::Mathf::Clamp01(_lerpIntensity);
        }
        Vector3 cur = t.position();
        Quaternion cr = t.rotation();
        if (Quaternion::Dot(cr, targetRot) < 0) targetRot = {-targetRot.x, -targetRot.y, -targetRot.z, -targetRot.w};
        Quaternion nr = Quaternion{cr.x + (targetRot.x - cr.x) * k, cr.y + (targetRot.y - cr.y) * k,
                                   cr.z + (targetRot.z - cr.z) * k, cr.w + (targetRot.w - cr.w) * k}
                            .normalized();
        t.SetPositionAndRotation(cur + (targetPos - cur) * k, nr);
        below = &t;
    }
}

void PlankStack::EjectAllPlanks() {
    int n = Count();
    for (int i = 0; i < n; ++i) {
        Vector3 d = BvVectorExtensions::ToFlattened(scene().random().insideUnitSphere()) +
                    Vector3::up() * scene().random().Range(0.1f, 1.0f);
        PlankStackUtility::EjectLastPlank(*this, d, 10);
    }
}

void PlankStackUtility::EjectLastPlank(PlankStack& plankStack, Vector3 dir, float force) {
    BridgePlank* plank = plankStack.RemoveLastPlank();
    if (!plank) return;
    plank->EnablePhysic(true);
    plank->EnableCollider(false);
    if (engine::Rigidbody* rb = plank->rigidbody()) {
        rb->AddForce(dir * force, engine::ForceMode::Impulse);
        rb->AddTorque(dir * force, engine::ForceMode::Impulse);
    }
    engine::Ref<BridgePlank> keep(plank);
    if (Game* g = Game::instance()) {
        g->InvokeCallback(0.2f, [keep] {
            if (keep) keep->EnableCollider(true);
        });
        g->InvokeCallback(2.0f, [keep] {
            if (keep) keep->SetAsPickable(true);
        });
    }
}

}  // namespace game
