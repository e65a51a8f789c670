#include "game/Replay.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/Settings.h"
#include "platform/Paths.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The keys the tests bind the four controls to.
constexpr int kLeanBackKey = 'Q';
constexpr int kLeanForwardKey = 'W';
constexpr int kAccelerateKey = 'A';
constexpr int kBrakeKey = 'B';

// What happens just before a step's Advance: a key goes down or up, the attempt restarts, the ride is quit.
enum class Op { kPress, kRelease, kRestart, kEnd };
struct Event {
    int step;
    Op op;
    int key = 0;
};

struct Controls {
    bool accelerate, brake, leanBackward, leanForward;
    bool operator==(const Controls&) const = default;
};

Controls Of(const Replay& r) {
    return {r.accelerate, r.brake, r.leanBackward, r.leanForward};
}

class ReplayFile : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() /
                 ("kavrok-replay-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        fs::create_directories(folder);
        file = folder / "replay";
        inputState.codes = {kLeanBackKey, kLeanForwardKey, kAccelerateKey, kBrakeKey};
        for (int key : {kLeanBackKey, kLeanForwardKey, kAccelerateKey, kBrakeKey}) {
            inputState.KeyUp(key);
        }
    }
    void TearDown() override { fs::remove_all(folder); }

    // Records steps Advances with the events before their steps (steps count from 1); returns the control
    // states after each step.
    std::vector<Controls> Record(int steps, const std::vector<Event>& events) {
        Replay recorder(file);
        recorder.Start(false);
        EXPECT_TRUE(recorder.recording);
        std::multimap<int, Event> byStep;
        for (const Event& e : events) {
            byStep.emplace(e.step, e);
        }
        std::vector<Controls> states;
        for (int step = 1; step <= steps + 1; ++step) {
            auto [first, last] = byStep.equal_range(step);
            for (auto it = first; it != last; ++it) {
                const Event& e = it->second;
                switch (e.op) {
                    case Op::kPress:
                        inputState.KeyDown(e.key);
                        break;
                    case Op::kRelease:
                        inputState.KeyUp(e.key);
                        break;
                    case Op::kRestart:
                        recorder.MarkRestart();
                        break;
                    case Op::kEnd:
                        recorder.End();
                        break;
                }
            }
            if (step <= steps) {
                recorder.Advance();
                states.push_back(Of(recorder));
            }
        }
        recorder.Close();
        return states;
    }

    Bytes FileBytes() const {
        std::ifstream in(file, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path folder;
    fs::path file;
};

struct RecordCase {
    const char* name;
    int steps;
    std::vector<Event> events;
    Bytes records;
};

class Recording : public ReplayFile, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(Recording, WritesTheseRecordsAndPlaysThemBackStepForStep) {
    const RecordCase& c = GetParam();
    const std::vector<Controls> recorded = Record(c.steps, c.events);
    EXPECT_EQ(FileBytes(), c.records);

    Replay player(file);
    player.Start(true);
    EXPECT_FALSE(player.recording);
    for (int step = 1; step <= c.steps; ++step) {
        player.Advance();
        ASSERT_EQ(Of(player), recorded[step - 1]) << "step " << step;
    }
    player.Close();
    // Watching does not change the file.
    EXPECT_EQ(FileBytes(), c.records);
}

INSTANTIATE_TEST_SUITE_P(
    Replay, Recording,
    ::testing::Values(
        // Accelerate pressed at step 10, released at 50, quit at 70.
        RecordCase{"PressReleaseQuit",
                   70,
                   {{10, Op::kPress, kAccelerateKey}, {50, Op::kRelease, kAccelerateKey}, {71, Op::kEnd}},
                   {0, 10, 1, 0, 40, 1, 0, 20, 0}},
        // Two controls in one step: the second record has gap 0; the compare order is accelerate, brake,
        // lean forward, lean backward.
        RecordCase{"TwoChangesInOneStep",
                   8,
                   {{5, Op::kPress, kLeanBackKey},
                    {5, Op::kPress, kAccelerateKey},
                    {5, Op::kPress, kLeanForwardKey},
                    {7, Op::kPress, kBrakeKey}},
                   {0, 5, 1, 0, 0, 3, 0, 0, 4, 0, 2, 2}},
        // A gap of 300 steps needs the high byte.
        RecordCase{"LongGapHighByteFirst", 301, {{301, Op::kPress, kBrakeKey}}, {0x01, 0x2D, 2}},
        // A ride lost with no retry left writes the end marker at every step until the screen leaves; a
        // restart writes code 5.
        RecordCase{"RestartAndSeveralEndMarkers",
                   12,
                   {{4, Op::kRestart}, {9, Op::kEnd}, {9, Op::kEnd}, {9, Op::kEnd}},
                   {0, 3, 5, 0, 5, 0, 0, 0, 0, 0, 0, 0}},
        // Finishing writes no marker: the file just ends.
        RecordCase{"FinishWithoutEndMarker", 20, {{3, Op::kPress, kAccelerateKey}}, {0, 3, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplayFile, PlaybackRaisesTheMarkersAtTheirSteps) {
    Record(12, {{4, Op::kRestart}, {9, Op::kEnd}, {9, Op::kEnd}});
    Replay player(file);
    player.Start(true);
    for (int step = 1; step <= 12; ++step) {
        player.Advance();
        // The restart written before step 4 counts three steps: it is there after step 3.
        EXPECT_EQ(player.restartMarker, step == 3) << step;
        if (player.restartMarker) {
            player.MarkRestart();  // the world has taken it
        }
        // The quit before step 9 comes after eight steps: playback ends with the eighth.
        EXPECT_EQ(player.ended, step >= 8) << step;
    }
}

TEST_F(ReplayFile, ReadingPastTheEndAppliesNothingEver) {
    Record(20, {{3, Op::kPress, kAccelerateKey}});
    Replay player(file);
    player.Start(true);
    for (int step = 1; step <= 200000; ++step) {
        player.Advance();
        ASSERT_EQ(Of(player), (Controls{step >= 3, false, false, false})) << step;
        ASSERT_FALSE(player.ended);
        ASSERT_FALSE(player.restartMarker);
    }
}

TEST(Replay, FileIsBesideTheExecutableUnlessGiven) {
    EXPECT_EQ(Replay().File(), platform::ExecutableFolder() / "replay");
    EXPECT_EQ(Replay("/tmp/x/replay").File(), fs::path("/tmp/x/replay"));
}

TEST_F(ReplayFile, MissingFilePlaysNothing) {
    Replay player(folder / "none");
    player.Start(true);
    for (int step = 1; step <= 1000; ++step) {
        player.Advance();
        ASSERT_EQ(Of(player), (Controls{false, false, false, false}));
        ASSERT_FALSE(player.ended);
    }
}

TEST_F(ReplayFile, RecordsAtTheVeryStartApplyAtTheStart) {
    // A restart and a quit before the first step.
    Record(3, {{1, Op::kRestart}, {1, Op::kPress, kAccelerateKey}, {2, Op::kEnd}});
    EXPECT_EQ(FileBytes(), (Bytes{0, 0, 5, 0, 1, 1, 0, 0, 0}));
    Replay player(file);
    player.Start(true);
    EXPECT_TRUE(player.restartMarker);
    player.MarkRestart();
    player.Advance();
    EXPECT_TRUE(player.accelerate);
    EXPECT_TRUE(player.ended);
}

TEST_F(ReplayFile, RewindStartsThePlaybackOver) {
    Record(30, {{5, Op::kPress, kAccelerateKey}, {20, Op::kPress, kBrakeKey}});
    Replay player(file);
    player.Start(true);
    for (int step = 1; step <= 25; ++step) {
        player.Advance();
    }
    EXPECT_EQ(Of(player), (Controls{true, true, false, false}));
    player.Rewind();
    EXPECT_EQ(Of(player), (Controls{false, false, false, false}));
    for (int step = 1; step <= 5; ++step) {
        player.Advance();
    }
    EXPECT_EQ(Of(player), (Controls{true, false, false, false}));
}

TEST_F(ReplayFile, IdleStretchLongerThanAGapHolds) {
    // 150,000 idle steps, then the throttle: two toggle pairs of full gaps carry the count over.
    const int idle = 150000;
    const std::vector<Controls> recorded = Record(idle + 10, {{idle + 1, Op::kPress, kAccelerateKey}});
    const int rest = idle + 1 - 2 * Replay::kMaxGap;
    EXPECT_EQ(FileBytes(),
              (Bytes{0xFF, 0xFF, 1, 0, 0, 1, 0xFF, 0xFF, 1, 0, 0, 1, static_cast<std::uint8_t>(rest >> 8),
                     static_cast<std::uint8_t>(rest & 0xFF), 1}));
    Replay player(file);
    player.Start(true);
    for (int step = 1; step <= idle + 10; ++step) {
        player.Advance();
        ASSERT_EQ(Of(player), recorded[step - 1]) << step;
    }
}

TEST_F(ReplayFile, RandomRideIsReproducedStepForStep) {
    std::mt19937 random(1234);
    std::vector<Event> events;
    const std::array<int, 4> keys = {kLeanBackKey, kLeanForwardKey, kAccelerateKey, kBrakeKey};
    std::array<bool, 4> down{};
    int step = 1;
    auto ride = [&](int until, int oneIn) {
        for (; step <= until; ++step) {
            if (random() % oneIn == 0) {
                const int which = static_cast<int>(random() % 4);
                events.push_back({step, down[which] ? Op::kRelease : Op::kPress, keys[which]});
                down[which] = !down[which];
            }
            if (random() % 5000 == 0) {
                events.push_back({step, Op::kRestart});
            }
        }
    };
    ride(20000, 7);  // busy riding, often several changes close together
    step = 90000;    // a long pause with a control held
    ride(100000, 3);
    const int steps = 100000;
    const std::vector<Controls> recorded = Record(steps, events);

    Replay player(file);
    player.Start(true);
    int restarts = 0;
    for (int s = 1; s <= steps; ++s) {
        player.Advance();
        ASSERT_EQ(Of(player), recorded[s - 1]) << s;
        if (player.restartMarker) {
            ++restarts;
            player.MarkRestart();
        }
    }
    int expectedRestarts = 0;
    for (const Event& e : events) {
        expectedRestarts += e.op == Op::kRestart ? 1 : 0;
    }
    EXPECT_EQ(restarts, expectedRestarts);
}

}  // namespace

namespace {

// The ride of RecordInto: accelerate from step 5 to step 20, lean back from step 12, quit before step 40.
std::vector<Controls> RecordInto(Replay& recorder) {
    recorder.Start(false);
    std::vector<Controls> states;
    for (int step = 1; step <= 40; ++step) {
        if (step == 5 || step == 20) {
            step == 5 ? inputState.KeyDown(kAccelerateKey) : inputState.KeyUp(kAccelerateKey);
        }
        if (step == 12) {
            inputState.KeyDown(kLeanBackKey);
        }
        recorder.Advance();
        states.push_back(Of(recorder));
    }
    inputState.KeyUp(kLeanBackKey);
    recorder.End();
    recorder.Close();
    return states;
}

std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// A disk that cannot take the recording (a file size limit of 0 bytes stands for a full one), in a child:
// the replay file keeps the ride before, one line on standard error says so however many rides fail, and
// the recorder plays the ride that was made from memory.
TEST_F(ReplayFile, ARecordingTheDiskCannotTakeIsPlayedFromMemory) {
    const Bytes before = {0, 50, 1};
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(before.data()), 3);
    int err[2];
    ASSERT_EQ(::pipe(err), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::dup2(err[1], 2);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{0, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Replay recorder(file);
        RecordInto(recorder);
        const std::vector<Controls> recorded = RecordInto(recorder);
        recorder.Start(true);
        for (const Controls& expected : recorded) {
            recorder.Advance();
            if (!(Of(recorder) == expected)) {
                ::_exit(2);
            }
        }
        ::_exit(recorder.ended ? 0 : 3);
    }
    ::close(err[1]);
    std::string said;
    char buffer[1024];
    for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(err[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the ride from memory differs from the one recorded";
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("cannot save the replay"), std::string::npos) << said;
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"replay"});
}

// Links planted where the temporary file could be, leading out of the folder, are neither followed nor
// replaced; a replay file that is a link stays one, its target holding the new ride.
TEST_F(ReplayFile, RecordingNeverWritesThroughAPlantedLinkAndKeepsALinkedReplay) {
    fs::create_directories(folder / "outside");
    std::ofstream(folder / "outside" / "victim") << "untouched";
    std::vector<std::string> planted = {"replay.tmp"};
    for (int n = 0; n < 20; ++n) {
        planted.push_back("replay.tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n));
    }
    for (const std::string& name : planted) {
        fs::create_symlink(folder / "outside" / "victim", folder / name);
    }
    Replay recorder(file);
    RecordInto(recorder);
    const Bytes ride = FileBytes();
    EXPECT_EQ(ride, (Bytes{0, 5, 1, 0, 7, 4, 0, 8, 1, 0, 20, 0}));
    std::ifstream victim(folder / "outside" / "victim");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "untouched");
    EXPECT_FALSE(fs::is_symlink(file));

    fs::create_directories(folder / "dotfiles");
    fs::remove(file);
    std::ofstream(folder / "dotfiles" / "kept") << "old";
    fs::create_symlink("dotfiles/kept", file);
    RecordInto(recorder);
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(FileBytes(), ride);
    EXPECT_EQ(Entries(folder / "dotfiles"), std::vector<std::string>{"kept"});
}

// Playback reads only a regular file and never waits: a FIFO without a writer, a link to an endless device
// and a folder play as a missing file does.
TEST_F(ReplayFile, PlaybackReadsOnlyRegularFilesAndNeverWaits) {
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", folder / "zero");
    fs::create_directories(folder / "sub");
    for (const char* name : {"fifo", "zero", "sub"}) {
        SCOPED_TRACE(name);
        Replay player(folder / name);
        player.Start(true);
        for (int step = 1; step <= 1000; ++step) {
            player.Advance();
            ASSERT_EQ(Of(player), (Controls{false, false, false, false}));
            ASSERT_FALSE(player.ended);
            ASSERT_FALSE(player.restartMarker);
        }
    }
}
