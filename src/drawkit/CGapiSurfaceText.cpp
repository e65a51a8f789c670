// Text: DrawTextW with the built-in font in one colour, or with a bitmap font in its own colours.
#include <algorithm>
#include <cstdint>

#include "drawkit/BuiltinFont.h"
#include "drawkit/CGapiBitmapFont.h"
#include "drawkit/CGapiSurface.h"

using Px = std::uint16_t;

namespace {

// The lines of a text and the x each one starts at, for the given alignment and advance function.
template <class AdvanceOf, class DrawLine>
void LayOut(const wchar_t* text, LONG x, DWORD flags, AdvanceOf advanceOf, DrawLine drawLine) {
    const wchar_t* line = text;
    int lineIndex = 0;
    for (;;) {
        const wchar_t* end = line;
        LONG width = 0;
        // Each character's advance counts, the last one's spacing included: three characters of 6
        // with spacing 2 make a width of 24.
        while (*end && *end != L'\n') {
            width += advanceOf(*end++);
        }
        LONG start = x;
        switch (flags & TEXT_ALIGN_MASK) {
            case TEXT_ALIGN_CENTER:
                // The division drops the half pixel: a width of 7 centred on 100 starts at 97.
                start = x - width / 2;
                break;
            case TEXT_ALIGN_RIGHT:
                start = x - width;
                break;
            default:
                break;
        }
        // Empty lines are handed over too, so that a blank line still takes up its height.
        drawLine(line, end, start, lineIndex);
        if (!*end) {
            break;
        }
        // Here end stands on a line feed, since the terminator has left the loop above; the next
        // line begins behind it.
        line = end + 1;
        ++lineIndex;
    }
}

}  // namespace

// LayOut finds the start of each line, and pass then draws that line twice, shadows below glyphs.
// Pixels outside the surface are dropped one by one, so any x and y will do. Null effects mean no
// extra spacing.
HRESULT CGapiSurface::DrawTextW(LONG x, LONG y, const wchar_t* text, COLORREF color, DWORD flags,
                                const GapiFontEffects* fx) {
    if (!text) {
        return E_INVALIDARG;
    }
    if (IsEmpty()) {
        return S_OK;
    }
    const LONG extra = fx ? fx->spacing : 0;
    const Px c = GapiRgbTo565(color);
    const Px shade = GapiRgbTo565(builtinfont::kShadowColour);
    const LONG W = static_cast<LONG>(width_), H = static_cast<LONG>(height_);
    // One pass over a line's glyphs: their shadows (glyph width + 1 columns, 10 rows) or the glyphs.
    auto pass = [&](const wchar_t* from, const wchar_t* to, LONG penX, LONG top, bool shadows) {
        for (const wchar_t* p = from; p != to; ++p) {
            const auto& glyph = builtinfont::GlyphOf(*p);
            const int columns = glyph.width + (shadows ? 1 : 0);
            for (int row = 0; row < builtinfont::kGlyphRows + (shadows ? 1 : 0); ++row) {
                const LONG py = top + row;
                const unsigned bits = shadows ? glyph.shadow[row] : glyph.rows[row];
                // Rows without a set bit and rows above or below the surface need no column loop.
                if (!bits || py < 0 || py >= H) {
                    continue;
                }
                for (int col = 0; col < columns; ++col) {
                    const LONG px = penX + col;
                    // The leftmost column is the highest bit: with 5 columns, column 0 tests bit 4
                    // and column 4 tests bit 0. The shadow's extra column moves this up by one
                    // bit.
                    if (((bits >> (columns - 1 - col)) & 1u) && px >= 0 && px < W) {
                        *PixelAt(px, py) = shadows ? shade : c;
                    }
                }
            }
            // Must stay equal to the advance given to LayOut below, or centred and right-aligned
            // lines end up in the wrong place.
            penX += builtinfont::Advance(*p) + extra;
        }
    };
    LayOut(
        text, x, flags, [extra](wchar_t ch) { return static_cast<LONG>(builtinfont::Advance(ch)) + extra; },
        [&](const wchar_t* from, const wchar_t* to, LONG penX, int lineIndex) {
            const LONG top = y + lineIndex * builtinfont::kLineHeight;
            if (top >= H || top + builtinfont::kLineHeight <= 0) {
                return;
            }
            // All shadows first, so that none falls over a neighbour's glyph when the spacing is negative.
            pass(from, to, penX, top, true);
            pass(from, to, penX, top, false);
        });
    return S_OK;
}

// Works like the overload above, but copies pixels out of the font's picture, so there is no
// colour to pass and no shadow pass. The font is checked before the surface, so a font that is not
// created is reported even when the surface is empty.
HRESULT CGapiSurface::DrawTextW(LONG x, LONG y, const wchar_t* text, const CGapiBitmapFont* font, DWORD flags,
                                const GapiFontEffects* fx) {
    if (!text || !font) {
        return E_INVALIDARG;
    }
    if (!font->IsCreated()) {
        return GDERR_NOTINITIALIZED;
    }
    if (IsEmpty()) {
        return S_OK;
    }
    // The font's own spacing and that of the effects add up; either may be negative.
    const LONG extra = font->GetSpacing() + (fx ? fx->spacing : 0);
    const LONG lineHeight = font->GetLineHeight();
    const LONG W = static_cast<LONG>(width_), H = static_cast<LONG>(height_);
    LayOut(
        text, x, flags, [&](wchar_t ch) { return font->CellOf(ch).width + extra; },
        [&](const wchar_t* from, const wchar_t* to, LONG penX, int lineIndex) {
            const LONG top = y + lineIndex * lineHeight;
            if (top >= H || top + lineHeight <= 0) {
                return;
            }
            // Rows are clipped once for the whole line: with top at -3 the first row drawn is 3,
            // which lands on surface row 0.
            const LONG row0 = std::max<LONG>(0, -top), row1 = std::min<LONG>(lineHeight, H - top);
            for (const wchar_t* p = from; p != to; ++p) {
                const auto& cell = font->CellOf(*p);
                // A glyph wholly off the left or right edge gets an empty range here, yet still
                // moves the pen.
                const LONG col0 = std::max<LONG>(0, -penX), col1 = std::min<LONG>(cell.width, W - penX);
                for (LONG row = row0; row < row1; ++row) {
                    for (LONG col = col0; col < col1; ++col) {
                        // Glyph row 0 is row 1 of the font's picture; the picture's row 0 is never
                        // drawn. Pixels of the key colour let the background show through.
                        const Px g = *font->PixelAt(cell.left + col, row + 1);
                        if (g != GAPI_COLORKEY_565) {
                            *PixelAt(penX + col, top + row) = g;
                        }
                    }
                }
                penX += cell.width + extra;
            }
        });
    return S_OK;
}
