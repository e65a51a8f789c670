// Bike and rider part pictures and the crash-count overlay of a ride.
#include <cmath>

#include "BikeArt.h"
#include "Context.h"

namespace assetgen {

namespace {

const Colour kInk = {0.07, 0.05, 0.08, 1};

// The crash count of the current attempt: four helmet marks, lit red as the crashes add up.
Image crashCountPicture(const Theme& theme, int crashes) {
    const int w = 74, h = 18;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    roundedRect4(cr, -4, -4, w + 3, h + 3, 0, 0, 7, 0);
    setSource(cr, theme.colour("panel"));
    cairo_fill_preserve(cr);
    setSource(cr, theme.colour("panel_edge"));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        double cx = 10 + i * 17, cy = 8.5;
        bool hit = i < crashes;
        Colour fill = hit ? theme.colour("bad") : theme.colour("text_dim").mix(theme.colour("panel"), 0.45);
        if (i == 3 && !hit)
            fill = fill.mix(theme.colour("accent_dark"), 0.4);  // the one that costs a retry
        // Helmet: dome, visor and chin.
        cairo_arc(cr, cx, cy, 5.5, M_PI * 0.85, M_PI * 2.25);
        cairo_line_to(cr, cx + 6.5, cy + 5);
        cairo_line_to(cr, cx - 4.5, cy + 5);
        cairo_close_path(cr);
        setSource(cr, fill);
        cairo_fill_preserve(cr);
        setSource(cr, kInk);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_rectangle(cr, cx + 1, cy - 2.5, 4.5, 2.5);
        setSource(cr, hit ? theme.colour("text_shadow") : theme.colour("panel"));
        cairo_fill(cr);
        if (hit) {
            cairo_move_to(cr, cx - 3, cy - 3);
            cairo_line_to(cr, cx + 3, cy + 3);
            cairo_move_to(cr, cx + 3, cy - 3);
            cairo_line_to(cr, cx - 3, cy + 3);
            setSource(cr, theme.colour("text"));
            cairo_set_line_width(cr, 1.4);
            cairo_stroke(cr);
        }
    }
    return toColourKeyed(c.image());
}

}  // namespace

void generateGameParts(Context& ctx) {
    BikeArt art(ctx.theme());
    for (Part part : kPartsInDrawingOrder)
        ctx.bmp(partFile(part), toColourKeyedOutlined(art.partPicture(part), kInk));
    // Five pictures for crash counts 0 to 4; the fourth is stored as score_5.
    const char* names[] = {"score_0", "score_1", "score_2", "score_3", "score_5"};
    for (int i = 0; i < 5; ++i)
        ctx.png(std::string("gfx/game/info/") + names[i] + ".png", crashCountPicture(ctx.theme(), i));
}

}  // namespace assetgen
