/*
 * Turns 5-6-5 pixels into a window's pixel format through a table and repeats each one into a
 * square block. SetLayout must succeed before Scale draws anything: it checks the channel masks
 * and fills the table with one finished target pixel for every 16-bit source value. Scale then
 * picks the 16-bit or 32-bit row loop, which needs only a lookup per source pixel. ChangedRows
 * stands apart and uses no scaler state.
 */
#include "platform/FrameScaler.h"

#include <bit>
#include <cstring>

namespace platform {

namespace {

// A channel of `bits` bits widened to eight by repeating its high bits, then narrowed into the mask.
std::uint32_t Place(std::uint32_t value, int bits, std::uint32_t mask) {
    // For five bits, 0x10 becomes 0x80 | 0x04 = 0x84, and 0x1F becomes 0xFF, so full intensity
    // stays full. Both shifts need bits to lie between 4 and 8.
    const std::uint32_t eight = (value << (8 - bits)) | (value >> (2 * bits - 8));
    const int width = std::popcount(mask);
    const int shift = std::countr_zero(mask);
    // A mask wider than eight bits would make this shift count negative; ValidMask refuses such
    // masks beforehand.
    return ((eight >> (8 - width)) << shift) & mask;
}

bool ValidMask(std::uint32_t mask, int bytesPerPixel) {
    if (mask == 0) {
        return false;
    }
    const int width = std::popcount(mask);
    const int shift = std::countr_zero(mask);
    // Adding one to an unbroken run of ones carries past it: 0x1F & 0x20 is 0, while a mask with a
    // gap leaves a bit, as in 0x5 & 0x6 = 0x4.
    const bool contiguous = ((mask >> shift) & ((mask >> shift) + 1)) == 0;
    return contiguous && width <= 8 && shift + width <= bytesPerPixel * 8;
}

template <typename Pixel>
void ScaleInto(const std::vector<std::uint32_t>& table, const std::uint16_t* source, int width, int height,
               int sourcePitch, std::uint8_t* target, int targetPitch, int scale) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * scale * sizeof(Pixel);
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const std::uint16_t*>(
            reinterpret_cast<const std::uint8_t*>(source) + static_cast<std::ptrdiff_t>(y) * sourcePitch);
        std::uint8_t* first = target + static_cast<std::ptrdiff_t>(y) * scale * targetPitch;
        Pixel* out = reinterpret_cast<Pixel*>(first);
        switch (scale) {
            case 1:
                for (int x = 0; x < width; ++x) {
                    out[x] = static_cast<Pixel>(table[in[x]]);
                }
                break;
            case 2:
                for (int x = 0; x < width; ++x, out += 2) {
                    out[0] = out[1] = static_cast<Pixel>(table[in[x]]);
                }
                break;
            case 3:
                for (int x = 0; x < width; ++x, out += 3) {
                    out[0] = out[1] = out[2] = static_cast<Pixel>(table[in[x]]);
                }
                break;
            default:
                for (int x = 0; x < width; ++x, out += scale) {
                    const auto p = static_cast<Pixel>(table[in[x]]);
                    for (int k = 0; k < scale; ++k) {
                        out[k] = p;
                    }
                }
                break;
        }
        // The widened row is built once and copied to the scale - 1 rows below it. Only rowBytes
        // are copied, so padding up to targetPitch keeps its contents.
        for (int k = 1; k < scale; ++k) {
            std::memcpy(first + static_cast<std::ptrdiff_t>(k) * targetPitch, first, rowBytes);
        }
    }
}

}  // namespace

// Both pictures must be packed without padding, since a row starts width pixels after the previous
// one.
RowSpan ChangedRows(const std::uint16_t* before, const std::uint16_t* after, int width, int height) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint16_t);
    auto differs = [&](int y) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * width;
        return std::memcmp(before + at, after + at, rowBytes) != 0;
    };
    int first = 0;
    while (first < height && !differs(first)) {
        ++first;
    }
    if (first == height) {
        return {};
    }
    int last = height - 1;
    // Row first is known to differ, so the search can stop there untested. With changes in rows 3
    // and 7 the result is {3, 5}, unchanged rows between them included.
    while (last > first && !differs(last)) {
        --last;
    }
    return {first, last - first + 1};
}

bool FrameScaler::SetLayout(const PixelLayout& layout) {
    if (layout.bytesPerPixel != 2 && layout.bytesPerPixel != 4) {
        return false;
    }
    for (std::uint32_t mask : {layout.redMask, layout.greenMask, layout.blueMask}) {
        if (!ValidMask(mask, layout.bytesPerPixel)) {
            return false;
        }
    }
    // Alpha may be zero, so it skips ValidMask, but its bits must fit the 16-bit pixel the table
    // entry is cut to.
    if (layout.bytesPerPixel == 2 && (layout.alphaMask >> 16) != 0) {
        return false;
    }
    // Filled aside and moved in last, so a failed allocation leaves the previous layout and table
    // in step.
    std::vector<std::uint32_t> table(65536);
    for (std::uint32_t p = 0; p < table.size(); ++p) {
        table[p] = Place(p >> 11, 5, layout.redMask) | Place((p >> 5) & 0x3F, 6, layout.greenMask) |
                   Place(p & 0x1F, 5, layout.blueMask) | layout.alphaMask;
    }
    layout_ = layout;
    table_ = std::move(table);
    return true;
}

void FrameScaler::Scale(const std::uint16_t* source, int width, int height, int sourcePitch, void* target,
                        int targetPitch, int scale) const {
    if (table_.empty() || width <= 0 || height <= 0 || scale <= 0) {
        return;
    }
    auto* out = static_cast<std::uint8_t*>(target);
    if (layout_.bytesPerPixel == 4) {
        ScaleInto<std::uint32_t>(table_, source, width, height, sourcePitch, out, targetPitch, scale);
    } else {
        ScaleInto<std::uint16_t>(table_, source, width, height, sourcePitch, out, targetPitch, scale);
    }
}

}  // namespace platform
