#pragma once
// Loads every picture of the game into a drawing-kit surface, reports the result to the error reporter, and
// dithers freshly loaded pictures for displays with fewer colour bits when the player asked for it.

#include <atomic>

#include "platform/ImageCodec.h"
#include "platform/Types.h"

class CGapiSurface;
class TiledSurface;

class ImageLoader {
  public:
    ImageLoader() = default;
    virtual ~ImageLoader();

    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    // Loads a BMP, PNG or JPEG file into surface; the result goes to the error reporter under path. Dithers
    // the picture afterwards when dithering is enabled and the caller allows it (full-screen backgrounds,
    // tracks).
    HRESULT LoadImage(CGapiSurface& surface, const wchar_t* path, bool ditherAllowed);

    // Only the top-left width x height pixels of the picture (all of a smaller one). When it is dithered, two
    // rows more are kept, so that the part comes out as it does in the dithered whole picture.
    HRESULT LoadImage(CGapiSurface& surface, const wchar_t* path, bool ditherAllowed, DWORD width,
                      DWORD height);
    // A large picture kept in tiles (never dithered).
    HRESULT LoadImage(TiledSurface& surface, const wchar_t* path);
    // A picture a row at a time, never held whole (never dithered).
    HRESULT ReadRows(const wchar_t* path, const platform::RowsFor565& rows);

    // Replaces the picture by an empty surface; the result goes to the error reporter under label.
    HRESULT FreeImage(CGapiSurface& surface, const wchar_t* label);
    HRESULT FreeImage(TiledSurface& surface, const wchar_t* label);

    // Error diffusion over the 5-6-5 pixels, in place.
    static void Dither(CGapiSurface& surface);
    // The same over 16-bit pixels in memory: pixels addresses (0, 0), the pitches are the byte steps to the
    // right-hand neighbour and to the pixel below (either may be negative).
    static void Dither(void* pixels, int xPitch, int yPitch, int width, int height);

    void SetDitherEnabled(bool enabled) { ditherEnabled.store(enabled, std::memory_order_relaxed); }
    bool DitherEnabled() const { return ditherEnabled.load(std::memory_order_relaxed); }

  private:
    std::atomic<bool> ditherEnabled{false};
};

// The program's image loader, one for the whole run.
extern ImageLoader imageLoader;
