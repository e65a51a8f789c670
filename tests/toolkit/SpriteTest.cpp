/*
 * Checks how a sprite loads a picture, clips it to the 320 x 240 screen and draws it plain,
 * colour-keyed or with an alpha mask. A picture loaded with alpha holds colour in its upper half
 * and the mask in its lower half, so clipping has to move both by the same amount. The test
 * pictures are computed pixel by pixel, so a pixel on the target tells which column or row it came
 * from. The suite writes them once beside the test program and deletes them afterwards.
 */
#include "toolkit/Sprite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/ErrorReporter.h"
#include "platform/ImageCodec.h"
#include "platform/Paths.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"
#include "toolkit/SpriteFrame.h"

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

// Writes a PNG beside the test program, made pixel by pixel.
void WritePicture(const std::string& name, int width, int height,
                  const std::function<Rgb(int x, int y)>& pixel) {
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb p = pixel(x, y);
            // Pixels are added row by row without padding, which is why the row length passed to
            // SavePng is width * 3.
            rgb.insert(rgb.end(), {p.r, p.g, p.b});
        }
    }
    const std::filesystem::path file = platform::ExecutableFolder() / "sprite_files" / name;
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(platform::SavePng(file, width, height, rgb.data(), width * 3));
}

std::wstring PathOf(const std::string& name) {
    // Each char is widened on its own, which is right for plain ASCII names such as those used
    // here. The folder must match the one WritePicture writes to.
    return L"sprite_files/" + std::wstring(name.begin(), name.end());
}

COLORREF PixelOf(const CGapiSurface& surface, int x, int y) {
    COLORREF colour = 0;
    surface.GetPixel(x, y, &colour);
    return colour;
}

constexpr COLORREF Colour(int r, int g, int b) {
    // Red is the lowest byte of a COLORREF: Colour(200, 40, 0) gives 0x0028C8.
    return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}

// The column's green in the colour half of the alpha test picture: every column differs in 5-6-5.
std::uint8_t ColumnGreen(int x) {
    // Green keeps six bits, so a step of 4 is the smallest that changes the stored value. The last
    // column, 59, gives 236 and still fits a byte.
    return static_cast<std::uint8_t>(x * 4);
}

class SpriteTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // 60 x 40: colour in rows 0-19, alpha mask in rows 20-39, opaque only from column 10 on and above
        // the mask's row 15, so a mask taken from the wrong place shows as missing pixels.
        WritePicture("alpha.png", 60, 40, [](int x, int y) {
            if (y < 20) {
                // Blue keeps five bits, so y * 8 makes the rows differ as well; row 19 gives 152.
                return Rgb{200, ColumnGreen(x), static_cast<std::uint8_t>(y * 8)};
            }
            const bool opaque = x >= 10 && y - 20 < 15;
            return opaque ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
        });
        // Even columns are magenta, the key colour, and odd ones red, so skipped and drawn pixels
        // lie side by side.
        WritePicture("keyed.png", 4, 1, [](int x, int) {
            return x % 2 == 0 ? Rgb{255, 0, 255} : Rgb{255, 0, 0};
        });
        WritePicture("strip.png", 30, 60, [](int, int y) {
            return Rgb{0, 0, static_cast<std::uint8_t>(y * 4)};
        });
    }
    static void TearDownTestSuite() {
        std::filesystem::remove_all(platform::ExecutableFolder() / "sprite_files");
    }

    void SetUp() override {
        ASSERT_EQ(target.CreateSurface(0, 320, 240), S_OK);  // black
    }

    CGapiSurface target;
};

TEST_F(SpriteTest, ClipToScreenKeepsTheBlitInsideTheScreen) {
    struct Case {
        const char* name;
        int x, y;
        RECT rect;
        int clippedX, clippedY;
        RECT clipped;
    };
    // Cutting at the left or top moves the position to 0 and the rectangle's edge by the same
    // amount: x = -10 gives left = 10. At the right and bottom just the rectangle shrinks: at y =
    // 230, 10 rows fit, so a frame starting at row 40 ends at 50. Wholly outside, the rectangle
    // becomes empty but never negative: at x = 330 the width would be 320 - 330 = -10 and is held
    // at 0.
    const Case cases[] = {
        {"inside", 10, 20, {0, 0, 50, 40}, 10, 20, {0, 0, 50, 40}},
        {"exactly fitting", 0, 0, {0, 0, 320, 240}, 0, 0, {0, 0, 320, 240}},
        {"off the left", -10, 5, {0, 0, 50, 40}, 0, 5, {10, 0, 50, 40}},
        {"off the right", 300, 5, {0, 0, 50, 40}, 300, 5, {0, 0, 20, 40}},
        {"off the top", 5, -7, {0, 0, 50, 40}, 5, 0, {0, 7, 50, 40}},
        {"off the bottom", 5, 230, {0, 0, 50, 40}, 5, 230, {0, 0, 50, 10}},
        {"wider and taller than the screen", -10, -5, {0, 0, 400, 300}, 0, 0, {10, 5, 330, 245}},
        {"a later frame off the top", 0, -10, {0, 40, 50, 80}, 0, 0, {0, 50, 50, 80}},
        {"a later frame off the bottom", 0, 230, {0, 40, 50, 80}, 0, 230, {0, 40, 50, 50}},
        {"wholly off the right", 330, 0, {0, 0, 50, 40}, 330, 0, {0, 0, 0, 40}},
        {"wholly off the left", -60, 0, {0, 0, 50, 40}, 0, 0, {60, 0, 60, 40}},
    };
    Sprite sprite;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ClipToScreen changes its arguments in place, so it gets copies and the case keeps its
        // input.
        int x = c.x;
        int y = c.y;
        RECT rect = c.rect;
        sprite.ClipToScreen(x, y, rect);
        EXPECT_EQ(x, c.clippedX);
        EXPECT_EQ(y, c.clippedY);
        EXPECT_EQ(rect.left, c.clipped.left);
        EXPECT_EQ(rect.top, c.clipped.top);
        EXPECT_EQ(rect.right, c.clipped.right);
        EXPECT_EQ(rect.bottom, c.clipped.bottom);
    }
}

TEST_F(SpriteTest, AlphaSpriteOffTheLeftShowsItsLaterColumnsWithTheirMask) {
    Sprite sprite;
    ASSERT_EQ(sprite.Load(PathOf("alpha.png").c_str(), true, false), S_OK);
    // Ten columns are cut off, exactly the transparent ones. A mask read from its column 0 instead
    // of 10 would leave the first ten screen columns black.
    ASSERT_EQ(sprite.Draw(target, -10, 0, nullptr), S_OK);
    for (int x = 0; x < 50; ++x) {
        // Picture column x + 10 lands at x, opaque through the mask's column x + 10.
        const COLORREF want = Gapi565ToRgb(GapiRgbTo565(Colour(200, ColumnGreen(x + 10), 0)));
        EXPECT_EQ(PixelOf(target, x, 0), want) << "column " << x;
        EXPECT_EQ(PixelOf(target, x, 16), 0u) << "column " << x;  // transparent rows of the mask
    }
    EXPECT_EQ(PixelOf(target, 50, 0), 0u);
    EXPECT_EQ(PixelOf(target, 0, 20), 0u);  // the mask half itself is never drawn
}

TEST_F(SpriteTest, AlphaSpriteBelowTheScreenIsCutAtTheLastRow) {
    Sprite sprite;
    ASSERT_EQ(sprite.Load(PathOf("alpha.png").c_str(), true, false), S_OK);
    ASSERT_EQ(sprite.Draw(target, 100, 232, nullptr), S_OK);  // 8 of its 20 rows fit
    for (int row = 0; row < 8; ++row) {
        const COLORREF want = Gapi565ToRgb(GapiRgbTo565(Colour(200, ColumnGreen(10), row * 8)));
        // Drawn at x = 100, picture column 10 lands at 110 and is the first opaque one; column 5
        // lands at 105 and must leave the target black.
        EXPECT_EQ(PixelOf(target, 110, 232 + row), want) << "row " << row;
        EXPECT_EQ(PixelOf(target, 105, 232 + row), 0u) << "row " << row;  // mask columns 0-9 transparent
    }
    EXPECT_EQ(PixelOf(target, 110, 231), 0u);

    // A frame rectangle given by the caller is clipped the same way; its mask lies 20 rows further down.
    CGapiSurface other;
    ASSERT_EQ(other.CreateSurface(0, 320, 240), S_OK);
    // From y = 235 five rows fit, so picture rows 10 to 14 are drawn. They use mask rows 30 to 34,
    // which are all opaque, so none of the five may be missing.
    const RECT lowerRows{0, 10, 60, 20};
    ASSERT_EQ(sprite.Draw(other, 0, 235, &lowerRows), S_OK);
    for (int row = 0; row < 5; ++row) {
        const COLORREF opaque = Gapi565ToRgb(GapiRgbTo565(Colour(200, ColumnGreen(30), (10 + row) * 8)));
        EXPECT_EQ(PixelOf(other, 30, 235 + row), opaque) << "row " << row;
    }
}

TEST_F(SpriteTest, ColourKeyedSpriteSkipsMagenta) {
    for (bool keyed : {true, false}) {
        SCOPED_TRACE(keyed ? "keyed" : "plain");
        // Green differs from both colours in the picture, so a skipped pixel can be told from a
        // drawn one. Filling again on each pass removes what the pass before has drawn.
        target.FillRect(nullptr, 0x00FF00, 0, nullptr);
        Sprite sprite;
        ASSERT_EQ(sprite.Load(PathOf("keyed.png").c_str(), false, keyed), S_OK);
        EXPECT_EQ(sprite.ColourKeyed(), keyed);
        // At x = 318 two of the four columns fit: the magenta one at 318 and the red one at 319.
        ASSERT_EQ(sprite.Draw(target, 318, 5, nullptr), S_OK);  // the kit clips plain blits
        const COLORREF magenta = Gapi565ToRgb(GapiRgbTo565(0xFF00FF));
        const COLORREF green = Gapi565ToRgb(GapiRgbTo565(0x00FF00));
        EXPECT_EQ(PixelOf(target, 318, 5), keyed ? green : magenta);
        EXPECT_EQ(PixelOf(target, 319, 5), Gapi565ToRgb(GapiRgbTo565(0x0000FF)));
    }
}

TEST_F(SpriteTest, MakeFrameCutsTheStripIntoEqualBands) {
    Sprite plain;
    Sprite alpha;
    ASSERT_EQ(plain.Load(PathOf("strip.png").c_str(), false, false), S_OK);
    ASSERT_EQ(alpha.Load(PathOf("strip.png").c_str(), true, false), S_OK);
    // A band is the usable height divided by the count. The plain strip has 60 rows, so band 2 of
    // 3 is 40 to 60; with alpha just the upper 30 rows count, so band 1 of 3 is 10 to 20. A count
    // of 0 gives an empty rectangle and must not divide.
    const struct {
        Sprite* sprite;
        int index, count;
        RECT rect;
    } cases[] = {
        {&plain, 0, 3, {0, 0, 30, 20}}, {&plain, 2, 3, {0, 40, 30, 60}}, {&alpha, 1, 3, {0, 10, 30, 20}},
        {&alpha, 0, 1, {0, 0, 30, 30}}, {&plain, 1, 4, {0, 15, 30, 30}}, {&plain, 0, 0, {0, 0, 30, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " of " << c.count);
        const SpriteFrame frame = c.sprite->MakeFrame(c.index, c.count);
        EXPECT_EQ(frame.GetSprite(), c.sprite);
        EXPECT_EQ(frame.Rect().left, c.rect.left);
        EXPECT_EQ(frame.Rect().top, c.rect.top);
        EXPECT_EQ(frame.Rect().right, c.rect.right);
        EXPECT_EQ(frame.Rect().bottom, c.rect.bottom);
    }
}

TEST_F(SpriteTest, FailedLoadKeepsAnEmptyPictureThatDrawsNothing) {
    // The error reporter is shared, so an error left by an earlier test would spoil the checks on
    // HasError and FirstLine below.
    ASSERT_FALSE(errorReporter.HasError());
    Sprite loaded;
    ASSERT_EQ(loaded.Load(PathOf("strip.png").c_str(), false, false), S_OK);
    EXPECT_EQ(loaded.Free(), S_OK);
    EXPECT_TRUE(loaded.Surface().IsEmpty());
    EXPECT_FALSE(errorReporter.HasError());

    Sprite missing;
    // The load returns an error code and also reports the path it was given; the sprite stays
    // usable with an empty surface.
    EXPECT_EQ(missing.Load(L"sprite_files/none.png", true, true), GDERR_BITMAPNOTFOUND);
    EXPECT_EQ(std::wstring(errorReporter.FirstLine()), L"Bitmap sprite_files/none.png not found");
    EXPECT_TRUE(missing.Surface().IsEmpty());
    missing.Draw(target, 0, 0, nullptr);
    loaded.Draw(target, 0, 0, nullptr);
    // Every seventh pixel both ways is enough to notice a picture, and the grid includes (0, 0),
    // where both draws start.
    for (int y = 0; y < 240; y += 7) {
        for (int x = 0; x < 320; x += 7) {
            ASSERT_EQ(PixelOf(target, x, y), 0u);
        }
    }
}

}  // namespace
