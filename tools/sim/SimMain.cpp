// kavrok-sim [--track N | --lev FILE | --mask FILE] [--replay FILE] [--config FILE]
//            [--mode N] [--gravity G] [--max-frames N] [--trace]

#include <cstdio>
#include <string>

#include "RideSimulator.h"
#include "app/ErrorReporter.h"
#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/Replay.h"
#include "game/Settings.h"
#include "physics/Camera.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"

// The simulator never opens the game's replay file and never starts the sound: the ride records into its own
// recorder and the world stays silent.
int main(int argc, char** argv) {
    const ParsedArguments parsed = ParseSimArguments(argc, argv);
    if (!parsed.options) {
        std::fprintf(stderr, "kavrok-sim: %s\n", parsed.error.c_str());
        std::fprintf(
            stderr,
            "usage: kavrok-sim [--track N | --lev FILE | --mask FILE] [--replay FILE] [--config FILE]\n"
            "                  [--mode N] [--gravity G] [--max-frames N] [--trace]\n");
        return 2;
    }
    std::string error;
    const auto result = RunRide(*parsed.options, stdout, &error);
    if (!result) {
        std::fprintf(stderr, "kavrok-sim: %s\n", error.c_str());
        return 2;
    }
    std::fputs(FormatResult(*result).c_str(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
