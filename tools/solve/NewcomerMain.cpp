// kavrok-newcomer: a scripted newcomer rides a track with several seeds (reaction times) and tells how often
// it finishes and how many crashes it needs, a measure of how hard the track is for a person.
//
//   kavrok-newcomer (--track N | --lev FILE | --mask FILE) [--config FILE] [--gravity G] [--seeds N]
//                   [--give-up N] [--verbose]
//
// Each seed is one free ride from the start: after a crash the bike is placed at the last checkpoint passed,
// as in the game. The ride counts as finished if it crosses the finish before its crash number N + 1
// (default 20) and within ten minutes of riding. "within3" counts the seeds that finished with at most three
// crashes, what one attempt at a championship race allows.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Newcomer.h"
#include "RideSimulator.h"
#include "game/GameHud.h"
#include "game/GameWorld.h"
#include "game/InputState.h"
#include "game/Replay.h"
#include "game/RideSounds.h"
#include "physics/MassPoint.h"
#include "physics/Track.h"

namespace {

// The keys the newcomer presses, bound like a player's own keys.
constexpr int kLeanBackwardKey = 1, kLeanForwardKey = 2, kAccelerateKey = 3, kBrakeKey = 4;
constexpr std::int64_t kMaxFrames = 10 * 60 * 20;  // ten minutes of riding

struct NewcomerRide {
    bool finished = false;
    int crashes = 0;
    std::int64_t frames = 0;
    std::vector<int> crashColumns;  // where the bike's centre was at each crash
};

void Hold(int key, bool down) {
    if (down) {
        inputState.KeyDown(key);
    } else {
        inputState.KeyUp(key);
    }
}

NewcomerRide Ride(Track& track, float rideGravity, std::uint64_t seed, int giveUp) {
    gravity = rideGravity;
    track.ResetRestart();
    inputState.codes = {kLeanBackwardKey, kLeanForwardKey, kAccelerateKey, kBrakeKey};
    for (int key : {kLeanBackwardKey, kLeanForwardKey, kAccelerateKey, kBrakeKey}) {
        inputState.KeyUp(key);
    }
    GameHud hud;
    SilentRideSounds silence;
    GameWorld world(&track, &hud);
    world.UseSounds(silence);
    Replay recorder("/dev/null");
    world.UseReplay(recorder);
    Newcomer player(track, seed);

    NewcomerRide ride;
    world.BeginRide(-1, false);
    while (ride.frames < kMaxFrames && ride.crashes <= giveUp && !world.finished) {
        ++ride.frames;
        player.LookAt(world);
        for (int k = 0; k < Newcomer::kStepsPerFrame; ++k) {
            const NewcomerControls c = player.Step();
            Hold(kAccelerateKey, c.accelerate);
            Hold(kBrakeKey, c.brake);
            Hold(kLeanForwardKey, c.leanForward);
            Hold(kLeanBackwardKey, c.leanBackward);
            const bool wasCrashed = world.crashed;
            world.Step(false);
            if (!wasCrashed && world.crashed) {
                ++ride.crashes;
                ride.crashColumns.push_back(static_cast<int>(world.centrePoint.position.x));
                player.Replaced();  // down on the ground: hands off until the bike stands again
            }
        }
    }
    ride.finished = world.finished && ride.crashes <= giveUp;
    world.EndRide();
    return ride;
}

}  // namespace

int main(int argc, char** argv) {
    int seeds = 20;
    int giveUp = 20;
    bool verbose = false;
    std::vector<const char*> simArgs{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--seeds" || a == "--give-up") && i + 1 < argc) {
            (a == "--seeds" ? seeds : giveUp) = std::atoi(argv[++i]);
        } else if (a == "--verbose") {
            verbose = true;
        } else {
            simArgs.push_back(argv[i]);
        }
    }
    const ParsedArguments parsed = ParseSimArguments(static_cast<int>(simArgs.size()), simArgs.data());
    if (!parsed.options || seeds < 1 || giveUp < 0) {
        std::fprintf(stderr, "kavrok-newcomer: %s\n",
                     parsed.options ? "--seeds needs 1 or more, --give-up 0 or more" : parsed.error.c_str());
        std::fprintf(
            stderr,
            "usage: kavrok-newcomer (--track N | --lev FILE | --mask FILE) [--config FILE] [--gravity G]\n"
            "                       [--seeds N] [--give-up N] [--verbose]\n");
        return 2;
    }
    SimOptions options = *parsed.options;
    options.replayFile.clear();
    Track track;
    std::string error;
    if (!PrepareRide(options, track, &error)) {
        std::fprintf(stderr, "kavrok-newcomer: %s\n", error.c_str());
        return 2;
    }

    std::vector<int> crashes;
    int finished = 0, within3 = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        const NewcomerRide ride = Ride(track, options.gravity, static_cast<std::uint64_t>(seed), giveUp);
        finished += ride.finished ? 1 : 0;
        within3 += ride.finished && ride.crashes <= 3 ? 1 : 0;
        // A ride given up counts as one crash more than the limit, so the median stays honest.
        crashes.push_back(ride.finished ? ride.crashes : giveUp + 1);
        if (verbose) {
            std::printf("seed=%d finished=%d crashes=%d seconds=%.1f at", seed, ride.finished ? 1 : 0,
                        ride.crashes, static_cast<double>(ride.frames) / 20.0);
            for (int x : ride.crashColumns) {
                std::printf(" %d", x);
            }
            std::printf("\n");
        }
    }
    std::vector<int> sorted = crashes;
    std::sort(sorted.begin(), sorted.end());
    const double median =
        seeds % 2 == 1 ? sorted[seeds / 2] : (sorted[seeds / 2 - 1] + sorted[seeds / 2]) / 2.0;
    std::printf("seeds=%d within3=%d finished=%d within3_rate=%.0f%% median_crashes=%g give_up=%d crashes=",
                seeds, within3, finished, 100.0 * within3 / seeds, median, giveUp);
    for (std::size_t i = 0; i < crashes.size(); ++i) {
        std::printf(i == 0 ? "%d" : ",%d", crashes[i]);
    }
    std::printf("\n");
    return 0;
}
