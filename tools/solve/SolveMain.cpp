// kavrok-solve: finds controls that ride a track to its finish without a crash and writes them as a replay.
//
//   kavrok-solve (--track N | --lev FILE | --mask FILE) [--config FILE] [--gravity G] --out REPLAY
//                [--beam N] [--max-seconds S]
//
// Without --beam the search widens its beam (16, 32, ... 1024) until it finds a ride; the beam it needed and
// the segments it simulated measure how hard the track is. The replay is then played by the simulator's own
// world in championship mode and counts only if that ride finishes with a won verdict.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../sim/RideSimulator.h"
#include "RideSearch.h"
#include "app/ErrorReporter.h"
#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/Replay.h"
#include "game/Settings.h"
#include "physics/Camera.h"
#include "physics/MassPoint.h"
#include "physics/Track.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"

namespace {

// Steps ridden on after the finish, so that the picture fades out before the recording ends.
constexpr int kRunOutSteps = 80;

// The replay file: 3-byte records of the step gap (high byte first) and the code of a control that toggles.
bool WriteReplay(const std::string& path, const std::vector<Controls>& steps) {
    std::ofstream out(path, std::ios::binary);
    Controls held;
    int since = 0;
    auto record = [&](int code) {
        const char bytes[3] = {static_cast<char>((since >> 8) & 0xFF), static_cast<char>(since & 0xFF),
                               static_cast<char>(code)};
        out.write(bytes, 3);
        since = 0;
    };
    for (const Controls& c : steps) {
        if (++since > Replay::kMaxGap) {
            return false;
        }
        if (c.accelerate != held.accelerate) {
            record(Replay::kAccelerate);
        }
        if (c.brake != held.brake) {
            record(Replay::kBrake);
        }
        if (c.leanBackward != held.leanBackward) {
            record(Replay::kLeanBackward);
        }
        if (c.leanForward != held.leanForward) {
            record(Replay::kLeanForward);
        }
        held = c;
    }
    record(Replay::kEnd);
    return static_cast<bool>(out);
}

}  // namespace

constexpr const char* kUsage =
    "Usage: kavrok-solve (--track N | --lev FILE | --mask FILE) [--config FILE] [--gravity G]\n"
    "                    --out REPLAY [--beam N] [--max-seconds S]\n"
    "       kavrok-solve --help | --version\n"
    "Searches for a ride that reaches the finish without a crash and writes it as a replay, which the ride\n"
    "simulator then proves in championship mode.\n"
    "\n"
    "  --track N          built-in track N (1 to 15)\n"
    "  --lev FILE         the track a track description file names (NAME_KV.LEV)\n"
    "  --mask FILE        a collision mask picture\n"
    "  --config FILE      bike adjustments from this main.cfg (default: the shipped adjustments)\n"
    "  --gravity G        gravity in pixels per step squared (default 0.16)\n"
    "  --out REPLAY       the replay file to write\n"
    "  --beam N           search with this beam width only (default: 16, 32, ... 1024 until a ride is "
    "found)\n"
    "  --max-seconds S    the longest ride to search, in seconds of ride time (default 240)\n"
    "  -h, --help         show this help and exit\n"
    "  --version          show the version and exit\n";

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("kavrok-solve " KAVROK_VERSION);
        return 0;
    }
    std::string out;
    int beam = 0;
    int maxSeconds = 240;
    std::vector<const char*> simArgs{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--out" || a == "--beam" || a == "--max-seconds") && i + 1 < argc) {
            const char* v = argv[++i];
            if (a == "--out") {
                out = v;
            } else if (a == "--beam") {
                beam = std::atoi(v);
            } else {
                maxSeconds = std::atoi(v);
            }
        } else {
            simArgs.push_back(argv[i]);
        }
    }
    const ParsedArguments parsed = ParseSimArguments(static_cast<int>(simArgs.size()), simArgs.data());
    if (!parsed.options || out.empty()) {
        std::fprintf(stderr, "kavrok-solve: %s\n",
                     out.empty() ? "--out REPLAY is needed" : parsed.error.c_str());
        std::fputs(kUsage, stderr);
        return 2;
    }
    SimOptions options = *parsed.options;
    options.replayFile.clear();
    Track track;
    std::string error;
    if (!PrepareRide(options, track, &error)) {
        std::fprintf(stderr, "kavrok-solve: %s\n", error.c_str());
        return 2;
    }
    gravity = options.gravity;
    RideSearch search(track, settings.Tuning());
    SearchResult found;
    int used = 0;
    std::int64_t expanded = 0;
    for (int width = beam > 0 ? beam : 16; width <= (beam > 0 ? beam : 1024); width *= 2) {
        found = search.Run(width, maxSeconds * 40);
        expanded += found.expanded;
        used = width;
        if (found.finished) {
            break;
        }
    }
    std::vector<Controls> steps(RideSearch::kSettlingSteps);
    steps.insert(steps.end(), found.steps.begin(), found.steps.end());
    steps.insert(steps.end(), kRunOutSteps, Controls{});
    if (!WriteReplay(out, steps)) {
        std::fprintf(stderr, "kavrok-solve: cannot write %s\n", out.c_str());
        return 2;
    }
    if (!found.finished) {
        std::printf("solved=0 beam=%d nodes=%" PRId64 " furthest=%.0f finish=%d\n", used, expanded,
                    found.furthest, track.FinishX());
        return 1;
    }
    // The proof: the simulator's world plays the replay in championship mode.
    options.replayFile = out;
    options.mode = 0;
    const SimResult ride = RideOn(options, track, stdout);
    const int rideSteps = static_cast<int>(found.steps.size());
    std::printf("solved=%d beam=%d nodes=%" PRId64 " steps=%d seconds=%.1f margin=%.1f %s\n",
                ride.finished && ride.verdict ? 1 : 0, used, expanded, rideSteps, rideSteps / 40.0,
                found.margin, FormatResult(ride).c_str());
    return ride.finished && ride.verdict ? 0 : 1;
}
