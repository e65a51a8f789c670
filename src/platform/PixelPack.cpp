#include "platform/PixelPack.h"

namespace platform::detail {

// The loops are built twice, with and without AVX2, and the machine picks at load time. ThreadSanitizer
// cannot run that choice (it happens before the sanitizer has started), so sanitized builds take one build.
// The build gives this file the full vectoriser (at -O2 it only takes loops of a known length).
#if defined(__SANITIZE_THREAD__)
#define KAVROK_PACK_CLONES
#else
#define KAVROK_PACK_CLONES __attribute__((target_clones("avx2", "default")))
#endif

KAVROK_PACK_CLONES void Rgb3To565(const std::uint8_t* __restrict in, std::uint16_t* __restrict out,
                                  int width) {
    for (int x = 0; x < width; ++x) {
        const unsigned r = in[3 * x], g = in[3 * x + 1], b = in[3 * x + 2];
        out[x] = static_cast<std::uint16_t>(((r & 0xF8u) << 8) | ((g & 0xFCu) << 3) | (b >> 3));
    }
}

KAVROK_PACK_CLONES void Rgb4To565(const std::uint8_t* __restrict in, std::uint16_t* __restrict out,
                                  int width) {
    for (int x = 0; x < width; ++x) {
        const unsigned r = in[4 * x], g = in[4 * x + 1], b = in[4 * x + 2];
        out[x] = static_cast<std::uint16_t>(((r & 0xF8u) << 8) | ((g & 0xFCu) << 3) | (b >> 3));
    }
}

}  // namespace platform::detail
