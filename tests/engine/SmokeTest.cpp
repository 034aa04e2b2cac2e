/*
 * Checks that a new scene counts exactly the frames run.
 */
#include <gtest/gtest.h>
#include "engine/core/Scene.h"
TEST(Smoke, Frame) { engine::Scene s; s.RunFrames(2); EXPECT_EQ(s.time().frameCount(), 2); }
