#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TrackLayout.h"

namespace trackgen {

enum class Skyline { Hills, Mountains, Mesas, Forest, Chimneys, Craters };

// The look of one family of tracks: sky, far scenery, ground and the plants that grow along it.
struct Theme {
    std::string name;
    uint32_t skyTop, skyBottom;
    uint32_t sun;  // 0: none
    bool stars;
    bool planet;  // a blue planet in the sky instead of a sun
    Skyline skyline;
    uint32_t far, mid, near;
    uint32_t top, topDark;  // the ground's own surface layer
    int topDepth;
    uint32_t soil, soilDark, stone;
    uint32_t wood, leaf;  // decorations
    std::vector<std::string> flora;
};

const Theme& ThemeNamed(const std::string& name);  // throws TrackError for an unknown name
std::vector<std::string> ThemeNames();

// The surface layer of a grip zone: colours and depth of the skin drawn over the soil.
struct Skin {
    uint32_t top, dark, shine;
    int depth;
};
Skin SkinOf(const Theme& theme, Surface surface);

}  // namespace trackgen
