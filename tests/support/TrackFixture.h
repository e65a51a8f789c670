#pragma once
// Small collision masks made by the tests themselves: a ground profile, a surface colour and marker pixels in
// the bottom row, as 5-6-5 pixels like the drawing kit holds them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "physics/TrackFiles.h"

class TrackColumns;

namespace fixture {

// 5-6-5 colours of the mask.
constexpr std::uint16_t kBlack = 0x0000;
constexpr std::uint16_t kWhite = 0xFFFF;  // blue reads 248: grip 0.97255
constexpr std::uint16_t kRed = 0xF800;    // no blue: grip 0
constexpr std::uint16_t kGreen = 0x07E0;
constexpr std::uint16_t kBlue = 0x001F;

struct MaskImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> pixels;  // rows top to bottom, no padding

    MaskImage(int width_, int height_) : width(width_), height(height_), pixels(width_ * height_, kBlack) {}
    std::uint16_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    int PitchBytes() const { return width * 2; }
};

// Column x is solid from row groundRow(x) down to the second-last row (a row outside the image leaves the
// column empty); the bottom row is black but for one pixel at each marker column.
MaskImage MakeTrackMask(int width, int height, const std::function<int(int)>& groundRow, std::uint16_t colour,
                        const std::vector<int>& markers);

// A flat track: ground at row groundRow over the whole width, start at column start, finish at finish.
MaskImage MakeFlatMask(int width, int height, int groundRow, int start, int finish);

void BuildColumns(TrackColumns& track, const MaskImage& mask);

// Writes the mask as a PNG file (the 5-6-5 values survive a load by the kit exactly). false on failure.
bool WritePng(const MaskImage& image, const std::filesystem::path& file);

// The mask as all three layers of a track: alpha.png, fore.png and back.png in folder. false on failure.
bool WriteMaskLayers(const MaskImage& mask, const std::filesystem::path& folder);
// Points a record's three layers at those files in a folder beside the executable (its name).
void UseMaskLayers(TrackFiles& record, const std::filesystem::path& folderName);

// An extra track on disk in a fresh folder beside the executable: the mask, a background of the same size in
// backColour and a visible layer of magenta (transparent) with its ground drawn in foreColour. Returns the
// record that loads it (device paths); the folder is removed again by RemoveTrackFolder.
TrackFiles WriteTrackFolder(const std::string& folderName, const MaskImage& mask,
                            std::uint16_t backColour = 0x2104, std::uint16_t foreColour = 0x7BEF);
void RemoveTrackFolder(const std::string& folderName);

// A plain picture of width x height (PNG, whatever the name ends in: the decoder goes by the content), as an
// extra track's preview or layers that the scan accepts. false on failure.
bool WritePicture(const std::filesystem::path& file, int width, int height);

}  // namespace fixture
