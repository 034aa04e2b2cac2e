/*
 * Copies the camera's rotation onto the canvas object. Awake hands the rig's camera to the canvas,
 * and Update then reads the camera back from the canvas.
 */
#include "game/control/WorldCamFront.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/control/CamTPS.h"

namespace game {

LUMBER_COMPONENT(WorldCamFront);

void WorldCamFront::Awake() {
    BVBehaviour::Awake();
    engine::Canvas* canvas = GetComponent<engine::Canvas>();
    CamTPS* rig = cam();
    engine::Camera* c = rig ? rig->sceneCamera() : nullptr;
    if (canvas && c) {
        canvas->setWorldCamera(c);
        transform().setRotation(c->transform().rotation());
    }
}

void WorldCamFront::Update() {
    engine::Canvas* canvas = GetComponent<engine::Canvas>();
    // A canvas without a camera keeps its present rotation.
    if (engine::Camera* c = canvas ? canvas->worldCamera() : nullptr) transform().setRotation(c->transform().rotation());
}

}  // namespace game
