#pragma once
#include "engine/core/Event.h"
#include "engine/reflect/FieldTraits.h"
#include "game/core/BVBehaviour.h"

namespace game {

class Map;

/// The race's state machine: Home, Playing, Lose, Win. Every change goes through `state`,
/// which tells the listeners first and then does the state's own work (screens, map
/// rebuild on Home, SDK race notifications, level advance on a win).
class Game : public BVBehaviour {
public:
    enum class States : int { None = 0, Home = 1, Playing = 2, Lose = 3, Win = 4 };
    using StateChangeEvent = engine::Event<States>;

    /// The first Game created; none once it is destroyed.
    static Game* instance();

    States state() const { return _state; }
    /// Performs a transition; setting the current state again does nothing.
    void setState(States v);
    StateChangeEvent& onStateChange() { return _onStateChange; }

    /// The current level's map instance (a child of this object); none before the first Home.
    Map* map() const { return _map.get(); }
    void setMap(engine::Ref<Map> m);

    /// Called by the win zone: only while Playing.
    void Win();
    void Lose();
    /// Rebuilds the level: old map destroyed, the current level's template instantiated.
    void Reset();
    void HideAllMenus();

    // Screens (editor-set).
    engine::Ref<BVBehaviour> menuHome;
    engine::Ref<BVBehaviour> menuGame;
    engine::Ref<BVBehaviour> menuLose;
    engine::Ref<BVBehaviour> menuWin;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("menuHome", &Game::menuHome);
        r.Field("menuGame", &Game::menuGame);
        r.Field("menuLose", &Game::menuLose);
        r.Field("menuWin", &Game::menuWin);
    }

    static const char* StateName(States s);

private:
    States _state = States::None;
    StateChangeEvent _onStateChange;
    engine::Ref<Map> _map;
};

}  // namespace game

LUMBER_ENUM_NAMES(game::Game::States, {game::Game::States::None, "None"}, {game::Game::States::Home, "Home"},
                  {game::Game::States::Playing, "Playing"}, {game::Game::States::Lose, "Lose"},
                  {game::Game::States::Win, "Win"});
