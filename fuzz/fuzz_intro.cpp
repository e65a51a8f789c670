// The intro movie decoder: any bytes as the movie file, decoded to the end (at most 40 pictures) in the
// layout of the turned portrait display.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "video/MovieDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        fmemopen(const_cast<std::uint8_t*>(data), size, "rb"), std::fclose);
    if (!file) {
        return 0;
    }
    MovieDecoder decoder;
    MovieInfo info;
    const FrameLayout layout = FrameLayout::ForDisplay(2, 480, (data[0] & 1) != 0);
    if (decoder.Open(file.get(), info, layout)) {
        const std::uint16_t* picture = nullptr;
        for (int frame = 0; frame < 40 && decoder.NextFrame(picture); ++frame) {
            volatile std::uint16_t first = picture[0];
            volatile std::uint16_t last = picture[layout.frameBytes / 2 - 1];
            (void)first;
            (void)last;
        }
    }
    decoder.Close();
    return 0;
}
