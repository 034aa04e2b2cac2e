#pragma once
// A race scene with real AI racer templates on a flat floor (no navigation mesh, so the
// states fall back to straight destinations).
#include "engine/physics/Rigidbody.h"
#include "game/ai/StateController.h"
#include "support/ArenaFixture.h"

namespace aitest {

class AiFixture : public gametest::ArenaFixture {
protected:
    game::MapZone* zone = nullptr;

    /// One big zone 1 on a floor; call Begin() afterwards.
    void BuildArena() {
        AddFloor({0, -0.5f, 0}, {60, 1, 60});
        zone = AddZone(1, {0, 0, 0}, {60, 4, 60});
    }
    /// An AI racer from its team template, standing at `at`.
    game::StateController* AddAi(game::Team team, engine::Vector3 at, float startDelay = 1) {
        engine::SceneObject* proto = resources->LoadTemplate(std::string("Racers/AI") + game::TeamName(team));
        EXPECT_NE(proto, nullptr);
        engine::SceneObject* holder = scene->CreateObject("Holder", &map->transform());
        holder->SetActive(false);
        engine::SceneObject* r = scene->Instantiate(*proto, at, engine::Quaternion::identity(), &holder->transform());
        auto* c = r->GetComponent<game::StateController>();
        c->_minStartDelay = c->_maxStartDelay = startDelay;
        holder->SetActive(true);
        return c;
    }
    /// The real bridge template for `team`, pointing +z from `at`, inside `parent`.
    game::Bridge* AddBridge(game::Team team, int length, engine::Vector3 at, engine::Transform& parent) {
        auto* proto = resources->Load<game::Bridge>("Arena/Bridge");
        EXPECT_NE(proto, nullptr);
        game::Bridge* b = scene->Instantiate(*proto, at, engine::Quaternion::identity(), &parent);
        b->_length = length;
        b->_teamSetter->_team = team;
        return b;
    }
    /// Static walls boxing in a 2 x 2 m square around `at`.
    void Pen(engine::Vector3 at) {
        const engine::Vector3 sides[] = {{1.4f, 1, 0}, {-1.4f, 1, 0}, {0, 1, 1.4f}, {0, 1, -1.4f}};
        for (auto s : sides) {
            engine::SceneObject* w = scene->CreateObject("Wall", &map->transform());
            w->transform().setPosition(at + s);
            w->AddComponent<engine::BoxCollider>()->setSize(s.x != 0 ? engine::Vector3{0.8f, 2, 3.6f}
                                                                     : engine::Vector3{3.6f, 2, 0.8f});
        }
    }
};

}  // namespace aitest
