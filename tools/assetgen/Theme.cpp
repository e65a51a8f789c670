/*
 * Reads a key = value palette file and uses it to draw the backdrop, panels, logo and text of
 * pictures through cairo. The constructor loads the file into one string map, and each lookup
 * parses its value afresh, so a missing key or malformed colour throws at the drawing call that
 * asks for it, not at load. Scene shapes come from seeded generators, so equal arguments and
 * palette repeat them. The drawing functions save and restore the cairo state around their work,
 * but selectFont leaves its font set, because the measuring and drawing calls after it depend on
 * it.
 */
#include "Theme.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace assetgen {

namespace {

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    // An all-blank string must leave here: substr throws when its start is npos.
    if (a == std::string::npos)
        return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

Colour parseColour(const std::string& v) {
    if (v.size() != 7 || v[0] != '#')
        throw std::runtime_error("bad colour '" + v + "'");
    auto h = [&](int i) { return std::stoi(v.substr(size_t(i), 2), nullptr, 16) / 255.0; };
    return {h(1), h(3), h(5), 1.0};
}

// A hill line: a few deterministic sines.
double ridge(double x, uint32_t seed, double amp, double scale) {
    // Seeding afresh on every call gives the same four waves for every x, so separate calls join
    // into one continuous line and a second pass can retrace it exactly.
    Random r(seed);
    double y = 0;
    for (int i = 0; i < 4; ++i) {
        double f = r.range(0.6, 1.8) * (i + 1) / scale;
        double p = r.range(0, 6.283);
        // Higher waves are weaker, so the sum stays within amp * (1 + 1/2 + 1/3 + 1/4), about 2.08
        // * amp: 25 units for amp 12.
        y += std::sin(x * f + p) * amp / (i + 1);
    }
    return y;
}

}  // namespace

std::map<std::string, std::string> readKeyValues(const std::filesystem::path& path) {
    std::map<std::string, std::string> out;
    for (std::string line : readLines(path)) {
        // Whole-line comments only: colour values themselves start with '#'.
        std::string t = trim(line);
        if (t.empty() || t[0] == '#')
            continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        // The split is at the first '=', so a value may hold more of them. A repeated key keeps
        // its last value.
        out[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    return out;
}

std::vector<std::string> readLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // getline leaves the '\r' of a CRLF file in place where text mode does not translate line
        // ends. Empty lines are kept, so an index plus one is the line number.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

Theme::Theme(const std::filesystem::path& cfg) : values_(readKeyValues(cfg)) {}

std::string Theme::text(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end())
        throw std::runtime_error("theme has no '" + key + "'");
    return it->second;
}
Colour Theme::colour(const std::string& key) const {
    return parseColour(text(key));
}
double Theme::number(const std::string& key) const {
    return std::stod(text(key));
}

TextStyle Theme::label(double size) const {
    // The outline is stroked centred on the glyph edge and the fill then covers its inner half, so
    // a width of 3.0 shows about 1.5 around the letters.
    return {text("font_bold"),      size, true, colour("text"), colour("text_shadow"),
            size >= 14 ? 3.0 : 2.0, false};
}
TextStyle Theme::labelDark(double size) const {
    return {text("font_bold"), size, true, colour("text_shadow"), colour("accent_light"), 0.0, false};
}
TextStyle Theme::labelDim(double size) const {
    return {text("font_bold"), size, true, colour("text_dim"), colour("text_shadow"), 2.0, false};
}

// Paints from back to front, each layer covering the lower part of the one before. Call it with no
// pending path: cairo_save does not set the path aside, so the first fill would take it in.
void Theme::drawScene(cairo_t* cr, int w, int h, uint32_t seed, double horizonY, double sunX) const {
    cairo_save(cr);
    // The gradient ends at horizonY; below that cairo extends its last colour.
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, horizonY);
    auto stop = [&](cairo_pattern_t* p, double t, const Colour& c) {
        cairo_pattern_add_color_stop_rgba(p, t, c.r, c.g, c.b, c.a);
    };
    stop(sky, 0.0, colour("sky_top"));
    stop(sky, 0.45, colour("sky_middle"));
    stop(sky, 0.8, colour("sky_low"));
    stop(sky, 1.0, colour("sky_horizon"));
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    // The context holds its own reference to the source pattern, so this gives up only the local
    // one.
    cairo_pattern_destroy(sky);

    // Sun with its glow, half sunk behind the far hills.
    double sunY = horizonY - 8;
    cairo_pattern_t* glow = cairo_pattern_create_radial(sunX, sunY, 4, sunX, sunY, 90);
    Colour g = colour("sun_glow");
    cairo_pattern_add_color_stop_rgba(glow, 0, g.r, g.g, g.b, 0.75);
    // The colour stays the same and only alpha falls to 0, so painting the whole canvas changes
    // nothing beyond radius 90.
    cairo_pattern_add_color_stop_rgba(glow, 1, g.r, g.g, g.b, 0.0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    setSource(cr, colour("sun"));
    cairo_arc(cr, sunX, sunY, 20, 0, 2 * M_PI);
    cairo_fill(cr);

    // Long thin evening clouds.
    Random rnd(seed);
    Colour cloud = colour("sky_middle").mix(colour("sun_glow"), 0.55);
    for (int i = 0; i < 7; ++i) {
        // The order of these draws is part of the picture: one more or one fewer changes every
        // cloud after it.
        double cx = rnd.range(-20, w + 20), cy = rnd.range(horizonY * 0.15, horizonY * 0.75);
        double cw = rnd.range(40, 110), ch = rnd.range(2, 5);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, cw, ch);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // The path is not part of the saved state, so the unit circle survives as an ellipse with
        // radii cw and ch.
        cairo_restore(cr);
        setSource(cr, cloud.withAlpha(rnd.range(0.25, 0.5)));
        cairo_fill(cr);
    }

    // Three hill layers, farther ones paler.
    struct Layer {
        const char* key;
        double base, amp, scale;
    } layers[] = {{"hill_far", horizonY - 6, 10, 40},
                  {"hill_mid", horizonY + 10, 12, 28},
                  {"hill_near", horizonY + 30, 8, 22}};
    // Each layer gets its own seed, or the hills would repeat one outline: seed 1 gives 10, 111
    // and 212, then 313 for the dirt.
    uint32_t s = seed * 7 + 3;
    for (const Layer& l : layers) {
        cairo_move_to(cr, 0, h);
        for (int x = 0; x <= w; x += 2) cairo_line_to(cr, x, l.base + ridge(x, s, l.amp, l.scale));
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        setSource(cr, colour(l.key));
        cairo_fill(cr);
        s += 101;
    }
    // Dirt of the track in front: a band with bumps and a lit edge.
    double dirtTop = horizonY + 48;
    // A canvas that ends above the dirt gets none: horizonY 200 puts it at 248, below a height of
    // 240.
    if (dirtTop < h) {
        cairo_move_to(cr, 0, h);
        for (int x = 0; x <= w; x += 2) cairo_line_to(cr, x, dirtTop + ridge(x, s, 6, 18));
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        cairo_pattern_t* dirt = cairo_pattern_create_linear(0, dirtTop - 6, 0, h);
        stop(dirt, 0, colour("dirt_light"));
        stop(dirt, 0.15, colour("dirt"));
        stop(dirt, 1, colour("dirt_dark"));
        cairo_set_source(cr, dirt);
        cairo_fill(cr);
        cairo_pattern_destroy(dirt);
        // The same seed, amplitude and scale retrace the filled edge. This path stays open, so the
        // light runs along the top and not down the sides.
        for (int x = 0; x <= w; x += 2) {
            double y = dirtTop + ridge(x, s, 6, 18);
            if (x == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        setSource(cr, colour("sun_glow").withAlpha(0.6));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Covers whatever is already on the canvas, so it belongs after drawScene and before anything that
// should keep its brightness.
void Theme::dim(cairo_t* cr, int w, int h, double amount) const {
    cairo_save(cr);
    setSource(cr, colour("text_shadow").withAlpha(amount));
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_restore(cr);
}

void Theme::drawPanel(cairo_t* cr, double x, double y, double w, double h, double r, bool edge) const {
    cairo_save(cr);
    roundedRect(cr, x, y, w, h, r);
    setSource(cr, panel());
    cairo_fill_preserve(cr);
    if (edge) {
        setSource(cr, colour("panel_edge").withAlpha(0.85));
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
    } else {
        // cairo_restore does not drop the path; left here, the panel's outline would join the
        // caller's next fill or stroke.
        cairo_new_path(cr);
    }
    cairo_restore(cr);
}

void Theme::drawLogo(cairo_t* cr, double cx, double baseline, double size) const {
    cairo_save(cr);
    TextStyle st{text("font_bold"), size, true, colour("accent_light"), colour("text_shadow"), 0, false};
    selectFont(cr, st);
    const char* name = "KAVROK";
    cairo_text_extents_t ext;
    cairo_text_extents(cr, name, &ext);
    // A forward lean, as if the letters were moving.
    cairo_matrix_t skew = {1, 0, -0.22, 1, 0, 0};
    // The origin moves to the baseline before the skew is applied, so the baseline stays put and
    // only height leans: a point 100 above it shifts 22 to the right.
    cairo_translate(cr, cx - ext.x_advance / 2 + size * 0.1, baseline);
    cairo_transform(cr, &skew);
    cairo_move_to(cr, 0, 0);
    cairo_text_path(cr, name);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Deep shadow, outline, then the sunset gradient fill.
    cairo_save(cr);
    cairo_translate(cr, 0, 0);
    setSource(cr, colour("text_shadow"));
    cairo_set_line_width(cr, size * 0.22);
    // The path is preserved through this stroke and the fill, as all three passes use it. The fill
    // hides the inner half of this wide line, leaving about 0.11 * size outside.
    cairo_stroke_preserve(cr);
    cairo_restore(cr);
    // Coordinates are relative to the baseline: the gradient runs from 0.75 * size above it down
    // to it.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, -size * 0.75, 0, 0);
    Colour a = colour("sun"), b = colour("accent"), c = colour("accent_dark");
    cairo_pattern_add_color_stop_rgb(fill, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(fill, 0.55, b.r, b.g, b.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, c.r, c.g, c.b);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    setSource(cr, colour("sun").withAlpha(0.9));
    cairo_set_line_width(cr, std::max(1.0, size * 0.03));
    cairo_stroke(cr);
    cairo_restore(cr);
}

void selectFont(cairo_t* cr, const TextStyle& style) {
    cairo_select_font_face(cr, style.family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, style.size);
    cairo_font_options_t* opt = cairo_font_options_create();
    cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_SLIGHT);
    // Hinted metrics round advances to whole device units. Measuring and drawing both select the
    // font here, so textWidth matches what drawText places.
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(cr, opt);
    cairo_font_options_destroy(opt);
}

double textWidth(cairo_t* cr, const TextStyle& style, const std::string& text) {
    cairo_save(cr);
    selectFont(cr, style);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_restore(cr);
    // The advance, not the inked width: trailing spaces count, outline and shadow do not.
    return ext.x_advance;
}

void drawText(cairo_t* cr, const TextStyle& style, double x, double y, const std::string& text, Align align) {
    cairo_save(cr);
    selectFont(cr, style);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    double w = ext.x_advance;
    if (align == Align::Centre)
        x -= w / 2;
    if (align == Align::Right)
        x -= w;
    // Rounded after alignment, since centring can land on a half: width 35 centred at 100 starts
    // at 82.5 and becomes 83.
    x = std::round(x);
    y = std::round(y);
    // Shadow, outline and fill go down in this order so that each covers the one before. The
    // shadow borrows the outline colour, even when outlineWidth is 0.
    if (style.shadow) {
        cairo_move_to(cr, x + 1, y + 1);
        setSource(cr, style.outline.withAlpha(0.8));
        cairo_show_text(cr, text.c_str());
    }
    if (style.outlineWidth > 0) {
        cairo_move_to(cr, x, y);
        cairo_text_path(cr, text.c_str());
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, style.outlineWidth);
        setSource(cr, style.outline);
        cairo_stroke(cr);
    }
    // The earlier passes moved or cleared the current point, so it is set again.
    cairo_move_to(cr, x, y);
    setSource(cr, style.fill);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

// Adds half the cap height to the middle of the box: y 10, h 30 and size 20 give 25 + 7.3 = 32.3,
// which drawText rounds to 32. Text wider than the box is neither clipped nor shrunk, and pad has
// no effect when centred.
void drawTextInBox(cairo_t* cr, const TextStyle& style, double x, double y, double w, double h,
                   const std::string& text, Align align, double pad) {
    cairo_save(cr);
    selectFont(cr, style);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_restore(cr);
    // Cap height of the DejaVu faces is about 0.73 of the size.
    double baseline = y + h / 2 + style.size * 0.73 / 2;
    double tx = align == Align::Left ? x + pad : align == Align::Right ? x + w - pad : x + w / 2;
    drawText(cr, style, tx, baseline, text, align);
}

}  // namespace assetgen
