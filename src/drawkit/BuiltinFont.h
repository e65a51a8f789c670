#pragma once
// The kit's built-in font, compiled into the program so that text (the error box above all) needs no data
// file: proportional glyphs 1-5 pixels wide, 7 rows above the baseline and 2 below, line height 10, each with
// a one-pixel dark shadow that stays inside the glyph's advance and the line.

#include <cstdint>

namespace builtinfont {

constexpr int kLineHeight = 10;
constexpr int kGlyphRows = 9;

struct Glyph {
    int width = 0;
    std::uint8_t rows[kGlyphRows] = {};  // bit (width - 1 - x) of rows[y] is pixel (x, y)
    // The glyph's dark shadow, one pixel to the right and one down wherever the glyph itself is not, so
    // that light text reads on light pictures too: bit (width - x) of shadow[y] is pixel (x, y), x up to
    // width.
    std::uint16_t shadow[kGlyphRows + 1] = {};
};

// The shadow's colour, the same for every text colour (0x00BBGGRR).
constexpr std::uint32_t kShadowColour = 0x000000;

// The glyph of a character; characters outside 32-126 give '?'.
const Glyph& GlyphOf(wchar_t c);
// Advance of a character: its width plus one pixel of space.
inline int Advance(wchar_t c) {
    return GlyphOf(c).width + 1;
}

}  // namespace builtinfont
