#pragma once
// Runs one ride the way the game screen's frames do, without drawing or sound, and reports how it ended.
// Used by the command-line simulator and by the tests.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

struct SimOptions {
    int trackNumber = 0;               // --track N
    std::filesystem::path levFile;     // --lev FILE: only its mask is read
    std::filesystem::path maskFile;    // --mask FILE
    std::filesystem::path replayFile;  // --replay FILE: control changes to play back
    std::filesystem::path configFile;  // --config FILE: bike adjustments and balance aid
    int mode = -1;                     // retries (championship), -1 free ride, -2 extra track
    float gravity = 0.16f;
    std::int64_t maxFrames = 100000;
    bool trace = false;
    std::filesystem::path videoFile;  // --video FILE: the replayed ride filmed into an MP4
};

// The arguments, or a message saying what is wrong with them; --help (-h) and --version ask for nothing else.
struct ParsedArguments {
    std::optional<SimOptions> options;
    std::string error;
    bool help = false;
    bool version = false;
};
ParsedArguments ParseSimArguments(int argc, const char* const* argv);

struct SimResult {
    std::int64_t frames = 0;
    std::int64_t steps = 0;
    bool finished = false;
    int crashCount = 0;
    int retries = 0;
    bool verdict = false;
    const char* end = "max-frames";  // "fade", "replay-end" or "max-frames"
};

class Track;

// Checks the files the options name, sets the bike adjustments and loads the collision mask into track.
bool PrepareRide(const SimOptions& options, Track& track, std::string* error);
// One ride on a prepared track, from its start marker; trace lines go to out while the ride runs.
SimResult RideOn(const SimOptions& options, Track& track, std::FILE* out);

// Both: runs the ride; trace lines go to out while the ride runs. An empty optional and a message when the
// track, the replay or the configuration cannot be read.
std::optional<SimResult> RunRide(const SimOptions& options, std::FILE* out, std::string* error);

// "R frames=... end=..."
std::string FormatResult(const SimResult& result);
