#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;
    Colour withAlpha(double alpha) const { return {r, g, b, alpha}; }
    Colour mix(const Colour& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
};

// 8-bit straight (not premultiplied) RGBA pixels, row by row.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(size_t(w) * h * 4, 0) {}
    uint8_t* at(int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// An ARGB cairo surface with its context; transparent when made.
class Canvas {
  public:
    Canvas(int width, int height);
    explicit Canvas(const Image& image);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

    Image image() const;
    // Paints another canvas (or image) at (x, y) with normal alpha compositing.
    void paint(const Canvas& other, double x, double y, double alpha = 1.0);
    void paint(const Image& other, double x, double y, double alpha = 1.0);

  private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

Image crop(const Image& src, int x, int y, int w, int h);
void blit(Image& dst, const Image& src, int x, int y);  // plain copy, clipped
Image stackVertically(const std::vector<Image>& frames);

// Colour-keyed picture: pixels less than half covered become magenta, the rest keep their colour
// (never exactly magenta, which would turn transparent).
Image toColourKeyed(const Image& src);
// The same for small sprites: half-covered edge pixels are kept, darkened towards the edge colour,
// which outlines the shape crisply instead of leaving a pink fringe.
Image toColourKeyedOutlined(const Image& src, Colour edge, int threshold = 90);
// Picture with its alpha mask: the colour image above, its grey alpha mask (white opaque) below.
Image toAlphaStrip(const Image& src);
// Opaque picture: composites over the given colour.
Image flatten(const Image& src, Colour under);

void setSource(cairo_t* cr, const Colour& c);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Rounded rectangle whose corners have separate radii (tl, tr, br, bl).
void roundedRect4(cairo_t* cr, double x, double y, double w, double h, double tl, double tr, double br,
                  double bl);

}  // namespace assetgen
