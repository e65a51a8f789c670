#pragma once
// Shows the logical screen in the window: scaled by the largest whole factor that fits, letterboxed,
// nearest-neighbour. Present may be called from any thread; the backend shows the frame on its main thread.

#include <cstdint>

#include "platform/Types.h"

namespace platform {

struct Letterbox {
    int scale = 1;
    int offsetX = 0;  // window pixel of the picture's left edge
    int offsetY = 0;
    int width = 0;  // the picture in window pixels
    int height = 0;
};

// The largest whole scale (at least 1) at which logical fits into window, centred.
Letterbox ComputeLetterbox(int windowWidth, int windowHeight, int logicalWidth, int logicalHeight);
// A window pixel to a logical pixel, clamped into the logical screen.
POINT WindowToLogical(const Letterbox& box, POINT windowPoint, int logicalWidth, int logicalHeight);

class Presenter {
  public:
    virtual ~Presenter() = default;
    // An upright picture of 5-6-5 pixels, pitchBytes between rows. The presenter copies it.
    virtual void Present(const std::uint16_t* pixels, int width, int height, int pitchBytes) = 0;
    // A window pixel to the logical screen of the last presented size (320 x 240 before the first).
    virtual POINT WindowToLogical(POINT windowPoint) const = 0;
};

}  // namespace platform
