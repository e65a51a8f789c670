#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trackgen {

// An opaque picture of 0xRRGGBB pixels, row by row.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Image() = default;
    Image(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline constexpr uint32_t kMagenta = 0xFF00FF;

inline uint32_t Rgb(int r, int g, int b) {
    auto c = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}
inline int Red(uint32_t p) {
    return static_cast<int>((p >> 16) & 0xFF);
}
inline int Green(uint32_t p) {
    return static_cast<int>((p >> 8) & 0xFF);
}
inline int Blue(uint32_t p) {
    return static_cast<int>(p & 0xFF);
}

// The files are written deterministically: the same picture gives the same bytes.
void WritePng(const Image& image, const std::string& path);
void WriteJpeg(const Image& image, const std::string& path, int quality);
Image ReadPng(const std::string& path);
Image ReadJpeg(const std::string& path);

// Box-filtered reduction to a smaller size.
Image Shrink(const Image& image, int width, int height);

}  // namespace trackgen
