#include "support/TrackFixture.h"

#include "physics/TrackColumns.h"

namespace fixture {

MaskImage MakeTrackMask(int width, int height, const std::function<int(int)>& groundRow, std::uint16_t colour,
                        const std::vector<int>& markers) {
    MaskImage mask(width, height);
    for (int x = 0; x < width; ++x) {
        const int top = groundRow(x);
        for (int y = top < 0 ? 0 : top; y < height - 1; ++y) {
            mask.At(x, y) = colour;
        }
    }
    for (int m : markers) {
        mask.At(m, height - 1) = kWhite;
    }
    return mask;
}

MaskImage MakeFlatMask(int width, int height, int groundRow, int start, int finish) {
    return MakeTrackMask(width, height, [groundRow](int) { return groundRow; }, kWhite, {start, finish});
}

void BuildColumns(TrackColumns& track, const MaskImage& mask) {
    track.Build(mask.pixels.data(), mask.width, mask.height, mask.PitchBytes());
}

}  // namespace fixture
