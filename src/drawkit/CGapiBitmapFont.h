#pragma once
// A font drawn from a picture (format in docs/bitmap-font.md): row 0 marks the first column of each of the 95
// glyph cells for the characters 32-126 with pure green; rows 1..H hold the glyphs on magenta, which is
// transparent. The font is itself a surface: load the picture with CreateSurface, then CreateFont.

#include <array>

#include "drawkit/CGapiSurface.h"

class CGapiBitmapFont : public CGapiSurface {
  public:
    static constexpr int kFirstChar = 32;
    static constexpr int kLastChar = 126;
    static constexpr int kCharCount = kLastChar - kFirstChar + 1;

    // Reads the glyph cells from this surface's own picture. fx->spacing is added to every advance.
    // 0xC8660070 when the marker row does not hold exactly 95 markers, 0xC8660140 when the surface is empty.
    HRESULT CreateFont(DWORD flags, const GapiFontEffects* fx);
    // The same from another surface's picture, which is copied into this one.
    HRESULT CreateFont(const CGapiSurface& image, DWORD flags, const GapiFontEffects* fx);

    bool IsCreated() const { return created_ && fontGeneration_ == Generation(); }
    // The line height H (the picture's height less the marker row).
    LONG GetLineHeight() const { return IsCreated() ? static_cast<LONG>(GetHeight()) - 1 : 0; }
    LONG GetSpacing() const { return spacing_; }
    // Width of a glyph cell; characters outside 32-126 measure as '?'.
    LONG GetCharWidth(wchar_t c) const;
    // Advance sum of one line (up to '\n' or the end) with extra spacing added: the width DrawTextW aligns
    // by.
    LONG GetTextWidth(const wchar_t* text, LONG extraSpacing = 0) const;

    struct Cell {
        LONG left = 0;
        LONG width = 0;
    };
    const Cell& CellOf(wchar_t c) const;

  private:
    std::array<Cell, kCharCount> cells_{};
    LONG spacing_ = 0;
    bool created_ = false;
    std::uint32_t fontGeneration_ = 0;  // the picture the cells were read from
};
