// One running copy per name, and the raise request from a second copy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/SingleInstance.h"

namespace {

class SingleInstanceTest : public testing::Test {
  protected:
    void SetUp() override {
        // A runtime folder of the test's own, so that parallel runs and a running game are not disturbed.
        folder = std::filesystem::temp_directory_path() / ("kavrok-instance-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        saved = old ? old : "";
        hadOld = old != nullptr;
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    void TearDown() override {
        if (hadOld) {
            setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::string saved;
    bool hadOld = false;
};

}  // namespace

TEST_F(SingleInstanceTest, SecondHolderIsRefusedAndCanAskTheFirstToRaise) {
    const std::string name = "Kavrok WndCls";
    EXPECT_FALSE(platform::SingleInstance::IsHeldElsewhere(name));
    EXPECT_FALSE(platform::SingleInstance::AskHolderToRaise(name));

    platform::SingleInstance first(name);
    ASSERT_TRUE(first.Acquire());
    EXPECT_TRUE(first.Acquire());  // holding it already
    EXPECT_FALSE(first.TakeRaiseRequest());

    platform::SingleInstance second(name);
    EXPECT_FALSE(second.Acquire());
    EXPECT_TRUE(platform::SingleInstance::IsHeldElsewhere(name));
    EXPECT_TRUE(platform::SingleInstance::AskHolderToRaise(name));
    EXPECT_TRUE(first.TakeRaiseRequest());
    EXPECT_FALSE(first.TakeRaiseRequest());  // taken once

    platform::SingleInstance other("Another WndCls");
    EXPECT_TRUE(other.Acquire());  // names are independent

    first.Release();
    EXPECT_FALSE(platform::SingleInstance::IsHeldElsewhere(name));
    EXPECT_TRUE(second.Acquire());  // free again after the first copy ended
}

// A second copy started with another runtime folder on the same game folder: the runtime lock is not the
// first copy's, but the lock file beside main.cfg is, and the second copy is refused.
TEST_F(SingleInstanceTest, AnotherRuntimeFolderOnTheSameGameFolderIsRefused) {
    const std::string name = "Kavrok WndCls";
    const std::filesystem::path lock = folder / "game" / "main.cfg.lock";
    std::filesystem::create_directories(lock.parent_path());
    platform::SingleInstance first(name, lock);
    ASSERT_TRUE(first.Acquire());

    const std::filesystem::path otherRuntime = folder / "other-runtime";
    std::filesystem::create_directories(otherRuntime);
    setenv("XDG_RUNTIME_DIR", otherRuntime.c_str(), 1);
    EXPECT_TRUE(platform::SingleInstance::IsHeldElsewhere(name, lock));
    platform::SingleInstance second(name, lock);
    EXPECT_FALSE(second.Acquire());
    platform::SingleInstance elsewhere(name, folder / "another-game" / "main.cfg.lock");
    std::filesystem::create_directories(folder / "another-game");
    EXPECT_TRUE(elsewhere.Acquire()) << "another game folder is another game";
    elsewhere.Release();

    first.Release();
    EXPECT_FALSE(platform::SingleInstance::IsHeldElsewhere(name, lock));
    EXPECT_TRUE(second.Acquire());
}

TEST(SingleInstanceNames, StemsAreSafeAndDistinct) {
    using platform::SingleInstance;
    EXPECT_EQ(SingleInstance::Stem("a/b"), SingleInstance::Stem("a/b"));
    EXPECT_NE(SingleInstance::Stem("a/b"), SingleInstance::Stem("a_b"));
    for (char c : SingleInstance::Stem("../x y\\z"))
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-');
    EXPECT_LT(SingleInstance::Stem(std::string(500, 'k')).size(), 60u);
}
