#pragma once
// Where each pixel of the 320 x 240 movie picture goes in the decoder's output buffer. The buffer is laid out
// in the memory order of the physical display, turned for landscape viewing, so that the player can copy one
// picture to the back buffer as a single block.

#include <cstddef>

#include "platform/LogicalScreen.h"

struct FrameLayout {
    static constexpr int kWidth = platform::kScreenWidth;
    static constexpr int kHeight = platform::kScreenHeight;

    // Signed distances, in 16-bit pixels, between horizontal and vertical neighbours of the picture.
    int pixelStepX = 1;
    int pixelStepY = kWidth;
    // Size of one output picture in bytes.
    std::size_t frameBytes = std::size_t{kWidth} * kHeight * 2;
    // Pixel index of the picture's top-left pixel.
    std::size_t frameOrigin = 0;

    // a and b are the distances in bytes between horizontal and vertical neighbours of the picture.
    static FrameLayout FromPitches(int a, int b);

    // The display's own pitches in bytes between its horizontal and vertical neighbours; the hand picks which
    // way the landscape picture is turned onto the portrait display.
    static FrameLayout ForDisplay(int xPitch, int yPitch, bool rightHanded);

    // True when every pixel of the picture lies inside the frameBytes of the buffer.
    bool Fits() const;

    std::ptrdiff_t IndexOf(int x, int y) const {
        return static_cast<std::ptrdiff_t>(frameOrigin) + std::ptrdiff_t{x} * pixelStepX +
               std::ptrdiff_t{y} * pixelStepY;
    }
};
