// kavrok-sim [--track N | --lev FILE | --mask FILE] [--replay FILE] [--config FILE]
//            [--mode N] [--gravity G] [--max-frames N] [--trace]
// kavrok-sim --help | -h | --version

#include <cstdio>
#include <string>

#include "RideSimulator.h"
#include "app/ErrorReporter.h"
#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/Replay.h"
#include "game/Settings.h"
#include "physics/Camera.h"
#include "platform/CommandLine.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"

// The simulator never opens the game's replay file and never starts the sound: the ride records into its own
// recorder and the world stays silent.

namespace {

constexpr const char* kUsage =
    "usage: kavrok-sim [--track N | --lev FILE | --mask FILE] [--replay FILE] [--config FILE]\n"
    "                  [--mode N] [--gravity G] [--max-frames N] [--trace]\n"
    "       kavrok-sim --help | --version\n";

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
    std::fputs(FormatResult(*result).c_str(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
