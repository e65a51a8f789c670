// The tracks' solutions ride the bike a player really has: the shipped main.cfg, saved by the game and read
// back (the store keeps reals with six decimals, so 5/7 comes back as 0.714286), with the adjustments a
// solution names set as the bike setup would set them. A solution found on a bike nobody rides proves
// nothing: the physics is chaotic enough that the last digits decide between a finish and a crash.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "RideSimulator.h"
#include "core/ConfigFile.h"
#include "game/Settings.h"
#include "physics/Track.h"
#include "platform/Paths.h"
#include "support/GameData.h"

namespace fs = std::filesystem;

// Without the generated data there is nothing to test here.
testing::Environment* const kNeedsData =
    testing::AddGlobalTestEnvironment(new support::NeedsGameData(KAVROK_GAME_FOLDER));

namespace {

const fs::path kShippedConfig = KAVROK_SHIPPED_CONFIG;
const fs::path kSolutions = KAVROK_SOLUTIONS;
const fs::path kGameFolder = KAVROK_GAME_FOLDER;

// A main.cfg of the test's own, beside the test program.
class SavedSettings : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directories(Folder()); }
    void TearDown() override { fs::remove_all(Folder()); }

    static fs::path Folder() { return platform::ExecutableFolder() / "saved_settings_ride"; }
    static fs::path File() { return Folder() / "main.cfg"; }

    // The game's own round: the settings read from the file, saved into it and read again.
    static Settings SaveAndReload() {
        Settings(kDevicePath).Save();
        return Settings(kDevicePath);
    }

    static constexpr const wchar_t* kDevicePath = L"saved_settings_ride\\main.cfg";
};

struct Solution {
    std::string name;  // the files' base name in the solutions folder
    fs::path mask;     // the collision mask in the game folder
    float gravity = 0.16f;
};

std::vector<Solution> Solutions() {
    std::vector<Solution> all;
    for (int n = 1; n <= 15; ++n) {
        const std::string base = "track" + std::to_string(n);
        all.push_back({base, kGameFolder / "tracks" / (base + "_alpha.png")});
    }
    all.push_back({"moon", kGameFolder / "extra_tracks" / "moon_alpha.png", 0.06f});
    return all;
}

void ExpectSameSliders(const Settings& a, const Settings& b) {
    EXPECT_EQ(a.rear_pressure, b.rear_pressure);
    EXPECT_EQ(a.front_pressure, b.front_pressure);
    EXPECT_EQ(a.rear_spring, b.rear_spring);
    EXPECT_EQ(a.front_spring, b.front_spring);
    EXPECT_EQ(a.engine, b.engine);
    EXPECT_EQ(a.driver_speed, b.driver_speed);
    EXPECT_EQ(a.cheat, b.cheat);
}

}  // namespace

// The simulator's default bike (and so the solver's) is the shipped one after a save and a load.
TEST_F(SavedSettings, SimulatorDefaultsAreTheShippedSettingsAfterASave) {
    fs::copy_file(kShippedConfig, File());
    const Settings reloaded = SaveAndReload();
    EXPECT_EQ(reloaded.driver_speed, 0.714286f) << "the store keeps six decimals";

    SimOptions options;
    options.maskFile = kGameFolder / "tracks" / "track1_alpha.png";
    Track track;
    std::string error;
    ASSERT_TRUE(PrepareRide(options, track, &error)) << error;
    ExpectSameSliders(settings, reloaded);

    // A second round changes nothing more: what a player rides after one save stays.
    const Settings again = SaveAndReload();
    ExpectSameSliders(again, reloaded);
}

// Every solution finishes in championship mode on the shipped bike after a save, and its own adjustment file
// already holds the values a save gives, so the plain solution test rides the same bike.
TEST_F(SavedSettings, EverySolutionFinishesOnTheSavedBike) {
    for (const Solution& solution : Solutions()) {
        SCOPED_TRACE(solution.name);
        ConfigFile player;
        player.LoadFile(kShippedConfig);
        const fs::path adjustments = kSolutions / (solution.name + ".cfg");
        if (fs::exists(adjustments)) {
            ConfigFile chosen;
            chosen.LoadFile(adjustments);
            for (const ConfigFile::Entry& entry : chosen.Entries()) {
                player.Set(entry.key, entry.value);
            }
            ASSERT_TRUE(player.SaveFile(File()));
            const Settings asWritten(kDevicePath);
            ExpectSameSliders(SaveAndReload(), asWritten);
        } else {
            ASSERT_TRUE(player.SaveFile(File()));
            SaveAndReload();
        }

        SimOptions options;
        options.maskFile = solution.mask;
        options.gravity = solution.gravity;
        options.replayFile = kSolutions / (solution.name + ".replay");
        options.configFile = File();  // read as the game reads it at its next start
        options.mode = 0;
        std::string error;
        const auto ride = RunRide(options, stdout, &error);
        ASSERT_TRUE(ride.has_value()) << error;
        EXPECT_TRUE(ride->finished && ride->verdict) << FormatResult(*ride);
    }
}
