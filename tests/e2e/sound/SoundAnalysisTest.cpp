// The measurements the real-sound-server test relies on, on signals made here: a gap cut into a sound is
// found and told apart from a silence the sound has itself, and a window is found where it was copied from.
#include "e2e/sound/SoundAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

using namespace soundcheck;

// Noise that never rests, with a rest of its own of restLength samples at restAt.
Signal Noise(std::size_t length, std::size_t restAt = 0, std::size_t restLength = 0) {
    Signal s(length);
    std::uint32_t x = 12345;
    for (std::size_t i = 0; i < length; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        const float magnitude = static_cast<float>(x % 2000) + 100.0f;
        s[i] = (i >= restAt && i < restAt + restLength) ? 0.0f : ((x >> 31) != 0 ? -magnitude : magnitude);
    }
    return s;
}

TEST(SoundAnalysis, GapsCutIntoASoundAreFoundAndItsOwnRestsAreNot) {
    // The reference rests 50 ms once; the recording has that rest and a 40 ms gap of its own.
    const std::size_t rest = kRate / 20;
    const Signal reference = Noise(kRate, kRate / 2, rest);
    Signal recording = reference;
    const std::size_t gapAt = kRate / 5;
    const std::size_t gap = kRate * 40 / 1000;
    std::fill(recording.begin() + gapAt, recording.begin() + gapAt + gap, 0.0f);

    const std::size_t longSilence = kRate * 30 / 1000;
    const std::vector<Span> runs = SilentRuns(recording, 0, recording.size(), 1.0f, longSilence);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].start, gapAt);
    EXPECT_EQ(runs[0].length, gap);
    EXPECT_EQ(runs[1].length, rest);

    const std::vector<Span> unexplained =
        UnexplainedRuns(runs, SilentRuns(reference, 0, reference.size(), 1.0f, longSilence), kRate / 100);
    EXPECT_TRUE(unexplained.empty()) << "the 40 ms gap is no longer than the sound's own 50 ms rest";
    const Signal restless = Noise(kRate);
    EXPECT_EQ(UnexplainedRuns(runs, SilentRuns(restless, 0, restless.size(), 1.0f, longSilence), kRate / 100)
                  .size(),
              2u);

    // Coverage counts every silence of at least the minimum length, and only within the stretch asked.
    EXPECT_NEAR(SoundingFraction(recording, 0, recording.size(), 1.0f, kRate / 200),
                1.0 - static_cast<double>(gap + rest) / kRate, 1e-9);
    EXPECT_DOUBLE_EQ(SoundingFraction(recording, 0, gapAt, 1.0f, kRate / 200), 1.0);
    // Gaps shorter than the minimum (the old 27 ms gaps between 23 ms chunks are longer) still count.
    Signal chopped = restless;
    for (std::size_t at = 0; at + 2205 <= chopped.size(); at += 2205) {
        std::fill(chopped.begin() + at + 1000, chopped.begin() + at + 2205, 0.0f);
    }
    EXPECT_LT(SoundingFraction(chopped, 0, chopped.size(), 1.0f, kRate / 200), 0.5);
}

TEST(SoundAnalysis, WindowIsFoundWhereItWasCopiedFrom) {
    const Signal haystack = Noise(2 * kRate);
    struct Case {
        std::size_t at;
        float gain;
    };
    for (const Case& c : {Case{0, 1.0f}, Case{12345, 0.5f}, Case{kRate, 2.0f}}) {
        Signal needle(haystack.begin() + c.at, haystack.begin() + c.at + 4410);
        for (float& v : needle) {
            v *= c.gain;
        }
        const Match m = FindWindow(needle, 0, needle.size(), haystack, 0, haystack.size());
        EXPECT_EQ(m.offset, c.at);
        EXPECT_NEAR(m.score, 1.0, 1e-4);
    }
    // Out of the range searched it is not found.
    const Signal needle(haystack.begin() + 30000, haystack.begin() + 34410);
    const Match m = FindWindow(needle, 0, needle.size(), haystack, 0, 20000);
    EXPECT_LT(m.score, 0.2);
}

}  // namespace
