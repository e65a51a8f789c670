/*
 * Enlarges a 5-6-5 picture by repeating pixels and saves it as a PNG under a name not yet in use.
 * SaveScreenshot checks the input and the folder, builds the enlarged copy in memory, and only
 * then asks NextScreenshotPath for a name to pass to SavePng565.
 */
#include "platform/Screenshot.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "platform/ImageCodec.h"

namespace platform {

std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::error_code error;
    for (int n = 1;; ++n) {
        std::filesystem::path file =
            folder / ("kavrok-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
        // symlink_status does not follow links, so a dangling link counts as a taken name. A
        // status that cannot be read counts as free, which ends the loop.
        if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
            return file;
        }
    }
}

std::filesystem::path SaveScreenshot(const std::filesystem::path& folder, const std::uint16_t* pixels,
                                     int width, int height, int pitchBytes, int scale, std::time_t when) {
    if (!pixels || width <= 0 || height <= 0 || scale <= 0 || scale > 64) {
        return {};
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // This test decides, not the error from the creation.
    if (!std::filesystem::is_directory(folder, error)) {
        return {};
    }
    const int outW = width * scale, outH = height * scale;
    std::vector<std::uint16_t> enlarged;
    try {
        enlarged.resize(static_cast<std::size_t>(outW) * outH);
    } catch (const std::bad_alloc&) {
        return {};
    }
    for (int y = 0; y < height; ++y) {
        // The pitch is in bytes and may include padding, so the row step is taken on a byte
        // pointer.
        const auto* row = reinterpret_cast<const std::uint16_t*>(
            reinterpret_cast<const std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitchBytes);
        std::uint16_t* out = enlarged.data() + static_cast<std::size_t>(y) * scale * outW;
        for (int x = 0; x < width; ++x) {
            for (int k = 0; k < scale; ++k) {
                out[x * scale + k] = row[x];
            }
        }
        // Only the first output row of each group is built pixel by pixel; the others are copies.
        // At scale 3, source row 2 starts at output row 6, and its pixel 5 fills columns 15 to 17.
        for (int k = 1; k < scale; ++k) {
            std::copy(out, out + outW, out + static_cast<std::size_t>(k) * outW);
        }
    }
    std::filesystem::path file = NextScreenshotPath(folder, when);
    if (!SavePng565(file, outW, outH, enlarged.data(), outW * 2)) {
        return {};
    }
    return file;
}

}  // namespace platform
