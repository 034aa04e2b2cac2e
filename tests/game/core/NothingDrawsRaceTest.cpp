#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Vector3.h"
#include "game/ai/RaceReport.h"
#include "game/arena/TeamPlayer.h"
#include "support/RaceRig.h"

namespace {

struct RaceLog {
    std::vector<engine::Vector3> racers;  // every racer's position, every 30th frame
    nlohmann::json report;
    double seconds = 0;
};

RaceLog PlayWholeRace(enginetest::RaceRig& rig) {
    engine::Scene& scene = rig.engine.scene();
    RaceLog log;
    const double start = scene.time().timeAsDouble();
    rig.game->setState(game::Game::States::Playing);
    for (long frame = 0; scene.time().timeAsDouble() - start < 300 && !rig.Over(); ++frame) {
        rig.engine.Step();
        if (frame % 30 != 0) continue;
        for (game::TeamPlayer* p : scene.FindObjectsOfType<game::TeamPlayer>()) log.racers.push_back(p->transform().position());
    }
    log.seconds = scene.time().timeAsDouble() - start;
    log.report = game::RaceReport::Of(scene, *rig.game).ToJson();
    return log;
}

// A headless run skips what only a player would see (particles, limb poses, the joystick
// handle); the race itself must not notice: the same seed gives the same racers in the
// same places frame for frame, and the same result, as a scene that is drawn.
TEST(NothingDrawsRace, SkippingWhatOnlyShowsLeavesTheRaceAsItIs) {
    const int level = 5;  // the largest map, with the most effects on it
    RaceLog logs[2];
    for (bool drawn : {false, true}) {  // one engine at a time: a scene owns the process's trace clock
        enginetest::RaceRig rig(3, level, drawn);
        EXPECT_EQ(rig.engine.scene().nothingDraws(), !drawn);
        logs[drawn] = PlayWholeRace(rig);
        EXPECT_TRUE(rig.Over());
    }
    const RaceLog& a = logs[0];
    const RaceLog& b = logs[1];
    EXPECT_EQ(a.report, b.report);
    EXPECT_EQ(a.seconds, b.seconds);
    ASSERT_EQ(a.racers.size(), b.racers.size());
    for (std::size_t i = 0; i < a.racers.size(); ++i) ASSERT_EQ(a.racers[i], b.racers[i]) << "sample " << i;
}

}  // namespace
