/*
 * Checks how ride times are shown and how best times, their ghosts and the ghost switch outlive
 * the object that stored them. The fixture gives each test its own folder with a track file name
 * and three small pictures, and the records file lives in that folder too. Tests usually change
 * things through one RideRecords object and then build a second one on the same file, so the
 * second can answer only from what reached the disk. A key from KeyOf ties a best to a track, and
 * a ghost is accepted only after Offer has made its time the best.
 */
#include "game/RideRecords.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include "core/ConfigFile.h"
#include "game/RideTime.h"
#include "game/TrackRecord.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "support/TrackFixture.h"

namespace fs = std::filesystem;

namespace {

// There are 40 steps to a second, and hundredths are cut off, not rounded: 39 steps are 0.975 s
// and show as 0.97, 2399 steps are 59.975 s and show as 59.97. Rounding up there would give a time
// the rider had not reached. A negative count shows as zero.
TEST(RideTimeTest, StepsShowAsMinutesSecondsAndHundredths) {
    const struct {
        std::int32_t steps;
        const wchar_t* shown;
    } cases[] = {
        {0, L"0:00.00"},    {1, L"0:00.02"},    {2, L"0:00.05"},    {39, L"0:00.97"},     {40, L"0:01.00"},
        {2399, L"0:59.97"}, {2400, L"1:00.00"}, {2401, L"1:00.02"}, {24000, L"10:00.00"}, {-5, L"0:00.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatRideTime(c.steps), c.shown) << c.steps;
    }
}

class RideRecordsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folders.
        folder = platform::ExecutableFolder() / ("records_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // The pictures need no real image data here, only bytes that a later test can change.
        for (const char* part : {"alpha.png", "fore.png", "back.png"}) {
            std::ofstream(folder / part) << "picture " << part;
        }
        // Paths handed to the game code are relative to the executable's folder and use a
        // backslash, while the tests reach the same files through the absolute path in folder.
        const std::wstring prefix = platform::Widen(folder.filename().string()) + L"\\";
        TrackFiles::CopyText(record.sourcePath, prefix + L"MINE_KV.LEV");
        fixture::UseMaskLayers(record, folder.filename());
        file = prefix + L"records.cfg";
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    TrackRecord record;
    std::wstring file;
};

// Offer takes a time only when it is above zero and strictly lower than the best held. Here 900 is
// taken, 900 again and 1200 are refused, 850 is taken and 0 is refused, which leaves 850.
TEST_F(RideRecordsTest, OnlyABetterRideBecomesTheBestAndTheFileKeepsIt) {
    RideRecords records(file);
    const std::string key = records.KeyOf(record);
    // The key starts with the bare file name: the folder in sourcePath is dropped, so moving a
    // track elsewhere does not by itself change this part.
    EXPECT_EQ(key.rfind("MINE_KV.LEV.", 0), 0u) << key;
    EXPECT_EQ(records.BestSteps(key), RideRecords::kNoBest);
    EXPECT_TRUE(records.Offer(key, 900));
    EXPECT_FALSE(records.Offer(key, 900)) << "a tie is no new best";
    EXPECT_FALSE(records.Offer(key, 1200));
    EXPECT_TRUE(records.Offer(key, 850));
    EXPECT_FALSE(records.Offer(key, 0));
    EXPECT_EQ(records.BestSteps(key), 850);

    // Reading the file with ConfigFile checks the stored form apart from RideRecords: one entry
    // for the track, overwritten by each better time and not added to.
    ConfigFile saved;
    saved.Load(file);
    ASSERT_EQ(saved.Entries().size(), 1u);
    EXPECT_EQ(saved.GetInt(key), 850);
    EXPECT_FALSE(fs::exists(folder / "records.cfg.tmp"));

    RideRecords again(file);
    EXPECT_EQ(again.BestSteps(record), 850);
}

// The key depends on the contents of the track's pictures as well as on its name, so a time set on
// one form of a track is not held against another.
TEST_F(RideRecordsTest, AChangedPictureOrAnotherNameIsAnotherTrack) {
    RideRecords records(file);
    const std::string before = records.KeyOf(record);
    records.Offer(before, 700);
    // Opening the stream empties the old file, and the temporary closes at the end of the
    // statement, so the new bytes are on disk before the next key is made.
    std::ofstream(folder / "fore.png") << "a new picture";
    RideRecords later(file);
    EXPECT_NE(later.KeyOf(record), before);
    EXPECT_EQ(later.BestSteps(record), RideRecords::kNoBest) << "a changed track starts without a best";

    TrackRecord renamed = record;
    // The name holds an equals sign, a space and a hash, none of which may reach the key, since
    // keys are stored as names in a config file.
    TrackFiles::CopyText(renamed.sourcePath, L"other=name #1.lev");
    const std::string key = later.KeyOf(renamed);
    EXPECT_EQ(key.find_first_of("=# "), std::string::npos) << key;
    EXPECT_NE(key, later.KeyOf(record));

    // A built-in track is known by its number, here 3, in place of a file name.
    TrackRecord builtIn(3);
    EXPECT_EQ(later.KeyOf(builtIn).rfind("track3.", 0), 0u);
}

// Builds the same ride each time except for its step count, so a test can call it again for the
// expected values and need not keep a copy.
BestRide SomeRide(std::int32_t steps) {
    BestRide ride;
    ride.steps = steps;
    ride.mode = 2;
    ride.rearPressure = 1.0f / 3.0f;  // no short decimal holds it
    ride.frontPressure = 0.25f;
    ride.rearSpring = 0.9f;
    ride.frontSpring = 1.0f;
    ride.engine = 0.8f;
    ride.driverSpeed = 5.0f / 7.0f;
    ride.cheat = true;
    ride.replay = {0, 1, 1, 0, 40, 4, 0, 9, 1};
    return ride;
}

// Order matters: KeepGhost refuses a ride until Offer has made its step count the best for that
// key, so the first call with 900 fails and the second, after Offer, succeeds.
TEST_F(RideRecordsTest, TheBestRidesGhostIsKeptBesideTheRecordsAndReadBackAsItWasRidden) {
    RideRecords records(file);
    const std::string key = records.KeyOf(record);
    EXPECT_FALSE(records.Ghost(key).has_value()) << "no best, no ghost";
    EXPECT_FALSE(records.KeepGhost(key, SomeRide(900))) << "a ride that is not the best leaves no ghost";
    ASSERT_TRUE(records.Offer(key, 900));
    ASSERT_TRUE(records.KeepGhost(key, SomeRide(900)));

    const auto [replayFile, detailsFile] = records.GhostFiles(key);
    EXPECT_EQ(replayFile.parent_path(), folder) << "beside records.cfg";
    std::ifstream in(replayFile, std::ios::binary);
    const std::vector<unsigned char> onDisk{std::istreambuf_iterator<char>(in),
                                            std::istreambuf_iterator<char>()};
    EXPECT_EQ(onDisk, SomeRide(900).replay) << "the replay file's own format";

    // A fresh object has no ghost in memory, so this one has to come from the two files.
    RideRecords again(file);
    const std::optional<BestRide> ghost = again.Ghost(key);
    ASSERT_TRUE(ghost.has_value());
    const BestRide expected = SomeRide(900);
    EXPECT_EQ(ghost->steps, 900);
    EXPECT_EQ(ghost->mode, 2);
    EXPECT_EQ(ghost->replay, expected.replay);
    const BikeTuning a = ghost->Tuning();
    const BikeTuning b = expected.Tuning();
    // Every bit of the floats (the padding after the balance aid's flag holds whatever it holds).
    EXPECT_EQ(std::memcmp(&a, &b, offsetof(BikeTuning, cheat)), 0)
        << "every bit of the bike it was ridden on";
    // The comparison above stops at the offset of this flag, so the flag needs a check of its own.
    EXPECT_EQ(a.cheat, b.cheat);
    EXPECT_EQ(ghost->rearPressure, expected.rearPressure);
    EXPECT_EQ(ghost->driverSpeed, expected.driverSpeed);
    EXPECT_TRUE(ghost->cheat);
}

// Each case starts from a valid ghost for 900 steps, spoils one thing and expects no ghost at all.
// A ghost must belong to the current best: once 800 is the best, files from the ride of 900 no
// longer count.
TEST_F(RideRecordsTest, AGhostWhoseFilesDoNotMatchTheBestIsNotRidden) {
    const struct {
        const char* what;
        std::function<void(RideRecords&, const std::string&, const fs::path&, const fs::path&)> change;
    } cases[] = {
        {"a better best without a ghost yet",
         [](RideRecords& r, const std::string& key, const fs::path&, const fs::path&) { r.Offer(key, 800); }},
        {"the replay changed",
         [](RideRecords&, const std::string&, const fs::path& replayFile, const fs::path&) {
             // One byte added at the end is enough to part the replay from what was stored with
             // it.
             std::ofstream(replayFile, std::ios::binary | std::ios::app) << '\x01';
         }},
        {"the replay gone", [](RideRecords&, const std::string&, const fs::path& replayFile,
                               const fs::path&) { fs::remove(replayFile); }},
        {"the details gone", [](RideRecords&, const std::string&, const fs::path&,
                                const fs::path& details) { fs::remove(details); }},
        {"the replay a folder",
         [](RideRecords&, const std::string&, const fs::path& replayFile, const fs::path&) {
             // A folder can exist under the replay's name and still not be readable as a file, so
             // a check for existence alone would not do.
             fs::remove(replayFile);
             fs::create_directory(replayFile);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the best of 800 from the first case would still stand, and the Offer of 900
        // below would be refused.
        fs::remove_all(folder / "records.cfg");
        RideRecords records(file);
        const std::string key = records.KeyOf(record);
        const auto [replayFile, detailsFile] = records.GhostFiles(key);
        fs::remove_all(replayFile);
        ASSERT_TRUE(records.Offer(key, 900));
        ASSERT_TRUE(records.KeepGhost(key, SomeRide(900)));
        // Shows that the ghost was good before the change, so the refusal below is due to the
        // change.
        ASSERT_TRUE(records.Ghost(key).has_value());
        c.change(records, key, replayFile, detailsFile);
        // Asks a new object, so that a ghost still held by the first one cannot answer.
        EXPECT_FALSE(RideRecords(file).Ghost(key).has_value());
    }
}

TEST_F(RideRecordsTest, GhostsAreOnUntilTurnedOffAndTheFileRemembers) {
    {
        RideRecords records(file);
        EXPECT_TRUE(records.GhostsOn());
        // The best is stored before the switch is turned, so the save made by SetGhostsOn has to
        // carry it along.
        ASSERT_TRUE(records.Offer(records.KeyOf(record), 700));
        records.SetGhostsOn(false);
        EXPECT_FALSE(records.GhostsOn());
    }
    RideRecords again(file);
    EXPECT_FALSE(again.GhostsOn());
    EXPECT_EQ(again.BestSteps(record), 700) << "the best stays";
    again.SetGhostsOn(true);
    EXPECT_TRUE(RideRecords(file).GhostsOn());
}

// A records file that cannot be written (a folder of that name stands in for a full disk) is said once, and
// the bests held go in at the next save that can write them; one that cannot be read is never written over.
TEST_F(RideRecordsTest, AFailedSaveIsSaidOnceAndAnUnreadableFileIsNeverWrittenOver) {
    const fs::path onDisk = folder / "records.cfg";
    RideRecords records(file);
    const std::string key = records.KeyOf(record);
    EXPECT_EQ(records.BestSteps(key), RideRecords::kNoBest);  // read: nothing there yet
    // The folder is made after the first read found nothing, so it is the writing that fails from
    // here on. Its content keeps it from being replaced or removed as an empty folder could be.
    fs::create_directories(onDisk / "in-the-way");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(records.Offer(key, 900));
    EXPECT_TRUE(records.Offer(key, 800));
    records.SetGhostsOn(false);
    std::string said = testing::internal::GetCapturedStderr();
    // Three changes fail to be saved, yet one line is printed; the bests stay usable in memory.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("cannot save the ride records"), std::string::npos) << said;
    EXPECT_EQ(records.BestSteps(key), 800);
    fs::remove_all(onDisk);
    EXPECT_TRUE(records.Offer(key, 750));
    RideRecords saved(file);
    EXPECT_EQ(saved.BestSteps(key), 750);
    EXPECT_FALSE(saved.GhostsOn()) << "the choice held in memory went in with the next save";

    fs::remove_all(onDisk);
    // This time the folder is there before the object first reads, so the failure is one of
    // reading, and the two changes below must leave the disk alone.
    fs::create_directories(onDisk / "in-the-way");
    RideRecords blocked(file);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(blocked.Offer(key, 700));
    blocked.SetGhostsOn(true);
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("cannot read the ride records"), std::string::npos) << said;
    EXPECT_EQ(blocked.BestSteps(key), 700);
    EXPECT_TRUE(fs::is_directory(onDisk / "in-the-way")) << "what could not be read is left as it was";
}

}  // namespace
