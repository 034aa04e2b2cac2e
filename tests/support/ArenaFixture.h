#pragma once
// A race scene built in code over the real content: Game, services, a map with zones,
// and racers that are kinematic capsules moved by hand (no controller needed).
#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Preferences.h"
#include "game/arena/Bridge.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/Killable.h"
#include "game/arena/Map.h"
#include "game/arena/MapZone.h"
#include "game/arena/PlankStack.h"
#include "game/arena/TeamPlayer.h"
#include "game/arena/TeamSetter.h"
#include "game/core/Game.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/SoundManager.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace gametest {

class ArenaFixture : public ::testing::Test, protected TestWorld {
protected:
    game::Game* gameC = nullptr;
    game::Map* map = nullptr;
    enginetest::LogCapture log;

    void SetUp() override {
        OpenWorld(LUMBER_CONTENT_DIR);
        engine::SceneObject* g = scene->CreateObject("Game");
        g->SetActive(false);  // no first-frame Home: the map below is ours
        gameC = g->AddComponent<game::Game>();
        engine::SceneObject* m = scene->CreateObject("Map", &g->transform());
        m->SetActive(false);
        map = m->AddComponent<game::Map>();
    }
    void TearDown() override { scene->Shutdown(); }

    /// Adds a zone (a trigger box) to the map before Begin().
    game::MapZone* AddZone(int number, engine::Vector3 center, engine::Vector3 size, bool win = false) {
        engine::SceneObject* z = scene->CreateObject("Zone" + std::to_string(number), &map->transform());
        z->transform().setPosition(center);
        auto* box = z->AddComponent<engine::BoxCollider>();
        box->setIsTrigger(true);
        box->setSize(size);
        auto* zone = z->AddComponent<game::MapZone>();
        zone->zoneNumber = number;
        zone->isWinZone = win;
        return zone;
    }
    /// A floor that racers stand on.
    void AddFloor(engine::Vector3 center, engine::Vector3 size) {
        engine::SceneObject* f = scene->CreateObject("Floor", &map->transform());
        f->transform().setPosition(center);
        f->AddComponent<engine::BoxCollider>()->setSize(size);
    }
    /// Activates the map (creation hooks run) and makes Game the registry's game.
    void Begin(game::Game::States state = game::Game::States::Playing) {
        map->object().SetActive(true);
        gameC->object().SetActive(true);
        scene->Frame(1.0f / 60);  // Game's first frame enters Home with no map to replace
        gameC->setMap(map);
        if (state != game::Game::States::Home) gameC->setState(state);
    }
    /// A racer: kinematic capsule with team state and a stack on its back.
    game::TeamPlayer* AddRacer(game::Team team, engine::Vector3 at, bool main = false) {
        engine::SceneObject* r = scene->CreateObject(std::string("Racer") + game::TeamName(team));
        r->SetActive(false);
        r->setTag("Player");
        r->transform().setPosition(at);
        auto* rb = r->AddComponent<engine::Rigidbody>();
        rb->setIsKinematic(true);
        rb->setUseGravity(false);
        auto* cap = r->AddComponent<engine::CapsuleCollider>();
        cap->setCenter({0, 1, 0});
        r->AddComponent<game::TeamSetter>()->_team = team;
        engine::SceneObject* s = scene->CreateObject("Stack", &r->transform());
        s->transform().setLocalPosition({0, 1, -0.5f});
        s->AddComponent<game::PlankStack>();
        auto* tp = r->AddComponent<game::TeamPlayer>();
        tp->isMainPlayer = main;
        auto* k = r->AddComponent<game::Killable>();
        k->_isPlayer = true;
        r->SetActive(true);
        return tp;
    }
    /// A plank from the real template, lying at `at`.
    game::BridgePlank* AddPlank(game::Team team, engine::Vector3 at, game::MapZone* zone = nullptr) {
        auto* proto = resources->Load<game::BridgePlank>("Arena/Plank");
        EXPECT_NE(proto, nullptr);
        auto* p = scene->Instantiate(*proto, at, engine::Quaternion::identity(), &map->transform());
        p->SetTeam(team);
        p->mapZone = zone;
        return p;
    }
    void Step(int frames = 1) { scene->RunFrames(frames, 1.0f / 60); }
    void MoveTo(game::TeamPlayer* r, engine::Vector3 p) { r->transform().setPosition(p); }
};

}  // namespace gametest
