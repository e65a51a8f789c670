#pragma once

#include <string>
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

// A box in pixels: left and top inside, right and bottom just outside.
struct TextBox {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// A text the generator drew: the box of its ink and the board or panel it stands on.
struct PlacedText {
    std::string text;
    TextBox ink;
    TextBox frame;
    bool onPanel = false;  // one of the picture's own panels, rather than the track's scenery
};

// The texts a picture shows, and the panels drawn over the track in it.
struct PictureTexts {
    int width = 0, height = 0;
    std::vector<PlacedText> texts;
    std::vector<TextBox> covers;
};

// The texts of the visible layer's scenery (gates, flags, signs) in track pixels.
std::vector<PlacedText> DecorationTexts(const TrackLayout& layout);

// What keeps a picture's texts from being read whole: each text's ink must lie inside the picture and
// inside its board or panel with a pixel to spare, and a scenery text's board inside the picture and
// clear of the panels.
// Empty when every text reads.
std::vector<std::string> UnreadTexts(const PictureTexts& picture);

// The level intro's picture: a view of the track with its name and the whole course in a strip below.
// The view is moved along the track as little as needed for no scenery text to be cut by its edges
// or hidden under its panels.
Image PaintPreview(const TrackLayout& layout, const Image& fore, const Image& back, const std::string& label);
PictureTexts PreviewTexts(const TrackLayout& layout, const std::string& label);
// The level choice's thumbnail, moved likewise.
Image PaintThumb(const TrackLayout& layout, const Image& fore, const Image& back);
PictureTexts ThumbTexts(const TrackLayout& layout);

}  // namespace trackgen
