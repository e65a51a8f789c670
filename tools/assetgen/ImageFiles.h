#pragma once

#include <filesystem>

#include "Canvas.h"

namespace assetgen {

enum class PngKind { Rgb, Rgba };

// Writers for the picture formats the game loads. None of them stores a time or any other
// varying field, so the same pixels always give the same bytes.
void writePng(const std::filesystem::path& path, const Image& image, PngKind kind = PngKind::Rgb);
void writeJpeg(const std::filesystem::path& path, const Image& image, int quality = 90);
void writeBmp(const std::filesystem::path& path, const Image& image);  // 24-bit, bottom-up

Image readPng(const std::filesystem::path& path);
Image readJpeg(const std::filesystem::path& path);

}  // namespace assetgen
