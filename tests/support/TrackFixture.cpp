/*
 * Builds collision masks in memory and puts them where a track can load them. A mask from
 * MakeTrackMask or MakeFlatMask goes either straight into BuildColumns or to disk as PNG layers
 * through WritePng. WriteMaskLayers and UseMaskLayers are a pair, one writing the files and the
 * other only setting the record's paths, while WriteTrackFolder does both. Its folder stays on
 * disk until RemoveTrackFolder is called with the same name.
 */
#include "support/TrackFixture.h"

#include "physics/TrackColumns.h"
#include "platform/ImageCodec.h"
#include "platform/Paths.h"
#include "platform/System.h"

namespace fixture {

MaskImage MakeTrackMask(int width, int height, const std::function<int(int)>& groundRow, std::uint16_t colour,
                        const std::vector<int>& markers) {
    MaskImage mask(width, height);
    for (int x = 0; x < width; ++x) {
        const int top = groundRow(x);
        // With a height of 240, ground row 200 fills rows 200 to 238. A negative row is raised to
        // 0 and fills the column from the top; 239 or more leaves it empty.
        for (int y = top < 0 ? 0 : top; y < height - 1; ++y) {
            mask.At(x, y) = colour;
        }
    }
    for (int m : markers) {
        // Markers are not range-checked, so each must lie between 0 and width - 1. Start and
        // finish are the same white pixel, told apart only by column.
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

bool WritePng(const MaskImage& image, const std::filesystem::path& file) {
    return platform::SavePng565(file, image.width, image.height, image.pixels.data(), image.PitchBytes());
}

bool WriteMaskLayers(const MaskImage& mask, const std::filesystem::path& folder) {
    // The first failed write stops the chain, so false can leave some of the layers on disk.
    return WritePng(mask, folder / "alpha.png") && WritePng(mask, folder / "fore.png") &&
           WritePng(mask, folder / "back.png");
}

void UseMaskLayers(TrackFiles& record, const std::filesystem::path& folderName) {
    const std::wstring folder = platform::Widen(folderName.string()) + L"\\";
    TrackFiles::CopyText(record.alphaPath, folder + L"alpha.png");
    TrackFiles::CopyText(record.forePath, folder + L"fore.png");
    TrackFiles::CopyText(record.backPath, folder + L"back.png");
}

TrackFiles WriteTrackFolder(const std::string& folderName, const MaskImage& mask, std::uint16_t backColour,
                            std::uint16_t foreColour) {
    const std::filesystem::path folder = platform::ExecutableFolder() / folderName;
    // Clearing the folder first keeps files of an earlier run from mixing with the new layers.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    MaskImage back(mask.width, mask.height);
    MaskImage fore(mask.width, mask.height);
    for (std::size_t i = 0; i < mask.pixels.size(); ++i) {
        back.pixels[i] = backColour;
        // Any colour but black counts as ground, so the marker pixels in the bottom row are drawn
        // in foreColour too.
        fore.pixels[i] = mask.pixels[i] != kBlack ? foreColour : 0xF81F;
    }
    WritePng(mask, folder / "alpha.png");
    WritePng(back, folder / "back.png");
    WritePng(fore, folder / "fore.png");

    TrackFiles files;
    // Each char is widened on its own, which suits plain ASCII folder names only.
    const std::wstring base(folderName.begin(), folderName.end());
    TrackFiles::CopyText(files.alphaPath, base + L"\\alpha.png");
    TrackFiles::CopyText(files.backPath, base + L"\\back.png");
    TrackFiles::CopyText(files.forePath, base + L"\\fore.png");
    files.trackNumber = -1;
    return files;
}

bool WritePicture(const std::filesystem::path& file, int width, int height) {
    MaskImage picture(width, height);
    // The error code keeps a failure to create the folder from throwing; callers learn of trouble
    // from the result of WritePng.
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    return WritePng(picture, file);
}

void RemoveTrackFolder(const std::string& folderName) {
    std::filesystem::remove_all(platform::ExecutableFolder() / folderName);
}

}  // namespace fixture
