#include "sound/QueueDepth.h"

namespace {

constexpr int kTargetFramePeriods = 2;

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
