// Restarts that arrive while a placed bike is still settling: each runs its own placement first, then the
// placement it interrupted owes its remaining settling steps. The pinned hashes are those of the nested
// calls that placed the bike before the placements were queued (taken with an unlimited stack, as the
// 300,000-restart replay needed it); each covers the whole state after every returned step.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "game/GameHud.h"
#include "game/GameWorld.h"
#include "game/RideSounds.h"
#include "game/Replay.h"
#include "game/Settings.h"
#include "physics/MassPoint.h"
#include "physics/Track.h"
#include "support/TrackFixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 2400;
constexpr int kHeight = 300;

using Records = std::vector<std::pair<int, int>>;  // (gap, code)

// A world that hashes its whole state each time a step returns; it may ask for a restart from the menu
// after a given number of returned steps, as a second tap on Restart would.
class HashingWorld : public GameWorld {
  public:
    using GameWorld::GameWorld;

    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    std::int64_t steps = 0;
    std::vector<std::int64_t> restartsAfter;  // returned steps after which Restart is tapped

  protected:
    void StepReturned() override {
        ++steps;
        if (std::find(restartsAfter.begin(), restartsAfter.end(), steps) != restartsAfter.end()) {
            restartRequested = true;
        }
        const std::int32_t head[] = {crashed ? 1 : 0, finished ? 1 : 0, hud->crashCount, hud->retries,
                                     track->RestartX()};
        Add(head, sizeof head);
        const std::array<const MassPoint*, 11> points = {
            &rearWheel,  &frontWheel, &centrePoint, &frontFramePoint, &rearFramePoint, &frontAnchor,
            &rearAnchor, &headPoint,  &hipPoint,    &footPoint,       &handPoint};
        for (const MassPoint* p : points) {
            const float v[] = {p->position.x, p->position.y, p->velocity.x, p->velocity.y};
            Add(v, sizeof v);
        }
        const float rest[] = {rearWheel.spin, frontWheel.spin, rearWheel.angle, frontWheel.angle,
                              posture.value,  throttle.value,  lean.value};
        Add(rest, sizeof rest);
    }

  private:
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash = (hash ^ bytes[i]) * 1099511628211ull;
        }
    }
};

struct Outcome {
    std::uint64_t hash;
    std::int64_t steps;
    std::int64_t frames;
};

class SettlingRestartsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const fixture::MaskImage mask =
            fixture::MakeTrackMask(kWidth, kHeight, [](int x) { return 250 - (x > 600 && x < 700 ? 20 : 0); },
                                   fixture::kWhite, {60, 500, 2200});
        fixture::BuildColumns(track, mask);
        track.visibleLayer.CreateSurface(0, kWidth, kHeight);
        settings.ResetBikeAdjustments();
        settings.blood = false;
        gravity = 0.16f;
    }
    void TearDown() override { fs::remove(file); }

    void Write(const Records& records) const {
        std::vector<unsigned char> bytes;
        for (const auto& [gap, code] : records) {
            bytes.push_back(static_cast<unsigned char>(gap >> 8));
            bytes.push_back(static_cast<unsigned char>(gap & 0xFF));
            bytes.push_back(static_cast<unsigned char>(code));
        }
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The ride as the game screen runs it: two steps a frame until the world asks to leave.
    Outcome Ride(int mode, bool playback, std::vector<std::int64_t> restartsAfter, std::int64_t maxFrames) {
        track.ResetRestart();
        GameHud hud;
        SilentRideSounds silence;
        HashingWorld world(&track, &hud);
        world.UseSounds(silence);
        Replay recorder(file);
        world.UseReplay(recorder);
        world.restartsAfter = std::move(restartsAfter);
        world.BeginRide(mode, playback);
        std::int64_t frames = 0;
        while (!world.leaveRequested && frames < maxFrames) {
            world.Step(false);
            world.Step(false);
            ++frames;
            if (world.finished) {
                world.AdvanceEndFade();
            }
        }
        world.EndRide();
        return {world.hash, world.steps, frames};
    }

    const fs::path file = fs::current_path() / ("SettlingRestartsTest-" + std::to_string(::getpid()));
    Track track;
};

Records Repeated(Records head, int count, std::pair<int, int> record, Records tail = {}) {
    head.insert(head.end(), static_cast<std::size_t>(count), record);
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST_F(SettlingRestartsTest, ReplayedRestartsDuringSettlingGiveTheNestedOrderOfSteps) {
    struct Case {
        const char* name;
        int mode;
        Records records;
        std::uint64_t hash;
        std::int64_t steps;
    };
    const Case cases[] = {
        {"one restart early in the first settling",
         -1,
         {{5, 5}, {40, 1}, {200, 0}},
         0xf09e6a20d5a22f7eull,
         346},
        {"restarts at the last settling step and the first step after it",
         2,
         {{20, 5}, {21, 5}, {30, 1}, {60, 4}, {100, 0}},
         0xafc2e0de96edffb5ull,
         334},
        {"a chain of restarts every third step with throttle between", 1,
         Repeated({{3, 1}}, 50, {3, 5}, {{2, 1}, {10, 3}, {300, 0}}), 0xc233201b93064519ull, 1020},
        {"restarts in the same step and gap-0 pairs",
         -1,
         {{4, 5}, {0, 5}, {2, 1}, {0, 5}, {1, 5}, {0, 2}, {7, 5}, {50, 0}},
         0x5606c9d83a694c39ull,
         100},
        {"a thousand restarts one step apart, then a ride", -1,
         Repeated({{1, 1}}, 1000, {1, 5}, {{30, 1}, {400, 0}}), 0xa5d29e220981b1f8ull, 20020},
        {"retries used up by restarts while settling", 2, Repeated({}, 6, {2, 5}, {{500, 0}}),
         0x2c6f8df0cbaaddc1ull, 518},
        {"no end record: the file runs out during settling",
         -1,
         {{1, 1}, {2, 5}, {3, 5}},
         0x450d5015823a4653ull,
         6680},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.records);
        const Outcome outcome = Ride(c.mode, true, {}, 3000);
        EXPECT_EQ(outcome.hash, c.hash)
            << std::hex << "hash 0x" << outcome.hash << std::dec << " steps " << outcome.steps;
        EXPECT_EQ(outcome.steps, c.steps);
    }
}

// Restart tapped twice quickly on a recorded ride: the second tap lands while the first placement settles.
// The recording must replay to the same steps.
TEST_F(SettlingRestartsTest, RestartFromTheMenuDuringSettlingRecordsAndReplaysTheSameSteps) {
    // The first tap after a stretch of riding, the second three steps into the placement it made, a third
    // at the last settling step of the second placement.
    const Outcome recorded = Ride(2, false, {130, 134, 154}, 200);
    const Outcome replayed = Ride(2, true, {}, 200);
    EXPECT_EQ(recorded.hash, 0x92704e1f8c983a5eull)
        << std::hex << "hash 0x" << recorded.hash << std::dec << " steps " << recorded.steps;
    EXPECT_EQ(recorded.steps, 480);
    EXPECT_EQ(replayed.hash, recorded.hash)
        << std::hex << "hash 0x" << replayed.hash << std::dec << " steps " << replayed.steps;
}

// 300,000 restart records (900 KB), each taken in the settling of the placement before: 300,000 pending
// placements. Nested calls overflowed the stack here.
TEST_F(SettlingRestartsTest, ThreeHundredThousandRestartRecordsPlayToTheEnd) {
    Write(Repeated({}, 300000, {1, 5}, {{10, 0}}));
    const Outcome outcome = Ride(-1, true, {}, 100);
    EXPECT_EQ(outcome.hash, 0xe8884b7bef3e7e8eull)
        << std::hex << "hash 0x" << outcome.hash << std::dec << " steps " << outcome.steps;
    EXPECT_EQ(outcome.steps, 6000020);
}

}  // namespace
