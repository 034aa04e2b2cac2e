// The continuous skill effects: a magnet pulling the planks around its racer and a
// boomerang in flight, one physics step each.
#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/storage/Preferences.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/PlankStack.h"
#include "game/arena/TeamPlayer.h"
#include "game/arena/TeamSetter.h"
#include "game/core/Game.h"
#include "game/skills/Boomrang.h"
#include "game/skills/ManagerSkillData.h"
#include "game/skills/SkillManager.h"
#include "game/skills/Skill_Boomrang.h"
#include "game/skills/Skill_Magnet.h"

namespace {

using engine::Vector3;

/// A racer as skill owner: only its object, skills and team state.
class BenchOwner : public game::BVBehaviour, public game::ISkillOwner {
public:
    engine::SceneObject& gameObject() const override { return object(); }
    game::SkillManager* skillManager() const override { return GetComponent<game::SkillManager>(); }
    // Motor, controller and animator are null because this racer has none, so a skill measured
    // with this owner has to work without them.
    engine::KinematicCharacterMotor* Motor() const override { return nullptr; }
    game::ISkilledCharacterController* characterController() const override { return nullptr; }
    engine::Animator* animator() const override { return nullptr; }
    game::TeamPlayer* teamPlayer() const override { return GetComponent<game::TeamPlayer>(); }
    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
    }
};
LUMBER_COMPONENT(BenchOwner);

struct SkillScene {
    // Resources and preferences are declared before the scene that is given pointers to them, so
    // they are destroyed after it.
    engine::Resources resources{LUMBER_CONTENT_DIR};
    engine::Preferences prefs{std::filesystem::path()};
    engine::Scene scene;
    game::Game* gameC = nullptr;
    game::SkillManager* manager = nullptr;
    SkillScene() {
        engine::Log::SetEcho(false);
        // Layers are loaded before the scene receives the resources and before any object exists.
        resources.LoadLayers();
        scene.setResources(&resources);
        scene.setPreferences(&prefs);
        gameC = scene.CreateObject("Game")->AddComponent<game::Game>();
        scene.CreateObject("Catalogue")->AddComponent<game::ManagerSkillData>();
        // Lets Game and the skill catalogue run a frame before the state is switched to Playing
        // and before a skill is looked up.
        scene.Frame(1.0f / 60);
        gameC->setState(game::Game::States::Playing);
        engine::SceneObject* r = scene.CreateObject("Racer");
        // Kept inactive while it is put together, so that its components become active only once
        // the team, the plank stack and the skill owner are all in place. Activating it earlier
        // would expose them to a half-built racer.
        r->SetActive(false);
        r->setTag("Player");
        r->AddComponent<engine::Rigidbody>()->setIsKinematic(true);
        r->AddComponent<engine::CapsuleCollider>()->setCenter({0, 1, 0});
        r->AddComponent<game::TeamSetter>()->_team = game::Team::Red;
        scene.CreateObject("Stack", &r->transform())->AddComponent<game::PlankStack>();
        r->AddComponent<game::TeamPlayer>();
        auto* owner = r->AddComponent<BenchOwner>();
        manager = r->AddComponent<game::SkillManager>();
        manager->setOwner(owner);
        r->SetActive(true);
        // Thirty free planks of other teams in a ring around the racer.
        auto* plank = resources.Load<game::BridgePlank>("Arena/Plank");
        for (int i = 0; i < 30; ++i) {
            // Thirty steps of 0.21 rad come to 6.3, just over a full turn of 6.28, so the planks
            // are spread evenly on a circle of radius 4. The last one, at 6.09 rad, stops short of
            // the first.
            float a = i * 0.21f;
            auto* p = scene.Instantiate(*plank, Vector3{std::sin(a) * 4, 0.3f, std::cos(a) * 4}, {});
            // Blue against the racer's Red, so the planks belong to another team.
            p->SetTeam(game::Team::Blue);
        }
        scene.Frame(1.0f / 60);
    }
    // Equips the skill in slot 0, clears its cooldown, runs a frame and starts it. T must be the
    // class that the id creates: the cast result is used without a null check. The outcome of
    // TryStart is not looked at either.
    template <class T>
    T* Start(game::SkillID id) {
        manager->EquipSkill(game::ManagerSkillData::GetSkillSO(id), 0);
        auto* s = dynamic_cast<T*>(manager->GetSkill(0));
        // Puts the last use far in the past; on a clock that has only run a few frames, any
        // cooldown under 1000 s has expired.
        s->cooldown._lastUsedTime = -1000;
        scene.Frame(1.0f / 60);
        s->TryStart();
        return s;
    }
};

void BM_MagnetStep30Planks(benchmark::State& state) {
    SkillScene s;
    auto* magnet = s.Start<game::Skill_Magnet>(game::SkillID::Magnet);
    // Far wider than the ring of radius 4, so all thirty planks stay in reach while they are
    // pulled.
    magnet->radius = 50;
    magnet->FixedUpdate();  // traces and wakes the planks once
    std::size_t allocs = support::AllocationCount();
    // Calls the skill directly rather than stepping the scene, so the time covers the magnet's own
    // work without the physics step or other components.
    for (auto _ : state) magnet->FixedUpdate();
    state.counters["allocs_per_step"] =
        static_cast<double>(support::AllocationCount() - allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MagnetStep30Planks);

void BM_BoomerangStep(benchmark::State& state) {
    SkillScene s;
    auto* skill = s.Start<game::Skill_Boomrang>(game::SkillID::FireballBoomrang);
    // The boomerang thrown by Start just above; without that throw there would be none to step.
    game::Boomrang* b = skill->lastThrown();
    // One untimed step keeps first-step work out of the count.
    b->FixedUpdate();
    std::size_t allocs = support::AllocationCount();
    for (auto _ : state) b->FixedUpdate();
    state.counters["allocs_per_step"] =
        static_cast<double>(support::AllocationCount() - allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BoomerangStep);

}  // namespace
