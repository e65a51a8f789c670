#pragma once
// Reading and measuring recorded sound: where it is silent, how much of a stretch it covers, and where a
// piece of one recording lies in another.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace soundcheck {

constexpr int kRate = 44100;

// Mono samples at kRate, the mean of the channels of 16-bit stereo.
using Signal = std::vector<float>;

// Raw 16-bit little-endian stereo (what parec records), or a RIFF WAVE file of the same (what MikMod's WAV
// writer leaves). Empty when the file cannot be read.
Signal ReadRawStereo(const std::filesystem::path& file);
Signal ReadWaveStereo(const std::filesystem::path& file);

struct Span {
    std::size_t start = 0;   // sample
    std::size_t length = 0;  // samples
};

// Runs of at least minLength samples whose magnitude stays at or below threshold, within [from, to).
std::vector<Span> SilentRuns(const Signal& s, std::size_t from, std::size_t to, float threshold,
                             std::size_t minLength);

// The part of [from, to) that is not silent: outside runs of silence at least minLength long.
double SoundingFraction(const Signal& s, std::size_t from, std::size_t to, float threshold,
                        std::size_t minLength);

// The silent runs of the recording that the reference has no run as long as (within slack samples): gaps
// the recording added.
std::vector<Span> UnexplainedRuns(const std::vector<Span>& recorded, const std::vector<Span>& reference,
                                  std::size_t slack);

struct Match {
    std::size_t offset = 0;
    double score = -1;  // normalised correlation, 1 for a perfect copy
};

// Where in haystack, at an offset in [from, to], the window of length samples at needleStart of needle
// matches best.
Match FindWindow(const Signal& needle, std::size_t needleStart, std::size_t length, const Signal& haystack,
                 std::size_t from, std::size_t to);

}  // namespace soundcheck
