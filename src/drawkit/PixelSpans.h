#pragma once
// The kit's inner loops over runs of pixels that lie side by side in memory, and the 8 x 8 turn that feeds
// them from the other memory order.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "drawkit/PixelOps.h"

namespace pixelspans {

using Px = std::uint16_t;

// Runs of n pixels; the results are those of pixelops::Blend and friends, bit for bit. Each is built for the
// plain processor and, where it has them, for wider vector units, and picks the best at run time.
void Copy(Px* d, const Px* s, std::size_t n);
void Keyed(Px* d, const Px* s, std::size_t n, Px key);
void Blended(Px* d, const Px* s, std::size_t n, std::uint32_t a);
void KeyedBlended(Px* d, const Px* s, std::size_t n, Px key, std::uint32_t a);
void Alpha(Px* d, const Px* s, const Px* m, std::size_t n);
void Fill(Px* d, std::size_t n, Px c);
void FillBlended(Px* d, std::size_t n, Px c, std::uint32_t a);
// The same over `runs` runs of n pixels each, run r of d starting r * dStep bytes after the first (likewise
// s): one call for a whole rectangle of short rows, where a call per row would cost as much as its pixels.
void KeyedRuns(Px* d, std::ptrdiff_t dStep, const Px* s, std::ptrdiff_t sStep, std::size_t n,
               std::size_t runs, Px key);
void FillRuns(Px* d, std::ptrdiff_t dStep, std::size_t n, std::size_t runs, Px c);

}  // namespace pixelspans

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pixelspans {

// Reads an 8 x 8 block as eight runs of eight pixels (run r starts at base + r * runStep bytes, its pixels
// are elemStep bytes apart, 2 or -2) and turns it: out[i * outStride + r] = pixel i of run r.
inline void Gather8x8(const std::uint8_t* base, std::ptrdiff_t runStep, std::ptrdiff_t elemStep, Px* out,
                      std::ptrdiff_t outStride) {
#if defined(__SSE2__)
    // Eight named loads rather than an array, which the compiler would keep in memory.
    auto load = [&](int r) {
        const std::uint8_t* p = base + r * runStep;
        if (elemStep == 2) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        }
        // Pixels run downwards in memory: load the eight below and reverse them.
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 14));
        return _mm_shuffle_epi32(_mm_shufflelo_epi16(_mm_shufflehi_epi16(x, 0x1B), 0x1B), 0x4E);
    };
    const __m128i v0 = load(0), v1 = load(1), v2 = load(2), v3 = load(3);
    const __m128i v4 = load(4), v5 = load(5), v6 = load(6), v7 = load(7);
    const __m128i b0 = _mm_unpacklo_epi16(v0, v1), b1 = _mm_unpackhi_epi16(v0, v1);
    const __m128i b2 = _mm_unpacklo_epi16(v2, v3), b3 = _mm_unpackhi_epi16(v2, v3);
    const __m128i b4 = _mm_unpacklo_epi16(v4, v5), b5 = _mm_unpackhi_epi16(v4, v5);
    const __m128i b6 = _mm_unpacklo_epi16(v6, v7), b7 = _mm_unpackhi_epi16(v6, v7);
    const __m128i c0 = _mm_unpacklo_epi32(b0, b2), c1 = _mm_unpackhi_epi32(b0, b2);
    const __m128i c2 = _mm_unpacklo_epi32(b1, b3), c3 = _mm_unpackhi_epi32(b1, b3);
    const __m128i c4 = _mm_unpacklo_epi32(b4, b6), c5 = _mm_unpackhi_epi32(b4, b6);
    const __m128i c6 = _mm_unpacklo_epi32(b5, b7), c7 = _mm_unpackhi_epi32(b5, b7);
    auto store = [&](int i, __m128i x) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * outStride), x);
    };
    store(0, _mm_unpacklo_epi64(c0, c4));
    store(1, _mm_unpackhi_epi64(c0, c4));
    store(2, _mm_unpacklo_epi64(c1, c5));
    store(3, _mm_unpackhi_epi64(c1, c5));
    store(4, _mm_unpacklo_epi64(c2, c6));
    store(5, _mm_unpackhi_epi64(c2, c6));
    store(6, _mm_unpacklo_epi64(c3, c7));
    store(7, _mm_unpackhi_epi64(c3, c7));
#else
    for (int r = 0; r < 8; ++r) {
        for (int i = 0; i < 8; ++i) {
            out[i * outStride + r] = *reinterpret_cast<const Px*>(base + r * runStep + i * elemStep);
        }
    }
#endif
}

}  // namespace pixelspans
