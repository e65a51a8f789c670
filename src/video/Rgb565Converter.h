#pragma once
// YCbCr 4:2:0 to 16-bit 5-6-5 with the full-range equations of JFIF:
//   R = Y + 1.402 (Cr - 128)
//   G = Y - 0.34414 (Cb - 128) - 0.71414 (Cr - 128)
//   B = Y + 1.772 (Cb - 128)
// Each chroma term comes from a 16.16 fixed-point table indexed by the chroma byte; each channel is clamped
// to 0..255 and then cut to 5, 6 or 5 bits.

#include <cstdint>

#include "video/FrameLayout.h"

class Rgb565Converter {
  public:
    Rgb565Converter();

    // One pixel, by the same arithmetic as the pictures.
    std::uint16_t Pixel(int y, int cb, int cr) const {
        return Pack(y + RedOffset(cr), y + GreenOffset(cb, cr), y + BlueOffset(cb));
    }

    // One 320 x 240 picture: luma rows lumaStride bytes apart, chroma rows (160 samples each, one per 2 x 2
    // block) chromaStride apart. Writes every pixel at its place in the layout, which must fit.
    void ConvertPicture(const std::uint8_t* luma, const std::uint8_t* cb, const std::uint8_t* cr,
                        int lumaStride, int chromaStride, std::uint16_t* out,
                        const FrameLayout& layout) const;

  private:
    // Channel sums, clamped to 0..255, cut to 5, 6 and 5 bits.
    static std::uint16_t Pack(int r, int g, int b) {
        r = r < 0 ? 0 : r > 255 ? 255 : r;
        g = g < 0 ? 0 : g > 255 ? 255 : g;
        b = b < 0 ? 0 : b > 255 ? 255 : b;
        return static_cast<std::uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    }

    static constexpr int kSamples = FrameLayout::kWidth / 2;  // chroma samples per chroma row

    // The 16.16 terms of one chroma row's samples.
    void LookUpChromaTerms(const std::uint8_t* cbRow, const std::uint8_t* crRow, std::int32_t* red,
                           std::int32_t* green, std::int32_t* blue) const;
    // The chroma terms of one chroma row, rounded, each once for each of the two pixels it covers.
    void ChromaRow(const std::uint8_t* cbRow, const std::uint8_t* crRow, std::int16_t* redOffset,
                   std::int16_t* greenOffset, std::int16_t* blueOffset) const;

    // Rounded to the nearest whole value, halves upward.
    int RedOffset(int cr) const { return (crToRed[cr] + 0x8000) >> 16; }
    int GreenOffset(int cb, int cr) const { return (cbToGreen[cb] + crToGreen[cr] + 0x8000) >> 16; }
    int BlueOffset(int cb) const { return (cbToBlue[cb] + 0x8000) >> 16; }

    std::int32_t crToRed[256];
    std::int32_t cbToGreen[256];
    std::int32_t crToGreen[256];
    std::int32_t cbToBlue[256];
};
