// Screenshot names never overwrite an earlier shot; a folder that cannot be made is a failure, not a crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/Screenshot.h"

namespace {

// Saves one 2 x 2 picture twice with the same fixed time and checks that the number at the end of
// the name counts up. Three calls that cannot succeed must then each return an empty path. The
// folder is cleared first, since shots left in it would shift the numbers.
TEST(Screenshot, NamesSkipTakenFilesAndFailuresReturnNothing) {
    const auto root = std::filesystem::temp_directory_path() / ("kavrok-shots-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    const std::time_t when = 1700000000;
    const std::uint16_t pixels[2 * 2] = {0xF800, 0x07E0, 0x001F, 0xFFFF};

    const auto first = platform::SaveScreenshot(root / "screenshots", pixels, 2, 2, 4, 2, when);
    ASSERT_FALSE(first.empty()) << "the folder is created";
    const auto second = platform::SaveScreenshot(root / "screenshots", pixels, 2, 2, 4, 2, when);
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second) << "the same second twice";
    EXPECT_EQ(first.filename().string().substr(first.filename().string().size() - 6), "-1.png");
    EXPECT_EQ(second.filename().string().substr(second.filename().string().size() - 6), "-2.png");
    // "kavrok-20231114-221320-" has 23 characters, so the rest is the number and extension; 1 and
    // 2 are taken.
    EXPECT_EQ(platform::NextScreenshotPath(root / "screenshots", when).filename().string().substr(23),
              "3.png");
    // Only the length is compared: the digits shown are UTC, and local time would give others.
    EXPECT_EQ(first.filename().string().size(), std::string("kavrok-20231114-221320-1.png").size());

    std::ofstream(root / "plain-file") << "x";
    EXPECT_TRUE(platform::SaveScreenshot(root / "plain-file", pixels, 2, 2, 4, 2, when).empty());
    EXPECT_TRUE(platform::SaveScreenshot(root / "screenshots", nullptr, 2, 2, 4, 2, when).empty());
    EXPECT_TRUE(platform::SaveScreenshot(root / "screenshots", pixels, 2, 2, 4, 0, when).empty());
    std::filesystem::remove_all(root);
}

}  // namespace
