/*
 * Forwards IGameStage calls to arena and control objects. Where a camera, joystick, resource
 * manager or player has to be looked up, a null result skips the work. The object holds no state,
 * and static initialisation stores its address in the Installed<IGameStage> slot.
 */
#include "engine/core/Scene.h"
#include "game/arena/Map.h"
#include "game/arena/ResourcesManager.h"
#include "game/control/CamTPS.h"
#include "game/control/JoystickManagerTPS.h"
#include "game/control/PlayerTPS.h"
#include "game/core/Game.h"
#include "game/core/IGameStage.h"
#include "game/core/Installed.h"

namespace game {

namespace {

/// A state change's work above core: the camera rig, the joystick, the level loader and
/// its map, and the user's racer, all reached through the registry.
class GameStage final : public IGameStage {
public:
    void ShowCharacterPreview(Game& game, bool on) const override {
        if (CamTPS* c = game.cam(); c && c->previewCharaCam) c->previewCharaCam->SetActive(on);
    }

    void ShowTouchInput(bool on) const override {
        if (JoystickManagerTPS* j = JoystickManagerTPS::Instance()) j->object().SetActive(on);
    }

    void DestroyMap(Map& map) const override { map.scene().Destroy(&map.object()); }

    engine::Ref<Map> InstantiateLevelMap(Game& game) const override {
        // Returned as it is when there is no resource manager, so callers must cope with an empty
        // reference.
        engine::Ref<Map> instance;
        ResourcesManager* rm = game.resourcesManager();
        if (!rm) return instance;
        instance = rm->InstantiateMap(&game.transform());
        // Comes after the new map is created, so the map already exists when unused assets are
        // dropped.
        rm->UnloadUnusedAssets();
        return instance;
    }

    void ForgetLevelMap(Game& game) const override {
        if (ResourcesManager* r = game.resourcesManager()) r->setMapLast(nullptr);
    }

    void ResetPlayer(Game& game) const override {
        if (PlayerTPS* p = game.player()) p->ResetPlayer();
    }
};

// Static storage keeps the installed pointer valid after initialisation ends.
const GameStage gameStage;
[[maybe_unused]] const bool gameStageInstalled = (Installed<IGameStage>() = &gameStage, true);

}  // namespace

}  // namespace game
