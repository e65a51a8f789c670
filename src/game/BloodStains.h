#pragma once
// What the blood splashes of a watched replay painted on the track's picture, so that the replay can be
// ridden again from its start (a jump): a splash already on the picture is not painted twice, one washed off
// by a jump back is painted again just as it was, and only a splash never seen draws new random pixels.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "drawkit/GapiTypes.h"

class TiledSurface;

class BloodStains {
  public:
    // Forgets every splash (a new replay on a freshly loaded track).
    void Clear();
    // The replay is ridden again from its start.
    void Rewind() { next = 0; }
    // The ride's next splash, at step: true when it is taken care of here (on the picture already, or
    // painted again as it was); false when it is new, and its pixels are to be painted and told to Painted.
    bool Repaint(std::int32_t step, TiledSurface& picture);
    // The new splash turns the pixel at (x, y) from before to after.
    void Painted(LONG x, LONG y, COLORREF before, COLORREF after);
    // Takes every splash painted after step off the picture, the latest first; they are kept for repainting.
    void WashAfter(std::int32_t step, TiledSurface& picture);

    // Splashes on the picture.
    std::size_t Shown() const { return shown; }

  private:
    struct Pixel {
        LONG x;
        LONG y;
        COLORREF before;
        COLORREF after;
    };
    struct Splash {
        std::int32_t step;
        std::vector<Pixel> pixels;
    };

    std::vector<Splash> splashes;  // in the order the ride makes them
    std::size_t shown = 0;         // the first splashes, on the picture now
    std::size_t next = 0;          // the ride's next splash
};
