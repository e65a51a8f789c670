/*
 * Turns decoded 4:2:0 planes into 5-6-5 pixels. The constructor fills four fixed-point tables,
 * which the const methods afterwards only read. ConvertPicture works down the picture in bands of
 * eight rows: on even rows ChromaRow refreshes three arrays of per-pixel offsets, which are added
 * to the luma, clamped and packed into a local band. The finished band then goes out in one of
 * three ways, chosen by the layout's pixel steps: transposed runs, whole-row copies or single
 * pixels a step apart.
 */
#include "video/Rgb565Converter.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Adding a half before floor rounds to the nearest step, for negative values too; a bare cast
// would cut towards zero. 1.402 becomes 91881 (from 91881.47) and -1.402 becomes -91881.
std::int32_t Fixed(double value) {
    return static_cast<std::int32_t>(std::floor(value * 65536.0 + 0.5));
}

}  // namespace

Rgb565Converter::Rgb565Converter() {
    for (int c = 0; c < 256; ++c) {
        // Chroma 128 is neutral: its four terms are 0, so such a pixel keeps its luma in the three
        // channels and comes out grey.
        const double d = c - 128;
        crToRed[c] = Fixed(1.402 * d);
        cbToGreen[c] = Fixed(-0.34414 * d);
        crToGreen[c] = Fixed(-0.71414 * d);
        cbToBlue[c] = Fixed(1.772 * d);
    }
}

namespace {

constexpr int kWidth = FrameLayout::kWidth;
// Eight matches the 16-bit lanes of one SSE2 register and divides the 240 rows evenly. It must
// also stay even, so that a band starts on a fresh chroma row.
constexpr int kBand = 8;  // picture rows converted together before they are written out

// Writes a band of converted rows to a layout whose vertical neighbours are next to each other in memory
// (the portrait display turned): each picture column of the band becomes one run of 8 pixels.
void WriteTurnedBand(const std::uint16_t (&rows)[kBand][kWidth], int y, std::uint16_t* out,
                     const FrameLayout& layout) {
    // With a negative vertical step the lowest address of a run belongs to the band's last row.
    // For the band at y = 8 the run then starts at row 15 and is written in reverse.
    const bool descending = layout.pixelStepY < 0;
#if defined(__SSE2__)
    for (int x = 0; x < kWidth; x += 8) {
        // 8 x 8 transpose of 16-bit pixels: afterwards column i holds pixel (x + i, y .. y + 7).
        __m128i r[8];
        for (int i = 0; i < 8; ++i) {
            r[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&rows[i][x]));
        }
        // Interleaving goes from pixels to pairs to fours: a0 starts with column 0 of rows 0 and
        // 1, b0 holds columns 0 and 1 of rows 0 to 3, and b4 the same columns of rows 4 to 7.
        // Joining the low halves of b0 and b4 gives column 0 complete.
        const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpackhi_epi16(r[0], r[1]);
        const __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]), a3 = _mm_unpackhi_epi16(r[2], r[3]);
        const __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]), a5 = _mm_unpackhi_epi16(r[4], r[5]);
        const __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]), a7 = _mm_unpackhi_epi16(r[6], r[7]);
        const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
        const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
        const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
        const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
        __m128i column[8] = {_mm_unpacklo_epi64(b0, b4), _mm_unpackhi_epi64(b0, b4),
                             _mm_unpacklo_epi64(b1, b5), _mm_unpackhi_epi64(b1, b5),
                             _mm_unpacklo_epi64(b2, b6), _mm_unpackhi_epi64(b2, b6),
                             _mm_unpacklo_epi64(b3, b7), _mm_unpackhi_epi64(b3, b7)};
        for (int i = 0; i < 8; ++i) {
            __m128i run = column[i];
            if (descending) {
                // Reverse the eight pixels: rows y + 7 .. y in rising addresses.
                run = _mm_shuffle_epi32(run, _MM_SHUFFLE(0, 1, 2, 3));
                // The 32-bit shuffle has left the order 6 7 4 5 2 3 0 1; swapping neighbours in
                // both halves makes it 7 6 5 4 3 2 1 0.
                run = _mm_shufflelo_epi16(run, _MM_SHUFFLE(2, 3, 0, 1));
                run = _mm_shufflehi_epi16(run, _MM_SHUFFLE(2, 3, 0, 1));
            }
            std::uint16_t* at = out + layout.IndexOf(x + i, descending ? y + kBand - 1 : y);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), run);
        }
    }
#else
    for (int x = 0; x < kWidth; ++x) {
        std::uint16_t* at = out + layout.IndexOf(x, descending ? y + kBand - 1 : y);
        for (int i = 0; i < kBand; ++i) {
            at[i] = rows[descending ? kBand - 1 - i : i][x];
        }
    }
#endif
}

}  // namespace

// Kept scalar: vector code would have to emulate the table lookups one lane at a time, which costs more.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-vectorize")))
#endif
void Rgb565Converter::LookUpChromaTerms(const std::uint8_t* cbRow, const std::uint8_t* crRow, std::int32_t* red,
                                        std::int32_t* green, std::int32_t* blue) const {
    for (int x = 0; x < kSamples; ++x) {
        const int blockCb = cbRow[x];
        const int blockCr = crRow[x];
        red[x] = crToRed[blockCr];
        // The two green terms are added at full precision and rounded once later, as in
        // GreenOffset; rounding them separately could differ by one.
        green[x] = cbToGreen[blockCb] + crToGreen[blockCr];
        blue[x] = cbToBlue[blockCb];
    }
}

void Rgb565Converter::ChromaRow(const std::uint8_t* cbRow, const std::uint8_t* crRow, std::int16_t* redOffset,
                                std::int16_t* greenOffset, std::int16_t* blueOffset) const {
    // First the table lookups alone, then the rounding and the doubling for the two pixels of each sample.
    alignas(16) std::int32_t red[kSamples];
    alignas(16) std::int32_t green[kSamples];
    alignas(16) std::int32_t blue[kSamples];
    LookUpChromaTerms(cbRow, crRow, red, green, blue);
    const std::int32_t* terms[3] = {red, green, blue};
    std::int16_t* offsets[3] = {redOffset, greenOffset, blueOffset};
    for (int channel = 0; channel < 3; ++channel) {
        const std::int32_t* term = terms[channel];
        std::int16_t* offset = offsets[channel];
#if defined(__SSE2__)
        // Half of 1.0 in 16.16. The arithmetic shift floors, so adding it first rounds to nearest:
        // Cr 129 gives (91881 + 32768) >> 16 = 1, Cr 127 gives (-91881 + 32768) >> 16 = -1.
        const __m128i half = _mm_set1_epi32(0x8000);
        for (int x = 0; x < kSamples; x += 8) {
            const __m128i low = _mm_srai_epi32(
                _mm_add_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(term + x)), half), 16);
            const __m128i high = _mm_srai_epi32(
                _mm_add_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(term + x + 4)), half), 16);
            // The saturation of this pack does not come into play, since the rounded offsets lie
            // between -227 and 225.
            const __m128i packed = _mm_packs_epi32(low, high);
            // Unpacking a register with itself doubles each sample: s0 s0 s1 s1 and so on. These
            // are aligned stores, so the caller's offset arrays must be 16-byte aligned.
            _mm_store_si128(reinterpret_cast<__m128i*>(offset + 2 * x), _mm_unpacklo_epi16(packed, packed));
            _mm_store_si128(reinterpret_cast<__m128i*>(offset + 2 * x + 8),
                            _mm_unpackhi_epi16(packed, packed));
        }
#else
        for (int x = 0; x < kSamples; ++x) {
            offset[2 * x] = offset[2 * x + 1] = static_cast<std::int16_t>((term[x] + 0x8000) >> 16);
        }
#endif
    }
}

void Rgb565Converter::ConvertPicture(const std::uint8_t* luma, const std::uint8_t* cb, const std::uint8_t* cr,
                                     int lumaStride, int chromaStride, std::uint16_t* out,
                                     const FrameLayout& layout) const {
    // The chroma terms of one chroma row, each repeated for the two pixels it covers, and the converted rows
    // of a band: plain arrays in simple loops, which the compiler turns into vector code.
    alignas(16) std::int16_t redOffset[kWidth];
    alignas(16) std::int16_t greenOffset[kWidth];
    alignas(16) std::int16_t blueOffset[kWidth];
    alignas(16) std::uint16_t rows[kBand][kWidth];
    const bool turned = layout.pixelStepX != 1 && (layout.pixelStepY == 1 || layout.pixelStepY == -1);
    for (int band = 0; band < FrameLayout::kHeight; band += kBand) {
        for (int i = 0; i < kBand; ++i) {
            const int y = band + i;
            // One chroma row serves two luma rows. The offsets made on an even row are used again
            // on the odd row after it, so rows must be converted in rising order.
            if (y % 2 == 0) {
                ChromaRow(cb + std::ptrdiff_t{y / 2} * chromaStride,
                          cr + std::ptrdiff_t{y / 2} * chromaStride, redOffset, greenOffset, blueOffset);
            }
            const std::uint8_t* lumaRow = luma + std::ptrdiff_t{y} * lumaStride;
            std::uint16_t* row = rows[i];
            for (int x = 0; x < kWidth; ++x) {
                // Sixteen bits are enough: the sums run from -227 to 480. Clamping must come
                // before packing, or a sum out of range would spill into the neighbouring colour's
                // bits.
                const std::int16_t l = lumaRow[x];
                const auto r = std::clamp<std::int16_t>(static_cast<std::int16_t>(l + redOffset[x]), 0, 255);
                const auto g =
                    std::clamp<std::int16_t>(static_cast<std::int16_t>(l + greenOffset[x]), 0, 255);
                const auto b = std::clamp<std::int16_t>(static_cast<std::int16_t>(l + blueOffset[x]), 0, 255);
                row[x] = static_cast<std::uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
            }
        }
        if (turned) {
            WriteTurnedBand(rows, band, out, layout);
            continue;
        }
        for (int i = 0; i < kBand; ++i) {
            std::uint16_t* target = out + layout.IndexOf(0, band + i);
            if (layout.pixelStepX == 1) {
                std::copy(rows[i], rows[i] + kWidth, target);
            } else {
                for (int x = 0; x < kWidth; ++x) {
                    // The step may be negative or span a whole line of memory, so the offset is
                    // computed as a signed pointer-sized value.
                    target[std::ptrdiff_t{x} * layout.pixelStepX] = rows[i][x];
                }
            }
        }
    }
}
