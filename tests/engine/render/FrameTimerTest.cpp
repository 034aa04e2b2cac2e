#include <gtest/gtest.h>

#include "engine/render/FrameTimer.h"

using namespace engine;

TEST(FrameTimer, QuantilesOfMarkedFrames) {
    FrameTimer t;
    EXPECT_EQ(t.Quantile(0.5), 0);  // nothing timed yet
    // Marks at 0, 10, 20, ... ms with one 50 ms hitch: the first mark only starts the clock.
    double now = 0;
    t.Mark(now);
    for (int i = 1; i <= 20; ++i) {
        now += (i == 7 ? 50.0 : 10.0 + i * 0.1) / 1000.0;
        t.Mark(now);
    }
    ASSERT_EQ(t.count(), 20u);
    EXPECT_NEAR(t.Quantile(0.5), 11.1, 1e-6);   // 10th of 19 rising values, the hitch above them
    EXPECT_NEAR(t.Quantile(0.95), 12.0, 1e-6);  // 19th of 20
    EXPECT_NEAR(t.Quantile(1.0), 50.0, 1e-6);
    EXPECT_NE(t.Summary().find("20 frames, median 11.10 ms, p95 12.00 ms, max 50.00 ms"), std::string::npos);
}

TEST(FrameTimer, KeepsTheFirstFramesWhenFull) {
    FrameTimer t(3);
    for (double ms : {1.0, 2.0, 3.0, 100.0}) t.Add(ms);
    EXPECT_EQ(t.count(), 3u);
    EXPECT_EQ(t.Quantile(1.0), 3.0);
}
