/*
 * Turns footstep animation events into sounds that suit the ground. Footstep gets the tag under
 * the foot from CheckGround, finds its row in kGroundSounds and hands the prefix and volume to
 * SoundStep, which picks a variant and pitch. In the air, or on a tag without a row, the step is
 * silent.
 */
#include "game/control/AnimationEvents.h"

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

LUMBER_COMPONENT(AnimationEvents);

namespace {
// Every layer but "Ignore Raycast".
constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);

struct GroundSound {
    const char* tag;
    const char* prefix;
    float volume;
};
// Looked up in this order; tags compare exactly.
constexpr GroundSound kGroundSounds[] = {
    {"Grass", "Footstep_Grass", 0.05f}, {"Wood", "Footstep_Wood", 1.0f},  {"Plank", "Footstep_Wood", 1.0f},
    {"Snow", "Footstep_Snow", 0.025f},  {"Sand", "Footstep_Sand", 0.05f},
};
}  // namespace

std::string AnimationEvents::CheckGround() {
    engine::RaycastHit hit;
    // Trigger volumes (zones, pickups) are not ground.
    if (engine::Physics::Raycast(scene(), transform().position(), engine::Vector3::down(), 0.1f, &hit,
                                 kDefaultRaycastLayers, engine::QueryTriggers::Ignore) &&
        hit.collider)
        return hit.collider->object().tag();
    return "";
}

void AnimationEvents::Footstep() {
    std::string tag = CheckGround();
    if (tag.empty()) return;
    for (const GroundSound& g : kGroundSounds)
        if (tag == g.tag) {
            // Each prefix needs four sounds, numbered 1 to 4; "Grass" with variant 3 plays
            // "Footstep_Grass3".
            SoundStep(g.prefix, 4, g.volume);
            return;
        }
}

void AnimationEvents::SoundStep(const std::string& foostepName, int nbOfSounds, float volume) {
    // The integer range excludes its upper bound, so the + 1 lets the last variant be chosen.
    int k = scene().random().Range(1, nbOfSounds + 1);
    float pitch = scene().random().Range(0.85f, 1.1f);
    PlaySoundEffect(foostepName + std::to_string(k), volume, pitch);
}

}  // namespace game
