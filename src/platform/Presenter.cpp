/*
 * Fits a logical picture into a window at a whole scale, and uses the resulting Letterbox to turn
 * window points back into logical ones.
 */
#include "platform/Presenter.h"

#include <algorithm>

namespace platform {

Letterbox ComputeLetterbox(int windowWidth, int windowHeight, int logicalWidth, int logicalHeight) {
    Letterbox box;
    if (logicalWidth <= 0 || logicalHeight <= 0) {
        return box;
    }
    // A window smaller than the picture still gets scale 1, and the offsets then turn negative.
    // For 1000 x 700 and 320 x 240, min(3, 2) gives 2: a 640 x 480 picture at (180, 110).
    box.scale = std::max(1, std::min(windowWidth / logicalWidth, windowHeight / logicalHeight));
    box.width = logicalWidth * box.scale;
    box.height = logicalHeight * box.scale;
    box.offsetX = (windowWidth - box.width) / 2;
    box.offsetY = (windowHeight - box.height) / 2;
    return box;
}

POINT WindowToLogical(const Letterbox& box, POINT windowPoint, int logicalWidth, int logicalHeight) {
    const int scale = std::max(1, box.scale);
    // Floor division, so that points left of or above the picture clamp to 0 rather than round towards it.
    auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    POINT p;
    p.x = std::clamp(floorDiv(windowPoint.x - box.offsetX, scale), 0, std::max(0, logicalWidth - 1));
    p.y = std::clamp(floorDiv(windowPoint.y - box.offsetY, scale), 0, std::max(0, logicalHeight - 1));
    return p;
}

}  // namespace platform
