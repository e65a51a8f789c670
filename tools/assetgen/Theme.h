#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Canvas.h"

namespace assetgen {

// Small deterministic generator (xorshift32): the data must not depend on the standard library's
// distributions, which differ between implementations.
class Random {
  public:
    explicit Random(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    double uniform() { return (next() >> 8) * (1.0 / 16777216.0); }  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

  private:
    uint32_t state_;
};

// key = value text file of the asset sources.
std::map<std::string, std::string> readKeyValues(const std::filesystem::path& path);
std::vector<std::string> readLines(const std::filesystem::path& path);

enum class Align { Left, Centre, Right };

struct TextStyle {
    std::string family;
    double size = 12;
    bool bold = true;
    Colour fill;
    Colour outline;
    double outlineWidth = 2.0;  // 0: no outline
    bool shadow = false;
};

// The palette and the drawing habits every picture shares.
class Theme {
  public:
    explicit Theme(const std::filesystem::path& cfg);

    Colour colour(const std::string& key) const;
    double number(const std::string& key) const;
    std::string text(const std::string& key) const;

    Colour panel() const { return colour("panel").withAlpha(number("panel_alpha")); }

    TextStyle label(double size) const;      // cream on dark outline, bold
    TextStyle labelDark(double size) const;  // dark text on light (pressed) surfaces
    TextStyle labelDim(double size) const;   // disabled

    // Sky, sun and three layers of hills over the whole canvas; the ground line sits near groundY.
    void drawScene(cairo_t* cr, int w, int h, uint32_t seed, double horizonY, double sunX) const;
    // The same evening, darkened for pages that carry a lot of text.
    void dim(cairo_t* cr, int w, int h, double amount) const;

    void drawPanel(cairo_t* cr, double x, double y, double w, double h, double r, bool edge = true) const;
    // The game's name in its logo lettering; (x, y) is the centre of the baseline.
    void drawLogo(cairo_t* cr, double cx, double baseline, double size) const;

  private:
    std::map<std::string, std::string> values_;
};

double textWidth(cairo_t* cr, const TextStyle& style, const std::string& text);
// Draws text with its baseline at y; x is the left edge, centre or right edge per align.
void drawText(cairo_t* cr, const TextStyle& style, double x, double y, const std::string& text,
              Align align = Align::Left);
// Centres a single line of text vertically in a box.
void drawTextInBox(cairo_t* cr, const TextStyle& style, double x, double y, double w, double h,
                   const std::string& text, Align align = Align::Centre, double pad = 4);
void selectFont(cairo_t* cr, const TextStyle& style);

}  // namespace assetgen
