/*
 * Records splashes in ride order, where the first shown of them are on the picture and next walks
 * along the list as the ride repeats.
 */
#include "game/BloodStains.h"

#include "drawkit/TiledSurface.h"

void BloodStains::Clear() {
    splashes.clear();
    shown = 0;
    next = 0;
}

bool BloodStains::Repaint(std::int32_t step, TiledSurface& picture) {
    const std::size_t splash = next++;
    if (splash < shown) {
        return true;
    }
    // Counts on splash being equal to shown, so that the shown splashes stay an unbroken run from
    // the first.
    if (splash < splashes.size()) {
        for (const Pixel& pixel : splashes[splash].pixels) {
            picture.SetPixel(pixel.x, pixel.y, pixel.after);
        }
        ++shown;
        return true;
    }
    splashes.push_back(Splash{step, {}});
    ++shown;
    return false;
}

// Adds to the newest splash, so it belongs after a Repaint that returned false.
void BloodStains::Painted(LONG x, LONG y, COLORREF before, COLORREF after) {
    if (!splashes.empty()) {
        splashes.back().pixels.push_back(Pixel{x, y, before, after});
    }
}

void BloodStains::WashAfter(std::int32_t step, TiledSurface& picture) {
    while (shown > 0 && splashes[shown - 1].step > step) {
        const std::vector<Pixel>& pixels = splashes[shown - 1].pixels;
        // Latest first: a pixel painted twice gets back what was there before the first time.
        for (auto pixel = pixels.rbegin(); pixel != pixels.rend(); ++pixel) {
            picture.SetPixel(pixel->x, pixel->y, pixel->before);
        }
        --shown;
    }
}
