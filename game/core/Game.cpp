#include "game/core/Game.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/arena/Map.h"
#include "game/control/CamTPS.h"
#include "game/control/JoystickManagerTPS.h"
#include "game/control/PlayerTPS.h"
#include "game/core/DataManager.h"
#include "game/core/ResourcesManager.h"
#include "game/sdk/BVManager.h"
#include "game/util/SceneSingleton.h"

namespace game {

LUMBER_COMPONENT(Game);

Game* Game::instance() { return SceneInstanceSlot<Game>().get(); }

const char* Game::StateName(States s) {
    switch (s) {
        case States::None: return "None";
        case States::Home: return "Home";
        case States::Playing: return "Playing";
        case States::Lose: return "Lose";
        case States::Win: return "Win";
    }
    return "None";
}

void Game::setMap(Map* m) { _map = m; }

void Game::Awake() {
    BVBehaviour::Awake();
    if (engine::Ref<Game>& slot = SceneInstanceSlot<Game>(); !slot)
        slot = this;
    else
        scene().Destroy(static_cast<engine::Component*>(this));
    setGame(this);
}

void Game::Start() {
    if (Game* g = game()) g->setState(States::Home);
}

void Game::OnDestroy() {
    ReleaseSceneInstance(this);
    BVBehaviour::OnDestroy();
}

void Game::setState(States v) {
    if (v == _state) return;
    _state = v;
    engine::Trace::Emit("state", {{"state", StateName(v)}});
    _onStateChange.Invoke(v);
    switch (v) {
        case States::Home: {
            HideAllMenus();
            if (menuHome) menuHome->Display();
            if (CamTPS* c = cam(); c && c->previewCharaCam) c->previewCharaCam->SetActive(true);
            if (JoystickManagerTPS* j = JoystickManagerTPS::Instance()) j->object().SetActive(false);
            Reset();
            break;
        }
        case States::Playing: {
            if (CamTPS* c = cam(); c && c->previewCharaCam) c->previewCharaCam->SetActive(false);
            if (JoystickManagerTPS* j = JoystickManagerTPS::Instance()) j->object().SetActive(true);
            if (BVManager* m = bvManager()) m->OnGameStarted(dataManager() ? dataManager()->GetLevel() : 1);
            HideAllMenus();
            if (menuGame) menuGame->Display();
            break;
        }
        case States::Lose: {
            if (BVManager* m = bvManager()) m->OnGameFinished(false, 0);
            HideAllMenus();
            if (menuLose) menuLose->Display();
            break;
        }
        case States::Win: {
            if (ResourcesManager* r = resourcesManager()) r->setMapLast(nullptr);
            if (BVManager* m = bvManager()) m->OnGameFinished(true, 0);
            if (DataManager* d = dataManager()) d->NextLevel();
            HideAllMenus();
            if (menuWin) menuWin->Display();
            break;
        }
        case States::None: break;
    }
}

void Game::Reset() {
    if (Map* m = _map.get()) scene().Destroy(&m->object());
    _map = nullptr;
    ResourcesManager* rm = resourcesManager();
    if (rm) {
        if (Map* proto = rm->GetMap()) _map = scene().Instantiate(*proto, &transform());
        rm->UnloadUnusedAssets();
    }
    if (PlayerTPS* p = player()) p->ResetPlayer();
}

void Game::HideAllMenus() {
    for (auto* m : {&menuHome, &menuGame, &menuLose, &menuWin})
        if (BVBehaviour* b = m->get()) b->Hide();
}

void Game::Win() {
    Game* g = game();
    if (!g || g->state() != States::Playing) return;
    PlaySoundEffect("Win");
    setState(States::Win);
}

void Game::Lose() {
    Game* g = game();
    if (!g || g->state() != States::Playing) return;
    PlaySoundEffect("Lose");
    setState(States::Lose);
}

}  // namespace game
