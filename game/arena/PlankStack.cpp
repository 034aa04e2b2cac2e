#include "game/arena/PlankStack.h"

#include <algorithm>
#include <cmath>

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

void PlankStack::Awake() {
    BVBehaviour::Awake();
    // Empty, as a new copy (a boomerang's stack is reused with it).
    _planks.clear();
    _hasLastBase = false;
    // Made with its racer or boomerang, not on its first plank: a tall tower, or a boomerang's
    // first catch mid-race, then grows without a new block.
    _planks.reserve(64);
}

void PlankStack::AddToStack(BridgePlank* plank) {
    if (!plank) return;
    _planks.emplace_back(plank);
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

namespace {
constexpr float kReferenceFps = 60;
constexpr int kMaxSubSteps = 8;

Quaternion Nlerp(Quaternion a, Quaternion b, float k) {
    if (Quaternion::Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.z + (b.z - a.z) * k, a.w + (b.w - a.w) * k}
        .normalized();
}
}  // namespace

void PlankStack::LateUpdate() { Follow(scene().time().deltaTime()); }

void PlankStack::Follow(float deltaTime) {
    // Planks of a rebuilt map are gone: drop them before following.
    if (!_planks.empty() && !_planks.back()) {
        std::erase_if(_planks, [](const engine::Ref<BridgePlank>& p) { return !p; });
    }
    const Vector3 basePos = transform().position();
    const Quaternion baseRot = transform().rotation();
    if (!_hasLastBase || _planks.empty()) {
        lastBasePos_ = basePos;
        _lastBaseRot = baseRot;
        _hasLastBase = true;
        // Nothing to follow: the path of the frame is all an empty stack keeps.
        if (_planks.empty()) return;
    }
    // A frame of n reference frames runs as n sub-steps with the stack moving along its
    // path of the frame: a 30 fps tower matches the 60 fps one. The frame time hardly
    // ever changes, so the sub-steps and their share are worked out once per change.
    const float share = engine::Mathf::Clamp01(_lerpIntensity);
    if (deltaTime != _followDeltaTime || share != _followShare || !_hasFollowStep) {
        const float frames = deltaTime > 0 ? deltaTime * kReferenceFps : 0;
        _followSteps = std::clamp(static_cast<int>(std::ceil(frames - 1e-3f)), 1, kMaxSubSteps);
        _followK = frames > 0 ? 1 - std::pow(1 - share, frames / static_cast<float>(_followSteps)) : 0;
        _followDeltaTime = deltaTime;
        _followShare = share;
        _hasFollowStep = true;
    }
    const int steps = _followSteps;
    for (int s = 1; s <= steps; ++s) {
        float t = static_cast<float>(s) / static_cast<float>(steps);
        FollowStep(Vector3::Lerp(lastBasePos_, basePos, t), Nlerp(_lastBaseRot, baseRot, t), _followK);
    }
    lastBasePos_ = basePos;
    _lastBaseRot = baseRot;
}

void PlankStack::FollowStep(Vector3 basePos, Quaternion baseRot, float k) {
    Vector3 belowPos = basePos;
    Quaternion belowRot = baseRot;
    const Vector3 rise{0, _heightStep, 0};
    bool first = true;
    for (const engine::Ref<BridgePlank>& ref : _planks) {
        BridgePlank* p = ref.get();
        if (!p) {
            first = false;
            continue;
        }
        engine::Transform& t = p->transform();
        if (first) {
            // The bottom plank sits on the stack.
            first = false;
            t.SetPositionAndRotation(basePos, baseRot);
        } else {
            Vector3 cur = t.position();
            Vector3 target = belowPos + rise;
            // A pose set here reads back as given: the next plank follows these values.
            belowPos = cur + (target - cur) * k;
            belowRot = Nlerp(t.rotation(), belowRot, k);
            t.SetPositionAndRotation(belowPos, belowRot);
        }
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
