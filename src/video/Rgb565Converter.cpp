#include "video/Rgb565Converter.h"

#include <algorithm>
#include <cmath>

namespace {

std::int32_t Fixed(double value) {
    return static_cast<std::int32_t>(std::floor(value * 65536.0 + 0.5));
}

}  // namespace

Rgb565Converter::Rgb565Converter() {
    for (int c = 0; c < 256; ++c) {
        const double d = c - 128;
        crToRed[c] = Fixed(1.402 * d);
        cbToGreen[c] = Fixed(-0.34414 * d);
        crToGreen[c] = Fixed(-0.71414 * d);
        cbToBlue[c] = Fixed(1.772 * d);
    }
    for (int i = 0; i < kSpan; ++i) {
        const int v = std::clamp(i - kBias, 0, 255);
        redBits[i] = static_cast<std::uint16_t>((v >> 3) << 11);
        greenBits[i] = static_cast<std::uint16_t>((v >> 2) << 5);
        blueBits[i] = static_cast<std::uint16_t>(v >> 3);
    }
}

void Rgb565Converter::ConvertPicture(const std::uint8_t* luma, const std::uint8_t* cb, const std::uint8_t* cr,
                                     int lumaStride, int chromaStride, std::uint16_t* out,
                                     const FrameLayout& layout) const {
    const std::ptrdiff_t stepX = layout.pixelStepX;
    const std::ptrdiff_t stepY = layout.pixelStepY;
    // Two picture rows at a time: they share one chroma row.
    for (int y = 0; y < FrameLayout::kHeight; y += 2) {
        const std::uint8_t* top = luma + std::ptrdiff_t{y} * lumaStride;
        const std::uint8_t* bottom = top + lumaStride;
        const std::uint8_t* cbRow = cb + std::ptrdiff_t{y / 2} * chromaStride;
        const std::uint8_t* crRow = cr + std::ptrdiff_t{y / 2} * chromaStride;
        std::uint16_t* outTop = out + layout.IndexOf(0, y);
        std::uint16_t* outBottom = outTop + stepY;
        for (int x = 0; x < FrameLayout::kWidth; x += 2) {
            const int blockCb = cbRow[x / 2];
            const int blockCr = crRow[x / 2];
            // Each block's three cut tables, moved by its chroma terms, then indexed by luma.
            const std::uint16_t* r = redBits + kBias + RedOffset(blockCr);
            const std::uint16_t* g = greenBits + kBias + GreenOffset(blockCb, blockCr);
            const std::uint16_t* b = blueBits + kBias + BlueOffset(blockCb);
            outTop[0] = static_cast<std::uint16_t>(r[top[x]] | g[top[x]] | b[top[x]]);
            outTop[stepX] = static_cast<std::uint16_t>(r[top[x + 1]] | g[top[x + 1]] | b[top[x + 1]]);
            outBottom[0] = static_cast<std::uint16_t>(r[bottom[x]] | g[bottom[x]] | b[bottom[x]]);
            outBottom[stepX] =
                static_cast<std::uint16_t>(r[bottom[x + 1]] | g[bottom[x + 1]] | b[bottom[x + 1]]);
            outTop += 2 * stepX;
            outBottom += 2 * stepX;
        }
    }
}
