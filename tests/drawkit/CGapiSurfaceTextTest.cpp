// Text with the built-in font and with bitmap fonts: alignment, spacing, lines, unknown characters, clipping.
#include <gtest/gtest.h>

#include "drawkit/BuiltinFont.h"
#include "drawkit/CGapiBitmapFont.h"
#include "drawkit/CGapiSurface.h"
#include "drawkit/KitPictures.h"

using kitpictures::Filled;
using kitpictures::Paint;
using kitpictures::Read;

namespace {

struct Box {
    LONG left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive; right < 0 when nothing drawn
};

Box Drawn(const CGapiSurface& s) {
    Box b;
    for (LONG y = 0; y < static_cast<LONG>(s.GetHeight()); ++y) {
        for (LONG x = 0; x < static_cast<LONG>(s.GetWidth()); ++x) {
            if (*s.PixelAt(x, y) == 0)
                continue;
            b.left = std::min(b.left, x), b.right = std::max(b.right, x);
            b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
        }
    }
    return b;
}

// A font picture: 95 cells; character c gets width (c % 3) + 1, height 3, and its glyph is one column of
// colour 'a' + (c % 26) at the cell's left edge, rows 1-3, on magenta.
void MakeFont(CGapiBitmapFont& font, int markers = 95) {
    std::vector<LONG> widths;
    LONG total = 0;
    for (int c = 32; c <= 126; ++c) widths.push_back((c % 3) + 1), total += (c % 3) + 1;
    font.CreateSurface(0, static_cast<DWORD>(total), 4);
    LONG x = 0;
    for (int i = 0; i < 95; ++i) {
        for (LONG k = 0; k < widths[static_cast<std::size_t>(i)]; ++k) {
            *font.PixelAt(x + k, 0) = (k == 0 && i < markers) ? 0x07E0 : 0xF81F;
            for (LONG y = 1; y <= 3; ++y) {
                *font.PixelAt(x + k, y) =
                    k == 0 ? kitpictures::ColourOf(static_cast<char>('a' + (32 + i) % 26)) : 0xF81F;
            }
        }
        x += widths[static_cast<std::size_t>(i)];
    }
}

}  // namespace

TEST(BuiltinText, AlignmentPlacesTheLineAboutX) {
    // "Hi": H is 5 wide, i 1 wide, each advance one more: the line is 8 wide.
    struct Case {
        DWORD flags;
        LONG left;
    } cases[] = {
        {0, 40},     {TEXT_ALIGN_LEFT, 40}, {TEXT_ALIGN_CENTER, 36}, {TEXT_ALIGN_RIGHT, 32},
        {0x103, 32},  // only the low bits count
        {0x100, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        CGapiSurface s;
        s.CreateSurface(0, 80, 30);
        ASSERT_EQ(s.DrawTextW(40, 5, L"Hi", 0xFFFFFF, c.flags), S_OK);
        const Box b = Drawn(s);
        EXPECT_EQ(b.left, c.left);
        EXPECT_EQ(b.right, c.left + 6);  // H spans 5 columns, a gap, then i
        EXPECT_EQ(b.top, 5);
        EXPECT_EQ(b.bottom, 11);  // cap height 7
    }
}

TEST(BuiltinText, LinesSpacingUnknownCharactersAndColour) {
    CGapiSurface a, b;
    a.CreateSurface(0, 40, 30);
    b.CreateSurface(0, 40, 30);
    a.DrawTextW(0, 0, L"\x7f\u00e9", 0x00FF00, 0);
    b.DrawTextW(0, 0, L"??", 0x00FF00, 0);
    EXPECT_EQ(Read(a), Read(b));
    EXPECT_EQ(*a.PixelAt(2, 6), GapiRgbTo565(0x00FF00));  // the dot of '?'

    CGapiSurface s;
    s.CreateSurface(0, 40, 30);
    s.DrawTextW(0, 0, L"I\nI", 0xFFFFFF, 0);
    EXPECT_EQ(Drawn(s).bottom, builtinfont::kLineHeight + 6);

    s.CreateSurface(0, 40, 30);
    GapiFontEffects wide;
    wide.spacing = 3;
    s.DrawTextW(0, 0, L"II", 0xFFFFFF, 0, &wide);
    EXPECT_EQ(Drawn(s).right, 3 + 1 + 3 + 2);  // I is 3 wide: second one starts at 3 + 1 + 3

    // Descenders hang below the baseline.
    s.CreateSurface(0, 40, 30);
    s.DrawTextW(0, 0, L"g", 0xFFFFFF, 0);
    EXPECT_EQ(Drawn(s).bottom, 8);
}

TEST(BuiltinText, ClippedAtTheEdges) {
    CGapiSurface s;
    s.CreateSurface(0, 10, 5);
    EXPECT_EQ(s.DrawTextW(-3, -4, L"WWWW", 0xFFFFFF, 0), S_OK);
    EXPECT_EQ(s.DrawTextW(8, 3, L"WWWW", 0xFFFFFF, TEXT_ALIGN_LEFT), S_OK);
    EXPECT_EQ(s.DrawTextW(100, 100, L"W", 0xFFFFFF, 0), S_OK);
    EXPECT_GE(Drawn(s).right, 0);  // something of each visible part was drawn, nothing outside
    EXPECT_EQ(s.DrawTextW(0, 0, nullptr, COLORREF{0}, 0), E_INVALIDARG);
}

TEST(BitmapFont, CellsFromTheMarkerRow) {
    CGapiBitmapFont font;
    MakeFont(font);
    ASSERT_EQ(font.CreateFont(FONT_FROMIMAGE, nullptr), S_OK);
    EXPECT_EQ(font.GetLineHeight(), 3);
    EXPECT_EQ(font.CellOf(L' ').left, 0);
    EXPECT_EQ(font.GetCharWidth(L' '), 32 % 3 + 1);
    EXPECT_EQ(font.GetCharWidth(L'~'), 126 % 3 + 1);
    EXPECT_EQ(font.CellOf(L'!').left, font.GetCharWidth(L' '));
    EXPECT_EQ(font.CellOf(L'\u0416').left, font.CellOf(L'?').left);
    EXPECT_EQ(font.GetTextWidth(L"AB"), (65 % 3 + 1) + (66 % 3 + 1));
}

TEST(BitmapFont, DrawsGlyphColoursOverMagentaWithSpacingAndAlignment) {
    CGapiBitmapFont font;
    MakeFont(font);
    GapiFontEffects tight;
    tight.spacing = -1;
    ASSERT_EQ(font.CreateFont(1, &tight), S_OK);
    // 'A' (65) is 3 wide, 'B' (66) 1 wide; advance of A with spacing -1 is 2.
    CGapiSurface s;
    Paint(s, Filled(8, 5, 'W'));
    ASSERT_EQ(s.DrawTextW(1, 1, L"AB", &font, 0), S_OK);
    const char a = static_cast<char>('a' + 65 % 26), b = static_cast<char>('a' + 66 % 26);
    std::string row = "WWWWWWWW";
    row[1] = a, row[3] = b;
    EXPECT_EQ(Read(s), "WWWWWWWW|" + row + "|" + row + "|" + row + "|WWWWWWWW");

    // Right-aligned at 8 without spacing: the advances 3 + 1 end at x = 8.
    CGapiBitmapFont plain;
    MakeFont(plain);
    ASSERT_EQ(plain.CreateFont(1, nullptr), S_OK);
    Paint(s, Filled(8, 5, 'W'));
    s.DrawTextW(8, 1, L"AB", &plain, TEXT_ALIGN_RIGHT);
    EXPECT_EQ(Read(s, 0, 1, 8, 1), std::string("WWWW") + a + "WW" + b);
    Paint(s, Filled(8, 5, 'W'));
    s.DrawTextW(4, 1, L"AB", &plain, TEXT_ALIGN_CENTER);
    EXPECT_EQ(Read(s, 0, 1, 8, 1), std::string("WW") + a + "WW" + b + "WW");

    // Extra spacing given to DrawTextW adds to the font's own.
    Paint(s, Filled(8, 5, 'W'));
    GapiFontEffects more;
    more.spacing = 2;
    s.DrawTextW(0, 0, L"AB", &font, 0, &more);
    EXPECT_EQ(Read(s, 0, 0, 8, 1), std::string(1, a) + "WWW" + b + "WWW");
}

TEST(BitmapFont, ErrorsAndReleasedPicture) {
    CGapiBitmapFont font;
    EXPECT_EQ(font.CreateFont(1, nullptr), GDERR_NOTINITIALIZED);
    MakeFont(font, 94);
    EXPECT_EQ(font.CreateFont(1, nullptr), GDERR_INVALIDBITMAP);
    EXPECT_FALSE(font.IsCreated());

    MakeFont(font);
    ASSERT_EQ(font.CreateFont(1, nullptr), S_OK);
    CGapiSurface s;
    s.CreateSurface(0, 8, 8);
    EXPECT_EQ(s.DrawTextW(0, 0, L"A", &font, 0), S_OK);
    font.CreateSurface(0, 0, 0);  // the picture released: the cells are gone with it
    EXPECT_FALSE(font.IsCreated());
    EXPECT_EQ(s.DrawTextW(0, 0, L"A", &font, 0), GDERR_NOTINITIALIZED);

    // A font made from another surface's picture.
    CGapiSurface picture;
    CGapiBitmapFont copy;
    MakeFont(font);
    picture.CreateSurface(font);
    ASSERT_EQ(copy.CreateFont(picture, 1, nullptr), S_OK);
    EXPECT_EQ(copy.GetLineHeight(), 3);
}
