/*
 * Points the player towards the current chest. The static chest events switch the visible child on
 * and off, while Update turns this object each frame towards the chest held by
 * BonusElementManager. The appear event comes before the manager stores the chest, so the pointer
 * may be shown briefly with no target, and Update then leaves its rotation alone.
 */
#include "game/bonus/BonusIndicator.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "game/bonus/BonusChest.h"
#include "game/bonus/BonusElementManager.h"
#include "game/control/CamTPS.h"
#include "game/control/PlayerTPS.h"

namespace game {

LUMBER_COMPONENT(BonusIndicator);

using engine::Vector3;

namespace {
// The child is toggled rather than this object, which stays active to keep updating; without a
// child, Display and Hide do nothing.
engine::SceneObject* Pointer(const engine::Transform& t) { return t.childCount() > 0 ? &t.GetChild(0)->object() : nullptr; }
}  // namespace

void BonusIndicator::Display() {
    if (engine::SceneObject* p = Pointer(transform())) p->SetActive(true);
}

void BonusIndicator::Hide() {
    if (engine::SceneObject* p = Pointer(transform())) p->SetActive(false);
}

bool BonusIndicator::_isActive() const {
    engine::SceneObject* p = Pointer(transform());
    return p && p->activeSelf();
}

void BonusIndicator::Start() {
    BonusChest::OnChestAppear().Add(this, [this] { Display(); });
    BonusChest::OnChestDisappear().Add(this, [this] { Hide(); });
}

void BonusIndicator::Update() {
    BonusElementManager* m = BonusElementManager::Instance();
    BonusChest* chest = m ? m->currentChest() : nullptr;
    if (!_isActive() || !chest) return;
    if (GetComponent<engine::RectTransform>()) {
        // On a screen canvas the pointer turns in the screen plane: the heading from the
        // user's racer to the chest, seen from the camera.
        PlayerTPS* p = player();
        Vector3 from = p ? p->transform().position() : Vector3::zero();
        Vector3 d = chest->transform().position() - from;
        float heading = std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg;
        float camHeading = 0;
        if (CamTPS* c = cam(); c && c->bvCamera) {
            Vector3 f = c->bvCamera->transform().forward();
            camHeading = std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
        }
        // Angles run from +z towards +x. With the camera facing +z (0) and the chest due +x of the
        // racer (90), the z rotation is -90.
        transform().setLocalRotation(engine::Quaternion::Euler(0, 0, camHeading - heading));
        return;
    }
    Vector3 d = chest->transform().position() - transform().position();
    d.y = 0;
    // Directly above or below the chest the flattened direction is almost zero and gives no
    // heading, so the last rotation is kept.
    if (d.sqrMagnitude() > 1e-8f) transform().setRotation(engine::Quaternion::LookRotation(d, Vector3::up()));
}

}  // namespace game
