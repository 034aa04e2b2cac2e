/*
 * Runs the screens and the level map from one state value. setState stores the new value, tells
 * the listeners, then does that state's work, leaving out the stage or SDK steps when none is
 * installed. Start enters Home, which builds the map through Reset. Win and Lose are accepted only
 * while Playing, and a win advances the level so that the next Home can build the following map.
 */
#include "game/core/Game.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/DataManager.h"
#include "game/core/IGameStage.h"
#include "game/core/ISdkCalls.h"
#include "game/core/Installed.h"
#include "game/core/SceneSingleton.h"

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

void Game::setMap(engine::Ref<Map> m) { _map = m; }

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
    // Empties the slot only if it holds this object, so a duplicate being removed leaves the first
    // instance in place.
    ReleaseSceneInstance(this);
    BVBehaviour::OnDestroy();
}

void Game::setState(States v) {
    if (v == _state) return;
    // Stored before the event, so state() already gives the new value inside a listener, and
    // setting the same state again from there returns at once.
    _state = v;
    engine::Trace::Emit("state", {{"state", StateName(v)}});
    _onStateChange.Invoke(v);
    const IGameStage* stage = Installed<IGameStage>();
    const ISdkCalls* sdk = Installed<ISdkCalls>();
    switch (v) {
        case States::Home: {
            HideAllMenus();
            if (menuHome) menuHome->Display();
            if (stage) {
                stage->ShowCharacterPreview(*this, true);
                stage->ShowTouchInput(false);
            }
            Reset();
            break;
        }
        case States::Playing: {
            if (stage) {
                stage->ShowCharacterPreview(*this, false);
                stage->ShowTouchInput(true);
            }
            if (BVManager* m = bvManager(); m && sdk)
                sdk->OnGameStarted(*m, dataManager() ? dataManager()->GetLevel() : 1);
            HideAllMenus();
            if (menuGame) menuGame->Display();
            break;
        }
        case States::Lose: {
            // ForgetLevelMap is not called on a loss, so the loader keeps its map for another try
            // at the same level.
            if (BVManager* m = bvManager(); m && sdk) sdk->OnGameFinished(*m, false, 0);
            HideAllMenus();
            if (menuLose) menuLose->Display();
            break;
        }
        case States::Win: {
            // Has to happen before the next Home: ResourcesManager::GetMap returns its kept map as
            // long as it has one, whatever the level is by then.
            if (stage) stage->ForgetLevelMap(*this);
            // Reported before NextLevel, so GetLevel still gives the level just won during this
            // call.
            if (BVManager* m = bvManager(); m && sdk) sdk->OnGameFinished(*m, true, 0);
            if (DataManager* d = dataManager()) d->NextLevel();
            HideAllMenus();
            if (menuWin) menuWin->Display();
            break;
        }
        case States::None: break;
    }
}

void Game::Reset() {
    const IGameStage* stage = Installed<IGameStage>();
    if (Map* m = _map.get(); m && stage) stage->DestroyMap(*m);
    // The old map goes only at the end of the frame, so the handle is cleared now; map() then
    // gives none if no new map follows.
    _map = nullptr;
    if (!stage) return;
    _map = stage->InstantiateLevelMap(*this);
    stage->ResetPlayer(*this);
}

void Game::HideAllMenus() {
    for (auto* m : {&menuHome, &menuGame, &menuLose, &menuWin})
        if (BVBehaviour* b = m->get()) b->Hide();
}

void Game::Win() {
    Game* g = game();
    // A second call after the win finds the state already changed and returns, so one race
    // advances the level once.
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
