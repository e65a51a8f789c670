// Blt flag 65: colour key and clockwise rotation about the centre of the destination rectangle.
#include <gtest/gtest.h>

#include <cmath>

#include "drawkit/CGapiSurface.h"
#include "drawkit/KitPictures.h"

using kitpictures::Filled;
using kitpictures::Paint;
using kitpictures::Read;

namespace {

std::string Rotated(const std::string& art, RECT dest, DWORD angle, LONG size = 8) {
    CGapiSurface src, dst;
    Paint(src, art);
    src.SetColorKey(0xFF00FF);
    Paint(dst, Filled(size, size, '.'));
    GapiBltEffects fx;
    fx.rotation = angle;
    EXPECT_EQ(dst.Blt(&dest, &src, nullptr, BLT_KEYSRC | BLT_ROTATE, &fx), S_OK);
    return Read(dst);
}

}  // namespace

TEST(Rotation, QuarterTurnsArePixelExact) {
    // A 4 x 2 picture in the rectangle (2, 3)-(6, 5), centre (4, 4); quarter turns leave that rectangle.
    const RECT dest{2, 3, 6, 5};
    struct Case {
        DWORD angle;
        const char* expected;
    } cases[] = {
        {0, "........|........|........|..abcd..|..efgh..|........|........|........"},
        {9000, "........|........|...ea...|...fb...|...gc...|...hd...|........|........"},
        {18000, "........|........|........|..hgfe..|..dcba..|........|........|........"},
        {27000, "........|........|...dh...|...cg...|...bf...|...ae...|........|........"},
        // Angles are taken modulo 36000, as the ride's unreduced sums need.
        {36000, "........|........|........|..abcd..|..efgh..|........|........|........"},
        {45000, "........|........|...ea...|...fb...|...gc...|...hd...|........|........"},
        {63000, "........|........|...dh...|...cg...|...bf...|...ae...|........|........"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(Rotated("abcd|efgh", dest, c.angle), c.expected);
    }
}

TEST(Rotation, ColourKeyPixelsStayTransparent) {
    EXPECT_EQ(Rotated("aMcd|efMh", RECT{2, 3, 6, 5}, 9000),
              "........|........|...ea...|...f....|....c...|...hd...|........|........");
}

TEST(Rotation, PictureIsClippedToTheTargetNotToTheRectangle) {
    // Turned a quarter, the 4 x 2 picture hangs off the top and bottom of a 2-high target.
    CGapiSurface src, dst;
    Paint(src, "abcd|efgh");
    Paint(dst, Filled(4, 2, '.'));
    GapiBltEffects fx;
    fx.rotation = 9000;
    RECT dest{0, 0, 4, 2};
    ASSERT_EQ(dst.Blt(&dest, &src, nullptr, 65, &fx), S_OK);
    EXPECT_EQ(Read(dst), ".fb.|.gc.");
    RECT huge{-2000000000, 0, 2000000000, 2};  // refused rather than overflowing the arithmetic
    EXPECT_EQ(dst.Blt(&huge, &src, nullptr, 65, &fx), E_INVALIDARG);
}

TEST(Rotation, OddAngleTurnsAQuarteredSquareIntoADiamond) {
    // A 16 x 16 square of four coloured quarters turned 45 degrees clockwise about (16, 16).
    std::string art;
    for (int y = 0; y < 16; ++y) {
        if (y)
            art += '|';
        for (int x = 0; x < 16; ++x) art += y < 8 ? (x < 8 ? 'a' : 'b') : (x < 8 ? 'c' : 'd');
    }
    const std::string out = Rotated(art, RECT{8, 8, 24, 24}, 4500, 32);
    auto at = [&](int x, int y) { return out[static_cast<std::size_t>(y * 33 + x)]; };
    const double half = 8.0 * std::sqrt(2.0);
    int drawn = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const double d = std::abs(x + 0.5 - 16) + std::abs(y + 0.5 - 16);  // the diamond's own measure
            if (d < half - 1.0) {
                EXPECT_NE(at(x, y), '.') << x << "," << y;
            }
            if (d > half + 1.0) {
                EXPECT_EQ(at(x, y), '.') << x << "," << y;
            }
            drawn += at(x, y) != '.';
        }
    }
    EXPECT_NEAR(drawn, 256, 16);  // a turn keeps the area
    // Clockwise: the top-left quarter moves to the top, top-right to the right, and so on.
    EXPECT_EQ(at(16 - 1, 16 - 8), 'a');
    EXPECT_EQ(at(16 + 7, 16 - 1), 'b');
    EXPECT_EQ(at(16, 16 + 7), 'd');
    EXPECT_EQ(at(16 - 8, 16), 'c');
}

TEST(Rotation, StretchedAndTurnedTogether) {
    // A 2 x 1 picture stretched into a 4 x 2 rectangle, then turned a half turn.
    CGapiSurface src, dst;
    Paint(src, "ab");
    Paint(dst, Filled(4, 2, '.'));
    GapiBltEffects fx;
    fx.rotation = 18000;
    RECT dest{0, 0, 4, 2};
    ASSERT_EQ(dst.Blt(&dest, &src, nullptr, BLT_ROTATE, &fx), S_OK);
    EXPECT_EQ(Read(dst), "bbaa|bbaa");
}

TEST(Rotation, SourceRectangleReachingPastTheSourceDrawsOnlyWhatExists) {
    // Past the source nothing is drawn, as for key pixels: the same as the picture framed in the key colour.
    CGapiSurface small, framed;
    Paint(small, "abcd|efgh");
    Paint(framed, "MMMMMM|MabcdM|MefghM|MMMMMM");
    small.SetColorKey(0xFF00FF);
    framed.SetColorKey(0xFF00FF);
    const RECT reaching{-1, -1, 5, 3}, whole{0, 0, 6, 4};
    for (const DWORD angle : {0u, 3217u, 4500u, 9000u, 20000u, 27000u}) {
        for (const RECT dest : {RECT{1, 2, 7, 6}, RECT{-2, 0, 4, 4}, RECT{0, 0, 12, 8}}) {
            SCOPED_TRACE(testing::Message() << angle << " into " << dest.left << "," << dest.top);
            CGapiSurface a, b;
            Paint(a, Filled(10, 9, '.'));
            Paint(b, Filled(10, 9, '.'));
            GapiBltEffects fx;
            fx.rotation = angle;
            ASSERT_EQ(a.Blt(&dest, &small, &reaching, BLT_KEYSRC | BLT_ROTATE, &fx), S_OK);
            ASSERT_EQ(b.Blt(&dest, &framed, &whole, BLT_KEYSRC | BLT_ROTATE, &fx), S_OK);
            EXPECT_EQ(Read(a), Read(b));
        }
    }
}
