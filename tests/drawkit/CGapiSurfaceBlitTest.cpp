// Copies, colour keys, opacity, fills, alpha blits, stretching and clipping.
#include <gtest/gtest.h>

#include "drawkit/CGapiSurface.h"
#include "drawkit/KitPictures.h"
#include "drawkit/PixelOps.h"

using kitpictures::Filled;
using kitpictures::Paint;
using kitpictures::Read;

namespace {

// Puts red in bits 11 to 15, green in 5 to 10 and blue in 0 to 4. Nothing is masked, so r and b
// must stay within 0..31 and g within 0..63; a green of 64 would spill into red.
std::uint16_t Pack(unsigned r, unsigned g, unsigned b) {
    return static_cast<std::uint16_t>((r << 11) | (g << 5) | b);
}

// The blend as written: dst = (src * a + dst * (255 - a)) / 255 per channel, with a real division.
std::uint16_t ReferenceBlend(std::uint16_t s, std::uint16_t d, unsigned a) {
    // The division truncates: 31 over 2 at opacity 64 is (1984 + 382) / 255 = 9.28, so 9. The
    // arithmetic is unsigned, so a must not exceed 255 or 255 - a wraps round.
    auto ch = [&](unsigned sv, unsigned dv) { return (sv * a + dv * (255 - a)) / 255; };
    return Pack(ch(s >> 11, d >> 11), ch((s >> 5) & 63, (d >> 5) & 63), ch(s & 31, d & 31));
}

}  // namespace

TEST(BlendArithmetic, MatchesTheFormulaForEveryChannelValueAndOpacity) {
    // Every 6-bit value pair at every opacity covers the 5-bit channels too.
    for (unsigned a = 0; a <= 255; ++a) {
        for (unsigned s = 0; s < 64; ++s) {
            for (unsigned d = 0; d < 64; ++d) {
                // The channels of one pixel get different values, so a blend that mixes up
                // channels or masks gives a wrong result. For s = 40 and d = 10, src is Pack(8,
                // 40, 23) and dst is Pack(10, 53, 10).
                const std::uint16_t src = Pack(s & 31, s, 31 - (s & 31)), dst = Pack(d & 31, 63 - d, d & 31);
                // An ASSERT ends the test at the first mismatch; an EXPECT could report up to a
                // million of them, 256 * 64 * 64.
                ASSERT_EQ(pixelops::Blend(src, dst, a), ReferenceBlend(src, dst, a))
                    << a << " " << s << " " << d;
            }
        }
    }
}

TEST(BlendArithmetic, MaskAlphaSpansZeroTo255) {
    EXPECT_EQ(pixelops::MaskAlpha(0x0000), 0u);
    EXPECT_EQ(pixelops::MaskAlpha(0xFFFF), 255u);
    EXPECT_EQ(pixelops::MaskAlpha(0x07E0), 255u);  // green alone decides
    EXPECT_EQ(pixelops::MaskAlpha(0xF81F), 0u);
    // 32 of 63 scales to 129.5, so a division that truncates would give 129 and fail here.
    EXPECT_EQ(pixelops::MaskAlpha(Pack(0, 32, 0)), 130u);
}

TEST(BltFast, CopyAndColourKey) {
    CGapiSurface src, dst;
    Paint(src, "aMb|MMc");
    struct Case {
        const char* name;
        bool setKey;
        DWORD flags;
        const char* expected;
    } cases[] = {
        {"plain copy ignores the key", true, 0, "WWWWW|WaMbW|WMMcW|WWWWW"},
        {"flag 1 skips key pixels", true, BLTFAST_KEYSRC, "WWWWW|WaWbW|WWWcW|WWWWW"},
        {"flag 1 without a key copies all", false, BLTFAST_KEYSRC, "WWWWW|WaMbW|WMMcW|WWWWW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The target is painted anew for each case, since the last blit changed it. The white
        // border around the 3 x 2 picture shows a copy that lands in the wrong place.
        Paint(dst, Filled(5, 4, 'W'));
        if (c.setKey) {
            src.SetColorKey(0xFF00FF);
        } else {
            // src is painted once and keeps its key from case to case, so the last case must drop
            // the key left by the one before.
            src.ClearColorKey();
        }
        ASSERT_EQ(dst.BltFast(1, 1, &src, nullptr, c.flags, nullptr), S_OK);
        EXPECT_EQ(Read(dst), c.expected);
    }
}

TEST(BltFast, SourceRectangleAndSelfOverlap) {
    CGapiSurface s;
    Paint(s, "abcde|fghij");
    RECT r{1, 0, 4, 2};
    // Columns 1 to 3 move to columns 2 to 4. A plain left-to-right copy in place would read column
    // 2 after writing it and turn the first row into "abbbb" instead of "abbcd".
    ASSERT_EQ(s.BltFast(2, 0, &s, &r, 0, nullptr), S_OK);  // overlapping copy within one picture
    EXPECT_EQ(Read(s), "abbcd|fgghi");
}

// Every kind of blit of a picture onto itself, with rectangles that overlap, draws what the same blit draws
// from a separate copy of the picture: the pixels read are those from before the blit.
TEST(SelfBlit, EveryKindReadsThePictureAsItWasBefore) {
    // The letters differ from pixel to pixel, so a pixel read after being overwritten shows up in
    // the result. The M at (2, 1) is the key pixel.
    const char* art = "abcdef|ghMjkl|mnopqr|sWtGuv|wxRyzB";
    using Blit = HRESULT (*)(CGapiSurface & target, const CGapiSurface& source);
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to this plain function pointer. The same
        // blit can then run with two surfaces or with one surface as both arguments.
        Blit blit;
    } cases[] = {
        {"copy",
         [](CGapiSurface& t, const CGapiSurface& s) {
             // The target area is (1, 1)-(5, 5), which shares the 3 x 3 pixels (1, 1)-(4, 4) with
             // the source.
             const RECT r{0, 0, 4, 4};
             return t.BltFast(1, 1, &s, &r, 0, nullptr);
         }},
        {"colour key",
         [](CGapiSurface& t, const CGapiSurface& s) {
             const RECT r{0, 0, 5, 3};
             return t.BltFast(1, 2, &s, &r, BLTFAST_KEYSRC, nullptr);
         }},
        {"opacity",
         [](CGapiSurface& t, const CGapiSurface& s) {
             const RECT r{0, 0, 5, 4};
             GapiBltEffects fx;
             // With partial opacity, a source pixel that was already blended would be blended a
             // second time, so reading too late changes the colour as well as the position.
             fx.opacity = 100;
             return t.BltFast(1, 1, &s, &r, BLTFAST_KEYSRC | BLTFAST_OPACITY, &fx);
         }},
        {"stretch",
         [](CGapiSurface& t, const CGapiSurface& s) {
             // The target rectangle covers the whole source rectangle, so growing 3 x 3 pixels to
             // 6 x 5 overwrites the very pixels that are still to be read.
             const RECT from{0, 0, 3, 3}, to{0, 0, 6, 5};
             return t.Blt(&to, &s, &from, 0, nullptr);
         }},
        {"rotation by a quarter",
         [](CGapiSurface& t, const CGapiSurface& s) {
             const RECT from{0, 0, 4, 4}, to{1, 0, 5, 4};
             GapiBltEffects fx;
             // Angles are in hundredths of a degree, so 9000 is 90 degrees. The rectangle is
             // square, so the turned picture fills it exactly, one column to the right of its
             // source.
             fx.rotation = 9000;
             return t.Blt(&to, &s, &from, BLT_ROTATE, &fx);
         }},
        {"rotation, stretched and keyed",
         [](CGapiSurface& t, const CGapiSurface& s) {
             const RECT from{0, 0, 3, 3}, to{0, 0, 6, 5};
             GapiBltEffects fx;
             fx.rotation = 3000;
             return t.Blt(&to, &s, &from, BLT_ROTATE | BLT_KEYSRC, &fx);
         }},
        {"alpha, the picture as colour",
         [](CGapiSurface& t, const CGapiSurface& s) {
             CGapiSurface mask;
             // The mask is a separate picture built afresh in each call, so the run on two
             // surfaces and the run on one use identical masks.
             Paint(mask, "WG.W|.WGW|GW.W");
             return t.AlphaBltFast(1, 1, &s, nullptr, &mask, nullptr, 0, nullptr);
         }},
        {"alpha, the picture as colour and mask",
         [](CGapiSurface& t, const CGapiSurface& s) {
             // Both rectangles are 4 x 3. The target area (1, 0)-(5, 3) overlaps the colour part
             // and also row 2 of the mask part, so both inputs must be read as they were before
             // the blit.
             const RECT colour{0, 0, 4, 3}, alpha{2, 2, 6, 5};
             return t.AlphaBltFast(1, 0, &s, &colour, &s, &alpha, 0, nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGapiSurface self, target, copy;
        Paint(self, art);
        Paint(target, art);
        Paint(copy, art);
        // Only the surfaces that serve as source need the key: copy in the first run and self in
        // the second.
        self.SetColorKey(0xFF00FF);
        copy.SetColorKey(0xFF00FF);
        // The run on separate surfaces comes first and gives the expected picture, so no results
        // need to be written out by hand.
        ASSERT_EQ(c.blit(target, copy), S_OK);
        ASSERT_NE(Read(target), art);  // the case draws something
        ASSERT_EQ(c.blit(self, self), S_OK);
        EXPECT_EQ(Read(self), Read(target));
    }
}

TEST(BltFast, OpacityBlendsEveryPixel) {
    CGapiSurface src, dst;
    // Red blends downwards from 31 to 2, while green and blue blend upwards. At opacity 128 the
    // result is Pack(16, 34, 16).
    const std::uint16_t s = Pack(31, 10, 3), d = Pack(2, 60, 30);
    for (DWORD a : {0u, 1u, 64u, 128u, 254u, 255u, 300u}) {
        SCOPED_TRACE(a);
        // Both surfaces are rebuilt for each opacity, because the blend reads dst, which still
        // holds the result of the previous one.
        src.CreateSurface(0, 3, 2);
        dst.CreateSurface(0, 3, 2);
        for (LONG y = 0; y < 2; ++y)
            for (LONG x = 0; x < 3; ++x) *src.PixelAt(x, y) = s, *dst.PixelAt(x, y) = d;
        GapiBltEffects fx;
        fx.opacity = a;
        ASSERT_EQ(dst.BltFast(0, 0, &src, nullptr, BLTFAST_OPACITY, &fx), S_OK);
        // Opacities above 255 count as 255, so 300 must give a plain copy. The cap also keeps 255
        // - a in ReferenceBlend from wrapping round.
        const std::uint16_t expected = ReferenceBlend(s, d, std::min<DWORD>(a, 255));
        for (LONG y = 0; y < 2; ++y)
            for (LONG x = 0; x < 3; ++x) EXPECT_EQ(*dst.PixelAt(x, y), expected);
    }
}

TEST(BltFast, OpacityWithColourKeyLeavesKeyPixels) {
    CGapiSurface src, dst;
    Paint(src, "WM");
    src.SetColorKey(0xFF00FF);
    Paint(dst, "..");
    GapiBltEffects fx;
    fx.opacity = 128;
    dst.BltFast(0, 0, &src, nullptr, BLTFAST_OPACITY | BLTFAST_KEYSRC, &fx);
    EXPECT_EQ(*dst.PixelAt(0, 0), ReferenceBlend(0xFFFF, 0, 128));
    // The key is tested on the source pixel before blending. Blending the magenta pixel over black
    // at 128 would leave Pack(15, 0, 15), not 0.
    EXPECT_EQ(*dst.PixelAt(1, 0), 0);
}

TEST(Fills, FlagSixShadesTheSourceRectangleSizeWithoutReadingTheSource) {
    CGapiSurface src, dst;
    // The source is white, like the target. If its pixels were read, blending them would leave the
    // target white and the shaded check would fail.
    Paint(src, "WW|WW|WW");
    dst.CreateSurface(0, 4, 4);
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 4; ++x) *dst.PixelAt(x, y) = Pack(31, 63, 31);
    GapiBltEffects fx;
    fx.color = 0;
    // 0x40 is 64 of 255, so black over white gives 31 * 191 / 255 = 23 and 63 * 191 / 255 = 47,
    // that is Pack(23, 47, 23).
    fx.opacity = 0x40;
    // Only the size of this rectangle matters for the fill: 2 x 3 drawn at (1, 0) shades columns 1
    // and 2 of rows 0 to 2.
    RECT r{0, 0, 2, 3};
    ASSERT_EQ(dst.BltFast(1, 0, &src, &r, BLTFAST_COLORFILL | BLTFAST_OPACITY, &fx), S_OK);
    const std::uint16_t shaded = ReferenceBlend(0, Pack(31, 63, 31), 0x40);
    for (LONG y = 0; y < 4; ++y) {
        for (LONG x = 0; x < 4; ++x) {
            const bool inside = x >= 1 && x < 3 && y < 3;
            EXPECT_EQ(*dst.PixelAt(x, y), inside ? shaded : Pack(31, 63, 31)) << x << "," << y;
        }
    }
}

TEST(Fills, FillRectPlainAndWithOpacityAndBltFlagTwo) {
    CGapiSurface s;
    Paint(s, Filled(4, 3, 'W'));
    // Right and bottom are exclusive, so this covers columns 1 and 2 of rows 1 and 2.
    RECT r{1, 1, 3, 3};
    ASSERT_EQ(s.FillRect(&r, 0x0000FF, 0, nullptr), S_OK);  // red: red is the lowest byte
    EXPECT_EQ(Read(s), "WWWW|WRRW|WRRW");

    GapiBltEffects fx;
    fx.opacity = 100;
    // A null rectangle means the whole surface. White becomes Pack(18, 38, 18), and the red pixels
    // from the fill before become Pack(18, 0, 0).
    ASSERT_EQ(s.FillRect(nullptr, 0x000000, FILLRECT_OPACITY, &fx), S_OK);
    EXPECT_EQ(*s.PixelAt(0, 0), ReferenceBlend(0, 0xFFFF, 100));
    EXPECT_EQ(*s.PixelAt(1, 1), ReferenceBlend(0, 0xF800, 100));

    fx.color = 0xFF00FF;
    // Blt takes the fill colour from fx, where FillRect takes it as an argument. fx.opacity still
    // holds 100, but without an opacity flag the fill must be solid.
    ASSERT_EQ(s.Blt(nullptr, nullptr, nullptr, BLT_COLORFILL, &fx), S_OK);  // clearing to the key
    EXPECT_EQ(Read(s), Filled(4, 3, 'M'));
}

TEST(AlphaBltFast, MaskDecidesThePerPixelBlend) {
    CGapiSurface src, mask, dst;
    Paint(src, "WWWW");
    mask.CreateSurface(0, 4, 1);
    // The last value has full red and blue but a green of only 16, so the blend goes wrong if
    // those channels count towards the opacity.
    const std::uint16_t masks[4] = {0x0000, 0xFFFF, Pack(0, 32, 0), Pack(31, 16, 31)};
    for (LONG x = 0; x < 4; ++x) *mask.PixelAt(x, 0) = masks[x];
    Paint(dst, "....");
    ASSERT_EQ(dst.AlphaBltFast(0, 0, &src, nullptr, &mask, nullptr, 0, nullptr), S_OK);
    for (LONG x = 0; x < 4; ++x) {
        // The expected opacity comes from MaskAlpha itself, so this checks how the mask is
        // applied; the conversion has its own test in BlendArithmetic.
        EXPECT_EQ(*dst.PixelAt(x, 0), ReferenceBlend(0xFFFF, 0, pixelops::MaskAlpha(masks[x]))) << x;
    }
}

TEST(AlphaBltFast, MaskInTheLowerHalfOfTheSamePicture) {
    CGapiSurface s, dst;
    Paint(s, "ab|cd|.W|W.");  // colour above, mask below
    Paint(dst, "RR|RR");
    // Both rectangles have the same size, so mask pixel (x, y + 2) belongs to colour pixel (x, y).
    // The black mask pixels at (0, 2) and (1, 3) leave red at (0, 0) and (1, 1).
    RECT colour{0, 0, 2, 2}, alpha{0, 2, 2, 4};
    ASSERT_EQ(dst.AlphaBltFast(0, 0, &s, &colour, &s, &alpha, 0, nullptr), S_OK);
    EXPECT_EQ(Read(dst), "Rb|cR");
}

TEST(Clipping, EveryOperationStaysInsideTheTargetAtEveryEdge) {
    // A 3 x 3 picture placed so that it hangs over each edge and corner of a 5 x 4 target.
    struct Place {
        // The last four places draw nothing: two lie far outside, and at x = -3 and x = 5 the
        // picture only touches the left or right edge.
        LONG x, y;
    } places[] = {{-2, 1}, {4, 1}, {1, -2}, {1, 3}, {-1, -1}, {3, 2}, {9, 9}, {-9, -9}, {-3, 0}, {5, 0}};
    CGapiSurface src, mask, dst;
    Paint(src, "abc|def|ghi");
    // A fully white mask makes the alpha blit opaque, so its result must equal the plain copy.
    Paint(mask, "WWW|WWW|WWW");
    for (const auto& p : places) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        // The plain copy (checked pixel by pixel below) is the reference for the other operations.
        Paint(dst, Filled(5, 4, 'W'));
        ASSERT_EQ(dst.BltFast(p.x, p.y, &src, nullptr, 0, nullptr), S_OK);
        const std::string copied = Read(dst);

        Paint(dst, Filled(5, 4, 'W'));
        ASSERT_EQ(dst.AlphaBltFast(p.x, p.y, &src, nullptr, &mask, nullptr, 0, nullptr), S_OK);
        EXPECT_EQ(Read(dst), copied) << "alpha blit";

        Paint(dst, Filled(5, 4, 'W'));
        // The rectangle has the size of the source, so Blt does not stretch and can be compared
        // with the plain copy.
        RECT destRect{p.x, p.y, p.x + 3, p.y + 3};
        ASSERT_EQ(dst.Blt(&destRect, &src, nullptr, 0, nullptr), S_OK);
        EXPECT_EQ(Read(dst), copied) << "blt";

        Paint(dst, Filled(5, 4, 'W'));
        ASSERT_EQ(dst.FillRect(&destRect, 0, 0, nullptr), S_OK);
        // The fill must touch exactly the pixels the copy touched. Letters of the picture become
        // '.', the black fill; W is the untouched background and '|' separates rows. This works
        // because the picture itself contains no W.
        std::string filled = copied;
        for (char& c : filled)
            if (c != 'W' && c != '|')
                c = '.';
        EXPECT_EQ(Read(dst), filled) << "fill";
    }
}

TEST(Clipping, CopiedPixelsAreTheOnesUnderTheVisiblePart) {
    CGapiSurface src, dst;
    Paint(src, "abc|def|ghi");
    struct Case {
        // What is cut from the left or top must also be skipped in the source: at x = -2 two
        // columns are lost, so c, f and i land in column 0.
        LONG x, y;
        const char* expected;
    } cases[] = {
        {-2, 1, "WWWWW|cWWWW|fWWWW|iWWWW"},  {4, 1, "WWWWW|WWWWa|WWWWd|WWWWg"},
        {1, -2, "WghiW|WWWWW|WWWWW|WWWWW"},  {1, 3, "WWWWW|WWWWW|WWWWW|WabcW"},
        {-1, -1, "efWWW|hiWWW|WWWWW|WWWWW"}, {3, 2, "WWWWW|WWWWW|WWWab|WWWde"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Paint(dst, Filled(5, 4, 'W'));
        dst.BltFast(c.x, c.y, &src, nullptr, 0, nullptr);
        EXPECT_EQ(Read(dst), c.expected);
    }
}

TEST(Clipping, SourceRectangleBeyondTheSourceIsCut) {
    CGapiSurface src, dst;
    Paint(src, "ab|cd");
    Paint(dst, Filled(4, 4, 'W'));
    // The rectangle begins one pixel before the source, and cutting that part moves the target
    // position with it. So a lands on (1, 1), not on (0, 0).
    RECT r{-1, -1, 3, 3};
    ASSERT_EQ(dst.BltFast(0, 0, &src, &r, 0, nullptr), S_OK);
    EXPECT_EQ(Read(dst), "WWWW|WabW|WcdW|WWWW");
}

TEST(Blt, StretchesNearestNeighbour) {
    CGapiSurface src, dst;
    Paint(src, "ab|cd");
    Paint(dst, Filled(4, 4, 'W'));
    // A null target rectangle means the whole target. Target column x samples source column (x +
    // 0.5) * 2 / 4, rounded down, so columns 0 and 1 read 0 and columns 2 and 3 read 1.
    ASSERT_EQ(dst.Blt(nullptr, &src, nullptr, 0, nullptr), S_OK);
    EXPECT_EQ(Read(dst), "aabb|aabb|ccdd|ccdd");

    Paint(src, "abcd|efgh|ijkl|mnop");
    Paint(dst, Filled(2, 2, 'W'));
    ASSERT_EQ(dst.Blt(nullptr, &src, nullptr, 0, nullptr), S_OK);
    EXPECT_EQ(Read(dst), "fh|np");  // pixel centres sample (1, 1), (3, 1), (1, 3), (3, 3)

    Paint(src, "aM|Mb");
    src.SetColorKey(0xFF00FF);
    Paint(dst, Filled(4, 2, 'W'));
    RECT wide{0, 0, 4, 2};
    ASSERT_EQ(dst.Blt(&wide, &src, nullptr, BLT_KEYSRC, nullptr), S_OK);
    EXPECT_EQ(Read(dst), "aaWW|WWbb");
}

TEST(Blt, StretchClipsToTheTargetAndKeepsTheMapping) {
    CGapiSurface src, dst;
    Paint(src, "ab|cd");
    Paint(dst, Filled(3, 3, 'W'));
    // Target column 0 is the second column of the 4 x 4 picture and still samples source column 0;
    // columns 1 and 2 sample source column 1. Hence "abb".
    RECT r{-1, -1, 3, 3};  // 4 x 4 picture of 2 x 2 source, partly off the top-left
    ASSERT_EQ(dst.Blt(&r, &src, nullptr, 0, nullptr), S_OK);
    EXPECT_EQ(Read(dst), "abb|cdd|cdd");
}

TEST(Surfaces, ArgumentsAndLockingErrors) {
    CGapiSurface s, other;
    EXPECT_EQ(s.CreateSurface(0, 20000, 2), E_INVALIDARG);
    ASSERT_EQ(s.CreateSurface(0, 2, 2), S_OK);
    RECT inverted{2, 0, 0, 2};
    EXPECT_EQ(s.FillRect(&inverted, 0, 0, nullptr), E_INVALIDARG);
    // A null source is an error, unlike the empty surface further down, which draws nothing and
    // succeeds.
    EXPECT_EQ(s.BltFast(0, 0, nullptr, nullptr, 0, nullptr), E_INVALIDARG);
    // Rectangles and positions at the ends of the number range neither overflow nor draw anything.
    RECT huge{-2000000000, 0, 2000000000, 2};
    EXPECT_EQ(s.FillRect(&huge, 0, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(s.BltFast(0, 0, &s, &huge, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(s.AlphaBltFast(0, 0, &s, &huge, &s, nullptr, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(s.Blt(&huge, &s, nullptr, 0, nullptr), E_INVALIDARG);
    CGapiSurface far;
    Paint(far, "ab|cd");
    for (LONG at : {-2147483647, 2147483600}) {
        // A position far outside is not an error like the huge rectangle: the picture is clipped
        // away and the call succeeds.
        EXPECT_EQ(s.BltFast(at, at, &far, nullptr, 0, nullptr), S_OK);
        EXPECT_EQ(s.AlphaBltFast(at, 0, &far, nullptr, &far, nullptr, 0, nullptr), S_OK);
    }
    // None of the calls above drew anything, and a newly created surface starts out black.
    EXPECT_EQ(Read(s), "..|..");

    GapiBufferDesc desc;
    ASSERT_EQ(s.GetBuffer(&desc), S_OK);
    // The pitches are in bytes: 2 per pixel, and 2 * 2 = 4 per row with no padding.
    EXPECT_EQ(desc.xPitch, 2);
    EXPECT_EQ(desc.yPitch, 4);
    // GetBuffer locks the surface until ReleaseBuffer. Neither a second lock nor a new
    // CreateSurface is allowed meanwhile, as the pixels behind desc must stay in place.
    EXPECT_EQ(s.GetBuffer(&desc), GDERR_LOCKEDSURFACES);
    EXPECT_EQ(s.CreateSurface(0, 0, 0), GDERR_LOCKEDSURFACES);
    ASSERT_EQ(s.ReleaseBuffer(), S_OK);
    EXPECT_EQ(s.CreateSurface(0, 0, 0), S_OK);  // releasing the pixels
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.GetBuffer(&desc), GDERR_NOTINITIALIZED);
    // Drawing an empty surface, or onto one, is no failure: it draws nothing.
    Paint(other, "ab");
    EXPECT_EQ(other.BltFast(0, 0, &s, nullptr, 0, nullptr), S_OK);
    EXPECT_EQ(s.BltFast(0, 0, &other, nullptr, 0, nullptr), S_OK);
    EXPECT_EQ(Read(other), "ab");
}

TEST(Pixels, GetAndSetPixelAndLines) {
    CGapiSurface s;
    s.CreateSurface(0, 6, 4);
    COLORREF c = 0;
    ASSERT_EQ(s.SetPixel(1, 2, 0xFF00FF), S_OK);
    ASSERT_EQ(s.GetPixel(1, 2, &c), S_OK);
    EXPECT_EQ(c, 0xF800F8u);  // channels read back as their upper bits
    s.SetPixel(0, 0, 200);
    s.GetPixel(0, 0, &c);
    // 200 is a multiple of 8, so it survives the cut to five bits unchanged.
    EXPECT_EQ(c, 200u & 0xF8u);
    // Reading outside the surface is an error because there is no colour to return, while drawing
    // outside is merely clipped.
    EXPECT_EQ(s.GetPixel(6, 0, &c), E_INVALIDARG);
    EXPECT_EQ(s.SetPixel(-1, 0, 0xFFFFFF), S_OK);  // clipped away

    Paint(s, Filled(6, 4, '.'));
    // Both end points are drawn. The row is 2x / 5 rounded to nearest: column 1 gives 0.4 and
    // stays in row 0, column 2 gives 0.8 and moves to row 1.
    s.DrawLine(0, 0, 5, 2, 0xFFFFFF, 0, nullptr);
    EXPECT_EQ(Read(s), "WW....|..WW..|....WW|......");
    Paint(s, Filled(6, 4, '.'));
    s.DrawLine(-3, 3, 8, 3, 0x0000FF, 0, nullptr);  // clipped at both ends
    // Runs from bottom to top and is drawn second, so it replaces the red pixel where the lines
    // cross.
    s.DrawLine(2, 100, 2, -100, 0xFFFFFF, 0, nullptr);
    EXPECT_EQ(Read(s), "..W...|..W...|..W...|RRWRRR");
    Paint(s, Filled(6, 4, '.'));
    s.DrawLine(4, 0, 4, 0, 0xFFFFFF, 0, nullptr);  // a single point
    EXPECT_EQ(Read(s), "....W.|......|......|......");
}
