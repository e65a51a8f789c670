/*
 * Turns 16-bit stereo files into one mono signal, finds the silences in it and searches one signal
 * for a stretch of another. Both readers load the whole file and share MonoOf, so offsets count
 * stereo frames from the start of the audio. SilentRuns does the scanning for SoundingFraction and
 * makes the lists that UnexplainedRuns compares. No state is kept between calls; an unreadable
 * file gives an empty signal.
 */
#include "e2e/sound/SoundAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace soundcheck {

namespace {

std::vector<char> ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return {};
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes are read as unsigned so that a low byte of 0x80 or more is not sign-extended over the
// high one; FF FF gives 65535, then -1.
std::int16_t Little16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::int16_t>(u[0] | (u[1] << 8));
}

std::uint32_t Little32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<std::uint32_t>(u[3]) << 24);
}

// A stereo frame is four bytes, so one to three bytes left at the end are dropped.
Signal MonoOf(const char* bytes, std::size_t count) {
    Signal s(count / 4);
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = 0.5f * (static_cast<float>(Little16(bytes + 4 * i)) + Little16(bytes + 4 * i + 2));
    }
    return s;
}

}  // namespace

Signal ReadRawStereo(const std::filesystem::path& file) {
    const std::vector<char> b = ReadAll(file);
    return MonoOf(b.data(), b.size());
}

Signal ReadWaveStereo(const std::filesystem::path& file) {
    const std::vector<char> b = ReadAll(file);
    // Chunks start after the 12-byte RIFF header, each with a 4-byte name and a 4-byte size.
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::size_t size = Little32(b.data() + at + 4);
        if (std::memcmp(b.data() + at, "data", 4) == 0) {
            // The size is cut to the bytes present, so a header that claims too much cannot lead
            // past the buffer.
            return MonoOf(b.data() + at + 8, std::min(size, b.size() - at - 8));
        }
        // RIFF pads chunks of odd size with one byte: size 5 moves on by 14.
        at += 8 + size + (size & 1);
    }
    return {};
}

std::vector<Span> SilentRuns(const Signal& s, std::size_t from, std::size_t to, float threshold,
                             std::size_t minLength) {
    std::vector<Span> runs;
    to = std::min(to, s.size());
    std::size_t start = from;
    // The extra pass at i == to counts as sound without reading s[to], which closes a run that
    // reaches the end. With 0 0 9 0 0 and minLength 2 the runs are {0, 2} and {3, 2}.
    for (std::size_t i = from; i <= to; ++i) {
        const bool quiet = i < to && std::fabs(s[i]) <= threshold;
        if (quiet) {
            continue;
        }
        if (i - start >= minLength) {
            runs.push_back({start, i - start});
        }
        start = i + 1;
    }
    return runs;
}

double SoundingFraction(const Signal& s, std::size_t from, std::size_t to, float threshold,
                        std::size_t minLength) {
    to = std::min(to, s.size());
    if (to <= from) {
        return 0;
    }
    std::size_t silent = 0;
    for (const Span& r : SilentRuns(s, from, to, threshold, minLength)) {
        silent += r.length;
    }
    return 1.0 - static_cast<double>(silent) / static_cast<double>(to - from);
}

std::vector<Span> UnexplainedRuns(const std::vector<Span>& recorded, const std::vector<Span>& reference,
                                  std::size_t slack) {
    std::vector<Span> unexplained;
    for (const Span& r : recorded) {
        // Only lengths are compared, not positions, so one long reference run explains any number
        // of shorter gaps.
        const bool explained = std::any_of(reference.begin(), reference.end(),
                                           [&](const Span& ref) { return r.length <= ref.length + slack; });
        if (!explained) {
            unexplained.push_back(r);
        }
    }
    return unexplained;
}

Match FindWindow(const Signal& needle, std::size_t needleStart, std::size_t length, const Signal& haystack,
                 std::size_t from, std::size_t to) {
    Match best;
    if (needleStart + length > needle.size() || length == 0) {
        return best;
    }
    const float* n = needle.data() + needleStart;
    double nn = 0;
    for (std::size_t i = 0; i < length; ++i) {
        nn += static_cast<double>(n[i]) * n[i];
    }
    if (haystack.size() < length) {
        return best;
    }
    // The last offset where the window still fits; the size check above keeps this unsigned
    // subtraction from wrapping.
    to = std::min(to, haystack.size() - length);
    if (from > to || nn == 0) {
        return best;
    }
    // Energy of the haystack window, slid along.
    double hh = 0;
    for (std::size_t i = 0; i < length; ++i) {
        hh += static_cast<double>(haystack[from + i]) * haystack[from + i];
    }
    for (std::size_t at = from; at <= to; ++at) {
        const float* h = haystack.data() + at;
        float dot = 0;
        for (std::size_t i = 0; i < length; ++i) {
            dot += n[i] * h[i];
        }
        // A silent window has no energy to divide by and is skipped.
        if (hh > 0) {
            const double score = dot / std::sqrt(nn * hh);
            // The strict comparison keeps the earliest of equal matches.
            if (score > best.score) {
                best = {at, score};
            }
        }
        if (at + length < haystack.size()) {
            hh += static_cast<double>(haystack[at + length]) * haystack[at + length] -
                  static_cast<double>(h[0]) * h[0];
            // Rounding in the running sum could leave it slightly below zero, which would break
            // the square root.
            hh = std::max(hh, 0.0);
        }
    }
    return best;
}

}  // namespace soundcheck
