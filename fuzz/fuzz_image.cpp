// The kit's picture loading: any bytes as a picture file, loaded into a surface, dithered, drawn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "drawkit/CGapiSurface.h"
#include "fuzz/FuzzFiles.h"
#include "platform/System.h"
#include "toolkit/ImageLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = fuzz::WriteInput("fuzz_image", data, size);
    CGapiSurface surface;
    const HRESULT result = surface.CreateSurface(platform::Widen(file.filename().string()).c_str());
    if (FAILED(result)) {
        // A failed load has to leave the surface empty; a failure that still holds a picture stops
        // the run.
        if (!surface.IsEmpty()) {
            std::abort();
        }
        return 0;
    }
    ImageLoader::Dither(surface);
    CGapiSurface screen;
    screen.CreateSurface(0, 320, 240);
    // The corner lies outside the screen, so five columns and seven rows fall off; pictures over
    // 325 wide or 247 high pass the far edges too.
    screen.BltFast(-5, -7, &surface, nullptr, 0, nullptr);
    surface.SetColorKey(GAPI_COLORKEY);
    screen.BltFast(100, 50, &surface, nullptr, BLTFAST_KEYSRC, nullptr);
    return 0;
}
