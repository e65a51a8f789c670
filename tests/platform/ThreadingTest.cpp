// Auto-reset events, re-entrant critical sections and suspended threads.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/Threading.h"

using platform::AutoResetEvent;
using platform::CriticalSection;
using platform::Thread;

// Checks the events, critical sections and threads, using real threads where two sides are needed.
// Waits of zero length probe an event without blocking. Where a thread body leaves a result, the
// test waits for the thread to end before reading it.
TEST(AutoResetEvent, OneSignalReleasesOneWait) {
    AutoResetEvent event;
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    event.Set();  // signals do not add up
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    event.Reset();
    EXPECT_FALSE(event.Wait(0));
    AutoResetEvent initially(true);
    EXPECT_TRUE(initially.TryWait());
}

TEST(AutoResetEvent, WakesAWaiterOnAnotherThread) {
    AutoResetEvent ping, pong;
    Thread t;
    ASSERT_EQ(t.Create(
                  [&]() -> DWORD {
                      for (int i = 0; i < 100; ++i) {
                          ping.Wait();
                          pong.Set();
                      }
                      return 7;
                  },
                  false),
              S_OK);
    for (int i = 0; i < 100; ++i) {
        // Signals do not add up, so each round waits for the answer before setting again; two sets
        // in a row could merge and leave the other thread waiting.
        ping.Set();
        ASSERT_TRUE(pong.Wait());
    }
    EXPECT_TRUE(t.Wait());
    EXPECT_EQ(t.ExitCode(), 7u);
}

TEST(CriticalSection, OwnerMayEnterAgainOthersMayNot) {
    CriticalSection section;
    section.Enter();
    section.Enter();
    // -1 means that the body has not run, apart from 0 for refused and 1 for entered.
    std::atomic<int> otherGotIt = -1;
    Thread other;
    auto tryFromOther = [&] {
        // A thread object takes one body, so it is closed before it is given the next.
        other.Close();
        other.Create(
            [&]() -> DWORD {
                const bool got = section.TryEnter();
                // A successful try counts as an entry and has to be matched before the thread
                // ends.
                if (got)
                    section.Leave();
                otherGotIt = got;
                return 0;
            },
            false);
        other.Wait();
        return otherGotIt.load();
    };
    // Entered twice above, so it takes two calls of Leave before the other thread gets in.
    EXPECT_EQ(tryFromOther(), 0);
    section.Leave();
    EXPECT_EQ(tryFromOther(), 0);  // still held once
    section.Leave();
    EXPECT_EQ(tryFromOther(), 1);
}

TEST(Thread, SuspendedUntilResumedAndExitCodes) {
    std::atomic<bool> ran = false;
    Thread t;
    ASSERT_EQ(t.Create(
                  [&]() -> DWORD {
                      ran = true;
                      return 42;
                  },
                  true),
              S_OK);
    EXPECT_FALSE(t.Wait(20));  // held, so it cannot have ended
    EXPECT_FALSE(ran.load());
    // Until the body has ended there is no real exit code, and this placeholder is returned.
    EXPECT_EQ(t.ExitCode(), Thread::STILL_ACTIVE);
    EXPECT_TRUE(t.SetPriority(platform::THREAD_PRIORITY_ABOVE_NORMAL));  // best effort, never a failure
    EXPECT_EQ(t.GetPriority(), platform::THREAD_PRIORITY_ABOVE_NORMAL);
    t.Resume();
    EXPECT_TRUE(t.Wait());
    EXPECT_TRUE(ran.load());
    EXPECT_EQ(t.ExitCode(), 42u);
    EXPECT_EQ(t.Create([] { return DWORD{0}; }, false), E_INVALIDARG);  // one body per thread object

    Thread exits;
    ASSERT_EQ(exits.Create(
                  []() -> DWORD {
                      // Ends the thread from within, so the exit code is this argument and no
                      // return value is needed.
                      platform::ExitCurrentThread(1);  // as when a container cannot grow
                  },
                  false),
              S_OK);
    exits.Wait();
    EXPECT_EQ(exits.ExitCode(), 1u);

    Thread neverResumed;
    neverResumed.Create([] { return DWORD{0}; }, true);
    // Destroyed while held: released and joined, not left waiting forever.
}
