#pragma once
// A replayed ride filmed as the game shows it: the game screen draws every frame and plays the ride's sounds
// (engine and effects, no music), which are captured frame by frame and handed, with the pictures, to the
// video encoder.

#include <cstdint>
#include <string>

struct SimOptions;

struct FilmResult {
    bool made = false;
    // What went wrong: a bad input or output path (the arguments' fault) or a failing encoder.
    bool badInput = false;
    std::string error;
    std::int64_t frames = 0;
};

// Films options.replayFile on its track into options.videoFile; frames is the number of frames of the
// ride (a silent run of the same options says it), shown as the progress on standard error.
FilmResult FilmRide(const SimOptions& options, std::int64_t frames);
