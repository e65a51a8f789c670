#pragma once
// Picture files: BMP, PNG and JPEG decoded to 8-bit RGBA, and RGB pictures saved as PNG. Needs no display.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace platform {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

enum class DecodeResult { Ok, NotFound, Invalid, OutOfMemory };

DecodeResult DecodeImageFile(const std::filesystem::path& file, DecodedImage* image);

// The size a PNG, JPEG or BMP file's header claims, read without decoding the picture: false when the file
// is not a regular file, or its first kHeaderBytes do not say.
constexpr std::size_t kHeaderBytes = 64 * 1024;
bool ReadImageSize(const std::filesystem::path& file, int* width, int* height);
DecodeResult DecodeImageMemory(const void* data, std::size_t size, DecodedImage* image);

// Decoding straight into 5-6-5 pixels: the upper 5, 6 and 5 bits of each channel, alpha dropped. The target
// is asked for once the size is known; a target without pixels ends the decode (with OutOfMemory), so the
// caller may refuse a size and keep its own reason.
struct PixelTarget565 {
    std::uint16_t* pixels = nullptr;  // the top row
    std::ptrdiff_t pitchBytes = 0;
};
using PixelTargetFor565 = std::function<PixelTarget565(int width, int height)>;

// What a 5-6-5 decode delivers: the top-left maxWidth x maxHeight pixels of the picture (0: the whole width
// or height; a smaller picture comes whole), the target being asked for that size. The decoders skip what
// they can of the rest (a JPEG decoder the columns right of the part, every decoder the rows below it).
struct DecodePart {
    int maxWidth = 0;
    int maxHeight = 0;
};

DecodeResult DecodeImageFile565(const std::filesystem::path& file, const PixelTargetFor565& target,
                                const DecodePart& part = {});
DecodeResult DecodeImageMemory565(const void* data, std::size_t size, const PixelTargetFor565& target,
                                  const DecodePart& part = {});

// The same a row at a time, for pictures too large to keep whole: begin gets the size (anything but Ok ends
// the decode with that result), then row gets each row of 5-6-5 pixels, top to bottom, valid only during the
// call.
struct RowsFor565 {
    std::function<DecodeResult(int width, int height)> begin;
    std::function<void(int y, const std::uint16_t* row)> row;
};
DecodeResult DecodeImageFileRows565(const std::filesystem::path& file, const RowsFor565& rows,
                                    const DecodePart& part = {});

// rgb: width * height * 3 bytes with pitchBytes between rows. false on failure.
bool SavePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgb,
             int pitchBytes);
// The same from 5-6-5 pixels (screenshots), widened by bit replication.
bool SavePng565(const std::filesystem::path& file, int width, int height, const std::uint16_t* pixels,
                int pitchBytes);

}  // namespace platform
