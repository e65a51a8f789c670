#include "game/RideRecords.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/ConfigFile.h"
#include "game/RideTime.h"
#include "game/TrackRecord.h"
#include "platform/Paths.h"
#include "platform/System.h"

namespace fs = std::filesystem;

namespace {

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
        folder = platform::ExecutableFolder() / ("records_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        for (const char* part : {"alpha.png", "fore.png", "back.png"}) {
            std::ofstream(folder / part) << "picture " << part;
        }
        const std::wstring prefix = platform::Widen(folder.filename().string()) + L"\\";
        TrackFiles::CopyText(record.sourcePath, prefix + L"MINE_KV.LEV");
        TrackFiles::CopyText(record.alphaPath, prefix + L"alpha.png");
        TrackFiles::CopyText(record.forePath, prefix + L"fore.png");
        TrackFiles::CopyText(record.backPath, prefix + L"back.png");
        file = prefix + L"records.cfg";
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    TrackRecord record;
    std::wstring file;
};

TEST_F(RideRecordsTest, OnlyABetterRideBecomesTheBestAndTheFileKeepsIt) {
    RideRecords records(file);
    const std::string key = records.KeyOf(record);
    EXPECT_EQ(key.rfind("MINE_KV.LEV.", 0), 0u) << key;
    EXPECT_EQ(records.BestSteps(key), RideRecords::kNoBest);
    EXPECT_TRUE(records.Offer(key, 900));
    EXPECT_FALSE(records.Offer(key, 900)) << "a tie is no new best";
    EXPECT_FALSE(records.Offer(key, 1200));
    EXPECT_TRUE(records.Offer(key, 850));
    EXPECT_FALSE(records.Offer(key, 0));
    EXPECT_EQ(records.BestSteps(key), 850);

    ConfigFile saved;
    saved.Load(file);
    ASSERT_EQ(saved.Entries().size(), 1u);
    EXPECT_EQ(saved.GetInt(key), 850);
    EXPECT_FALSE(fs::exists(folder / "records.cfg.tmp"));

    RideRecords again(file);
    EXPECT_EQ(again.BestSteps(record), 850);
}

TEST_F(RideRecordsTest, AChangedPictureOrAnotherNameIsAnotherTrack) {
    RideRecords records(file);
    const std::string before = records.KeyOf(record);
    records.Offer(before, 700);
    std::ofstream(folder / "fore.png") << "a new picture";
    RideRecords later(file);
    EXPECT_NE(later.KeyOf(record), before);
    EXPECT_EQ(later.BestSteps(record), RideRecords::kNoBest) << "a changed track starts without a best";

    TrackRecord renamed = record;
    TrackFiles::CopyText(renamed.sourcePath, L"other=name #1.lev");
    const std::string key = later.KeyOf(renamed);
    EXPECT_EQ(key.find_first_of("=# "), std::string::npos) << key;
    EXPECT_NE(key, later.KeyOf(record));

    TrackRecord builtIn(3);
    EXPECT_EQ(later.KeyOf(builtIn).rfind("track3.", 0), 0u);
}

}  // namespace
