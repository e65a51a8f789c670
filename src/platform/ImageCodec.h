#pragma once
// Picture files: BMP, PNG and JPEG decoded to 8-bit RGBA, and RGB pictures saved as PNG. Needs no display.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace platform {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

enum class DecodeResult { Ok, NotFound, Invalid, OutOfMemory };

DecodeResult DecodeImageFile(const std::filesystem::path& file, DecodedImage* image);
DecodeResult DecodeImageMemory(const void* data, std::size_t size, DecodedImage* image);

// rgb: width * height * 3 bytes with pitchBytes between rows. false on failure.
bool SavePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgb,
             int pitchBytes);
// The same from 5-6-5 pixels (screenshots), widened by bit replication.
bool SavePng565(const std::filesystem::path& file, int width, int height, const std::uint16_t* pixels,
                int pitchBytes);

}  // namespace platform
