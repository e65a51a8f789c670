// Picture decoding and PNG writing. Used by both backends; needs no display.
#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <new>

#include "platform/BmpReader.h"
#include "platform/ImageCodec.h"
#include "platform/JpegReader.h"
#include "platform/PixelPack.h"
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

// Where the rows of a 5-6-5 decode go: the caller's memory (rowMemory gives row y, width pixels) and/or a
// call for each row done (rowDone; the row may be the decoder's own). Every decoder is given the part.
struct Rows565 {
    std::function<DecodeResult(int width, int height)> begin;
    std::function<std::uint16_t*(int y)> rowMemory;
    std::function<void(int y, const std::uint16_t* row)> rowDone;
};

int Cut(int size, int limit) {
    return limit > 0 && limit < size ? limit : size;
}

DecodeResult DecodeRows565(const std::uint8_t* bytes, std::size_t size, const DecodePart& part,
                           const Rows565& out) {
    if (!bytes || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) {
        return DecodeResult::Invalid;
    }
    if (ClaimsTooMuch(bytes, size)) {
        return DecodeResult::OutOfMemory;
    }
    int width = 0, height = 0, fullWidth = 0;
    std::vector<std::uint16_t> own;  // a row, where the caller gives no memory or the picture is cut
    const auto begin = [&](int w, int h) {
        fullWidth = w;
        width = Cut(w, part.maxWidth);
        height = Cut(h, part.maxHeight);
        try {
            own.resize(static_cast<std::size_t>(w));
        } catch (const std::bad_alloc&) {
            return DecodeResult::OutOfMemory;
        }
        return out.begin(width, height);
    };
    // The memory row y is narrowed into: the caller's, or the own row.
    const auto target = [&](int y) {
        std::uint16_t* given = y < height && out.rowMemory ? out.rowMemory(y) : nullptr;
        return given ? given : own.data();
    };
    const auto done = [&](int y, const std::uint16_t* row) {
        if (y >= height) {
            return;
        }
        std::uint16_t* given = out.rowMemory ? out.rowMemory(y) : nullptr;
        if (given && given != row) {
            std::memcpy(given, row, static_cast<std::size_t>(width) * 2);
        }
        if (out.rowDone) {
            out.rowDone(y, given ? given : row);
        }
    };
    if (detail::IsJpeg(bytes, size)) {
        // libjpeg delivers only the part; each RGB row is narrowed while it is in the cache.
        detail::JpegRowSink sink;
        sink.begin = begin;
        sink.rowDone = [&](int y, const std::uint8_t* rgb) {
            std::uint16_t* row = target(y);
            detail::Rgb3To565(rgb, row, width);
            done(y, row);
        };
        return detail::ReadJpeg(bytes, size, sink, part);
    }
    if (!detail::IsPng(bytes, size)) {
        DecodedImage image;
        if (const DecodeResult decoded = DecodeOther(bytes, size, &image); decoded != DecodeResult::Ok) {
            return decoded;
        }
        if (const DecodeResult begun = begin(image.width, image.height); begun != DecodeResult::Ok) {
            return begun;
        }
        for (int y = 0; y < height; ++y) {
            std::uint16_t* row = target(y);
            detail::Rgb4To565(image.rgba.data() + static_cast<std::size_t>(y) * image.width * 4, row, width);
            done(y, row);
        }
        return DecodeResult::Ok;
    }
    // Each row is decoded into a small buffer that stays in the cache and narrowed into the target; a cut
    // picture is narrowed whole into the own row first.
    detail::PngRowSink sink;
    sink.begin = begin;
    sink.row565 = [&](int y) { return width == fullWidth ? target(y) : own.data(); };
    sink.row565Done = done;
    sink.rowDone = [&](int y, const std::uint8_t* rgba) {
        if (y >= height) {
            return;
        }
        std::uint16_t* row = target(y);
        detail::Rgb4To565(rgba, row, width);
        done(y, row);
    };
    sink.rowLimit = part.maxHeight;
    return detail::ReadPng(bytes, size, sink);
}

}  // namespace

bool ReadImageSize(const std::filesystem::path& file, int* width, int* height) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return false;
    }
    // PNG and BMP say their size in the first bytes; a JPEG's frame header may follow long segments, so the
    // rest of kHeaderBytes is read only for a JPEG that needs it.
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> head(1024);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    std::size_t got = static_cast<std::size_t>(in.gcount());
    std::uint64_t w = 0;
    std::uint64_t h = 0;
    bool said = ClaimedSize(head.data(), got, &w, &h);
    if (!said && got == head.size() && detail::IsJpeg(head.data(), got)) {
        head.resize(kHeaderBytes);
        in.read(reinterpret_cast<char*>(head.data() + got), static_cast<std::streamsize>(head.size() - got));
        got += static_cast<std::size_t>(in.gcount());
        said = ClaimedSize(head.data(), got, &w, &h);
    }
    if (!said || w == 0 || h == 0 || w > INT32_MAX || h > INT32_MAX) {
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

DecodeResult DecodeImageFile565(const std::filesystem::path& file, const PixelTargetFor565& target,
                                const DecodePart& part) {
    std::vector<std::uint8_t> bytes;
    if (const DecodeResult read = ReadWholeFile(file, &bytes); read != DecodeResult::Ok) {
        return read;
    }
    return DecodeImageMemory565(bytes.data(), bytes.size(), target, part);
}

DecodeResult DecodeImageMemory565(const void* data, std::size_t size, const PixelTargetFor565& target,
                                  const DecodePart& part) {
    PixelTarget565 into;
    Rows565 rows;
    rows.begin = [&](int width, int height) {
        into = target(width, height);
        return into.pixels ? DecodeResult::Ok : DecodeResult::OutOfMemory;
    };
    rows.rowMemory = [&](int y) {
        return reinterpret_cast<std::uint16_t*>(reinterpret_cast<std::uint8_t*>(into.pixels) +
                                                static_cast<std::ptrdiff_t>(y) * into.pitchBytes);
    };
    return DecodeRows565(static_cast<const std::uint8_t*>(data), size, part, rows);
}

DecodeResult DecodeImageFileRows565(const std::filesystem::path& file, const RowsFor565& rows,
                                    const DecodePart& part) {
    std::vector<std::uint8_t> bytes;
    if (const DecodeResult read = ReadWholeFile(file, &bytes); read != DecodeResult::Ok) {
        return read;
    }
    Rows565 out;
    out.begin = rows.begin;
    out.rowDone = rows.row;
    return DecodeRows565(bytes.data(), bytes.size(), part, out);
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
