#pragma once
// Windows BMP decoding: the uncompressed kinds (1, 4 and 8 bits with a palette; 16, 24 and 32 bits, with the
// default channel layout or bit fields), rows either way up. Internal to the platform layer; the public entry
// is ImageCodec.h.

#include <cstddef>
#include <cstdint>

#include "platform/ImageCodec.h"

namespace platform::detail {

bool IsBmp(const std::uint8_t* data, std::size_t size);

// The picture as 8-bit RGBA, rows top to bottom. Palette colours are opaque; a 32-bit picture without an
// alpha field whose alpha bytes are all zero is opaque too (most writers leave them zero). Run-length
// compressed pictures are refused.
DecodeResult ReadBmp(const std::uint8_t* data, std::size_t size, DecodedImage* image);

}  // namespace platform::detail
