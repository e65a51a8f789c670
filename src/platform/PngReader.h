#pragma once
// PNG decoding into the caller's memory. The kinds the game's own pictures use (8-bit RGB and RGBA, not
// interlaced) take a fast path: libdeflate inflates the whole stream at once (checking its Adler-32 as zlib
// does) and the rows are unfiltered and converted straight into the destination. Everything else goes through
// libpng row by row. Internal to the platform layer; the public entry is ImageCodec.h.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/ImageCodec.h"

namespace platform::detail {

bool IsPng(const std::uint8_t* data, std::size_t size);

// Receives the size once the header is read and then every row, top to bottom, as 8-bit RGBA
// (width * 4 bytes). begin returns false to stop (its answer becomes the result).
struct PngRowSink {
    std::function<DecodeResult(int width, int height)> begin;
    // The memory a row is decoded into (width * 4 bytes); nullptr lets the reader use its own.
    std::function<std::uint8_t*(int y)> rowMemory;
    // Called after row y is complete in the memory given (or the reader's own, passed here).
    std::function<void(int y, const std::uint8_t* rgba)> rowDone;
    // When set, the fast path writes 5-6-5 rows (upper bits of each channel, width pixels) here instead of
    // calling rowDone, and then calls row565Done (when set).
    std::function<std::uint16_t*(int y)> row565;
    std::function<void(int y, const std::uint16_t* row)> row565Done;
    // Rows from this one on are not decoded (0: every row); the rest of the file is then not checked.
    int rowLimit = 0;
};

DecodeResult ReadPng(const std::uint8_t* data, std::size_t size, const PngRowSink& sink);

}  // namespace platform::detail
