// The collision mask to column table builder: two bytes of width and height (1 to 256 each), then 5-6-5
// pixels (missing ones black), built with either pitch order, then every query.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "physics/TrackColumns.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const int width = data[0] + 1;
    const int height = data[1] + 1;
    const bool turned = (data[2] & 1) != 0;
    std::vector<std::uint16_t> pixels(static_cast<std::size_t>(width) * height, 0);
    std::memcpy(pixels.data(), data + 3, std::min(size - 3, pixels.size() * 2));
    TrackColumns track;
    if (turned) {
        // Columns in memory order, rows upward from the last: the layout of a turned back buffer.
        const auto* origin = reinterpret_cast<const std::uint8_t*>(pixels.data()) + (height - 1) * 2;
        track.Build(origin, width, height, height * 2, -2);
    } else {
        track.Build(pixels.data(), width, height, width * 2);
    }
    if (track.ColumnCount() != width) {
        std::abort();
    }
    for (float x : {-1e30f, -3.7f, 0.0f, 2.9f, static_cast<float>(width), 1e30f, __builtin_nanf("")}) {
        const float grip = track.Grip(x);
        const Vector2 t = track.Tangent(x);
        if (!(grip >= 0.0f && grip <= 1.0f) || !(t.x > 0.0f) || track.GroundHeight(x) >= height) {
            std::abort();
        }
        track.Normal(x);
    }
    const std::int32_t finish = track.FinishX();
    if (finish >= width || track.CheckpointBehind(finish + 1) > finish) {
        std::abort();
    }
    track.PassCheckpoints(width);
    return 0;
}
