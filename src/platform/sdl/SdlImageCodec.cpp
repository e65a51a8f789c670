// Picture decoding and PNG writing over SDL2_image. Used by both backends; needs no video subsystem.
#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <mutex>
#include <new>

#include "platform/ImageCodec.h"

namespace platform {

namespace {

// Turns PNG, JPG and BMP content into tightly packed RGBA pixels and writes RGB pixels out as PNG.
// Decoding from a file reads all its bytes and hands them to the memory decoder, which picks a
// loader by content and passes the surface to one shared conversion step. Saving 16-bit pixels
// first widens them to 24 bits, then goes through the plain PNG writer. Decoding and saving share
// one guarded library start.
void InitDecoders() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

// Takes ownership of loaded and frees it on every path. Null, meaning an unrecognised format or a
// failed decode, gives Invalid and leaves image untouched.
DecodeResult FromSurface(SDL_Surface* loaded, DecodedImage* image) {
    if (!loaded)
        return DecodeResult::Invalid;
    // RGBA32 names a byte order, R, G, B, A in memory on any endianness, so the copy below needs
    // no swapping.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba)
        return DecodeResult::OutOfMemory;
    DecodeResult result = DecodeResult::Ok;
    try {
        image->width = rgba->w;
        image->height = rgba->h;
        image->rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
        for (int y = 0; y < rgba->h; ++y) {
            // Rows are copied one by one because the surface's pitch may exceed width * 4, while
            // the result has no padding: at width 3, row 2 starts at byte 24 of the result
            // whatever the pitch.
            const auto* row =
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch;
            std::copy(row, row + static_cast<std::size_t>(rgba->w) * 4,
                      image->rgba.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
        }
    } catch (const std::bad_alloc&) {
        *image = DecodedImage{};
        result = DecodeResult::OutOfMemory;
    }
    SDL_FreeSurface(rgba);
    return result;
}

}  // namespace

DecodeResult DecodeImageFile(const std::filesystem::path& file, DecodedImage* image) {
    std::error_code error;
    // The overload with an error code reports failure by returning false instead of throwing, so a
    // missing path and a directory both end as NotFound.
    if (!std::filesystem::is_regular_file(file, error))
        return DecodeResult::NotFound;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return DecodeResult::NotFound;
    std::vector<char> bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::bad_alloc&) {
        return DecodeResult::OutOfMemory;
    }
    // An empty file gets this far and comes back as Invalid from the size check there.
    return DecodeImageMemory(bytes.data(), bytes.size(), image);
}

DecodeResult DecodeImageMemory(const void* data, std::size_t size, DecodedImage* image) {
    // SDL takes the size as an int, so anything larger is refused before the cast below.
    if (!data || size == 0 || size > static_cast<std::size_t>(INT32_MAX))
        return DecodeResult::Invalid;
    InitDecoders();
    // The stream reads the caller's bytes in place, so data must stay valid until the loader has
    // finished.
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw)
        return DecodeResult::OutOfMemory;
    // Only the three formats the game ships; the type is taken from the content, not the name.
    SDL_Surface* loaded = nullptr;
    // Each probe puts the stream back where it was, so the next probe or the loader starts at the
    // first byte again.
    if (IMG_isPNG(rw)) {
        loaded = IMG_LoadPNG_RW(rw);
    } else if (IMG_isJPG(rw)) {
        loaded = IMG_LoadJPG_RW(rw);
    } else if (IMG_isBMP(rw)) {
        loaded = IMG_LoadBMP_RW(rw);
    }
    // These loaders leave the stream open. The surface has its own pixels, so closing before the
    // conversion is fine.
    SDL_RWclose(rw);
    return FromSurface(loaded, image);
}

bool SavePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgb,
             int pitchBytes) {
    if (!rgb || width <= 0 || height <= 0)
        return false;
    InitDecoders();
    // The surface borrows the caller's pixels without copying. The const_cast only satisfies SDL's
    // signature, and freeing the surface leaves the pixels alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgb), width, height,
                                                              24, pitchBytes, SDL_PIXELFORMAT_RGB24);
    if (!surface)
        return false;
    const bool ok = IMG_SavePNG(surface, file.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

bool SavePng565(const std::filesystem::path& file, int width, int height, const std::uint16_t* pixels,
                int pitchBytes) {
    if (!pixels || width <= 0 || height <= 0)
        return false;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        // The pitch counts bytes, not pixels, so the row is found through a byte pointer before
        // going back to 16-bit units.
        const auto* row = reinterpret_cast<const std::uint16_t*>(
            reinterpret_cast<const std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitchBytes);
        for (int x = 0; x < width; ++x) {
            const unsigned p = row[x];
            const unsigned r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
            std::uint8_t* out = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            // Repeating the top bits in the low ones stretches 5 or 6 bits over the full 0 to 255
            // range: red 31 gives 248 | 7 = 255, red 16 gives 128 | 4 = 132, and green 63 gives
            // 252 | 3 = 255. A bare shift would leave white at 248.
            out[0] = static_cast<std::uint8_t>((r << 3) | (r >> 2));
            out[1] = static_cast<std::uint8_t>((g << 2) | (g >> 4));
            out[2] = static_cast<std::uint8_t>((b << 3) | (b >> 2));
        }
    }
    return SavePng(file, width, height, rgb.data(), width * 3);
}

}  // namespace platform
