/*
 * Checks the life of particles without a display: when they are born, how long they last, and what
 * is handed over for drawing. Scene time drives everything, so the tests set rates and lifetimes,
 * run a known time and count what is left. Emitting and playing are separate states, since a
 * system that has stopped emitting still plays until its last particle dies. The render world sees
 * a system through a particle source, which turns the live particles into draw items.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/Scene.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderWorld.h"

using namespace engine;

TEST(ParticleSystem, BurstLivesOutItsLifetimeHeadless) {
    Scene scene;
    SceneObject* o = scene.CreateObject("Poof");
    o->transform().setPosition({0, 5, 0});
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->Stop(true);
    ps->burstCount = 30;
    ps->emissionRate = 0;
    ps->duration = 0.2f;
    // Equal minimum and maximum remove the randomness, so all particles of the burst die together.
    ps->startLifetimeMin = ps->startLifetimeMax = 0.5f;
    ps->gravityModifier = 1;
    ps->maxParticles = 20;  // the pool bounds the burst
    ps->Play();
    // The burst is born inside Play itself, before any frame runs.
    EXPECT_EQ(ps->particleCount(), 20);
    EXPECT_TRUE(ps->isPlaying());
    // At 0.3 s the 0.2 s duration is over but the 0.5 s lifetime is not; the second run reaches
    // 0.6 s and outlasts both.
    scene.RunSeconds(0.3f);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());  // particles still alive
    EXPECT_LT(ps->particles()[0].velocity.y, 4.0f);
    scene.RunSeconds(0.3f);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
}

// With nothing drawing the scene no particle is born, and the scene's own generator is
// drawn on exactly as when particles fly: the rest of the game cannot tell.
TEST(ParticleSystem, NothingIsBornWhenNothingDraws) {
    std::uint32_t next[2];
    for (bool nothingDraws : {false, true}) {
        Scene scene;
        scene.setNothingDraws(nothingDraws);
        SceneObject* o = scene.CreateObject("Aura");
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->looping = true;
        ps->burstCount = 5;
        ps->emissionRate = 50;
        ps->Play();
        scene.RunSeconds(0.5f);
        // A direct request must be swallowed too, not just the burst and the steady emission.
        ps->Emit(10);
        EXPECT_EQ(ps->particleCount() == 0, nothingDraws);
        // The flag doubles as the index: 0 for the drawn scene, 1 for the undrawn one. The next
        // number is the same only if both runs left the generator in the same state.
        next[nothingDraws] = scene.random().NextU32();
    }
    EXPECT_EQ(next[0], next[1]);
}

TEST(ParticleSystem, LoopingEmitsUntilStopped) {
    Scene scene;
    auto* ps = scene.CreateObject("Aura")->AddComponent<ParticleSystem>();
    ps->looping = true;
    ps->emissionRate = 50;
    ps->startLifetimeMin = ps->startLifetimeMax = 0.4f;
    ps->Play();
    scene.RunSeconds(2);
    EXPECT_TRUE(ps->isEmitting());
    // The steady count is rate times lifetime, 50 * 0.4 = 20; the margin allows for births and
    // deaths falling between frames.
    EXPECT_NEAR(ps->particleCount(), 20, 3);
    // Without an argument Stop only ends the emission; the wait of 0.5 s exceeds the 0.4 s
    // lifetime, so the remaining particles die by themselves.
    ps->Stop();
    scene.RunSeconds(0.5f);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    // Clear drops the live particles but leaves the system playing.
    ps->Clear();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
}

// What the renderer draws: one world-space cube per live particle, from a source that is
// registered only while the system is enabled.
TEST(ParticleSystem, DrawItemsAreTheLiveParticlesInWorldSpace) {
    for (SimulationSpace space : {SimulationSpace::World, SimulationSpace::Local}) {
        SCOPED_TRACE(space == SimulationSpace::World ? "world" : "local");
        Scene scene;
        SceneObject* o = scene.CreateObject("Poof");
        o->transform().setPosition({2, 5, -1});
        // The turn and the offset make local and world positions differ, so skipping the transform
        // in local space would fail.
        o->transform().setRotation(Quaternion::Euler(0, 90, 0));
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->Stop(true);
        ps->simulationSpace = space;
        ps->burstCount = 7;
        ps->emissionRate = 0;
        ps->colorOverLifetime = true;
        // The size changes with age, so the items must use the particle's current size rather than
        // its starting one.
        ps->endSizeFactor = 0.5f;
        ps->Play();
        scene.RunSeconds(0.2f);

        RenderWorld& world = RenderWorld::Of(scene);
        ASSERT_EQ(world.particleSources().size(), 1u);
        std::vector<ParticleDrawItem> items;
        world.particleSources()[0]->AppendParticles(items);
        ASSERT_EQ(static_cast<int>(items.size()), ps->particleCount());
        ASSERT_EQ(items.size(), 7u);
        const Matrix4x4 toWorld = o->transform().localToWorldMatrix();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Particle& p = ps->particles()[i];
            // Local particles store positions relative to the object and need its matrix; world
            // particles are stored ready to draw. Items must keep the order of particles(), as
            // they are matched by index.
            Vector3 expected = space == SimulationSpace::Local ? toWorld.MultiplyPoint(p.position) : p.position;
            Vector3 at = items[i].world.MultiplyPoint({0, 0, 0});
            EXPECT_NEAR((at - expected).magnitude(), 0, 1e-4f);
            // The length of the transformed unit x axis is the cube's scale, whatever its
            // rotation.
            EXPECT_NEAR(items[i].world.MultiplyVector({1, 0, 0}).magnitude(), ps->SizeOf(p), 1e-5f);
            EXPECT_EQ(items[i].color, ps->ColorOf(p));
        }

        ps->setEnabled(false);
        EXPECT_TRUE(world.particleSources().empty());
    }
}
