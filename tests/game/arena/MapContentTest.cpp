/*
 * Loads the map templates Map0 to Map4 one after another and checks their content against what a
 * race relies on: zone order, bridges, planks, kept pads, fences and gates. Each test starts the
 * game through the fixture and then, map by map, makes a copy, runs frames so that its objects
 * come to life, inspects it, destroys it and runs one more frame so that it is gone before the
 * next one loads. The rising-difficulty test also carries a small record of sizes from map to map.
 * The picture test skips itself without its environment variable or a display.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/arena/BridgeGate.h"
#include "game/arena/TeamSetter.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/arena/KillZone.h"
#include "game/arena/PlankSpawner.h"
#include "support/ArenaFixture.h"

using namespace game;
using engine::Vector3;

namespace {

// Plain numbers, so the record stays valid after the map it describes is destroyed. The zero
// defaults let the first map pass the comparison with its predecessor.
struct MapFacts {
    int zones = 0;
    int longestBridge = 0;
};

class MapContent : public gametest::ArenaFixture {
protected:
    // Returns a live copy owned by the scene, or null after recording a failure. GoogleTest's
    // ASSERT macros only work in functions returning void, so this one uses EXPECT and callers
    // must assert on the result themselves.
    Map* LoadMap(int index) {
        auto* proto = resources->Load<Map>("Maps/Map" + std::to_string(index));
        EXPECT_NE(proto, nullptr) << "Maps/Map" << index;
        if (!proto) return nullptr;
        // This switches on the fixture's own map, not the copy made below, which hangs under gameC
        // instead.
        map->object().SetActive(true);
        return scene->Instantiate(*proto, &gameC->transform());
    }
};

// Every shipped map: numbered zones ending in the win zone, bridges of every team between
// zones, planks everywhere, water, and walkable ground the navigation mesh is built from.
TEST_F(MapContent, EveryMapIsAPlayableCourseOfRisingDifficulty) {
    Begin(Game::States::Home);
    MapFacts previous;
    for (int m = 0; m < 5; ++m) {
        SCOPED_TRACE("Maps/Map" + std::to_string(m));
        Map* level = LoadMap(m);
        ASSERT_NE(level, nullptr);
        EXPECT_FALSE(level->music.empty());
        Step();
        MapFacts facts;
        facts.zones = static_cast<int>(level->mapZones.size());
        ASSERT_GE(facts.zones, 2);
        for (int i = 0; i < facts.zones; ++i) {
            MapZone* z = level->mapZones[static_cast<std::size_t>(i)].get();
            EXPECT_EQ(z->zoneNumber, i + 1);
            // Only the last zone may be the win zone. It is also exempt from the bridge, spawner
            // and path checks, since no further zone follows it.
            bool last = i == facts.zones - 1;
            EXPECT_EQ(z->isWinZone, last);
            if (last) continue;
            for (Team t : {Team::Red, Team::Blue, Team::Green, Team::Yellow}) {
                auto bridges = z->GetBridgesByTeam(t);
                EXPECT_GE(bridges.size(), 1u) << TeamName(t);
                EXPECT_LE(bridges.size(), 3u) << TeamName(t);
                // The maximum runs over all teams and zones of the map, so one long bridge is
                // enough to set the map's figure.
                for (Bridge* b : bridges) facts.longestBridge = std::max(facts.longestBridge, b->_length);
            }
            EXPECT_GE(z->plankSpawners().size(), 16u);
            EXPECT_GE(z->planks.size(), 16u);  // announced on their first frame
            // The bridge heads are reachable on foot from the middle of the zone.
            for (auto& b : z->bridges()) {
                engine::NavMeshPath path;
                // Zones follow each other towards positive z, so 1.5 units back along z is the
                // near side of the bridge, where a racer would step on.
                Vector3 head = b->transform().position() + Vector3{0, 0, -1.5f};
                ASSERT_TRUE(engine::NavMesh::CalculatePath(*scene, z->zoneCenter(), head, path));
                // Finding a path is not enough: its status must also be Complete, so one that
                // stops short of the bridge head fails.
                EXPECT_EQ(path.status, engine::NavMeshPathStatus::Complete) << b->object().name();
            }
        }
        EXPECT_NE(scene->FindObjectOfType<KillZone>(), nullptr);
        // Neither figure may shrink from one map to the next, but equal values pass.
        EXPECT_GE(facts.zones, previous.zones);
        EXPECT_GE(facts.longestBridge, previous.longestBridge);
        previous = facts;
        scene->Destroy(&level->object());
        Step();
    }
    // With the maps destroyed, no listener may be left on this shared event, or a later spawn
    // would call into a map that is gone.
    EXPECT_EQ(BridgePlank::OnSpawned().count(), 0u);
    EXPECT_FALSE(log.Contains("error"));
}

// Every zone of every shipped map keeps pads of each colour, enough for half its bridge,
// and a kept pad offers its colour again after every pickup: the last racer left on an
// island always finds its planks.
TEST_F(MapContent, EveryZoneKeepsPadsOfEveryColour) {
    Begin(Game::States::Playing);
    TeamPlayer* picker = nullptr;
    for (int m = 0; m < 5; ++m) {
        SCOPED_TRACE("Maps/Map" + std::to_string(m));
        Map* level = LoadMap(m);
        ASSERT_NE(level, nullptr);
        Step();
        for (auto& zone : level->mapZones) {
            if (zone->isWinZone) continue;
            // The longest bridge of the zone, whatever its team, sets the number of kept pads
            // required of each colour.
            int longest = 0;
            for (auto& b : zone->bridges()) longest = std::max(longest, b->_length);
            std::map<Team, std::vector<PlankSpawner*>> kept;
            for (auto& sp : zone->plankSpawners())
                if (sp->_keepTeam) kept[sp->teamSetter()->team()].push_back(sp.get());
            // Half the length is rounded up: a longest bridge of 7 needs (7 + 1) / 2 = 4 kept pads
            // per colour, and so does one of 8. A colour without kept pads gets an empty list from
            // the map lookup and fails as zero.
            for (Team t : {Team::Red, Team::Blue, Team::Green, Team::Yellow})
                EXPECT_GE(kept[t].size(), static_cast<std::size_t>((longest + 1) / 2))
                    << zone->object().name() << " " << TeamName(t);
        }
        if (m == 0) {
            // Take the plank of one kept Yellow pad again and again.
            picker = AddRacer(Team::Yellow, {0, -30, 0});
            PlankSpawner* sp = nullptr;
            // There is no break, so the last matching pad is used; which one it is does not
            // matter.
            for (auto& s2 : level->mapZones.front()->plankSpawners())
                if (s2->_keepTeam && s2->teamSetter()->team() == Team::Yellow) sp = s2.get();
            ASSERT_NE(sp, nullptr);
            for (int i = 0; i < 6; ++i) {
                ASSERT_NE(sp->currentPlank(), nullptr);
                EXPECT_EQ(sp->currentPlank()->team(), Team::Yellow);
                sp->currentPlank()->Pickup(*picker);
                // Turns the respawn time from seconds into frames at 60 a second. The two extra
                // frames cover the fraction cut off by the cast and the spawn itself: a timer of
                // 2.5 gives 152 frames.
                Step(static_cast<int>(sp->_timer * 60) + 2);
            }
        }
        scene->Destroy(&level->object());
        Step();
    }
}

// The walls that stop racers are invisible and far higher than a leap; what a player sees
// is a low wooden fence along every one of them, and across each unfinished bridge's far
// end (the fence's opening) a bar in the bridge's colour.
TEST_F(MapContent, FencesAndGatesShowWhereTheWayIsShut) {
    Begin(Game::States::Home);
    for (int m = 0; m < 5; ++m) {
        SCOPED_TRACE("Maps/Map" + std::to_string(m));
        Map* level = LoadMap(m);
        ASSERT_NE(level, nullptr);
        Step(40);  // team colours fade in
        int fences = 0, gates = 0;
        for (auto& zone : level->mapZones) {
            for (int i = 0; i < zone->transform().childCount(); ++i) {
                engine::SceneObject& piece = zone->transform().GetChild(i)->object();
                // Searching backwards from position 0 can only match at the start of the name, so
                // this is a prefix test. Only direct children of the zone are looked at.
                if (piece.name().rfind("Fence", 0) != 0) continue;
                ++fences;
                auto* wall = piece.GetComponent<engine::BoxCollider>();
                ASSERT_NE(wall, nullptr) << piece.name();
                std::vector<engine::MeshRenderer*> look;
                piece.GetComponentsInChildren(look);
                ASSERT_GE(look.size(), 3u) << zone->object().name() << "/" << piece.name();
                float longest = 0;
                for (auto* r : look) {
                    // The renderer's centre plus half its height gives its upper edge. Both bounds
                    // apply to each visible part, so a single tall or sunken piece fails the
                    // fence.
                    const float top = r->transform().position().y + r->size.y / 2;
                    EXPECT_GT(top, 0.5f) << piece.name();
                    EXPECT_LT(top, 1.5f) << piece.name() << ": low, whatever the wall's height";
                    longest = std::max({longest, r->size.x, r->size.z});
                }
                // A fence may run along x or z, so the longer horizontal side is compared on both.
                // A wall 20 long needs a single part at least 19 long.
                EXPECT_GE(longest, 0.95f * std::max(wall->size().x, wall->size().z)) << piece.name() << " rails";
            }
            for (auto& b : zone->bridges()) {
                ++gates;
                auto* gate = b->object().GetComponentInChildren<BridgeGate>();
                ASSERT_NE(gate, nullptr) << b->object().name();
                EXPECT_TRUE(gate->shown());
                ASSERT_TRUE(gate->_look);
                EXPECT_TRUE(gate->_look->activeInHierarchy());
                // Zone numbers start at 1 and rise by one, so a bridge leads to the zone numbered
                // one higher. A bridge in the last zone would fail the assertion below.
                MapZone* next = level->GetZoneByNumber(zone->zoneNumber + 1);
                ASSERT_NE(next, nullptr);
                // The near edge lies half a depth before the centre: centre z 40 and depth 20 put
                // it at 30, so the gate must stand between 29.7 and 30.3.
                EXPECT_NEAR(gate->transform().position().z, next->zoneCenter().z - next->zoneDepth() / 2, 0.3f)
                    << b->object().name() << " gate at the next island's edge";
                std::vector<engine::MeshRenderer*> look;
                gate->_look->GetComponentsInChildren(look);
                bool teamColoured = false;
                // The comparison is exact, so it only holds once the fade has finished. One part
                // in the team colour is enough; posts may look different.
                for (auto* r : look) teamColoured |= r->color() == kTeamColors[static_cast<std::size_t>(b->team())];
                EXPECT_TRUE(teamColoured) << b->object().name();
            }
        }
        // The win zone is left out of the count: a map of 5 zones needs at least 3 * 4 = 12
        // fences.
        EXPECT_GE(fences, 3 * (static_cast<int>(level->mapZones.size()) - 1));
        EXPECT_GE(gates, 4);
        scene->Destroy(&level->object());
        Step();
    }
}

// Under a display, writes a look at each map to $LUMBER_SHOT_DIR for a person to check.
TEST_F(MapContent, PictureOfEachMap) {
    const char* dir = std::getenv("LUMBER_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "set LUMBER_SHOT_DIR to write pictures";
    engine::WindowOptions opt;
    opt.visible = false;
    engine::Renderer& renderer = engine::InstallRenderer(*scene, platform, opt, true);
    if (!renderer.hasDisplay()) GTEST_SKIP() << "no display";
    Begin(Game::States::Home);
    engine::SceneObject* camObj = scene->CreateObject("Camera");
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->fieldOfView = 50;
    cam->farClipPlane = 400;
    for (int m = 0; m < 5; ++m) {
        Map* level = LoadMap(m);
        ASSERT_NE(level, nullptr);
        camObj->transform().setPosition({0, 20, -16});
        camObj->transform().LookAt(Vector3{0, 0, 12});
        Step(3);
        const std::string file = std::string(dir) + "/map" + std::to_string(m) + ".png";
        ASSERT_TRUE(renderer.SaveScreenshot(file)) << file;
        // The size floor only shows that a real image was written; whether it looks right is left
        // to the person viewing it.
        EXPECT_GT(std::filesystem::file_size(file), 1000u) << file;
        scene->Destroy(&level->object());
        Step();
    }
}

}  // namespace
