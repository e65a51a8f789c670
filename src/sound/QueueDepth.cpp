#include "sound/QueueDepth.h"

#include <algorithm>

namespace {

constexpr int kTargetFramePeriods = 2;
constexpr int kCalmSeconds = 10;

}  // namespace

std::size_t FramePeriodBytes(int rate, std::size_t frameBytes, int framesPerSecond) {
    if (rate <= 0 || framesPerSecond <= 0) {
        return 0;
    }
    // Rounded up: a period of 44100 / 12 = 3675 frames is whole, 44100 / 16 is not.
    const std::size_t frames = (static_cast<std::size_t>(rate) + framesPerSecond - 1) / framesPerSecond;
    return frames * frameBytes;
}

std::size_t QueueTargetBytes(int rate, std::size_t frameBytes, int framesPerSecond) {
    return kTargetFramePeriods * FramePeriodBytes(rate, frameBytes, framesPerSecond);
}

std::size_t BytesToMix(std::size_t queued, std::size_t target, std::size_t frameBytes) {
    if (queued >= target || frameBytes == 0) {
        return 0;
    }
    const std::size_t missing = target - queued;
    return missing - missing % frameBytes;
}

void DepthMargin::Update(bool dry, std::size_t periodBytes, int framesPerSecond) {
    // Whole sample frames of 16-bit stereo or mono: half a period rounded down to four bytes.
    const std::size_t half = periodBytes / 2 / 4 * 4;
    if (dry) {
        bytes_ = std::min(bytes_ + half, 2 * half);
        calmUpdates_ = 0;
        return;
    }
    if (bytes_ > 0 && ++calmUpdates_ >= kCalmSeconds * framesPerSecond) {
        bytes_ -= std::min(bytes_, half);
        calmUpdates_ = 0;
    }
}
