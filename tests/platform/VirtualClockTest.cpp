// The virtual clock that paces headless frames.
#include <gtest/gtest.h>

#include <thread>

#include "platform/Clock.h"

TEST(VirtualClock, AutoAdvanceJumpsToTheSleepersTime) {
    platform::VirtualClock clock(true);
    clock.SleepUntil(500);
    EXPECT_EQ(clock.NowMicros(), 500);
    clock.SleepUntil(100);  // the past: no change
    EXPECT_EQ(clock.NowMicros(), 500);
}

TEST(VirtualClock, ManualClockCountsOnlySleepersStillAhead) {
    platform::VirtualClock clock(false);
    std::thread sleeper([&] {
        clock.SleepUntil(1000);
        clock.SleepUntil(3000);
    });
    ASSERT_TRUE(clock.WaitForSleepers(1));
    EXPECT_EQ(clock.NowMicros(), 0);
    clock.Advance(1000);
    // The first sleep is over even before its thread has woken: the count only returns with the second.
    ASSERT_TRUE(clock.WaitForSleepers(1));
    clock.Advance(500);
    EXPECT_EQ(clock.Sleepers(), 1);
    clock.SetAutoAdvance(true);  // releases it at once
    sleeper.join();
    EXPECT_EQ(clock.NowMicros(), 3000);
    EXPECT_FALSE(clock.WaitForSleepers(1, 10));
}
