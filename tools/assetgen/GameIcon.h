#pragma once
// The game's icon: one drawing, rendered as the window icon, as the desktop's icons at every theme size and
// as a scalable SVG.

#include <filesystem>

#include "Canvas.h"
#include "Theme.h"

namespace assetgen {

// The drawing, in a 64 x 64 box with its top-left at the origin, for a picture of the given side in pixels.
void drawGameIcon(cairo_t* cr, const Theme& theme, double pixels);

// The drawing rendered into a square picture of side size.
Image gameIcon(const Theme& theme, int size);

// The sizes of the icon theme folders the desktop looks in.
inline constexpr int kDesktopIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Writes folder/hicolor/NxN/apps/name.png for every size above and folder/hicolor/scalable/apps/name.svg.
void writeDesktopIcons(const Theme& theme, const std::filesystem::path& folder, const std::string& name);

}  // namespace assetgen
