// Frame pacing on a virtual clock: tick times, the late-frame status, restarts.
#include <gtest/gtest.h>

#include <thread>

#include "drawkit/CGapiTimer.h"
#include "platform/Clock.h"

TEST(Timer, TicksFollowTheRateWithoutDrift) {
    platform::VirtualClock clock(true);  // sleeping jumps the clock to the tick
    clock.SetNow(1000);
    CGapiTimer timer(clock);
    EXPECT_EQ(timer.WaitForNextFrame(), GDERR_NOTINITIALIZED);
    EXPECT_EQ(timer.StartTimer(0), E_INVALIDARG);
    ASSERT_EQ(timer.StartTimer(12), S_OK);
    for (int frame = 1; frame <= 1200; ++frame) {
        ASSERT_EQ(timer.WaitForNextFrame(), S_OK);
        // Each tick is computed from the start: 100 seconds of 12 frames per second end exactly on time.
        ASSERT_EQ(clock.NowMicros(), 1000 + static_cast<std::int64_t>(frame) * 1000000 / 12);
    }
    EXPECT_EQ(clock.NowMicros(), 1000 + 100000000);
}

TEST(Timer, LateFrameReportsTheStatusAndStartsAfresh) {
    platform::VirtualClock clock(true);
    CGapiTimer timer(clock);
    timer.StartTimer(20);
    ASSERT_EQ(timer.WaitForNextFrame(), S_OK);
    EXPECT_EQ(clock.NowMicros(), 50000);
    clock.Advance(50000);  // the frame took exactly its period: still on time
    ASSERT_EQ(timer.WaitForNextFrame(), S_OK);
    EXPECT_EQ(clock.NowMicros(), 100000);
    clock.Advance(70000);  // too long
    EXPECT_EQ(timer.WaitForNextFrame(), GDSTATUS_FRAMETIMEOVERFLOW);
    EXPECT_EQ(clock.NowMicros(), 170000);  // no waiting when late
    ASSERT_EQ(timer.WaitForNextFrame(), S_OK);
    EXPECT_EQ(clock.NowMicros(), 220000);  // a whole period from the late moment, no burst
    timer.StartTimer(12);
    ASSERT_EQ(timer.WaitForNextFrame(), S_OK);
    EXPECT_EQ(clock.NowMicros(), 220000 + 83333);
}

TEST(Timer, SteppedClockHoldsTheFrameUntilTheTestAdvances) {
    platform::VirtualClock clock(false);
    CGapiTimer timer(clock);
    timer.StartTimer(20);
    std::atomic<int> frames = 0;
    std::thread frameThread([&] {
        for (int i = 0; i < 3; ++i) {
            timer.WaitForNextFrame();
            ++frames;
        }
    });
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(clock.WaitForSleepers(1));
        EXPECT_EQ(frames.load(), i - 1);
        clock.Advance(50000);
        if (i < 3) {
            ASSERT_TRUE(clock.WaitForSleepers(1));
            EXPECT_EQ(frames.load(), i);
        }
    }
    frameThread.join();
    EXPECT_EQ(frames.load(), 3);
}
