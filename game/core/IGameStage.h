#pragma once
#include "engine/core/Object.h"

namespace game {

class Game;
class Map;

/// What a state change of Game does to the layers above core: the camera rig's character
/// preview, the touch input, the level's map and the user's racer. Game calls each at its
/// fixed point of the transition; each call does nothing when its service is missing.
class IGameStage {
public:
    virtual ~IGameStage() = default;
    /// Shows or hides the camera rig's character-preview camera.
    virtual void ShowCharacterPreview(Game& game, bool on) const = 0;
    /// Activates or deactivates the touch-input manager's object.
    virtual void ShowTouchInput(bool on) const = 0;
    /// Removes the map instance (at the end of the frame).
    virtual void DestroyMap(Map& map) const = 0;
    /// Instantiates the current level's map template under `game`, then lets the loader
    /// unload what is no longer used. None without a loader or a template.
    virtual engine::Ref<Map> InstantiateLevelMap(Game& game) const = 0;
    /// Makes the loader forget the map it keeps for the level (after a win).
    virtual void ForgetLevelMap(Game& game) const = 0;
    /// Resets the user's racer for a new level.
    virtual void ResetPlayer(Game& game) const = 0;
};

}  // namespace game
