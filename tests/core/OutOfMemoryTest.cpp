/*
 * Makes GrowOrFail run an allocation that throws std::bad_alloc on a second thread, then checks
 * from the test's thread that the second one ended with code 1 and left a single error message.
 */
#include "core/OutOfMemory.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "platform/Threading.h"
#include "platform/headless/HeadlessHost.h"

namespace {

TEST(OutOfMemory, ListThatCannotGrowEndsTheCallingThreadWithCode1) {
    platform::headless::Reset();
    bool carriedOn = false;
    // The failing call ends the thread it runs on, so it cannot run on the test's own.
    platform::Thread thread;
    ASSERT_EQ(thread.Create(
                  [&]() -> DWORD {
                      GrowOrFail([] { throw std::bad_alloc(); });
                      carriedOn = true;
                      return 0;
                  },
                  false),
              S_OK);
    ASSERT_TRUE(thread.Wait());
    EXPECT_EQ(thread.ExitCode(), 1u);
    EXPECT_FALSE(carriedOn);
    EXPECT_EQ(platform::headless::MessageBoxes(), (std::vector<std::wstring>{L"Error: out of memory"}));
}

}  // namespace
