#pragma once
// Screenshots: the picture on the window saved as a PNG, at the window's whole scale, under names that never
// overwrite an earlier shot.

#include <cstdint>
#include <ctime>
#include <filesystem>

namespace platform {

// The first free name for a shot taken at `when` (local time): kavrok-YYYYmmdd-HHMMSS-N.png, N from 1.
std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder, std::time_t when);

// An upright picture of 5-6-5 pixels enlarged `scale` times (nearest neighbour) into folder, which is created
// when missing. The file written, or an empty path on failure.
std::filesystem::path SaveScreenshot(const std::filesystem::path& folder, const std::uint16_t* pixels,
                                     int width, int height, int pitchBytes, int scale, std::time_t when);

}  // namespace platform
