#include "video/Rgb565Converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The JFIF equations in exact arithmetic (the coefficients have five decimals, so everything is counted in
// hundred-thousandths), rounded to the nearest value with halves upward, clamped, then cut.
int Channel(long long hundredThousandths) {
    const long long rounded = hundredThousandths + 50000;
    const long long whole = rounded >= 0 ? rounded / 100000 : -((-rounded + 99999) / 100000);
    return static_cast<int>(std::clamp(whole, 0LL, 255LL));
}

std::uint16_t Reference(int y, int cb, int cr) {
    const long long luma = 100000LL * y;
    const int r = Channel(luma + 140200LL * (cr - 128));
    const int g = Channel(luma - 34414LL * (cb - 128) - 71414LL * (cr - 128));
    const int b = Channel(luma + 177200LL * (cb - 128));
    return static_cast<std::uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}

// Every (Y, Cb, Cr) combination goes through whole pictures: each 2 x 2 block carries one chroma pair and
// four luma values, 64 blocks per pair.
TEST(Rgb565ConverterTest, EveryColourFollowsTheJfifEquations) {
    const Rgb565Converter converter;
    std::vector<std::uint8_t> luma(320 * 240), cb(160 * 120), cr(160 * 120);
    std::vector<std::uint16_t> out(320 * 240);
    constexpr long long kBlocks = 256LL * 256 * 64;
    long long mismatches = 0;
    long long pixelMismatches = 0;
    for (long long first = 0; first < kBlocks; first += 160 * 120) {
        for (int by = 0; by < 120; ++by) {
            for (int bx = 0; bx < 160; ++bx) {
                const long long block = std::min(first + by * 160 + bx, kBlocks - 1);
                cb[by * 160 + bx] = static_cast<std::uint8_t>((block / 64) % 256);
                cr[by * 160 + bx] = static_cast<std::uint8_t>(block / (64 * 256));
                for (int i = 0; i < 4; ++i) {
                    luma[(2 * by + i / 2) * 320 + 2 * bx + i % 2] =
                        static_cast<std::uint8_t>(block % 64 * 4 + i);
                }
            }
        }
        converter.ConvertPicture(luma.data(), cb.data(), cr.data(), 320, 160, out.data(), FrameLayout{});
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                const int chroma = (y / 2) * 160 + x / 2;
                const int l = luma[y * 320 + x];
                const std::uint16_t expected = Reference(l, cb[chroma], cr[chroma]);
                mismatches += out[y * 320 + x] != expected;
                pixelMismatches += converter.Pixel(l, cb[chroma], cr[chroma]) != expected;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(pixelMismatches, 0);
}

TEST(Rgb565ConverterTest, KnownColours) {
    const Rgb565Converter converter;
    const struct {
        int y, cb, cr;
        std::uint16_t expected;
    } cases[] = {
        {0, 128, 128, 0x0000},    // black: full range, no lift to 16
        {255, 128, 128, 0xFFFF},  // white
        {76, 85, 255, 0xF800},    // red
        {150, 44, 21, 0x07E0},    // green
        {29, 255, 107, 0x001F},   // blue
        {255, 255, 255, 0xFBDF},  // red and blue clamp high; green 120.6 rounds to 121, cut to 30
        {0, 0, 0, 0x0420},        // red and blue clamp low; green 135.5 rounds to 135, cut to 33
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "," << c.cb << "," << c.cr);
        EXPECT_EQ(converter.Pixel(c.y, c.cb, c.cr), c.expected);
    }
}

// A picture whose every 2 x 2 block has its own chroma and every pixel its own luma.
struct Planes {
    std::vector<std::uint8_t> luma = std::vector<std::uint8_t>(320 * 240);
    std::vector<std::uint8_t> cb = std::vector<std::uint8_t>(160 * 120);
    std::vector<std::uint8_t> cr = std::vector<std::uint8_t>(160 * 120);
    Planes() {
        for (std::size_t i = 0; i < luma.size(); ++i) {
            luma[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
        }
        for (std::size_t i = 0; i < cb.size(); ++i) {
            cb[i] = static_cast<std::uint8_t>(i * 13);
            cr[i] = static_cast<std::uint8_t>(i * 29 + 5);
        }
    }
};

TEST(Rgb565ConverterTest, EachBlockSharesItsChromaInAnyLayout) {
    const Planes planes;
    const Rgb565Converter converter;
    const FrameLayout layouts[] = {FrameLayout{}, FrameLayout::ForDisplay(2, 480, false),
                                   FrameLayout::ForDisplay(2, 480, true), FrameLayout::FromPitches(-2, 656)};
    for (const FrameLayout& layout : layouts) {
        SCOPED_TRACE(testing::Message() << layout.pixelStepX << "," << layout.pixelStepY);
        // Guard pixels: anything written outside the picture's places would change them.
        std::vector<std::uint16_t> out(layout.frameBytes / 2, 0xBEEF);
        converter.ConvertPicture(planes.luma.data(), planes.cb.data(), planes.cr.data(), 320, 160, out.data(),
                                 layout);
        std::vector<bool> visited(out.size(), false);
        int wrong = 0;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                const std::size_t block = static_cast<std::size_t>(y / 2) * 160 + x / 2;
                const std::size_t at = static_cast<std::size_t>(layout.IndexOf(x, y));
                visited[at] = true;
                wrong += out[at] != converter.Pixel(planes.luma[static_cast<std::size_t>(y) * 320 + x],
                                                    planes.cb[block], planes.cr[block]);
            }
        }
        EXPECT_EQ(wrong, 0);
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (!visited[i]) {
                ASSERT_EQ(out[i], 0xBEEF) << "pixel " << i << " outside the picture was written";
            }
        }
    }
}

}  // namespace
