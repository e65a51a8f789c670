// Replay files that were cut short, scribbled over or grown huge: playback stops at an end marker or plays
// on without controls changing, and never crashes or stalls the frame for long.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/Replay.h"
#include "game/Settings.h"
#include "platform/Paths.h"
#include "support/OwnFiles.h"

// This program's own files, read before the first case.
testing::Environment* const kOwnSettings =
    testing::AddGlobalTestEnvironment(new support::OwnSettingsFile(L"replay_inputs_main.cfg"));

namespace {

namespace fs = std::filesystem;

std::string Record(int gap, int code) {
    return {static_cast<char>((gap >> 8) & 0xFF), static_cast<char>(gap & 0xFF), static_cast<char>(code)};
}

// Accelerate from step 10 to 50, lean forward 20 to 30, quit at 70.
std::string GoodRecording() {
    return Record(10, 1) + Record(10, 3) + Record(10, 3) + Record(20, 1) + Record(20, 0);
}

struct Played {
    long steps = 0;
    long accelerateChanges = 0;
    bool ended = false;
    bool leanForwardAtEnd = false;
};

Played Play(const fs::path& file, long maxSteps) {
    Replay replay(file);
    replay.Start(true);
    Played played;
    bool accelerate = false;
    while (played.steps < maxSteps && !replay.ended) {
        replay.Advance();
        ++played.steps;
        if (replay.accelerate != accelerate) {
            ++played.accelerateChanges;
            accelerate = replay.accelerate;
        }
        if (replay.restartMarker) {
            replay.MarkRestart();  // the world takes it
        }
    }
    played.ended = replay.ended;
    played.leanForwardAtEnd = replay.leanForward;
    replay.Close();
    return played;
}

struct ReplayCase {
    const char* name;
    std::function<void(std::ofstream&)> write;
    long maxSteps;
    int ends;                // 1 ends at an end marker, 0 plays on, -1 either (random bytes)
    long endStep;            // when it ends
    long accelerateChanges;  // by the end or by maxSteps; -1 any number
};

class ReplayInputsTest : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(ReplayInputsTest, EndsAtAMarkerOrPlaysOn) {
    const ReplayCase& c = GetParam();
    const fs::path file = platform::ExecutableFolder() / (std::string("replay_") + c.name);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        c.write(out);
    }
    const Played played = Play(file, c.maxSteps);
    if (c.ends >= 0) {
        EXPECT_EQ(played.ended, c.ends == 1);
    }
    if (c.ends == 1) {
        EXPECT_EQ(played.steps, c.endStep);
    }
    if (c.accelerateChanges >= 0) {
        EXPECT_EQ(played.accelerateChanges, c.accelerateChanges);
    }
    // Watching never changes the file: a second playback gives the same.
    const Played again = Play(file, c.maxSteps);
    EXPECT_EQ(again.steps, played.steps);
    EXPECT_EQ(again.accelerateChanges, played.accelerateChanges);
    fs::remove(file);
}

const ReplayCase kReplayCases[] = {
    {"Whole", [](std::ofstream& o) { o << GoodRecording(); }, 1000, 1, 70, 2},
    // Cut inside the release record: the press plays, the rest never comes.
    {"Truncated", [](std::ofstream& o) { o << GoodRecording().substr(0, 10); }, 100000, 0, 0, 1},
    // One byte more than whole records: the odd byte reads with two end-of-file values, applying nothing.
    {"OddLength", [](std::ofstream& o) { o << Record(10, 1) << '\x01'; }, 100000, 0, 0, 1},
    {"AllFF", [](std::ofstream& o) { o << std::string(3000, '\xFF'); }, 300000, 0, 0, 0},
    {"Empty", [](std::ofstream&) {}, 10000, 0, 0, 0},
    {"RandomBytes",
     [](std::ofstream& o) {
         std::mt19937 random(11);
         for (int i = 0; i < 30000; ++i) {
             o << static_cast<char>(random() & 0xFF);
         }
     },
     2000000, -1, 0, -1},
    // 100 MB of records all in the first step: the step reads them all, then plays on without controls.
    {"HundredMegabytesInOneStep",
     [](std::ofstream& o) {
         o << Record(1, 2);
         const std::string block = [] {
             std::string b;
             for (int i = 0; i < 1024 * 1024 / 3; ++i) {
                 b += Record(0, 1);
             }
             return b;
         }();
         for (int i = 0; i < 100; ++i) {
             o << block;
         }
     },
     1000, 0, 0, 0},
    // 100 MB of long gaps: read one record at a time, it plays on for ever.
    {"HundredMegabytesOfLongGaps",
     [](std::ofstream& o) {
         const std::string block = [] {
             std::string b;
             for (int i = 0; i < 1024 * 1024 / 3; ++i) {
                 b += Record(0xFFFF, 1);
             }
             return b;
         }();
         for (int i = 0; i < 100; ++i) {
             o << block;
         }
     },
     0xFFFF * 20, 0, 0, 20},
};

INSTANTIATE_TEST_SUITE_P(Robustness, ReplayInputsTest, ::testing::ValuesIn(kReplayCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
