#include "game/LevelList.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ErrorReporter.h"
#include "core/ConfigFile.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "sound/SoundManager.h"
#include "support/TrackFixture.h"
#include "toolkit/ImageLoader.h"

namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

std::string Description(const std::string& name) {
    return "fore = " + name + "_fore.png\nback = " + name + "_back.jpg\nalpha = " + name +
           "_alpha.png\npreview = " + name + "_preview.jpg\ntip1 = first tip of " + name +
           "\ntip2 = second tip\n";
}

// The four pictures a description of Description(name) names, small, the preview of the largest size.
void WritePictures(const fs::path& folder, const std::string& name) {
    for (const char* layer : {"_fore.png", "_back.jpg", "_alpha.png"}) {
        ASSERT_TRUE(fixture::WritePicture(folder / (name + layer), 16, 8));
    }
    ASSERT_TRUE(fixture::WritePicture(folder / (name + "_preview.jpg"), 320, 168));
}

// Files beside the test program (the device root), each test with names of its own.
class LevelListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tag = std::to_wstring(::getpid()) + L"_" +
              platform::Widen(::testing::UnitTest::GetInstance()->current_test_info()->name());
        configName = L"levels_" + tag + L".cfg";
        list.configPath = configName;
    }

    void TearDown() override {
        fs::remove(root / configName);
        if (!scanFolder.empty()) {
            fs::remove_all(root / scanFolder);
        }
    }

    const fs::path root = platform::ExecutableFolder();
    std::wstring tag;
    std::wstring configName;
    std::wstring scanFolder;
    LevelList list;
};

TEST_F(LevelListTest, AvailabilityFollowsTheOpenStages) {
    list.level = 2;
    struct Case {
        int row, column;
        bool championship;
        int stage;
        bool available;
    };
    const Case cases[] = {
        // Free ride: every track of the open stages.
        {0, 0, false, -1, true},
        {2, 2, false, -1, true},
        {3, 0, false, -1, false},
        // Choosing where the championship starts: the first race of each open stage.
        {0, 0, true, -1, true},
        {1, 0, true, -1, true},
        {2, 0, true, -1, true},
        {2, 1, true, -1, false},
        {3, 0, true, -1, false},
        // During stage 1 (races 3 to 5): its three tracks and no other.
        {1, 0, true, 3, true},
        {1, 1, true, 4, true},
        {1, 2, true, 5, true},
        {0, 0, true, 4, false},
        {2, 0, true, 5, false},
        {4, 0, true, 14, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.IsAvailable(c.row, c.column, c.championship, c.stage), c.available)
            << c.row << "," << c.column << " championship " << c.championship << " stage " << c.stage;
    }
    EXPECT_EQ(LevelList::StageRetries(0), 3);
    EXPECT_EQ(LevelList::StageRetries(4), 3);
}

TEST_F(LevelListTest, ScanFindsDescriptionsInNestedFoldersWhateverTheirCase) {
    scanFolder = L"levscan_" + tag;
    WriteText(root / scanFolder / "deep" / "nested" / "hill_kv.lev", Description("hill"));
    WriteText(root / scanFolder / "Lake_Kv.Level", Description("lake"));
    WriteText(root / scanFolder / "notes_kv.txt", Description("notes"));
    WriteText(root / scanFolder / "deep" / "readme.txt", "nothing = here\n");
    for (const auto& [folder, name] : {std::pair{root / scanFolder / "deep" / "nested", std::string("hill")},
                                       std::pair{root / scanFolder, std::string("lake")}}) {
        WritePictures(folder, name);
    }

    list.Scan(L"\\" + scanFolder);

    ASSERT_EQ(list.extraTracks.size(), 2u);
    // The folder's own listing order decides which comes first.
    const bool hillFirst = std::wstring(list.extraTracks[0].tip1) == L"first tip of hill";
    const TrackRecord& hill = list.extraTracks[hillFirst ? 0 : 1];
    const TrackRecord& lake = list.extraTracks[hillFirst ? 1 : 0];
    const std::wstring hillFolder = L"\\" + scanFolder + L"\\deep\\nested\\";
    EXPECT_EQ(std::wstring(hill.alphaPath), hillFolder + L"hill_alpha.png");
    EXPECT_EQ(std::wstring(hill.forePath), hillFolder + L"hill_fore.png");
    EXPECT_EQ(std::wstring(hill.backPath), hillFolder + L"hill_back.jpg");
    EXPECT_EQ(std::wstring(hill.previewPath), hillFolder + L"hill_preview.jpg");
    EXPECT_EQ(std::wstring(hill.tip1), L"first tip of hill") << "the upper-cased name still opens the file";
    EXPECT_EQ(std::wstring(hill.tip2), L"second tip");
    EXPECT_EQ(hill.trackNumber, -1);
    EXPECT_FALSE(hill.lowGravity);
    EXPECT_EQ(std::wstring(lake.alphaPath), L"\\" + scanFolder + L"\\lake_alpha.png");
    EXPECT_EQ(std::wstring(lake.tip1), L"first tip of lake");
}

TEST_F(LevelListTest, SecretTrackComesFirstOnceUnlockedAndIsAddedOnlyOnce) {
    WriteText(root / "extra_tracks" / "moon_x.tra", Description("moon"));
    WriteText(root / configName, "sound_enabled = 1\nlevel = 3\nmoon = 1\n");
    list.Load();
    list.FinishScan();
    EXPECT_EQ(list.level, 3);
    ASSERT_FALSE(list.extraTracks.empty());
    EXPECT_TRUE(list.extraTracks[0].lowGravity);
    EXPECT_EQ(std::wstring(list.extraTracks[0].alphaPath), L"extra_tracks\\moon_alpha.png");
    const std::size_t found = list.extraTracks.size();
    list.UnlockSecret();
    EXPECT_EQ(list.extraTracks.size(), found);

    LevelList locked;
    locked.configPath = configName;
    WriteText(root / configName, "sound_enabled = 1\nlevel = 3\nmoon = 0\n");
    locked.Load();
    locked.FinishScan();
    for (const TrackRecord& record : locked.extraTracks) {
        EXPECT_FALSE(record.lowGravity);
    }
    const std::size_t before = locked.extraTracks.size();
    locked.UnlockSecret();
    locked.UnlockSecret();
    ASSERT_EQ(locked.extraTracks.size(), before + 1);
    EXPECT_TRUE(locked.extraTracks.back().lowGravity);

    ConfigFile saved;
    saved.LoadFile(root / configName);
    EXPECT_EQ(saved.GetInt("moon"), 1);
    EXPECT_EQ(saved.GetInt("level"), 3);
    EXPECT_EQ(saved.GetInt("sound_enabled"), 1) << "other keys survive";
    fs::remove(root / "extra_tracks" / "moon_x.tra");
}

TEST_F(LevelListTest, AdvanceProgressStopsAtTheLastStageButAlwaysSaves) {
    WriteText(root / configName, "level = 0\nmoon = 0\n");
    list.level = 3;
    list.AdvanceProgress();
    EXPECT_EQ(list.level, 4);
    list.AdvanceProgress();
    EXPECT_EQ(list.level, 4);
    WriteText(root / configName, "level = 1\nmoon = 0\n");
    list.AdvanceProgress();
    ConfigFile saved;
    saved.LoadFile(root / configName);
    EXPECT_EQ(saved.GetInt("level"), 4);
}

}  // namespace

namespace {

// Scans count extra tracks with valid pictures into the list, in a folder of their own.
void ScanTracks(LevelList& list, const std::wstring& folder, int count) {
    for (int i = 0; i < count; ++i) {
        const std::string name = "t" + std::to_string(i);
        WriteText(platform::ExecutableFolder() / folder / name / (name + "_kv.lev"), Description(name));
        WritePictures(platform::ExecutableFolder() / folder / name, name);
    }
    list.Scan(L"\\" + folder);
}

int Decoded(const LevelList& list) {
    return static_cast<int>(std::count_if(list.extraTracks.begin(), list.extraTracks.end(),
                                          [](const TrackRecord& r) { return !r.preview.IsEmpty(); }));
}

}  // namespace

// The scan decodes no preview; each is decoded when first asked for, and only the few shown last stay.
TEST_F(LevelListTest, PreviewsAreDecodedWhenFirstShownAndOnlyTheLastFewStay) {
    scanFolder = L"levlazy_" + tag;
    const int count = static_cast<int>(LevelList::kPreviewCache) + 4;
    ScanTracks(list, scanFolder, count);
    ASSERT_EQ(list.extraTracks.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(Decoded(list), 0);
    EXPECT_EQ(list.Preview(3).GetWidth(), 320u);
    EXPECT_EQ(Decoded(list), 1);
    for (int i = 0; i < count; ++i) {
        EXPECT_FALSE(list.Preview(static_cast<std::size_t>(i)).IsEmpty()) << i;
        EXPECT_LE(Decoded(list), static_cast<int>(LevelList::kPreviewCache));
    }
    EXPECT_FALSE(list.extraTracks[count - 1].preview.IsEmpty()) << "the one shown last stays";
    EXPECT_TRUE(list.extraTracks[0].preview.IsEmpty()) << "the one shown longest ago went";
    list.FreePreviews();
    EXPECT_EQ(Decoded(list), 0);
}

// A preview whose header was fine at the scan but whose picture does not decode: one line on standard error,
// the entry shows no picture, and no error box (it is not the game's own data).
TEST_F(LevelListTest, APreviewThatDoesNotDecodeIsSaidOnceAndNoErrorBox) {
    scanFolder = L"levbroken_" + tag;
    ScanTracks(list, scanFolder, 2);
    ASSERT_EQ(list.extraTracks.size(), 2u);
    const int broken = std::wstring(list.extraTracks[0].tip1) == L"first tip of t1" ? 0 : 1;
    const fs::path preview = root / scanFolder / "t1" / "t1_preview.jpg";
    fs::resize_file(preview, 60);  // the header stays, the picture is cut
    testing::internal::CaptureStderr();
    EXPECT_TRUE(list.Preview(broken).IsEmpty());
    EXPECT_TRUE(list.Preview(broken).IsEmpty());
    EXPECT_FALSE(list.Preview(1 - broken).IsEmpty());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("t1_preview.jpg"), std::string::npos) << said;
    EXPECT_FALSE(errorReporter.HasError()) << errorReporter.FirstLine();
}

namespace {

std::vector<std::wstring> Sources(const std::deque<TrackRecord>& tracks) {
    std::vector<std::wstring> sources;
    for (const TrackRecord& record : tracks) {
        sources.emplace_back(record.sourcePath);
    }
    return sources;
}

}  // namespace

// The scan runs on a thread of its own and leaves the list alone until it is handed over; it finds what a
// scan in place finds, leaves a broken track out with one line, and runs once: a second look finds nothing
// new.
TEST_F(LevelListTest, TheScanBehindTheStartHandsOverOnceWhatAScanInPlaceFinds) {
    scanFolder = L"levworker_" + tag;
    WriteText(root / "extra_tracks" / "moon_x.tra", Description("moon"));
    WriteText(root / configName, "level = 0\nmoon = 1\n");
    LevelList reference;
    ScanTracks(reference, scanFolder, 4);
    ASSERT_EQ(reference.extraTracks.size(), 4u);
    fs::remove(root / scanFolder / "t2" / "t2_preview.jpg");
    testing::internal::CaptureStderr();
    LevelList inPlace;
    inPlace.Scan(L"\\" + scanFolder);
    const std::string saidInPlace = testing::internal::GetCapturedStderr();

    list.Load();
    ASSERT_EQ(list.extraTracks.size(), 1u) << "the secret track, first";
    testing::internal::CaptureStderr();
    list.BeginScan(L"\\" + scanFolder);
    EXPECT_EQ(list.extraTracks.size(), 1u) << "nothing reaches the list before the hand-over";
    list.FinishScan();
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(list.extraTracks.size(), 4u);
    EXPECT_TRUE(list.extraTracks[0].lowGravity);
    const std::vector<std::wstring> found = Sources(list.extraTracks);
    EXPECT_EQ(std::vector<std::wstring>(found.begin() + 1, found.end()), Sources(inPlace.extraTracks));
    EXPECT_EQ(said, saidInPlace);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("t2_kv.lev"), std::string::npos) << said;

    // A track added afterwards is not found: the folder is scanned once a run.
    WriteText(root / scanFolder / "late" / "late_kv.lev", Description("late"));
    WritePictures(root / scanFolder / "late", "late");
    testing::internal::CaptureStderr();
    list.BeginScan(L"\\" + scanFolder);
    list.FinishScan();
    EXPECT_EQ(list.extraTracks.size(), 4u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // A list that goes while its scan runs stops it and waits for its thread.
    {
        LevelList leaving;
        leaving.BeginScan(L"\\" + scanFolder);
    }
    fs::remove(root / "extra_tracks" / "moon_x.tra");
}

// The secret track unlocked before the list was handed over still comes after the tracks found on the device.
TEST_F(LevelListTest, TheSecretUnlockedBeforeTheHandOverComesAfterTheFoundTracks) {
    scanFolder = L"levunlock_" + tag;
    WriteText(root / "extra_tracks" / "moon_x.tra", Description("moon"));
    WriteText(root / configName, "level = 4\nmoon = 0\n");
    LevelList reference;
    ScanTracks(reference, scanFolder, 2);
    list.Load();
    EXPECT_TRUE(list.extraTracks.empty());
    list.BeginScan(L"\\" + scanFolder);
    list.UnlockSecret();
    ASSERT_EQ(list.extraTracks.size(), 3u);
    const std::vector<std::wstring> found = Sources(list.extraTracks);
    EXPECT_EQ(std::vector<std::wstring>(found.begin(), found.end() - 1), Sources(reference.extraTracks));
    EXPECT_TRUE(list.extraTracks.back().lowGravity);
    list.FinishScan();
    EXPECT_EQ(list.extraTracks.size(), 3u);
    fs::remove(root / "extra_tracks" / "moon_x.tra");
}
