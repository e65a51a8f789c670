// Bitmap fonts in the kit's format: a marker row (pure green at the first column of each of the 95
// glyph cells, characters 32..126), then the glyph rows on magenta.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Context.h"

namespace assetgen {

namespace {

struct FontSpec {
    const char* file;
    std::string family;
    double size;
    Colour top, bottom;  // fill, shaded from the top of the glyphs to the baseline
    Colour outline;
    int spacing;  // the extra spacing the game creates the font with (0 or -2)
};

bool isKey(const uint8_t* p) {
    return p[0] == 255 && p[1] == 0 && p[2] == 255;
}

bool isLight(const uint8_t* p) {
    return !isKey(p) && (p[0] * 3 + p[1] * 6 + p[2]) / 10 > 140;
}

// Where the anti-aliased outline fell below the colour-key cut, a light glyph pixel would border on the
// transparent key and read poorly on light pictures: the key pixel beside it, when it lies in the same
// cell, takes the outline colour, and otherwise (at a cell's or the picture's edge) the pixel itself.
void closeOutline(Image& body, const std::vector<int>& cellX, Colour outline) {
    std::vector<int> cellOf(size_t(body.width));
    for (size_t i = 0; i < cellX.size(); ++i)
        for (int x = cellX[i]; x < (i + 1 < cellX.size() ? cellX[i + 1] : body.width); ++x)
            cellOf[size_t(x)] = int(i);
    const uint8_t ink[4] = {uint8_t(std::lround(outline.r * 255)), uint8_t(std::lround(outline.g * 255)),
                            uint8_t(std::lround(outline.b * 255)), 255};
    const Image before = body;
    for (int y = 0; y < body.height; ++y)
        for (int x = 0; x < body.width; ++x) {
            if (!isLight(before.at(x, y)))
                continue;
            const int around[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : around) {
                const bool inPicture = n[0] >= 0 && n[0] < body.width && n[1] >= 0 && n[1] < body.height;
                if (inPicture && !isKey(before.at(n[0], n[1])))
                    continue;
                const bool inCell = inPicture && cellOf[size_t(n[0])] == cellOf[size_t(x)];
                std::copy(ink, ink + 4, inCell ? body.at(n[0], n[1]) : body.at(x, y));
            }
        }
}

Image renderFont(const FontSpec& face) {
    // Measure every glyph with the real face first.
    Canvas probe(8, 8);
    TextStyle style{face.family, face.size, true, face.top, face.outline, 0, false};
    selectFont(probe.cr(), style);
    cairo_font_extents_t fe;
    cairo_font_extents(probe.cr(), &fe);
    int ascent = int(std::ceil(fe.ascent * 0.86)), descent = int(std::ceil(fe.descent * 0.9));
    const int pad = 1;  // outline room on each side
    int height = ascent + descent + 2 * pad;
    std::vector<int> cellX, cellW;
    int x = 0;
    for (int ch = 32; ch <= 126; ++ch) {
        char s[2] = {char(ch), 0};
        cairo_text_extents_t te;
        cairo_text_extents(probe.cr(), s, &te);
        int advance = int(std::lround(te.x_advance));
        // The cell holds the glyph with its outline. Fonts the game creates with spacing -2 get cells two
        // wider than the advance, so that the text runs at the face's own advance with the outlines
        // overlapping; fonts with spacing 0 get one pixel more than the advance, or the words fall apart.
        int w = advance - face.spacing + (face.spacing == 0 ? 1 : 0);
        cellX.push_back(x);
        cellW.push_back(w);
        x += w;
    }
    int width = x;
    Canvas glyphs(width, height);
    cairo_t* cr = glyphs.cr();
    selectFont(cr, style);
    double baseline = pad + ascent;
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, baseline - ascent * 0.9, 0, baseline);
    cairo_pattern_add_color_stop_rgb(fill, 0, face.top.r, face.top.g, face.top.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, face.bottom.r, face.bottom.g, face.bottom.b);
    for (int i = 0; i < 95; ++i) {
        char s[2] = {char(32 + i), 0};
        cairo_save(cr);
        cairo_rectangle(cr, cellX[size_t(i)], 0, cellW[size_t(i)], height);
        cairo_clip(cr);
        cairo_move_to(cr, cellX[size_t(i)] + pad, baseline);
        cairo_text_path(cr, s);
        setSource(cr, face.outline);
        cairo_set_line_width(cr, 2.0);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        cairo_set_source(cr, fill);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_pattern_destroy(fill);
    Image body = toColourKeyedOutlined(glyphs.image(), face.outline, 70);
    closeOutline(body, cellX, face.outline);
    Image out(width, height + 1);
    for (int xx = 0; xx < width; ++xx) {
        uint8_t* m = out.at(xx, 0);
        m[0] = 255, m[1] = 0, m[2] = 255, m[3] = 255;
    }
    for (int cx : cellX) {
        uint8_t* m = out.at(cx, 0);
        m[0] = 0, m[1] = 255, m[2] = 0;
    }
    blit(out, body, 0, 1);
    return out;
}

}  // namespace

void generateFonts(Context& ctx) {
    const Theme& t = ctx.theme();
    std::string bold = t.text("font_bold"), narrow = t.text("font_condensed");
    Colour cream = t.colour("text"), ink = t.colour("text_shadow");
    FontSpec fonts[] = {
        {"gui/level_font.png", narrow, 10, cream, cream.mix(t.colour("accent_light"), 0.35), ink, -2},
        {"gui/credits_font.png", narrow, 12, cream, t.colour("accent_light"), ink, -2},
        {"gui/ingame_font.png", bold, 15, cream, cream.mix(t.colour("text_dim"), 0.3), ink, 0},
        {"gui/ingame_font_highlight.png", bold, 15, t.colour("sun"), t.colour("accent"),
         t.colour("accent_dark").mix(ink, 0.5), 0},
    };
    for (const FontSpec& f : fonts) ctx.png(f.file, renderFont(f));
}

}  // namespace assetgen
