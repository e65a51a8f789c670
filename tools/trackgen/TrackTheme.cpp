/*
 * Supplies the looks that tracks are drawn with, as constant data and three lookups over it. One
 * table holds every theme; a caller gets a theme by name, or the list of names, and both read that
 * same table, so a new entry shows up in both at once. The skin lookup then takes a theme and a
 * grip surface and yields the colours and depth of the ground's top layer. Nothing here changes
 * after the table is built, so calls may come in any order.
 */
#include "TrackTheme.h"

#include "TrackImage.h"

namespace trackgen {

namespace {

// Entries are filled by position, in the order of Theme's fields, so a field added or moved there
// must be added or moved in each entry here. In "quarry", for instance, the 0 after the two sky
// colours is the sun, and the true and false after it are stars and planet.
const std::vector<Theme>& Themes() {
    // Built on the first call and kept until the program ends, which is what lets ThemeNamed hand
    // out references into it.
    static const std::vector<Theme> themes = {
        {"meadow",
         Rgb(86, 150, 220),
         Rgb(200, 228, 246),
         Rgb(255, 244, 190),
         false,
         false,
         Skyline::Hills,
         Rgb(150, 180, 200),
         Rgb(110, 165, 110),
         Rgb(72, 135, 70),
         Rgb(96, 178, 60),
         Rgb(58, 132, 40),
         9,
         Rgb(128, 88, 52),
         Rgb(98, 64, 38),
         Rgb(150, 140, 128),
         Rgb(100, 70, 40),
         Rgb(60, 140, 50),
         {"tree", "bush", "tree", "fence"}},
        {"forest",
         Rgb(120, 130, 150),
         Rgb(232, 196, 150),
         Rgb(255, 210, 150),
         false,
         false,
         Skyline::Forest,
         Rgb(140, 120, 120),
         Rgb(120, 80, 50),
         Rgb(70, 60, 40),
         Rgb(170, 110, 40),
         Rgb(120, 72, 30),
         8,
         Rgb(96, 66, 44),
         Rgb(70, 48, 32),
         Rgb(120, 115, 105),
         Rgb(80, 55, 35),
         Rgb(200, 110, 30),
         {"pine", "tree", "pine", "bush"}},
        {"desert",
         Rgb(70, 120, 200),
         Rgb(250, 210, 150),
         Rgb(255, 250, 220),
         false,
         false,
         Skyline::Mesas,
         Rgb(220, 160, 120),
         Rgb(196, 112, 70),
         Rgb(170, 90, 55),
         Rgb(236, 198, 128),
         Rgb(210, 160, 96),
         7,
         Rgb(190, 110, 66),
         Rgb(160, 84, 50),
         Rgb(200, 150, 110),
         Rgb(120, 80, 50),
         Rgb(80, 140, 70),
         {"cactus", "cactus", "post"}},
        {"snow",
         Rgb(90, 140, 200),
         Rgb(220, 236, 250),
         Rgb(255, 255, 240),
         false,
         false,
         Skyline::Mountains,
         Rgb(140, 160, 196),
         Rgb(110, 135, 168),
         Rgb(80, 105, 130),
         Rgb(246, 250, 255),
         Rgb(200, 215, 235),
         10,
         Rgb(110, 100, 96),
         Rgb(80, 74, 72),
         Rgb(150, 150, 160),
         Rgb(90, 64, 44),
         Rgb(40, 90, 60),
         {"pine", "pine", "pine", "lamp"}},
        {"quarry",
         Rgb(16, 18, 40),
         Rgb(70, 50, 80),
         0,
         true,
         false,
         Skyline::Chimneys,
         Rgb(50, 45, 70),
         Rgb(38, 34, 50),
         Rgb(28, 26, 36),
         Rgb(150, 146, 140),
         Rgb(110, 106, 100),
         6,
         Rgb(92, 84, 80),
         Rgb(66, 60, 58),
         Rgb(130, 120, 110),
         Rgb(70, 70, 76),
         Rgb(240, 200, 90),
         {"lamp", "post", "lamp"}},
        {"moon",
         Rgb(0, 0, 6),
         Rgb(14, 14, 30),
         0,
         true,
         true,
         Skyline::Craters,
         Rgb(70, 70, 78),
         Rgb(52, 52, 58),
         Rgb(40, 40, 46),
         Rgb(200, 200, 196),
         Rgb(160, 160, 158),
         6,
         Rgb(120, 120, 122),
         Rgb(92, 92, 96),
         Rgb(150, 150, 150),
         Rgb(170, 170, 180),
         Rgb(220, 60, 50),
         {"post"}},
    };
    return themes;
}

}  // namespace

const Theme& ThemeNamed(const std::string& name) {
    for (const Theme& t : Themes()) {
        // The match is exact, case included: "snow" is found, "Snow" ends in the throw below.
        if (t.name == name) {
            return t;
        }
    }
    throw TrackError("unknown theme '" + name + "'");
}

std::vector<std::string> ThemeNames() {
    std::vector<std::string> names;
    for (const Theme& t : Themes()) {
        // Names come out in table order, "meadow" first and "moon" last.
        names.push_back(t.name);
    }
    return names;
}

// Fixed skins ignore the theme: Ice is 8 deep in "desert" and "moon" alike, while Ground is 7 deep
// in the first and 6 in the second.
Skin SkinOf(const Theme& theme, Surface surface) {
    switch (surface) {
        case Surface::Rock:
            return {Rgb(156, 154, 150), Rgb(112, 110, 112), Rgb(196, 194, 190), 7};
        case Surface::Sand:
            return {Rgb(232, 204, 140), Rgb(206, 172, 110), Rgb(248, 228, 180), 8};
        case Surface::Mud:
            return {Rgb(92, 60, 34), Rgb(64, 40, 22), Rgb(150, 120, 90), 9};
        case Surface::Ice:
            return {Rgb(206, 238, 255), Rgb(140, 200, 236), Rgb(255, 255, 255), 8};
        case Surface::Oil:
            return {Rgb(26, 22, 32), Rgb(14, 12, 18), Rgb(110, 70, 150), 6};
        // Leaves the switch for the theme's own skin below.
        case Surface::Ground:
            break;
    }
    // The shine repeats the top colour, so plain ground has no separate highlight.
    return {theme.top, theme.topDark, theme.top, theme.topDepth};
}

}  // namespace trackgen
