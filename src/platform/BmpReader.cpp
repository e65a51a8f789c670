/*
 * Decodes a BMP held in memory into 8-bit RGBA, rows top to bottom. ReadBmp has ReadHeader bring
 * the different header layouts into one Header, then settles the channel masks, the palette and
 * the row size before it allocates the output. Pixels of 16 and 32 bits go through Channel,
 * paletted ones through the palette, and 24-bit ones are copied with red and blue swapped. The
 * size checks stand before the reads they cover, so the order of the steps matters.
 */
#include "platform/BmpReader.h"

#include <array>
#include <bit>
#include <new>
#include <vector>

namespace platform::detail {

namespace {

constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kCoreHeaderBytes = 12;  // the old header with 16-bit sizes
constexpr std::size_t kInfoHeaderBytes = 40;
constexpr std::size_t kOs2HeaderBytes = 64;  // whose compression 3 means something else
constexpr std::size_t kAlphaMaskHeaderBytes = 56;

// Put together byte by byte, so it works at any alignment and on a machine of either byte order.
std::uint32_t Little16(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
}
std::uint32_t Little32(const std::uint8_t* p) {
    return Little16(p) | (Little16(p + 2) << 16);
}

// One colour channel of a pixel word: where its bits are and how many.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    static Channel Of(std::uint32_t mask) {
        Channel c;
        c.mask = mask;
        // An empty mask must skip this: countr_zero would return 32, which is no valid shift for a
        // 32-bit value. The mask 0x03E0 gives shift 5 and 5 bits.
        if (mask != 0) {
            c.shift = std::countr_zero(mask);
            c.bits = std::popcount(mask >> c.shift);
        }
        return c;
    }
    // The channel widened to 8 bits by repeating its bits, as the desktop's surface conversion does.
    std::uint8_t Value(std::uint32_t pixel) const {
        if (bits == 0) {
            return 0;
        }
        const std::uint32_t v = (pixel & mask) >> shift;
        // A wide channel keeps its top 8 bits; a 10-bit one loses its lowest two.
        if (bits >= 8) {
            return static_cast<std::uint8_t>(v >> (bits - 8));
        }
        // Copies of v are joined until there are at least 8 bits, then the surplus is cut off.
        // Five bits 10001 become 1000110001, total is 10, and the shift by 2 leaves 10001100, or
        // 140. Zero stays 0 and a full channel becomes 255, which a plain left shift would not
        // give.
        std::uint32_t wide = 0;
        for (int have = 0; have < 8; have += bits) {
            wide = (wide << bits) | v;
        }
        const int total = ((8 + bits - 1) / bits) * bits;
        return static_cast<std::uint8_t>(wide >> (total - 8));
    }
};

struct Header {
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative: rows top to bottom
    int bitCount = 0;
    std::uint32_t compression = kUncompressed;
    std::uint32_t coloursUsed = 0;
    std::size_t size = 0;
    std::uint32_t pixelOffset = 0;
    std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
    bool alphaMask = false;
};

bool ReadHeader(const std::uint8_t* data, std::size_t size, Header* h) {
    // Covers the pixel offset at byte 10 and the header's own size field, which decides the layout
    // of the rest.
    if (size < kFileHeaderBytes + 4) {
        return false;
    }
    h->pixelOffset = Little32(data + 10);
    const std::uint8_t* info = data + kFileHeaderBytes;
    h->size = Little32(info);
    // This layout has no compression or colour count field, so the defaults stand: uncompressed,
    // with a full palette. Its height is unsigned, so the rows run bottom to top.
    if (h->size == kCoreHeaderBytes) {
        if (size < kFileHeaderBytes + kCoreHeaderBytes) {
            return false;
        }
        h->width = Little16(info + 4);
        h->height = Little16(info + 6);
        h->bitCount = static_cast<int>(Little16(info + 10));
        return true;
    }
    if (h->size < kInfoHeaderBytes || size < kFileHeaderBytes + kInfoHeaderBytes) {
        return false;
    }
    // The sign has to be restored at 32 bits before widening, or a top-down picture would look
    // like a huge one. The 64-bit field also lets ReadBmp negate the lowest 32-bit height without
    // overflow.
    h->width = static_cast<std::int32_t>(Little32(info + 4));
    h->height = static_cast<std::int32_t>(Little32(info + 8));
    h->bitCount = static_cast<int>(Little16(info + 14));
    h->compression = Little32(info + 16);
    h->coloursUsed = Little32(info + 32);
    if (h->size == kOs2HeaderBytes) {
        return h->compression == kUncompressed;
    }
    if (h->compression == kBitFields) {
        // The masks follow the first 40 bytes, inside a longer header or just after the short one.
        const std::size_t masks = kFileHeaderBytes + kInfoHeaderBytes;
        if (size < masks + 12) {
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            h->masks[i] = Little32(data + masks + 4 * i);
        }
        // With a shorter header the fourth mask stays 0, and ReadBmp then makes the picture
        // opaque.
        if (h->size >= kAlphaMaskHeaderBytes) {
            if (size < masks + 16) {
                return false;
            }
            h->masks[3] = Little32(data + masks + 12);
            h->alphaMask = true;
        }
    }
    return h->compression == kUncompressed || h->compression == kBitFields;
}

// The channels of a 16- or 32-bit picture without bit fields.
void DefaultMasks(Header* h) {
    // The 16-bit layout is five bits a channel without alpha. The 32-bit one takes the top byte as
    // alpha for now; ReadBmp overrides it if it is zero throughout.
    if (h->bitCount == 16) {
        h->masks = {0x7C00, 0x03E0, 0x001F, 0};
    } else if (h->bitCount == 32) {
        h->masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    }
}

}  // namespace

bool IsBmp(const std::uint8_t* data, std::size_t size) {
    return size >= 2 && data[0] == 'B' && data[1] == 'M';
}

// A refused picture leaves *image empty: it is cleared at the start, filled only after the header,
// palette and size checks, and cleared again if a pixel names a missing colour.
DecodeResult ReadBmp(const std::uint8_t* data, std::size_t size, DecodedImage* image) {
    *image = DecodedImage{};
    Header h;
    if (!IsBmp(data, size) || !ReadHeader(data, size, &h)) {
        return DecodeResult::Invalid;
    }
    const bool topDown = h.height < 0;
    const std::int64_t height = topDown ? -h.height : h.height;
    // A positive width also keeps rowBytes at 4 or more, so the division by it further down is
    // defined.
    if (h.width <= 0 || height <= 0) {
        return DecodeResult::Invalid;
    }
    const bool paletted = h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8;
    if (!paletted && h.bitCount != 16 && h.bitCount != 24 && h.bitCount != 32) {
        return DecodeResult::Invalid;
    }
    if (h.compression == kBitFields && (paletted || h.bitCount == 24)) {
        return DecodeResult::Invalid;
    }
    if (h.compression == kUncompressed) {
        DefaultMasks(&h);
    }

    // The palette, right after the header, 3 bytes an entry after the old header and 4 after the others.
    std::vector<std::array<std::uint8_t, 3>> palette;
    if (paletted) {
        const std::uint32_t most = 1u << h.bitCount;
        // A count of 0 stands for the full table, 16 entries at 4 bits. A smaller count is
        // allowed, so each index is checked when the pixels are read.
        const std::uint32_t count = h.coloursUsed == 0 ? most : h.coloursUsed;
        if (count > most) {
            return DecodeResult::Invalid;
        }
        const std::size_t entryBytes = h.size == kCoreHeaderBytes ? 3 : 4;
        const std::size_t start = kFileHeaderBytes + h.size;
        if (start + count * entryBytes > size) {
            return DecodeResult::Invalid;
        }
        palette.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* entry = data + start + i * entryBytes;
            // Entries are stored blue, green, red.
            palette[i] = {entry[2], entry[1], entry[0]};
        }
    }

    // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, which take 3 units
    // or 12 bytes.
    const std::size_t rowBytes = ((static_cast<std::size_t>(h.width) * h.bitCount + 31) / 32) * 4;
    // The first test keeps the subtraction from wrapping, and dividing avoids a product of row
    // size and height that could overflow.
    if (h.pixelOffset > size || (size - h.pixelOffset) / rowBytes < static_cast<std::size_t>(height)) {
        return DecodeResult::Invalid;
    }
    // The output can be far larger than the input: one byte of a 1-bit picture becomes 8 pixels,
    // or 32 bytes.
    try {
        image->rgba.resize(static_cast<std::size_t>(h.width) * static_cast<std::size_t>(height) * 4);
    } catch (const std::bad_alloc&) {
        return DecodeResult::OutOfMemory;
    }
    image->width = static_cast<int>(h.width);
    image->height = static_cast<int>(height);

    const std::array<Channel, 4> channels = {Channel::Of(h.masks[0]), Channel::Of(h.masks[1]),
                                             Channel::Of(h.masks[2]), Channel::Of(h.masks[3])};
    const bool hasAlpha = channels[3].bits != 0;
    bool anyAlpha = false;
    for (std::int64_t row = 0; row < height; ++row) {
        const std::uint8_t* in = data + h.pixelOffset + static_cast<std::size_t>(row) * rowBytes;
        // In a bottom-up picture the first stored row is the last one of the output.
        const std::int64_t y = topDown ? row : height - 1 - row;
        std::uint8_t* out = image->rgba.data() + static_cast<std::size_t>(y) * image->width * 4;
        for (std::int64_t x = 0; x < h.width; ++x, out += 4) {
            if (paletted) {
                const int perByte = 8 / h.bitCount;
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0.
                const int shift = 8 - h.bitCount * (1 + static_cast<int>(x % perByte));
                const std::uint32_t index = (in[x / perByte] >> shift) & ((1u << h.bitCount) - 1);
                if (index >= palette.size()) {
                    *image = DecodedImage{};
                    return DecodeResult::Invalid;
                }
                out[0] = palette[index][0];
                out[1] = palette[index][1];
                out[2] = palette[index][2];
                out[3] = 0xFF;
                continue;
            }
            if (h.bitCount == 24) {
                const std::uint8_t* p = in + x * 3;
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
                out[3] = 0xFF;
                continue;
            }
            const std::uint32_t pixel = h.bitCount == 16 ? Little16(in + x * 2) : Little32(in + x * 4);
            out[0] = channels[0].Value(pixel);
            out[1] = channels[1].Value(pixel);
            out[2] = channels[2].Value(pixel);
            out[3] = hasAlpha ? channels[3].Value(pixel) : 0xFF;
            // Gathered over the whole picture, since a single nonzero alpha means that the channel
            // is in use.
            anyAlpha = anyAlpha || out[3] != 0;
        }
    }
    // A 32-bit picture that does not say it has alpha, with every alpha byte zero, is opaque.
    if (h.bitCount == 32 && !h.alphaMask && hasAlpha && !anyAlpha) {
        for (std::size_t i = 3; i < image->rgba.size(); i += 4) {
            image->rgba[i] = 0xFF;
        }
    }
    return DecodeResult::Ok;
}

}  // namespace platform::detail
