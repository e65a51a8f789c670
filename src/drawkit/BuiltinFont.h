#pragma once
// The kit's built-in font, compiled into the program so that text (the error box above all) needs no data
// file: proportional glyphs 1-5 pixels wide, 7 rows above the baseline and 2 below, line height 10.

#include <cstdint>

namespace builtinfont {

constexpr int kLineHeight = 10;
constexpr int kGlyphRows = 9;

struct Glyph {
    int width = 0;
    std::uint8_t rows[kGlyphRows] = {};  // bit (width - 1 - x) of rows[y] is pixel (x, y)
};

// The glyph of a character; characters outside 32-126 give '?'.
const Glyph& GlyphOf(wchar_t c);
// Advance of a character: its width plus one pixel of space.
inline int Advance(wchar_t c) {
    return GlyphOf(c).width + 1;
}

}  // namespace builtinfont
