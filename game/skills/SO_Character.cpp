/*
 * Loads numbered character assets, counting up from 0 until a path does not exist.
 */
#include "game/skills/SO_Character.h"

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

LUMBER_COMPONENT(SO_Character);

std::string SO_Character::PathOf(int index) { return "Characters/Character" + std::to_string(index); }

std::vector<SO_Character*> SO_Character::LoadAll(engine::Resources& resources) {
    std::vector<SO_Character*> out;
    // An asset that exists but fails to load is skipped, so list positions can differ from
    // numbers: if number 1 fails, number 2 sits at index 1.
    for (int i = 0; resources.Exists(PathOf(i)); ++i) {
        if (SO_Character* c = resources.Load<SO_Character>(PathOf(i)))
            out.push_back(c);
        else
            engine::Log::Error(PathOf(i) + ": did not load or has no SO_Character on its root");
    }
    return out;
}

}  // namespace game
