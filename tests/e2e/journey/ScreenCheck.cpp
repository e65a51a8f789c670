/*
 * Decides whether a headless frame shows what a PNG file holds, with both sides brought to 16-bit
 * 5-6-5 pixels first. Compare demands that every pixel be equal and leaves pictures on disk as
 * evidence, while PictureShown only measures how much of a smaller picture appears at a given
 * place.
 */
#include "e2e/journey/ScreenCheck.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/ImageCodec.h"

namespace {

// Drops the low bits of each channel and ignores alpha: 255, 0, 255 becomes 0xF800 | 0x001F =
// 0xF81F.
std::uint16_t To565(const std::uint8_t* rgba) {
    return static_cast<std::uint16_t>(((rgba[0] >> 3) << 11) | ((rgba[1] >> 2) << 5) | (rgba[2] >> 3));
}

// The last argument is the row length in bytes, two for each pixel.
bool Save(const std::filesystem::path& file, const platform::headless::Frame& frame) {
    std::filesystem::create_directories(file.parent_path());
    return platform::SavePng565(file, frame.width, frame.height, frame.pixels.data(), frame.width * 2);
}

}  // namespace

ScreenCheck::ScreenCheck(std::filesystem::path referenceFolder, std::filesystem::path outputFolder)
    : references(std::move(referenceFolder)), output(std::move(outputFolder)) {}

// Unset, empty and exactly "0" mean no; any other text, even "false", means yes.
bool ScreenCheck::Regenerating() {
    const char* flag = std::getenv("KAVROK_E2E_REGENERATE");
    return flag && *flag && std::string(flag) != "0";
}

ScreenCheck::Result ScreenCheck::Compare(const std::string& name,
                                         const platform::headless::Frame& frame) const {
    const std::filesystem::path reference = references / (name + ".png");
    // Comes before the regenerating branch, so that an empty frame can't overwrite a reference.
    if (frame.pixels.empty())
        return {false, name + ": no frame was presented"};
    if (Regenerating()) {
        if (!Save(reference, frame))
            return {false, name + ": could not write " + reference.string()};
        return {true, name + ": reference written"};
    }

    platform::DecodedImage stored;
    if (platform::DecodeImageFile(reference, &stored) != platform::DecodeResult::Ok) {
        Save(output / (name + ".actual.png"), frame);
        return {true, name + ": no reference picture yet; seen one saved as " +
                          (output / (name + ".actual.png")).string() +
                          " (KAVROK_E2E_REGENERATE=1 writes the references)"};
    }
    // The loop below uses one index for both pictures, which needs equal sizes.
    if (stored.width != frame.width || stored.height != frame.height)
        return {false, name + ": the reference is " + std::to_string(stored.width) + " x " +
                           std::to_string(stored.height)};

    platform::headless::Frame diff = frame;
    int differing = 0;
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        const std::uint16_t want = To565(&stored.rgba[i * 4]);
        // For the faded background, the shift quarters each channel and the mask clears bits that
        // slid in from the neighbouring one: 0xFFFF becomes 0x39E7.
        if (want == frame.pixels[i]) {
            // The reference, faded to a third of its brightness, as the background of the diff.
            diff.pixels[i] = static_cast<std::uint16_t>((want >> 2) & 0x39E7);
        } else {
            diff.pixels[i] = 0xF800;
            ++differing;
        }
    }
    if (differing == 0)
        return {};
    const auto actual = output / (name + ".actual.png");
    const auto diffFile = output / (name + ".diff.png");
    Save(actual, frame);
    Save(diffFile, diff);
    return {false,
            name + ": " + std::to_string(differing) + " pixels differ from " + reference.string() +
                "; saved " + actual.string() + " and " + diffFile.string() +
                " (after an intended change of the looks, KAVROK_E2E_REGENERATE=1 rewrites the references)"};
}

double PictureShown(const platform::headless::Frame& frame, const std::filesystem::path& file, int x, int y,
                    int top, int height) {
    platform::DecodedImage picture;
    if (platform::DecodeImageFile(file, &picture) != platform::DecodeResult::Ok)
        return 0.0;
    // A negative height means all rows from top to the picture's end.
    if (height < 0)
        height = picture.height - top;
    // Compared after the reduction to 5-6-5, so near magentas such as 248, 0, 248 count as the key
    // too.
    constexpr std::uint16_t kKey = 0xF81F;
    std::size_t counted = 0, same = 0;
    for (int row = top; row < top + height && row < picture.height; ++row) {
        for (int column = 0; column < picture.width; ++column) {
            const std::uint16_t want =
                To565(&picture.rgba[(static_cast<std::size_t>(row) * picture.width + column) * 4]);
            // Row top lands on y: with top 16 and y 100, row 18 is looked up at frame row 102.
            const int fx = x + column, fy = y + row - top;
            // Pixels outside the frame leave both counts alone, so a partly visible picture can
            // still score 1.0.
            if (want == kKey || fx < 0 || fy < 0 || fx >= frame.width || fy >= frame.height)
                continue;
            ++counted;
            same += frame.pixels[static_cast<std::size_t>(fy) * frame.width + fx] == want;
        }
    }
    // With nothing counted the share is 0, which also avoids dividing by zero.
    return counted ? static_cast<double>(same) / static_cast<double>(counted) : 0.0;
}
