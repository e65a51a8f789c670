#pragma once

#include <vector>

#include "TrackImage.h"
#include "TrackLayout.h"

namespace trackgen {

// Adds the theme's own trees and plants to the layout's decorations, away from markers, gaps and steep
// ground; deterministic for a given layout and seed.
void PlaceScenery(TrackLayout& layout);

// Columns that a decoration may cover in the visible layer (above the ground line).
std::vector<bool> DecoratedColumns(const TrackLayout& layout);

// The collision mask: black above the ground, solid below with the grip in blue, and the markers as single
// white pixels in an otherwise black bottom row.
Image PaintMask(const TrackLayout& layout);

// The visible layer: textured ground whose top pixel in every column is the mask's ground row, and the
// decorations; magenta everywhere the background shows through.
Image PaintFore(const TrackLayout& layout);

// The background, drawn for the half-speed scroll of the game: what shows behind camera x is at x / 2.
Image PaintBack(const TrackLayout& layout);

// What the game's camera shows with its top-left corner at (cx, cy): the background at half speed, the
// visible layer over it with magenta transparent.
Image ComposeView(const Image& fore, const Image& back, int cx, int cy, int width, int height);

// The camera position the game takes for a rider at column x.
void CameraFor(const TrackLayout& layout, int x, int& cx, int& cy);

inline constexpr int kPreviewWidth = 320;
inline constexpr int kPreviewHeight = 168;
inline constexpr int kThumbWidth = 53;
inline constexpr int kThumbHeight = 30;

// The level intro's picture: a view of the track with its name and the whole course in a strip below.
Image PaintPreview(const TrackLayout& layout, const Image& fore, const Image& back, const std::string& label);
Image PaintThumb(const TrackLayout& layout, const Image& fore, const Image& back);

}  // namespace trackgen
