// A save killed at any moment (power cut, task manager, SIGKILL) leaves main.cfg either as it was before
// that save or as that save wrote it, whole: never empty, cut short or mixed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "core/ConfigFile.h"
#include "platform/Paths.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The keys every save of the settings and the progress writes.
const std::set<std::string> kKeys = {"rear_pressure",
                                     "front_pressure",
                                     "rear_spring",
                                     "front_spring",
                                     "engine",
                                     "driver_speed",
                                     "cheat",
                                     "right_handed",
                                     "dither",
                                     "lean_backward_code",
                                     "lean_forward_code",
                                     "accelerate_code",
                                     "brake_code",
                                     "sound_enabled",
                                     "music_volume",
                                     "level",
                                     "moon"};

// Starts the save loop and answers its pid once it has finished its first pass (read end of its output).
pid_t StartSaving(const std::string& devicePath) {
    int out[2];
    if (::pipe(out) != 0) {
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(KAVROK_SAVE_LOOP, KAVROK_SAVE_LOOP, devicePath.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    char c = 0;
    const bool started = ::read(out[0], &c, 1) == 1;
    ::close(out[0]);
    if (!started) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

TEST(KilledSaveTest, MainCfgIsAlwaysAWholeFile) {
    const fs::path folder = platform::ExecutableFolder() / "killed_save";
    const fs::path file = folder / "main.cfg";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(file) << "level = 0\nmoon = 0\nbrake_code = 0\n";

    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> pause(0, 3000);  // microseconds of saving before the kill
    std::int32_t lastCount = 0;
    constexpr int kKills = 300;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = StartSaving("killed_save\\main.cfg");
        ASSERT_GT(child, 0) << "the save loop did not start";
        ::usleep(static_cast<useconds_t>(pause(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the save loop ended by itself";

        const std::string bytes = ReadBytes(file);
        ConfigFile config;
        config.LoadFile(file);
        std::set<std::string> keys;
        std::string rewritten;
        for (const auto& e : config.Entries()) {
            keys.insert(e.key);
            rewritten += e.key + " = " + e.value + "\n";
        }
        ASSERT_EQ(keys, kKeys) << "kill " << kill << " left:\n" << bytes;
        ASSERT_EQ(bytes, rewritten) << "kill " << kill << " left a file that is not whole";
        // Each save counts up: the file is never older than the one a previous kill left.
        const std::int32_t count = config.GetInt("brake_code");
        ASSERT_GE(count, lastCount) << "kill " << kill << " went back to an older file";
        lastCount = count;
    }
    EXPECT_GT(lastCount, kKills) << "the saves hardly ran";
}

}  // namespace
