/*
 * Applies a team colour to a set of renderers, at once or by tween, and gives teams their
 * printable names. SetupTeam stores the team first, because ColorizeRenderers reads it from the
 * member.
 */
#include "game/arena/TeamSetter.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/tween/Tweens.h"

namespace game {

LUMBER_COMPONENT(TeamSetter);

const char* TeamName(Team team) {
    switch (team) {
        case Team::Red: return "Red";
        case Team::Blue: return "Blue";
        case Team::Green: return "Green";
        case Team::Yellow: return "Yellow";
        default: return "None";
    }
}

TeamSetter::TeamSetter() : _teamColors(kTeamColors.begin(), kTeamColors.end()) {}

void TeamSetter::Awake() {
    BVBehaviour::Awake();
    // Both flags are needed; by default _startSetup is false and painting waits for SetupTeam.
    if (_startSetup && _colorizeOnSetup) ColorizeRenderers(false);
}

void TeamSetter::SetupTeam(Team team, bool fade) {
    _team = team;
    if (_colorizeOnSetup) ColorizeRenderers(fade);
}

void TeamSetter::ColorizeRenderers(bool fade) {
    for (auto& ref : _teamRenderers) {
        engine::MeshRenderer* r = ref.get();
        if (!r) continue;
        // None is -1 and must be handled before the lookup below, where the team value is the
        // index: Green reads entry 2.
        if (_team == Team::None) {
            r->setColor(engine::Color::white());
            continue;
        }
        engine::Color target = _teamColors[static_cast<std::size_t>(_team)];
        if (fade) {
            engine::Ref<engine::MeshRenderer> keep(r);
            engine::Tweens::To(
                *r, [keep] { return keep ? keep->color() : engine::Color::white(); },
                [keep](engine::Color c) {
                    if (keep) keep->setColor(c);
                },
                target, 0.5f);
        } else {
            r->setColor(target);
        }
    }
}

}  // namespace game
