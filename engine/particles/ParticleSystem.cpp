/*
 * Emits particles into a preallocated pool, moves them, and hands the live ones to the renderer as
 * a matrix and a colour each. The live particles are the first alive_ entries of the pool: Spawn
 * adds at the end, Simulate moves the last one into a gap, and drawing stops at alive_. Awake
 * resets the state, and Update then drives Simulate, whose births go through Emit to Spawn.
 */
#include "engine/particles/ParticleSystem.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/RenderWorld.h"

namespace engine {

LUMBER_COMPONENT(ParticleSystem);

// Has at least one slot. A changed maxParticles takes effect at the next call, and shrinking drops
// the live particles past the new end: 150 alive with a new cap of 100 leaves 100.
void ParticleSystem::EnsurePool() {
    int cap = maxParticles < 1 ? 1 : maxParticles;
    if (static_cast<int>(pool_.size()) != cap) {
        pool_.resize(static_cast<std::size_t>(cap));
        if (alive_ > cap) alive_ = cap;
    }
}

void ParticleSystem::Awake() {
    // As a new copy, also for a pooled one woken again.
    alive_ = 0;
    emitting_ = false;
    cycleTime_ = 0;
    emitDebt_ = 0;
    // Has to come before Play, whose burst already draws from this generator.
    random_.Seed(seed ? seed : scene().random().NextU32());
    EnsurePool();
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() { RenderWorld::Of(scene()).Add(this, renderSlot_); }

void ParticleSystem::OnDisable() { RenderWorld::Of(scene()).Remove(this, renderSlot_); }

void ParticleSystem::AppendParticles(std::vector<ParticleDrawItem>& out) const {
    bool local = simulationSpace == SimulationSpace::Local;
    Matrix4x4 toWorld = local ? transform().localToWorldMatrix() : Matrix4x4{};
    for (int i = 0; i < alive_; ++i) {
        const Particle& q = pool_[static_cast<std::size_t>(i)];
        float s = SizeOf(q);
        Matrix4x4 m = Matrix4x4::TRS(q.position, Quaternion::AngleAxis(q.angle, q.spinAxis), {s, s, s});
        // Local particles are placed within the object first and then carried into the world, so
        // they follow it as it moves.
        if (local) m = toWorld * m;
        out.push_back({m, ColorOf(q)});
    }
}

// Restarts the cycle without removing particles that are still alive; they keep their slots, so
// the burst may be cut short.
void ParticleSystem::Play() {
    EnsurePool();
    emitting_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { alive_ = 0; }

void ParticleSystem::Emit(int count) {
    // Particles are only ever looked at, and their generator is their own: when nothing
    // draws, none are born and the rest of the scene cannot tell.
    if (scene().nothingDraws()) return;
    EnsurePool();
    // What doesn't fit is dropped, not postponed: with 190 of 200 slots taken, a count of 50 gives
    // 10.
    for (int i = 0; i < count && alive_ < static_cast<int>(pool_.size()); ++i) Spawn();
}

// The caller makes sure a slot is free. The slot may hold a dead particle's values, so every field
// is set. The order of the random draws is part of the result for a given seed.
void ParticleSystem::Spawn() {
    Particle& p = pool_[static_cast<std::size_t>(alive_++)];
    Random& r = random_;
    Vector3 dir, pos;
    switch (shape) {
        case ParticleShape::Sphere: {
            dir = r.onUnitSphere();
            pos = dir * (shapeRadius * r.value());
            break;
        }
        case ParticleShape::Cone: {
            // The square root spreads directions evenly over the cone instead of crowding its
            // axis: a draw of 0.25 gives half the cone angle.
            float a = coneAngle * Mathf::Deg2Rad * std::sqrt(r.value());
            float t = r.Range(0.0f, 2 * Mathf::PI);
            dir = {std::sin(a) * std::cos(t), std::cos(a), std::sin(a) * std::sin(t)};
            pos = Vector3{std::cos(t), 0, std::sin(t)} * (shapeRadius * r.value());
            break;
        }
        case ParticleShape::Box: {
            pos = {r.Range(-0.5f, 0.5f) * boxSize.x, r.Range(-0.5f, 0.5f) * boxSize.y, r.Range(-0.5f, 0.5f) * boxSize.z};
            dir = Vector3::up();
            break;
        }
    }
    float speed = r.Range(startSpeedMin, startSpeedMax);
    p.velocity = dir * speed;
    p.position = pos;
    // Converted once at birth, so world particles stay behind when the object moves.
    if (simulationSpace == SimulationSpace::World) {
        p.position = transform().TransformPoint(pos);
        p.velocity = transform().TransformDirection(p.velocity);
    }
    p.age = 0;
    // The minimum keeps age / lifetime from dividing by zero.
    p.lifetime = std::fmax(0.01f, r.Range(startLifetimeMin, startLifetimeMax));
    p.size = r.Range(startSizeMin, startSizeMax);
    p.color = Color::Lerp(startColor, startColor2, r.value());
    p.spinAxis = r.onUnitSphere();
    p.spin = r.Range(-spinSpeed, spinSpeed);
    p.angle = r.Range(0.0f, 360.0f);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    if (!colorOverLifetime) return p.color;
    return Color::Lerp(p.color, endColor, p.age / p.lifetime);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    // With an end factor of 0.5, a particle of size 0.2 measures 0.15 at half its life.
    return p.size * Mathf::LerpUnclamped(1.0f, endSizeFactor, Mathf::Clamp01(p.age / p.lifetime));
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    if (emitting_) {
        cycleTime_ += dt;
        // Carries the fraction of a particle between steps. At 10 per second and steps of 0.016
        // the debt grows by 0.16; the seventh step reaches 1.12, emits one and keeps 0.12.
        emitDebt_ += emissionRate * dt;
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
        if (cycleTime_ >= duration) {
            if (looping) {
                // Subtracting, not zeroing, keeps the overshoot so that cycles don't drift.
                cycleTime_ -= duration;
                Emit(burstCount);
            } else {
                emitting_ = false;
            }
        }
    }
    Vector3 g{0, -9.81f * gravityModifier, 0};
    // Clamped at 0 so that strong drag or a long step stops a particle instead of reversing it.
    float keep = drag > 0 ? std::fmax(0.0f, 1 - drag * dt) : 1;
    // `i` advances only past a survivor, because the particle moved into a freed slot still needs
    // its own update in this step.
    for (int i = 0; i < alive_;) {
        Particle& p = pool_[static_cast<std::size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = pool_[static_cast<std::size_t>(--alive_)];  // swap-remove keeps the live ones packed
            continue;
        }
        p.velocity = (p.velocity + g * dt) * keep;
        p.position += p.velocity * dt;
        p.angle += p.spin * dt;
        ++i;
    }
}

void ParticleSystem::Update() { Simulate(scene().time().deltaTime()); }

}  // namespace engine
