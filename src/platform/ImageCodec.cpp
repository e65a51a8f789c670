// Picture decoding and PNG writing. Used by both backends; needs no display.
#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <new>

#include "platform/BmpReader.h"
#include "platform/ImageCodec.h"
#include "platform/JpegReader.h"
#include "platform/PngReader.h"

namespace platform {

namespace {

// The largest side the drawing kit gives a surface: a picture claiming more is refused from its header,
// before the decoder allocates width x height pixels for it.
constexpr std::uint64_t kMaxSide = 16384;

std::uint64_t Big16(const std::uint8_t* p) {
    return (std::uint64_t{p[0]} << 8) | p[1];
}
std::uint64_t Big32(const std::uint8_t* p) {
    return (Big16(p) << 16) | Big16(p + 2);
}
std::uint64_t Little16(const std::uint8_t* p) {
    return (std::uint64_t{p[1]} << 8) | p[0];
}
std::uint64_t Little32(const std::uint8_t* p) {
    return (Little16(p + 2) << 16) | Little16(p);
}

// The size a PNG, JPEG or BMP header claims; false when the header does not say (the decoder decides).
bool ClaimedSize(const std::uint8_t* p, std::size_t size, std::uint64_t* width, std::uint64_t* height) {
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 24 && std::equal(kPng, kPng + 8, p)) {
        *width = Big32(p + 16);
        *height = Big32(p + 20);
        return true;
    }
    if (size >= 26 && p[0] == 'B' && p[1] == 'M') {
        if (Little32(p + 14) == 12) {
            *width = Little16(p + 18);
            *height = Little16(p + 20);
        } else {
            *width = Little32(p + 18);
            const std::uint64_t h = Little32(p + 22);
            *height = (h & 0x80000000u) != 0 ? 0x100000000u - h : h;  // negative: rows top to bottom
            if ((*width & 0x80000000u) != 0) {
                *width = 0x100000000u - *width;
            }
        }
        return true;
    }
    if (size >= 4 && p[0] == 0xFF && p[1] == 0xD8) {
        // Walk the segments up to the first frame header (SOF0 to SOF15 but for DHT, JPG and DAC).
        std::size_t i = 2;
        while (i + 4 <= size && p[i] == 0xFF) {
            const std::uint8_t marker = p[i + 1];
            if (marker == 0xFF) {
                ++i;  // fill byte
                continue;
            }
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
                i += 2;
                continue;
            }
            if (marker == 0xDA || marker == 0xD9) {
                return false;
            }
            const std::size_t length = static_cast<std::size_t>(Big16(p + i + 2));
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                if (i + 9 > size) {
                    return false;
                }
                *height = Big16(p + i + 5);
                *width = Big16(p + i + 7);
                return true;
            }
            i += 2 + length;
        }
    }
    return false;
}

}  // namespace

namespace {

// The whole file in memory, read in one go.
DecodeResult ReadWholeFile(const std::filesystem::path& file, std::vector<std::uint8_t>* bytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return DecodeResult::NotFound;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) {
        return DecodeResult::NotFound;
    }
    if (size > static_cast<std::uintmax_t>(INT32_MAX)) {
        return DecodeResult::Invalid;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return DecodeResult::NotFound;
    }
    try {
        bytes->resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return DecodeResult::OutOfMemory;
    }
    in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(size));
    bytes->resize(static_cast<std::size_t>(in.gcount()));
    return DecodeResult::Ok;
}

// A header claiming a picture larger than any surface is refused before anything is allocated for it.
bool ClaimsTooMuch(const std::uint8_t* data, std::size_t size) {
    std::uint64_t width = 0, height = 0;
    return ClaimedSize(data, size, &width, &height) && (width > kMaxSide || height > kMaxSide);
}

// The picture's pixels, once the decoder knows its size.
DecodeResult MakeRoom(DecodedImage* image, int width, int height) {
    try {
        image->rgba.resize(static_cast<std::size_t>(width) * height * 4);
    } catch (const std::bad_alloc&) {
        return DecodeResult::OutOfMemory;
    }
    image->width = width;
    image->height = height;
    return DecodeResult::Ok;
}

// JPEG and BMP, the type taken from the content, not the name.
DecodeResult DecodeOther(const std::uint8_t* data, std::size_t size, DecodedImage* image) {
    if (detail::IsJpeg(data, size)) {
        detail::JpegRowSink sink;
        sink.begin = [&](int width, int height) { return MakeRoom(image, width, height); };
        sink.rowDone = [&](int y, const std::uint8_t* rgb) {
            std::uint8_t* out = image->rgba.data() + static_cast<std::size_t>(y) * image->width * 4;
            for (int x = 0; x < image->width; ++x, rgb += 3, out += 4) {
                out[0] = rgb[0];
                out[1] = rgb[1];
                out[2] = rgb[2];
                out[3] = 0xFF;
            }
        };
        const DecodeResult result = detail::ReadJpeg(data, size, sink);
        if (result != DecodeResult::Ok) {
            *image = DecodedImage{};
        }
        return result;
    }
    return detail::ReadBmp(data, size, image);
}

inline std::uint16_t To565(const std::uint8_t* rgba) {
    return static_cast<std::uint16_t>(((rgba[0] & 0xF8u) << 8) | ((rgba[1] & 0xFCu) << 3) | (rgba[2] >> 3));
}

void RowTo565(const std::uint8_t* rgba, std::uint16_t* out, int width) {
    for (int x = 0; x < width; ++x) {
        out[x] = To565(rgba + 4 * x);
    }
}

// The caller's 5-6-5 target, asked for once the size is known, and its rows.
struct RowsOf565 {
    const PixelTargetFor565& target;
    PixelTarget565 out;
    int width = 0;

    DecodeResult Begin(int w, int h) {
        out = target(w, h);
        width = w;
        return out.pixels ? DecodeResult::Ok : DecodeResult::OutOfMemory;
    }
    std::uint16_t* Row(int y) const {
        return reinterpret_cast<std::uint16_t*>(reinterpret_cast<std::uint8_t*>(out.pixels) +
                                                static_cast<std::ptrdiff_t>(y) * out.pitchBytes);
    }
};

}  // namespace

bool ReadImageSize(const std::filesystem::path& file, int* width, int* height) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> head(kHeaderBytes);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    std::uint64_t w = 0;
    std::uint64_t h = 0;
    if (!ClaimedSize(head.data(), static_cast<std::size_t>(in.gcount()), &w, &h) || w == 0 || h == 0 ||
        w > INT32_MAX || h > INT32_MAX) {
        return false;
    }
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

DecodeResult DecodeImageFile(const std::filesystem::path& file, DecodedImage* image) {
    std::vector<std::uint8_t> bytes;
    if (const DecodeResult read = ReadWholeFile(file, &bytes); read != DecodeResult::Ok) {
        return read;
    }
    return DecodeImageMemory(bytes.data(), bytes.size(), image);
}

DecodeResult DecodeImageMemory(const void* data, std::size_t size, DecodedImage* image) {
    if (!data || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) {
        return DecodeResult::Invalid;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (ClaimsTooMuch(bytes, size)) {
        return DecodeResult::OutOfMemory;
    }
    if (!detail::IsPng(bytes, size)) {
        return DecodeOther(bytes, size, image);
    }
    // Rows are decoded in place in the picture.
    detail::PngRowSink sink;
    std::size_t rowBytes = 0;
    sink.begin = [&](int width, int height) {
        rowBytes = static_cast<std::size_t>(width) * 4;
        return MakeRoom(image, width, height);
    };
    sink.rowMemory = [&](int y) { return image->rgba.data() + static_cast<std::size_t>(y) * rowBytes; };
    sink.rowDone = [&](int y, const std::uint8_t* rgba) {
        std::uint8_t* mine = image->rgba.data() + static_cast<std::size_t>(y) * rowBytes;
        if (rgba != mine) {
            std::memcpy(mine, rgba, rowBytes);
        }
    };
    const DecodeResult result = detail::ReadPng(bytes, size, sink);
    if (result != DecodeResult::Ok) {
        *image = DecodedImage{};
    }
    return result;
}

DecodeResult DecodeImageFile565(const std::filesystem::path& file, const PixelTargetFor565& target) {
    std::vector<std::uint8_t> bytes;
    if (const DecodeResult read = ReadWholeFile(file, &bytes); read != DecodeResult::Ok) {
        return read;
    }
    return DecodeImageMemory565(bytes.data(), bytes.size(), target);
}

DecodeResult DecodeImageMemory565(const void* data, std::size_t size, const PixelTargetFor565& target) {
    if (!data || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) {
        return DecodeResult::Invalid;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (ClaimsTooMuch(bytes, size)) {
        return DecodeResult::OutOfMemory;
    }
    RowsOf565 rows{target, {}, 0};
    if (detail::IsJpeg(bytes, size)) {
        // Row by row into the target: no picture-sized buffer besides it.
        detail::JpegRowSink sink;
        sink.begin = [&](int width, int height) { return rows.Begin(width, height); };
        sink.rowDone = [&](int y, const std::uint8_t* rgb) {
            std::uint16_t* row = rows.Row(y);
            for (int x = 0; x < rows.width; ++x, rgb += 3) {
                row[x] = static_cast<std::uint16_t>(((rgb[0] & 0xF8u) << 8) | ((rgb[1] & 0xFCu) << 3) |
                                                    (rgb[2] >> 3));
            }
        };
        return detail::ReadJpeg(bytes, size, sink);
    }
    if (!detail::IsPng(bytes, size)) {
        DecodedImage image;
        if (const DecodeResult decoded = DecodeOther(bytes, size, &image); decoded != DecodeResult::Ok) {
            return decoded;
        }
        if (const DecodeResult begun = rows.Begin(image.width, image.height); begun != DecodeResult::Ok) {
            return begun;
        }
        for (int y = 0; y < image.height; ++y) {
            RowTo565(image.rgba.data() + static_cast<std::size_t>(y) * image.width * 4, rows.Row(y),
                     image.width);
        }
        return DecodeResult::Ok;
    }
    // Each row is decoded into a small buffer that stays in the cache and narrowed into the target.
    detail::PngRowSink sink;
    sink.begin = [&](int width, int height) { return rows.Begin(width, height); };
    sink.row565 = [&](int y) { return rows.Row(y); };
    sink.rowDone = [&](int y, const std::uint8_t* rgba) { RowTo565(rgba, rows.Row(y), rows.width); };
    return detail::ReadPng(bytes, size, sink);
}

bool SavePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgb,
             int pitchBytes) {
    if (!rgb || width <= 0 || height <= 0) {
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    const bool ok = png_image_write_to_file(&image, file.c_str(), 0, rgb, pitchBytes, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

bool SavePng565(const std::filesystem::path& file, int width, int height, const std::uint16_t* pixels,
                int pitchBytes) {
    if (!pixels || width <= 0 || height <= 0) {
        return false;
    }
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint16_t*>(
            reinterpret_cast<const std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitchBytes);
        for (int x = 0; x < width; ++x) {
            const unsigned p = row[x];
            const unsigned r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
            std::uint8_t* out = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            out[0] = static_cast<std::uint8_t>((r << 3) | (r >> 2));
            out[1] = static_cast<std::uint8_t>((g << 2) | (g >> 4));
            out[2] = static_cast<std::uint8_t>((b << 3) | (b >> 2));
        }
    }
    return SavePng(file, width, height, rgb.data(), width * 3);
}

}  // namespace platform
