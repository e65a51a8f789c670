/*
 * Works out where each movie pixel lands in a buffer laid out like the turned display. Byte
 * pitches become signed steps in 16-bit pixels, and the origin is shifted so that negative steps
 * still count from index 0.
 */
#include "video/FrameLayout.h"

#include <cstdlib>
#include <initializer_list>

FrameLayout FrameLayout::FromPitches(int a, int b) {
    FrameLayout layout;
    layout.pixelStepX = a / 2;
    layout.pixelStepY = b / 2;
    const std::size_t absA = static_cast<std::size_t>(std::abs(a));
    const std::size_t absB = static_cast<std::size_t>(std::abs(b));
    layout.frameBytes = absA > absB ? absA * kWidth : absB * kHeight;
    layout.frameOrigin = 0;
    if (layout.pixelStepX < 0) {
        layout.frameOrigin +=
            static_cast<std::size_t>(kWidth - 1) * static_cast<std::size_t>(-layout.pixelStepX);
    }
    // For pitches 480 and -2 the vertical step is -1, so the origin becomes 239 and the bottom
    // left pixel gets index 0.
    if (layout.pixelStepY < 0) {
        layout.frameOrigin +=
            static_cast<std::size_t>(kHeight - 1) * static_cast<std::size_t>(-layout.pixelStepY);
    }
    return layout;
}

FrameLayout FrameLayout::ForDisplay(int xPitch, int yPitch, bool rightHanded) {
    return rightHanded ? FromPitches(yPitch, -xPitch) : FromPitches(-yPitch, xPitch);
}

bool FrameLayout::Fits() const {
    const std::ptrdiff_t pixels = static_cast<std::ptrdiff_t>(frameBytes / 2);
    // IndexOf is linear in x and y, so its extremes lie at the corners and four checks cover the
    // picture.
    for (int y : {0, kHeight - 1}) {
        for (int x : {0, kWidth - 1}) {
            const std::ptrdiff_t index = IndexOf(x, y);
            if (index < 0 || index >= pixels) {
                return false;
            }
        }
    }
    return true;
}
