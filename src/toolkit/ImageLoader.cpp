#include "toolkit/ImageLoader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/ErrorReporter.h"
#include "drawkit/CGapiSurface.h"
#include "drawkit/PictureRows.h"
#include "drawkit/TiledSurface.h"

namespace {

struct Channels {
    int r;
    int g;
    int b;
};

class PixelRows {
  public:
    PixelRows(void* pixels, int xPitch_, int yPitch_)
        : base(static_cast<std::uint8_t*>(pixels)), xPitch(xPitch_), yPitch(yPitch_) {}

    Channels Read(int x, int y) const {
        std::uint16_t p;
        std::memcpy(&p, At(x, y), sizeof p);
        return {((p >> 11) & 0x1F) * 8, ((p >> 5) & 0x3F) * 4, (p & 0x1F) * 8};
    }

    // Keeps the upper 5, 6 and 5 bits of each channel.
    void Write(int x, int y, Channels c) const {
        const auto p = static_cast<std::uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
        std::memcpy(At(x, y), &p, sizeof p);
    }

    // Adds share / 16 of each channel's error to the pixel, capped at 255.
    void Spread(int x, int y, Channels error, int share) const {
        const Channels c = Read(x, y);
        Write(x, y,
              {std::min(c.r + error.r * share / 16, 255), std::min(c.g + error.g * share / 16, 255),
               std::min(c.b + error.b * share / 16, 255)});
    }

  private:
    std::uint8_t* At(int x, int y) const {
        return base + static_cast<std::ptrdiff_t>(y) * yPitch + static_cast<std::ptrdiff_t>(x) * xPitch;
    }

    std::uint8_t* base;
    int xPitch;
    int yPitch;
};

}  // namespace

ImageLoader::~ImageLoader() = default;

HRESULT ImageLoader::LoadImage(CGapiSurface& surface, const wchar_t* path, bool ditherAllowed) {
    const HRESULT result = surface.CreateSurface(path);
    errorReporter.ReportLoad(result, path);
    if (SUCCEEDED(result) && DitherEnabled() && ditherAllowed) {
        Dither(surface);
    }
    return result;
}

HRESULT ImageLoader::LoadImage(CGapiSurface& surface, const wchar_t* path, bool ditherAllowed, DWORD width,
                               DWORD height) {
    const bool dither = DitherEnabled() && ditherAllowed;
    platform::DecodePart part{static_cast<int>(width), static_cast<int>(height)};
    if (dither) {
        // Of the dither's shares only green's 7/16 onto the right-hand neighbour can carry a channel over its
        // next step (every other share stays below one step of its channel), so a dithered pixel depends only
        // on the pixels left of it in its row. But the last two rows of a picture are left as they are: the
        // part takes two rows more, and its own rows come out as in the dithered whole.
        part.maxHeight += 2;
    }
    const HRESULT result = surface.CreateSurface(path, part);
    errorReporter.ReportLoad(result, path);
    if (SUCCEEDED(result) && dither) {
        Dither(surface);
    }
    return result;
}

HRESULT ImageLoader::LoadImage(TiledSurface& surface, const wchar_t* path) {
    const HRESULT result = surface.CreateSurface(path);
    errorReporter.ReportLoad(result, path);
    return result;
}

HRESULT ImageLoader::ReadRows(const wchar_t* path, const platform::RowsFor565& rows) {
    const HRESULT result = ReadPictureRows(path, rows);
    errorReporter.ReportLoad(result, path);
    return result;
}

HRESULT ImageLoader::FreeImage(CGapiSurface& surface, const wchar_t* label) {
    const HRESULT result = surface.CreateSurface(0, 0, 0);
    errorReporter.ReportRelease(result, label);
    return result;
}

HRESULT ImageLoader::FreeImage(TiledSurface& surface, const wchar_t* label) {
    const HRESULT result = surface.CreateSurface(0, 0, 0);
    errorReporter.ReportRelease(result, label);
    return result;
}

void ImageLoader::Dither(void* pixels, int xPitch, int yPitch, int width, int height) {
    if (pixels == nullptr || width < 3 || height < 3) {
        return;
    }
    const PixelRows rows(pixels, xPitch, yPitch);
    for (int y = 0; y <= height - 3; ++y) {
        for (int x = 1; x <= width - 2; ++x) {
            const Channels c = rows.Read(x, y);
            const Channels error{c.r % 16, c.g % 16, c.b % 16};
            rows.Spread(x - 1, y + 1, error, 3);
            rows.Spread(x, y + 1, error, 5);
            rows.Spread(x + 1, y + 1, error, 1);
            rows.Spread(x + 1, y, error, 7);
            rows.Write(x, y, c);
        }
    }
}

void ImageLoader::Dither(CGapiSurface& surface) {
    GapiBufferDesc buffer;
    if (FAILED(surface.GetBuffer(&buffer))) {
        return;
    }
    Dither(buffer.buffer, buffer.xPitch, buffer.yPitch, static_cast<int>(buffer.width),
           static_cast<int>(buffer.height));
    surface.ReleaseBuffer();
}
