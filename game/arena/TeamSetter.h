#pragma once
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "game/arena/Team.h"
#include "game/core/BVBehaviour.h"

namespace game {

/// Holds an object's team and paints its team renderers in the team colour.
class TeamSetter : public BVBehaviour {
public:
    TeamSetter();

    Team team() const { return _team; }
    /// Stores the team, then paints when `_colorizeOnSetup`.
    void SetupTeam(Team team, bool fade);
    /// Paints every team renderer (fading over 0.5 s when asked; None is white at once).
    void ColorizeRenderers(bool fade);

    void Awake() override;

    bool _startSetup = false;
    bool _colorizeOnSetup = true;
    Team _team = Team::Red;
    std::vector<engine::Ref<engine::MeshRenderer>> _teamRenderers;
    std::vector<engine::Color> _teamColors;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("_startSetup", &TeamSetter::_startSetup);
        r.Field("_colorizeOnSetup", &TeamSetter::_colorizeOnSetup);
        r.Field("_team", &TeamSetter::_team);
        r.Field("_teamRenderers", &TeamSetter::_teamRenderers);
    }
};

/// Anything that can tell which team a racer is in.
class ITeamEntity {
public:
    virtual ~ITeamEntity() = default;
    virtual TeamSetter* teamSetter() const = 0;
};

}  // namespace game
