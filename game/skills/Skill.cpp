/*
 * Gives skills a common path for starting and stopping, and look-ups of the owner's parts that
 * cope with a missing owner. TryStart asks the virtual condition and then calls the virtual
 * StartSkill, so subclasses can change either step while callers keep one entry point. Starts,
 * stops and refusals go to the trace, which uses the same owner look-ups.
 */
#include "game/skills/Skill.h"

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/Map.h"
#include "game/arena/TeamPlayer.h"
#include "game/core/Game.h"

namespace game {

LUMBER_COMPONENT(Skill);

namespace {
// Skills start and stop all race long: their log lines are built in one kept buffer.
void LogSkillLine(std::string_view head, std::string_view type, std::string_view owner) {
    // One buffer serves all calls, so they must come from a single thread. Clearing it keeps the
    // 256 reserved characters, and shorter lines need no new allocation.
    static std::string line = [] {
        std::string s;
        s.reserve(256);
        return s;
    }();
    line.clear();
    line += head;
    line += " skill | ";
    line += type;
    line += " | Owner = ";
    line += owner;
    engine::Log::Info(line);
}
}  // namespace

bool Skill::TryStart() {
    if (!IsStartConditionValid()) {
        TraceEvent("refused");
        return false;
    }
    StartSkill();
    return true;
}

// Unlike a start, a stop is logged whatever the game state.
void Skill::Stop() {
    TraceEvent("stop");
    LogSkillLine("<color=#FF4A4A>Stop</color>", typeName(), OwnerName());
}

bool Skill::IsStartConditionValid() { return true; }

void Skill::StartSkill() {
    // Traced before the state check, so a start outside Playing still shows in the trace though it
    // makes no sound or log line.
    TraceEvent("start");
    Game* g = game();
    if (!g || g->state() != Game::States::Playing) return;
    if (!sound.empty()) PlaySoundEffect(sound, volume, 1.0f, &transform(), 20.0f);
    LogSkillLine("<color=#38E54D>Start</color>", typeName(), OwnerName());
}

std::string Skill::OwnerName() const {
    ISkillOwner* o = Owner();
    return o ? o->gameObject().name() : std::string();
}

Team Skill::OwnerTeam() const {
    ISkillOwner* o = Owner();
    TeamPlayer* tp = o ? o->teamPlayer() : nullptr;
    // Team::None covers both a missing owner and an owner without a TeamPlayer.
    return tp ? tp->team() : Team::None;
}

bool Skill::OwnerIsUserRacer() const {
    ISkillOwner* o = Owner();
    TeamPlayer* tp = o ? o->teamPlayer() : nullptr;
    return tp && tp->isMainPlayer;
}

engine::Transform* Skill::OwnerTransform() const {
    ISkillOwner* o = Owner();
    return o ? &o->gameObject().transform() : nullptr;
}

engine::Transform* Skill::MapTransform() const {
    Game* g = game();
    Map* m = g ? g->map() : nullptr;
    return m ? &m->transform() : nullptr;
}

void Skill::TraceEvent(std::string_view event) const {
    // Leaves before the names and strings below are built, so a disabled trace costs little.
    if (!engine::Trace::enabled()) return;
    engine::Trace::Emit("skill", {{"racer", OwnerName()},
                                  {"team", TeamName(OwnerTeam())},
                                  {"skill", typeName()},
                                  {"event", std::string(event)}});
}

void Skill::TracePlank(const BridgePlank& plank, std::string_view action) const {
    if (engine::Trace::enabled()) TracePlankLine(OwnerName(), OwnerTeam(), typeName(), plank, action);
}

void Skill::TracePlankLine(std::string_view racer, Team team, std::string_view skill, const BridgePlank& plank,
                           std::string_view action) {
    // Checked here as well because Boomrang calls this directly, without going through TracePlank.
    if (!engine::Trace::enabled()) return;
    // The plank's team is read at this moment: Boomrang recolours a stolen plank before tracing
    // it, so the line carries the new team.
    engine::Trace::Emit("skillPlank", {{"racer", std::string(racer)},
                                       {"team", TeamName(team)},
                                       {"skill", std::string(skill)},
                                       {"plank", plank.object().name()},
                                       {"plankTeam", TeamName(plank.team())},
                                       {"action", std::string(action)}});
}

}  // namespace game
