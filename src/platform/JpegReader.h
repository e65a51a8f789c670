#pragma once
// JPEG decoding row by row into the caller's memory, through libjpeg (whose SIMD colour conversion gives
// RGB): only one row of the picture is ever held by the reader, however large the picture. Internal to the
// platform layer; the public entry is ImageCodec.h.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/ImageCodec.h"

namespace platform::detail {

bool IsJpeg(const std::uint8_t* data, std::size_t size);

struct JpegRowSink {
    // The size, once the header is read; anything but Ok ends the decode with that result.
    std::function<DecodeResult(int width, int height)> begin;
    // Row y, top to bottom, as 8-bit RGB (width * 3 bytes).
    std::function<void(int y, const std::uint8_t* rgb)> rowDone;
};

// Grey pictures come out grey, CMYK ones (as written by print software, inverted or not) in RGB. Only the
// top-left part of part.maxWidth x part.maxHeight pixels is delivered (0: the whole width or height), and
// begin is told its size: libjpeg does not decode the columns right of it, and stops at its last row.
DecodeResult ReadJpeg(const std::uint8_t* data, std::size_t size, const JpegRowSink& sink,
                      const DecodePart& part = {});

}  // namespace platform::detail
