/*
 * Draws small two-colour icons, chosen by name, as cairo paths on a common grid that is scaled to
 * the requested size. Each branch of drawIcon builds a path and hands it to one of two helpers:
 * finish for solid shapes, strokeTwice for lines. Both paint the edge colour first and the fill
 * colour over it, and both use up the path, so the next part of an icon starts afresh and covers
 * the earlier ones. Some icons then add details filled in the edge colour alone.
 */
#include "Icons.h"

#include <cmath>

namespace assetgen {

namespace {

// The stroke straddles the outline and the fill then hides its inner half, so w = 2 shows as a
// border of 1. Shapes gathered in one path are all stroked before the fill, which therefore also
// covers the seams where they overlap.
void finish(cairo_t* cr, const Colour& fill, const Colour& edge, double w) {
    setSource(cr, edge);
    cairo_set_line_width(cr, w);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setSource(cr, fill);
    cairo_fill(cr);
}

void strokeTwice(cairo_t* cr, const Colour& fill, const Colour& edge, double w) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setSource(cr, edge);
    cairo_set_line_width(cr, w + 2);
    cairo_stroke_preserve(cr);
    setSource(cr, fill);
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
}

}  // namespace

// A name that matches no branch draws nothing and raises no error. The caller's transform,
// colours, line settings and font come back with the final restore.
void drawIcon(cairo_t* cr, const std::string& name, double x, double y, double s, const Colour& fill,
              const Colour& edge) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Line widths scale as well: at s = 13 the factor is 0.8125, so a border of 1 becomes 0.8125
    // pixels.
    cairo_scale(cr, s / 16.0, s / 16.0);  // icons are designed on a 16 x 16 grid
    // cairo_save does not cover the path, so a leftover one would be painted with the icon.
    cairo_new_path(cr);
    const double ew = 2.0;
    if (name == "play" || name == "go" || name == "right") {
        cairo_move_to(cr, 4, 2.5), cairo_line_to(cr, 13.5, 8), cairo_line_to(cr, 4, 13.5);
        cairo_close_path(cr);
        finish(cr, fill, edge, ew);
    } else if (name == "up_arrow") {
        cairo_move_to(cr, 8, 2.5), cairo_line_to(cr, 13.5, 12), cairo_line_to(cr, 2.5, 12);
        cairo_close_path(cr);
        finish(cr, fill, edge, ew);
    } else if (name == "down_arrow") {
        cairo_move_to(cr, 8, 13.5), cairo_line_to(cr, 13.5, 4), cairo_line_to(cr, 2.5, 4);
        cairo_close_path(cr);
        finish(cr, fill, edge, ew);
    } else if (name == "left") {
        cairo_move_to(cr, 12, 2.5), cairo_line_to(cr, 2.5, 8), cairo_line_to(cr, 12, 13.5);
        cairo_close_path(cr);
        finish(cr, fill, edge, ew);
    } else if (name == "options") {
        // Eight teeth, 45 degrees apart, reach from 4.2 to 7.2 units off the centre and so overlap
        // the circle of radius 5. Points already in the path keep their rotation after the
        // restore.
        for (int i = 0; i < 8; ++i) {
            double a = i * M_PI / 4;
            cairo_save(cr);
            cairo_translate(cr, 8, 8);
            cairo_rotate(cr, a);
            cairo_rectangle(cr, -1.6, -7.2, 3.2, 3);
            cairo_restore(cr);
        }
        // Without a new sub-path, a line would join the last tooth to the start of the circle.
        cairo_new_sub_path(cr);
        cairo_arc(cr, 8, 8, 5, 0, 2 * M_PI);
        finish(cr, fill, edge, ew);
        cairo_arc(cr, 8, 8, 2, 0, 2 * M_PI);
        setSource(cr, edge);
        cairo_fill(cr);
    } else if (name == "help") {
        // Radius 7 plus the visible border of 1 just fills the grid.
        cairo_arc(cr, 8, 8, 7, 0, 2 * M_PI);
        finish(cr, fill, edge, ew);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 11);
        // The glyph's position is fixed by hand, not measured, so it has to be adjusted if the
        // font or size changes.
        cairo_move_to(cr, 4.6, 12);
        setSource(cr, edge);
        cairo_show_text(cr, "?");
    } else if (name == "credits") {
        for (int i = 0; i < 10; ++i) {
            // Ten points, 36 degrees apart, alternate between the radii 7.5 and 3.2, starting at
            // the top. The centre is at 8.5 because a five-pointed star reaches less far down: it
            // spans 1 to about 14.6.
            double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 3.2 : 7.5;
            if (i == 0)
                cairo_move_to(cr, 8 + r * std::cos(a), 8.5 + r * std::sin(a));
            else
                cairo_line_to(cr, 8 + r * std::cos(a), 8.5 + r * std::sin(a));
        }
        cairo_close_path(cr);
        finish(cr, fill, edge, ew);
    } else if (name == "exit") {
        // Goes clockwise from -54 to 234 degrees, leaving a gap of 72 degrees at the top for the
        // bar drawn next.
        cairo_arc(cr, 8, 8.5, 5.8, -M_PI * 0.3, M_PI * 1.3);
        strokeTwice(cr, fill, edge, 2.2);
        cairo_move_to(cr, 8, 1.5), cairo_line_to(cr, 8, 8);
        strokeTwice(cr, fill, edge, 2.2);
    } else if (name == "ride") {
        cairo_arc(cr, 4, 11, 3.2, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 12.5, 11, 3.2, 0, 2 * M_PI);
        strokeTwice(cr, fill, edge, 1.6);
        cairo_move_to(cr, 4, 11), cairo_line_to(cr, 7, 6), cairo_line_to(cr, 11, 6),
            cairo_line_to(cr, 12.5, 11);
        cairo_move_to(cr, 10, 3.5), cairo_line_to(cr, 11, 6);
        strokeTwice(cr, fill, edge, 1.6);
    } else if (name == "cup") {
        cairo_move_to(cr, 3.5, 2.5), cairo_line_to(cr, 12.5, 2.5), cairo_line_to(cr, 11.5, 8);
        // The curve's lowest point is at 9.5, exactly where the stem below begins.
        cairo_curve_to(cr, 11, 10, 5, 10, 4.5, 8);
        cairo_close_path(cr);
        cairo_rectangle(cr, 7, 9.5, 2, 3);
        cairo_rectangle(cr, 4.5, 12.5, 7, 2);
        finish(cr, fill, edge, ew);
    } else if (name == "wrench") {
        cairo_move_to(cr, 3, 13), cairo_line_to(cr, 10, 6);
        strokeTwice(cr, fill, edge, 2.6);
        cairo_arc(cr, 11, 5, 3.6, 0, 2 * M_PI);
        finish(cr, fill, edge, ew);
        // The notch is painted in the edge colour, not cut out, so the background does not show
        // through it.
        cairo_rectangle(cr, 11, 1, 3, 4);
        setSource(cr, edge);
        cairo_fill(cr);
    } else if (name == "tracks") {
        cairo_move_to(cr, 1.5, 13), cairo_curve_to(cr, 5, 4, 8, 14, 14.5, 4);
        strokeTwice(cr, fill, edge, 2.2);
        cairo_move_to(cr, 12, 1.5), cairo_line_to(cr, 12, 8);
        strokeTwice(cr, fill, edge, 1.2);
        cairo_rectangle(cr, 12, 1.5, 3.5, 2.5);
        finish(cr, fill, edge, 1);
    } else if (name == "key") {
        roundedRect(cr, 1.5, 3, 13, 10, 2);
        finish(cr, fill, edge, ew);
        for (int i = 0; i < 3; ++i) {
            cairo_rectangle(cr, 3.5 + i * 3.3, 5.5, 2, 2);
        }
        cairo_rectangle(cr, 4.5, 9.5, 7, 1.6);
        setSource(cr, edge);
        cairo_fill(cr);
    } else if (name == "music") {
        cairo_move_to(cr, 6, 12), cairo_line_to(cr, 6, 3), cairo_line_to(cr, 13.5, 1.5),
            cairo_line_to(cr, 13.5, 10.5);
        strokeTwice(cr, fill, edge, 1.6);
        // The note heads come after the stems so that they cover the stems' round ends at (6, 12)
        // and (13.5, 10.5).
        cairo_arc(cr, 4.3, 12, 2.4, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 11.8, 10.5, 2.4, 0, 2 * M_PI);
        finish(cr, fill, edge, 1.5);
    } else if (name == "hand") {
        roundedRect(cr, 4, 6, 8.5, 8.5, 2.5);
        // The fingers run 2, 1 and 1.5 units into the palm, and the gaps of 0.5 between them are
        // filled by the edge stroke.
        cairo_rectangle(cr, 4, 2, 2, 6);
        cairo_rectangle(cr, 6.5, 1, 2, 6);
        cairo_rectangle(cr, 9, 1.5, 2, 6);
        finish(cr, fill, edge, ew);
    } else if (name == "dither") {
        // Eight of the sixteen cells are drawn, those with an even xx + yy; the last column ends
        // at 1 + 10.8 + 3.2 = 15.
        for (int yy = 0; yy < 4; ++yy)
            for (int xx = 0; xx < 4; ++xx)
                if ((xx + yy) % 2 == 0)
                    cairo_rectangle(cr, 1 + xx * 3.6, 1 + yy * 3.6, 3.2, 3.2);
        finish(cr, fill, edge, 1.2);
    } else if (name == "sound") {
        cairo_move_to(cr, 2, 6), cairo_line_to(cr, 5, 6), cairo_line_to(cr, 9, 2.5),
            cairo_line_to(cr, 9, 13.5);
        cairo_line_to(cr, 5, 10), cairo_line_to(cr, 2, 10);
        cairo_close_path(cr);
        finish(cr, fill, edge, ew);
        // finish has emptied the path, so this arc of about 46 degrees to either side stands free
        // of the speaker's outline.
        cairo_arc(cr, 9, 8, 4.5, -0.8, 0.8);
        strokeTwice(cr, fill, edge, 1.3);
    } else if (name == "ok") {
        cairo_move_to(cr, 2.5, 8.5), cairo_line_to(cr, 6.5, 12.5), cairo_line_to(cr, 13.5, 3.5);
        strokeTwice(cr, fill, edge, 2.4);
    }
    cairo_restore(cr);
}

}  // namespace assetgen
