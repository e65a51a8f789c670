/*
 * Moves pictures between the straight RGBA of Image and the premultiplied ARGB32 that cairo draws
 * in, and packs finished pictures into opaque forms: magenta-keyed, colour above mask, or
 * flattened. Drawing goes into a Canvas through cr() or paint(), and image() turns the result back
 * into straight pixels. crop, blit and stackVertically copy pixels without blending, so they keep
 * values exactly, while a trip through a Canvas can shift the colour of translucent pixels.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assetgen {

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
    // Cairo returns an error surface rather than a null pointer, so a refused size, such as a
    // negative width, shows only in the status.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cairo could not create a " + std::to_string(width) + "x" +
                                 std::to_string(height) + " surface");
    }
    cr_ = cairo_create(surface_);
}

// The delegated constructor leaves a fully transparent surface, so compositing onto it gives the
// picture itself.
Canvas::Canvas(const Image& image) : Canvas(image.width, image.height) {
    paint(image, 0, 0);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

Image Canvas::image() const {
    // Drawing may still be pending inside cairo; the pixels can be read directly only after a
    // flush.
    cairo_surface_flush(surface_);
    Image out(width_, height_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        // The stride counts bytes and may exceed width * 4, so rows are found by byte offset.
        // ARGB32 is a native-endian word, which lets the shifts below work on either byte order.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < width_; ++x) {
            uint32_t p = row[x];
            int a = p >> 24;
            uint8_t* o = out.at(x, y);
            // Full transparency has no colour to recover, and dividing by its alpha would be a
            // division by zero.
            if (a == 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            // Undo premultiplication, rounding to nearest.
            o[0] = uint8_t(std::min(255, (int((p >> 16) & 255) * 255 + a / 2) / a));
            // A stored 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128. The min covers a channel
            // larger than its alpha, which would otherwise wrap in the uint8_t.
            o[1] = uint8_t(std::min(255, (int((p >> 8) & 255) * 255 + a / 2) / a));
            o[2] = uint8_t(std::min(255, (int(p & 255) * 255 + a / 2) / a));
            o[3] = uint8_t(a);
        }
    }
    return out;
}

// Save and restore keep the caller's source. The context's current transform and clip still apply,
// so after cairo_scale the x and y are scaled too.
void Canvas::paint(const Canvas& other, double x, double y, double alpha) {
    cairo_save(cr_);
    cairo_set_source_surface(cr_, other.surface_, x, y);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
}

void Canvas::paint(const Image& other, double x, double y, double alpha) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, other.width, other.height);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int yy = 0; yy < other.height; ++yy) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(yy) * stride);
        for (int xx = 0; xx < other.width; ++xx) {
            const uint8_t* p = other.at(xx, yy);
            uint32_t a = p[3];
            // Premultiplies with rounding: 200 at alpha 128 is stored as (25600 + 127) / 255 =
            // 100, which image() turns back into 199.
            row[xx] = (a << 24) | (((p[0] * a + 127) / 255) << 16) | (((p[1] * a + 127) / 255) << 8) |
                      ((p[2] * a + 127) / 255);
        }
    }
    // Cairo must be told that its pixels were written behind its back before the surface is used
    // as a source.
    cairo_surface_mark_dirty(s);
    cairo_save(cr_);
    cairo_set_source_surface(cr_, s, x, y);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
    cairo_surface_destroy(s);
}

Image crop(const Image& src, int x, int y, int w, int h) {
    Image out(w, h);
    for (int yy = 0; yy < h; ++yy) {
        for (int xx = 0; xx < w; ++xx) {
            int sx = x + xx, sy = y + yy;
            // Parts outside the source stay transparent, so the result is w by h even when the
            // rectangle overhangs.
            if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height)
                continue;
            std::copy_n(src.at(sx, sy), 4, out.at(xx, yy));
        }
    }
    return out;
}

void blit(Image& dst, const Image& src, int x, int y) {
    for (int yy = 0; yy < src.height; ++yy) {
        for (int xx = 0; xx < src.width; ++xx) {
            int dx = x + xx, dy = y + yy;
            if (dx < 0 || dy < 0 || dx >= dst.width || dy >= dst.height)
                continue;
            // Alpha is copied along with colour, so a transparent source pixel erases what was
            // there.
            std::copy_n(src.at(xx, yy), 4, dst.at(dx, dy));
        }
    }
}

Image stackVertically(const std::vector<Image>& frames) {
    int w = 0, h = 0;
    for (const Image& f : frames) {
        // The widest frame sets the width; narrower ones sit at the left with transparent pixels
        // beside them.
        w = std::max(w, f.width);
        h += f.height;
    }
    Image out(w, h);
    int y = 0;
    for (const Image& f : frames) {
        blit(out, f, 0, y);
        y += f.height;
    }
    return out;
}

Image toColourKeyed(const Image& src) {
    Image out(src.width, src.height);
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            const uint8_t* p = src.at(x, y);
            uint8_t* o = out.at(x, y);
            if (p[3] < 128) {
                o[0] = 255, o[1] = 0, o[2] = 255;
            } else {
                o[0] = p[0], o[1] = p[1], o[2] = p[2];
                // 250, 3, 249 would shrink to 31, 0, 31, the same as magenta; green 8 shrinks to 2
                // and stays distinct.
                if (o[0] >= 248 && o[1] < 4 && o[2] >= 248)
                    o[1] = 8;  // would read as the key in 5-6-5
            }
            o[3] = 255;
        }
    }
    return out;
}

Image toColourKeyedOutlined(const Image& src, Colour edge, int threshold) {
    Image out(src.width, src.height);
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            const uint8_t* p = src.at(x, y);
            uint8_t* o = out.at(x, y);
            if (p[3] < threshold) {
                o[0] = 255, o[1] = 0, o[2] = 255;
            } else {
                double a = p[3] / 255.0;
                // Edge components run from 0 to 1, hence the 255. Red 200 at alpha 153 over a
                // black edge gives 200 * 0.6 = 120.
                o[0] = uint8_t(std::lround(p[0] * a + edge.r * 255 * (1 - a)));
                o[1] = uint8_t(std::lround(p[1] * a + edge.g * 255 * (1 - a)));
                o[2] = uint8_t(std::lround(p[2] * a + edge.b * 255 * (1 - a)));
                if (o[0] >= 248 && o[1] < 4 && o[2] >= 248)
                    o[1] = 8;
            }
            o[3] = 255;
        }
    }
    return out;
}

Image toAlphaStrip(const Image& src) {
    Image out(src.width, src.height * 2);
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            const uint8_t* p = src.at(x, y);
            uint8_t* c = out.at(x, y);
            uint8_t* m = out.at(x, y + src.height);
            // Colour left under fully transparent pixels is dropped, so the upper half shows black
            // there.
            if (p[3] == 0) {
                c[0] = c[1] = c[2] = 0;
            } else {
                c[0] = p[0], c[1] = p[1], c[2] = p[2];
            }
            c[3] = 255;
            m[0] = m[1] = m[2] = p[3];
            m[3] = 255;
        }
    }
    return out;
}

Image flatten(const Image& src, Colour under) {
    Canvas c(src.width, src.height);
    // The fill must come before the paint, and the result is opaque only if under.a is 1.
    setSource(c.cr(), under);
    cairo_paint(c.cr());
    c.paint(src, 0, 0);
    return c.image();
}

void setSource(cairo_t* cr, const Colour& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    roundedRect4(cr, x, y, w, h, r, r, r, r);
}

void roundedRect4(cairo_t* cr, double x, double y, double w, double h, double tl, double tr, double br,
                  double bl) {
    // Starts a fresh subpath so that no line is drawn from an earlier current point. The arcs then
    // run clockwise from the top right, and cairo joins them with the straight sides. Only the
    // path is built; the caller fills or strokes it.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - tr, y + tr, tr, -M_PI / 2, 0);
    cairo_arc(cr, x + w - br, y + h - br, br, 0, M_PI / 2);
    cairo_arc(cr, x + bl, y + h - bl, bl, M_PI / 2, M_PI);
    cairo_arc(cr, x + tl, y + tl, tl, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

}  // namespace assetgen
