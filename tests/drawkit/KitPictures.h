#pragma once
// Small pictures for the kit's tests, written as text: one character a pixel, rows separated by '|'.
// '.' is black, 'M' magenta (the colour key), 'W' white, 'R', 'G', 'B' pure red, green, blue, and any letter
// a-z a distinct colour of its own, so that a permutation of pixels shows.

#include <string>

#include "drawkit/CGapiSurface.h"

namespace kitpictures {

inline std::uint16_t ColourOf(char c) {
    switch (c) {
        case '.':
            return 0x0000;
        case 'M':
            return 0xF81F;
        case 'W':
            return 0xFFFF;
        case 'R':
            return 0xF800;
        case 'G':
            return 0x07E0;
        case 'B':
            return 0x001F;
        default:
            return static_cast<std::uint16_t>(0x0841 * (c - 'a' + 1) + 0x1000);  // a..z distinct
    }
}

inline char CharOf(std::uint16_t p) {
    for (char c : std::string(".MWRGBabcdefghijklmnopqrstuvwxyz")) {
        if (ColourOf(c) == p)
            return c;
    }
    return '?';
}

// Fills surface (created to the art's size) from the art.
inline void Paint(CGapiSurface& s, const std::string& art) {
    LONG w = 0, h = 1;
    for (LONG i = 0, x = 0; i < static_cast<LONG>(art.size()); ++i) {
        if (art[static_cast<std::size_t>(i)] == '|') {
            ++h, x = 0;
        } else {
            w = std::max(w, ++x);
        }
    }
    s.CreateSurface(0, static_cast<DWORD>(w), static_cast<DWORD>(h));
    LONG x = 0, y = 0;
    for (char c : art) {
        if (c == '|') {
            ++y, x = 0;
            continue;
        }
        *s.PixelAt(x++, y) = ColourOf(c);
    }
}

inline std::string Read(const CGapiSurface& s, LONG x0 = 0, LONG y0 = 0, LONG w = -1, LONG h = -1) {
    if (w < 0)
        w = static_cast<LONG>(s.GetWidth()) - x0;
    if (h < 0)
        h = static_cast<LONG>(s.GetHeight()) - y0;
    std::string out;
    for (LONG y = y0; y < y0 + h; ++y) {
        if (y != y0)
            out.push_back('|');
        for (LONG x = x0; x < x0 + w; ++x) out.push_back(CharOf(*s.PixelAt(x, y)));
    }
    return out;
}

inline std::string Filled(LONG w, LONG h, char c) {
    std::string out;
    for (LONG y = 0; y < h; ++y) {
        if (y)
            out.push_back('|');
        out.append(static_cast<std::size_t>(w), c);
    }
    return out;
}

}  // namespace kitpictures
