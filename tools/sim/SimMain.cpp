// kavrok-sim [--track N | --lev FILE | --mask FILE] [--replay FILE] [--config FILE]
//            [--mode N] [--gravity G] [--max-frames N] [--trace] [--video FILE]
// kavrok-sim --help | -h | --version

#include <cstdio>
#include <string>

#include "RideSimulator.h"
#include "RideVideo.h"
#include "app/ErrorReporter.h"
#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/Replay.h"
#include "game/Settings.h"
#include "physics/Camera.h"
#include "platform/CommandLine.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"

// The simulator never opens the game's replay file and never starts the sound for a ride it only runs: the
// ride records into its own recorder and the world stays silent. A video plays the ride's sounds into
// memory, never on a sound device.

namespace {

constexpr const char* kUsage =
    "usage: kavrok-sim [--track N | --lev FILE | --mask FILE] [--replay FILE] [--config FILE]\n"
    "                  [--mode N] [--gravity G] [--max-frames N] [--trace] [--video FILE]\n"
    "       kavrok-sim --help | --version\n"
    "Rides a track exactly as the game does, without window, drawing or sound, and prints how the ride "
    "ended.\n"
    "With --video it films a replay as the game shows it, with its sounds, into an MP4 to share.\n"
    "\n"
    "  --track N         built-in track N (1 to 15)\n"
    "  --lev FILE        the track a track description file names (only its collision mask is read)\n"
    "  --mask FILE       a collision mask picture\n"
    "  --replay FILE     play the control changes of this replay (without it no control is held)\n"
    "  --config FILE     bike adjustments and balance aid from this main.cfg (default: the shipped ones)\n"
    "  --mode N          retries left in the championship, -1 free ride (default), -2 extra track\n"
    "  --gravity G       gravity in pixels per step squared (default 0.16)\n"
    "  --max-frames N    stop after this many frames (default 100000)\n"
    "  --trace           print a line for every physics step\n"
    "  --video FILE      film the replay (--replay, with --track or --lev) into FILE: an MP4 video,\n"
    "                    H.264 and AAC, 960x720 at 20 frames a second; needs the ffmpeg program\n"
    "  -h, --help        show this help and exit\n"
    "  --version         show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
    const ParsedArguments parsed = ParseSimArguments(argc, argv);
    if (parsed.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (parsed.version) {
        std::printf("kavrok-sim %s\n", platform::Version());
        return 0;
    }
    if (!parsed.options) {
        std::fprintf(stderr, "kavrok-sim: %s\n", parsed.error.c_str());
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string error;
    const auto result = RunRide(*parsed.options, stdout, &error);
    if (!result) {
        std::fprintf(stderr, "kavrok-sim: %s\n", error.c_str());
        return 2;
    }
    if (!parsed.options->videoFile.empty()) {
        const FilmResult film = FilmRide(*parsed.options, result->frames);
        if (!film.made) {
            std::fprintf(stderr, "kavrok-sim: %s\n", film.error.c_str());
            return film.badInput ? 2 : 1;
        }
    }
    std::fputs(FormatResult(*result).c_str(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
