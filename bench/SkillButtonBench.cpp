// The skill buttons' per-frame work during a race: two buttons watching a racer's two
// skills, one of them cooling down. Steady state allocates nothing.
#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/Preferences.h"
#include "game/control/PlayerTPS.h"
#include "game/core/Game.h"
#include "game/skills/ManagerSkillData.h"
#include "game/skills/SO_Character.h"
#include "game/skills/SkillManager.h"
#include "game/ui/UIBtnSkill.h"

namespace {

void BM_SkillButtonsRaceFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    // Resources and preferences are declared before the scene that is given pointers to them:
    // locals are destroyed in reverse order, so both outlive it.
    engine::Resources resources{LUMBER_CONTENT_DIR};
    engine::Preferences prefs{std::filesystem::path()};
    engine::Scene scene;
    resources.LoadLayers();
    scene.setResources(&resources);
    scene.setPreferences(&prefs);
    scene.CreateObject("SkillCatalogue")->AddComponent<game::ManagerSkillData>();
    game::Game* g = scene.CreateObject("Game")->AddComponent<game::Game>();
    engine::SceneObject* racer = scene.CreateObject("Racer");
    game::SkillManager* skills = racer->AddComponent<game::SkillManager>();
    racer->AddComponent<game::PlayerTPS>();
    skills->EquipCharacterSkills(*resources.Load<game::SO_Character>("Characters/Character0"));
    scene.Instantiate(*resources.LoadTemplate("UI/ActionButtons"));
    scene.Frame(1.0f / 60);
    g->setState(game::Game::States::Playing);
    scene.RunSeconds(16);
    std::vector<game::UIBtnSkill*> buttons = scene.FindObjectsOfType<game::UIBtnSkill>();
    // Clicked before the allocation count is read, and followed by two frames, so one-off
    // allocations of the click stay out of the result. With no button found the run still goes on
    // and the counter "buttons" shows 0.
    if (!buttons.empty()) buttons.front()->OnBtnClick();
    scene.RunFrames(2);
    std::size_t allocs = support::AllocationCount();
    for (auto _ : state) scene.Frame(1.0f / 60);
    state.counters["allocs_per_frame"] =
        static_cast<double>(support::AllocationCount() - allocs) / static_cast<double>(state.iterations());
    state.counters["buttons"] = static_cast<double>(buttons.size());
    scene.Shutdown();
}
// The fixed count ties the run to game time: 300 frames of 1/60 s are the 5 s that follow the
// warm-up, on a fast machine or a slow one.
BENCHMARK(BM_SkillButtonsRaceFrame)->Iterations(300);

}  // namespace
