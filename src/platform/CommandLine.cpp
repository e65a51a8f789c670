/*
 * Answers the command line's two options and reports other arguments as errors. The overload with
 * streams does the work, and the shorter one passes it the standard streams.
 */
#include "platform/CommandLine.h"

#include <iostream>
#include <string_view>

#ifndef KAVROK_VERSION
// Has to be a string literal, because the version line is joined to it at compile time.
#define KAVROK_VERSION "unknown"
#endif

namespace platform {

namespace {

constexpr const char* kHelp =
    "Usage: kavrok [--help | --version]\n"
    "A motorbike obstacle-course game: ride the tracks without falling off.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "The game takes no other options; its settings are kept in main.cfg beside the game.\n"
    "In the game, F11 or Alt+Enter switches to the full screen and F12 saves a screenshot.\n";

}  // namespace

int HandleCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    if (argc <= 1 || !argv) {
        return -1;
    }
    // All arguments are checked before one is answered, so --version followed by an unknown option
    // prints only the error and returns 2.
    for (int i = 1; i < argc; ++i) {
        // A null entry is read as an empty string and so refused as unknown.
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (arg != "--help" && arg != "--version") {
            err << "kavrok: unknown option '" << arg << "'\n" << kHelp;
            return 2;
        }
    }
    // Only known options: the first one is answered.
    if (std::string_view(argv[1]) == "--help") {
        out << kHelp;
    } else {
        out << "kavrok " KAVROK_VERSION "\n";
    }
    return 0;
}

const char* Version() {
    return KAVROK_VERSION;
}

int HandleCommandLine(int argc, const char* const* argv) {
    return HandleCommandLine(argc, argv, std::cout, std::cerr);
}

}  // namespace platform
