/*
 * Draws the icon in a 64 unit box and renders it as pixels or as SVG. gameIcon scales a square
 * canvas so that the box fills it, then calls drawGameIcon with the pixel size, which picks the
 * small or the large layout. writeDesktopIcons repeats that for the sizes in kDesktopIconSizes and
 * adds the scalable file, creating each folder before it writes there.
 */
#include "GameIcon.h"

#include <cairo-svg.h>

#include <stdexcept>

#include "BikeArt.h"
#include "ImageFiles.h"

namespace assetgen {

void drawGameIcon(cairo_t* cr, const Theme& t, double pixels) {
    // Below 32 pixels the scene's details blur into each other: the bike fills more of the square and the
    // frame is one whole pixel wide, so the small icons stay crisp.
    const bool small = pixels < 32;
    // Units per pixel of the result: at 16 pixels it is 64 / 16 = 4, so a 4 unit frame is one
    // pixel wide.
    const double pixel = 64.0 / pixels;
    const double frame = small ? pixel : 2;
    roundedRect(cr, frame / 2, frame / 2, 64 - frame, 64 - frame, small ? 10 : 13);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    t.drawScene(cr, 64, 64, 9, 44, 40);
    cairo_restore(cr);
    setSource(cr, t.colour("accent_dark"));
    cairo_set_line_width(cr, frame);
    cairo_stroke(cr);
    cairo_save(cr);
    if (small) {
        cairo_translate(cr, 31, 56);
        cairo_scale(cr, 0.74, 0.74);
    } else {
        cairo_translate(cr, 30, 50);
        cairo_scale(cr, 0.62, 0.62);
    }
    BikeArt(t).drawBike(cr, rotated(leaningPose(0.3), -14, {0, 0}));
    cairo_restore(cr);
}

Image gameIcon(const Theme& theme, int size) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    cairo_scale(cr, size / 64.0, size / 64.0);
    drawGameIcon(cr, theme, size);
    return c.image();
}

namespace {

void writeSvgIcon(const Theme& theme, const std::filesystem::path& path) {
    cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), 64, 64);
    // Without it cairo writes pt units, which some icon loaders scale by 4/3.
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(surface);
    // The 256 picks the layout for large icons; the document itself stays 64 by 64.
    drawGameIcon(cr, theme, 256);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    // Finishing flushes the file, so the status is read after it to catch write errors, and before
    // the destroy drops the surface.
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path.string() + ": " + cairo_status_to_string(status));
}

}  // namespace

void writeDesktopIcons(const Theme& theme, const std::filesystem::path& folder, const std::string& name) {
    for (int size : kDesktopIconSizes) {
        const std::filesystem::path dir =
            folder / "hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::filesystem::create_directories(dir);
        writePng(dir / (name + ".png"), gameIcon(theme, size), PngKind::Rgba);
    }
    const std::filesystem::path scalable = folder / "hicolor" / "scalable" / "apps";
    std::filesystem::create_directories(scalable);
    writeSvgIcon(theme, scalable / (name + ".svg"));
}

}  // namespace assetgen
