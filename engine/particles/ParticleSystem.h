#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/math/Color.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/render/ParticleDrawSource.h"

namespace engine {

enum class ParticleShape { Sphere, Cone, Box };
enum class SimulationSpace { World, Local };

/// One live particle (positions in world or local space, see simulationSpace).
struct Particle {
    Vector3 position;
    Vector3 velocity;
    Vector3 spinAxis{0, 1, 0};
    float spin = 0;       // degrees per second
    float angle = 0;      // degrees
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
    Color color;
};

/// Cheap effects (confetti, splashes, poofs, explosions, trails, auras) drawn as tiny
/// instanced cubes. Particles live in a fixed pool made when the component wakes, so
/// playing allocates nothing; the simulation runs in bare test scenes too, so isPlaying()
/// is right there. In a scene where nothing draws (Scene::nothingDraws) no particle is
/// born or simulated. Cone and box shapes emit along the object's up axis.
class ParticleSystem : public Component, public ParticleDrawSource {
public:
    /// Seconds of one emission cycle.
    float duration = 1;
    bool looping = false;
    bool playOnAwake = true;
    /// Particles emitted at the start of each cycle.
    int burstCount = 0;
    /// Particles per second while emitting.
    float emissionRate = 10;
    float startLifetimeMin = 1, startLifetimeMax = 1;
    float startSpeedMin = 2, startSpeedMax = 4;
    float startSizeMin = 0.1f, startSizeMax = 0.2f;
    Color startColor = Color::white();
    /// A second start colour: each particle picks a random blend of the two.
    Color startColor2 = Color::white();
    /// With colour over lifetime each particle fades to `endColor`.
    bool colorOverLifetime = false;
    Color endColor = Color::white().WithAlpha(0);
    /// Size at the end of life, as a fraction of the start size.
    float endSizeFactor = 1;
    /// Multiplies gravity (9.81 m/s^2 down).
    float gravityModifier = 0;
    /// Fraction of velocity lost per second.
    float drag = 0;
    /// Maximum spin in degrees per second.
    float spinSpeed = 180;
    ParticleShape shape = ParticleShape::Sphere;
    float shapeRadius = 0.25f;
    /// Half-angle of the cone in degrees.
    float coneAngle = 25;
    Vector3 boxSize{1, 1, 1};
    SimulationSpace simulationSpace = SimulationSpace::World;
    int maxParticles = 200;
    /// 0 takes a seed from the scene's generator on wake (still deterministic).
    std::uint32_t seed = 0;

    template <class R>
    static void Reflect(R& r) {
        r.Field("duration", &ParticleSystem::duration)
            .Field("looping", &ParticleSystem::looping)
            .Field("playOnAwake", &ParticleSystem::playOnAwake)
            .Field("burstCount", &ParticleSystem::burstCount)
            .Field("emissionRate", &ParticleSystem::emissionRate)
            .Field("startLifetimeMin", &ParticleSystem::startLifetimeMin)
            .Field("startLifetimeMax", &ParticleSystem::startLifetimeMax)
            .Field("startSpeedMin", &ParticleSystem::startSpeedMin)
            .Field("startSpeedMax", &ParticleSystem::startSpeedMax)
            .Field("startSizeMin", &ParticleSystem::startSizeMin)
            .Field("startSizeMax", &ParticleSystem::startSizeMax)
            .Field("startColor", &ParticleSystem::startColor)
            .Field("startColor2", &ParticleSystem::startColor2)
            .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
            .Field("endColor", &ParticleSystem::endColor)
            .Field("endSizeFactor", &ParticleSystem::endSizeFactor)
            .Field("gravityModifier", &ParticleSystem::gravityModifier)
            .Field("drag", &ParticleSystem::drag)
            .Field("spinSpeed", &ParticleSystem::spinSpeed)
            .Field("shape", &ParticleSystem::shape)
            .Field("shapeRadius", &ParticleSystem::shapeRadius)
            .Field("coneAngle", &ParticleSystem::coneAngle)
            .Field("boxSize", &ParticleSystem::boxSize)
            .Field("simulationSpace", &ParticleSystem::simulationSpace)
            .Field("maxParticles", &ParticleSystem::maxParticles)
            .Field("seed", &ParticleSystem::seed);
    }

    /// Starts a new cycle (the burst fires at once).
    void Play();
    /// Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    /// Removes every live particle.
    void Clear();
    /// Emitting, or particles still alive.
    bool isPlaying() const { return emitting_ || alive_ > 0; }
    bool isEmitting() const { return emitting_; }
    /// Emits `count` particles now (bounded by the pool).
    void Emit(int count);

    int particleCount() const { return alive_; }
    /// The live particles (the first particleCount() of the pool).
    const Particle* particles() const { return pool_.data(); }
    /// Current colour and size of a particle (with the over-lifetime curves).
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    /// Advances the simulation (Update calls it with the frame's game time).
    void Simulate(float deltaTime);
    /// The live particles as tiny spinning cubes in world space.
    void AppendParticles(std::vector<ParticleDrawItem>& out) const override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    bool onlyShows() const override { return true; }

private:
    void EnsurePool();
    void Spawn();

    std::vector<Particle> pool_;
    int alive_ = 0;
    bool emitting_ = false;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    Random random_;
    /// Where the render world holds this system while it is enabled.
    std::size_t renderSlot_ = 0;
};

}  // namespace engine

LUMBER_ENUM_NAMES(engine::ParticleShape, {engine::ParticleShape::Sphere, "Sphere"},
                  {engine::ParticleShape::Cone, "Cone"}, {engine::ParticleShape::Box, "Box"});
LUMBER_ENUM_NAMES(engine::SimulationSpace, {engine::SimulationSpace::World, "World"},
                  {engine::SimulationSpace::Local, "Local"});
