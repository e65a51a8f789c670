// The window-picture enlarger: every channel layout a window may have gets the right colours, each logical
// pixel becomes a whole square, and nothing past the picture's rows is written.
#include <gtest/gtest.h>

#include <vector>

#include "platform/FrameScaler.h"

namespace {

using platform::FrameScaler;
using platform::PixelLayout;

struct LayoutCase {
    const char* name;
    PixelLayout layout;
    std::uint32_t white, red, green, blue, darkGrey;
};

TEST(FrameScaler, ConvertsIntoEveryChannelLayout) {
    const std::uint16_t darkGrey565 = (8 << 11) | (16 << 5) | 8;  // 8/31, 16/63, 8/31
    const LayoutCase cases[] = {
        {"XRGB8888", {4, 0xFF0000, 0xFF00, 0xFF, 0}, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x424142},
        {"ARGB8888",
         {4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
         0xFFFFFFFF,
         0xFFFF0000,
         0xFF00FF00,
         0xFF0000FF,
         0xFF424142},
        {"XBGR8888", {4, 0xFF, 0xFF00, 0xFF0000, 0}, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x424142},
        {"RGB565", {2, 0xF800, 0x07E0, 0x001F, 0}, 0xFFFF, 0xF800, 0x07E0, 0x001F, darkGrey565},
        {"BGR565", {2, 0x001F, 0x07E0, 0xF800, 0}, 0xFFFF, 0x001F, 0x07E0, 0xF800, darkGrey565},
        {"RGB555", {2, 0x7C00, 0x03E0, 0x001F, 0}, 0x7FFF, 0x7C00, 0x03E0, 0x001F, (8 << 10) | (8 << 5) | 8},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        FrameScaler scaler;
        ASSERT_TRUE(scaler.SetLayout(c.layout));
        EXPECT_EQ(scaler.Convert(0xFFFF), c.white);
        EXPECT_EQ(scaler.Convert(0xF800), c.red);
        EXPECT_EQ(scaler.Convert(0x07E0), c.green);
        EXPECT_EQ(scaler.Convert(0x001F), c.blue);
        EXPECT_EQ(scaler.Convert(darkGrey565), c.darkGrey);
        EXPECT_EQ(scaler.Convert(0), c.layout.alphaMask) << "black stays black and opaque";
    }
}

TEST(FrameScaler, RefusesLayoutsItCannotWrite) {
    const PixelLayout refused[] = {
        {3, 0xFF0000, 0xFF00, 0xFF, 0},               // packed 24-bit
        {4, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000},  // ten bits a channel
        {4, 0xF0F000, 0xFF00, 0xFF, 0},               // a channel in two pieces
        {2, 0xF800, 0x07E0, 0, 0},                    // no blue
        {2, 0xF800, 0x07E0, 0x001F, 0xFF0000},        // alpha past the pixel
    };
    for (const PixelLayout& layout : refused) {
        FrameScaler scaler;
        EXPECT_FALSE(scaler.SetLayout(layout)) << std::hex << layout.redMask;
        EXPECT_FALSE(scaler.Ready());
    }
    FrameScaler kept;
    ASSERT_TRUE(kept.SetLayout({2, 0xF800, 0x07E0, 0x001F, 0}));
    EXPECT_FALSE(kept.SetLayout(refused[0]));
    EXPECT_EQ(kept.Layout().bytesPerPixel, 2) << "a refused layout leaves the last good one";
}

// A 3 x 2 source with a padded pitch, at every scale the fast paths cover and one beyond, into a target with
// a padded pitch and guard bytes after each row: every target pixel is its source pixel's colour.
template <typename Pixel>
void CheckScaling(const PixelLayout& layout) {
    FrameScaler scaler;
    ASSERT_TRUE(scaler.SetLayout(layout));
    const int width = 3, height = 2, sourcePitch = 4 * 2;
    const std::uint16_t source[] = {0xF800, 0x07E0, 0x001F, 0xDEAD, 0xFFFF, 0x0000, 0x1234, 0xBEEF};
    for (int scale = 1; scale <= 5; ++scale) {
        SCOPED_TRACE(scale);
        const int targetWidth = width * scale + 2;  // two guard pixels per row
        const int rows = height * scale + 1;        // and a guard row
        std::vector<Pixel> target(static_cast<std::size_t>(targetWidth) * rows, Pixel(0x5A5A5A5A));
        scaler.Scale(source, width, height, sourcePitch, target.data(), targetWidth * sizeof(Pixel), scale);
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < targetWidth; ++x) {
                const Pixel got = target[static_cast<std::size_t>(y) * targetWidth + x];
                if (x >= width * scale || y >= height * scale) {
                    ASSERT_EQ(got, Pixel(0x5A5A5A5A)) << "guard at " << x << "," << y;
                } else {
                    const std::uint16_t from = source[(y / scale) * (sourcePitch / 2) + x / scale];
                    ASSERT_EQ(got, Pixel(scaler.Convert(from))) << x << "," << y;
                }
            }
        }
    }
}

TEST(FrameScaler, EachLogicalPixelBecomesAWholeSquare) {
    CheckScaling<std::uint32_t>({4, 0xFF0000, 0xFF00, 0xFF, 0});
    CheckScaling<std::uint16_t>({2, 0xF800, 0x07E0, 0x001F, 0});
}

}  // namespace

namespace {

TEST(FrameScaler, ChangedRowsSpanEveryDifferenceAndNothingElse) {
    const int width = 4, height = 6;
    const std::vector<std::uint16_t> before(width * height, 0x1234);
    struct Case {
        std::vector<std::pair<int, int>> touched;  // (x, y) pixels that change
        int first, count;
    };
    const Case cases[] = {
        {{}, 0, 0},                        // the same picture
        {{{0, 0}}, 0, 1},                  // the first pixel
        {{{3, 5}}, 5, 1},                  // the last pixel
        {{{2, 1}, {1, 4}}, 1, 4},          // two rows, with unchanged rows between them
        {{{0, 0}, {3, 5}}, 0, 6},          // the whole height
        {{{1, 3}, {2, 3}, {3, 3}}, 3, 1},  // one row, several pixels
    };
    for (const Case& c : cases) {
        std::vector<std::uint16_t> after = before;
        for (auto [x, y] : c.touched) after[y * width + x] ^= 0x0100;
        const platform::RowSpan span = platform::ChangedRows(before.data(), after.data(), width, height);
        EXPECT_EQ(span.first, c.first) << c.touched.size();
        EXPECT_EQ(span.count, c.count) << c.touched.size();
    }
}

}  // namespace
