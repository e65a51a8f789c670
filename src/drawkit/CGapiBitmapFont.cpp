/*
 * Turns the marker row of a picture into a table of glyph cells and measures text from that table.
 * CreateFont records the surface's generation along with the cells. Once the picture is replaced
 * the two no longer match, and widths read 0 until CreateFont runs again.
 */
#include "drawkit/CGapiBitmapFont.h"

namespace {
constexpr std::uint16_t kMarker565 = 0x07E0;  // pure green
}

HRESULT CGapiBitmapFont::CreateFont(DWORD /*flags*/, const GapiFontEffects* fx) {
    // Cleared first, so that a failed call leaves no font even where an earlier one had succeeded.
    created_ = false;
    if (IsEmpty() || GetHeight() < 2) {
        return GDERR_NOTINITIALIZED;
    }
    const LONG width = static_cast<LONG>(GetWidth());
    std::array<LONG, kCharCount + 1> starts{};
    int markers = 0;
    for (LONG x = 0; x < width; ++x) {
        if (*PixelAt(x, 0) != kMarker565) {
            continue;
        }
        if (markers == kCharCount) {
            return GDERR_INVALIDBITMAP;  // more than 95
        }
        starts[static_cast<std::size_t>(markers++)] = x;
    }
    if (markers != kCharCount) {
        return GDERR_INVALIDBITMAP;
    }
    // The picture's right edge closes the last cell, so a width is the next start less its own:
    // starts 0 and 6 give 6.
    starts[kCharCount] = width;
    for (int i = 0; i < kCharCount; ++i) {
        cells_[static_cast<std::size_t>(i)] =
            Cell{starts[static_cast<std::size_t>(i)],
                 starts[static_cast<std::size_t>(i) + 1] - starts[static_cast<std::size_t>(i)]};
    }
    spacing_ = fx ? fx->spacing : 0;
    created_ = true;
    fontGeneration_ = Generation();
    return S_OK;
}

HRESULT CGapiBitmapFont::CreateFont(const CGapiSurface& image, DWORD flags, const GapiFontEffects* fx) {
    if (&image != this) {
        const HRESULT hr = CreateSurface(image);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return CreateFont(flags, fx);
}

const CGapiBitmapFont::Cell& CGapiBitmapFont::CellOf(wchar_t c) const {
    if (c < kFirstChar || c > kLastChar) {
        c = L'?';
    }
    return cells_[static_cast<std::size_t>(c - kFirstChar)];
}

LONG CGapiBitmapFont::GetCharWidth(wchar_t c) const {
    return IsCreated() ? CellOf(c).width : 0;
}

LONG CGapiBitmapFont::GetTextWidth(const wchar_t* text, LONG extraSpacing) const {
    if (!text || !IsCreated()) {
        return 0;
    }
    LONG width = 0;
    for (const wchar_t* p = text; *p && *p != L'\n'; ++p) {
        // Spacing follows the last character too: widths 5 and 4 with spacing 1 add up to 11.
        width += CellOf(*p).width + spacing_ + extraSpacing;
    }
    return width;
}
