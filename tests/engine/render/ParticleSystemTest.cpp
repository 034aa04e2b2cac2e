#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/particles/ParticleSystem.h"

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
    ps->startLifetimeMin = ps->startLifetimeMax = 0.5f;
    ps->gravityModifier = 1;
    ps->maxParticles = 20;  // the pool bounds the burst
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 20);
    EXPECT_TRUE(ps->isPlaying());
    scene.RunSeconds(0.3f);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());  // particles still alive
    EXPECT_LT(ps->particles()[0].velocity.y, 4.0f);
    scene.RunSeconds(0.3f);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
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
    EXPECT_NEAR(ps->particleCount(), 20, 3);
    ps->Stop();
    scene.RunSeconds(0.5f);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    ps->Clear();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
}
