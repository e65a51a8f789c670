/*
 * Turns a track layout into its pictures: a surface mask, a foreground cut out with a colour key,
 * a half-speed background, a preview and a thumbnail. PlaceScenery changes the layout, so it has
 * to run before the painters, which only read it. Random-looking detail comes from hashing
 * coordinates with the track's seed, so the same layout gives the same pixels. DecorationPainter
 * serves both the foreground and the measuring of texts. Preview and thumbnail first plan a camera
 * that keeps those texts readable, then compose the finished foreground and background through it.
 */
#include "TrackPainter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "TrackTheme.h"

namespace trackgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Works entirely in 32-bit unsigned arithmetic, so large products wrap and negative coordinates
// are valid input. The result depends on nothing but the three arguments, which lets different
// passes ask for the same value again.
uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Dividing by 2^32 keeps the result below 1 even for the largest hash, 4294967295.
double Unit(int x, int y, uint32_t seed) {
    return Hash(x, y, seed) / 4294967296.0;
}

// Maps 0 to 0 and 1 to 1 with zero slope at both ends, so Noise shows no crease where two lattice
// cells meet; 0.25 becomes 0.15625.
double Smooth(double t) {
    return t * t * (3 - 2 * t);
}

// Value noise in [0, 1) on a unit lattice, smoothly interpolated.
double Noise(double x, double y, uint32_t seed) {
    // floor, not a plain cast, because a cast rounds toward zero: x = -0.5 has to fall in cell -1
    // with fraction 0.5, not in cell 0 with a negative fraction.
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    double fx = Smooth(x - xi), fy = Smooth(y - yi);
    double a = Unit(xi, yi, seed), b = Unit(xi + 1, yi, seed);
    double c = Unit(xi, yi + 1, seed), d = Unit(xi + 1, yi + 1, seed);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

// Adds octaves of Noise, each at twice the frequency and half the weight of the one before. Three
// octaves weigh 0.5, 0.25 and 0.125, and dividing by their sum 0.875 brings the result back to
// Noise's range. The seed moves on per octave so that they do not repeat one lattice.
double Fbm(double x, double y, uint32_t seed, int octaves = 3) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * Noise(x, y, seed + i * 101);
        norm += amp;
        amp *= 0.5;
        x *= 2;
        y *= 2;
    }
    return sum / norm;
}

// Blends channel by channel, with t = 0 giving a and t = 1 giving b. The clamp is part of the
// contract: callers pass weights that stray outside 0 to 1, such as the noisy surface layer in
// PaintFore.
uint32_t Mix(uint32_t a, uint32_t b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return Rgb(static_cast<int>(std::lround(Red(a) + (Red(b) - Red(a)) * t)),
               static_cast<int>(std::lround(Green(a) + (Green(b) - Green(a)) * t)),
               static_cast<int>(std::lround(Blue(a) + (Blue(b) - Blue(a)) * t)));
}

// Scales the three channels alike and drops the fraction, so 101 at 0.8 gives 80.
uint32_t Shade(uint32_t c, double f) {
    return Rgb(static_cast<int>(Red(c) * f), static_cast<int>(Green(c) * f), static_cast<int>(Blue(c) * f));
}

// The 5-6-5 value of the colour key; an opaque pixel must never turn into it.
uint32_t AvoidKey(uint32_t p) {
    // Red and blue from 248 up have all five of their kept bits set, and green under 4 becomes 0
    // in six bits, so exactly these colours would land on the key. Green 8 becomes 2 in six bits,
    // which is enough to tell the pixel apart.
    if (Red(p) >= 248 && Green(p) < 4 && Blue(p) >= 248) {
        return Rgb(Red(p), 8, Blue(p));
    }
    return p;
}

// Cosine of the ground's slope at x, from the columns on each side; the edges of gaps and steps are not
// slopes, so the cosine is held at 0.5 or more and the surface layer does not run down a vertical face.
double SlopeCos(const TrackLayout& t, int x) {
    // Near the track's ends the window is cut short, and dx shrinks with it. With dx = 12, a rise
    // of 6 gives 12 / 13.4 = 0.89, while a 60-row step would give 0.2 and is held at 0.5.
    int a = std::max(0, x - 6), b = std::min(t.width - 1, x + 6);
    double dy = t.ground[b] - t.ground[a], dx = b - a;
    return std::max(0.5, dx / std::sqrt(dx * dx + dy * dy));
}

// The room a decoration may use. Draw clips to it and DecoratedColumns reports it, so both follow
// when a value changes.
struct Extent {
    int left, right, up;  // columns to each side, rows above the ground
};

// Kinds not named here get the box for signs, just as Draw hands them to Sign. A new kind with its
// own shape needs an entry in both places, or its drawing is clipped to the sign's box.
Extent ExtentOf(const std::string& kind) {
    if (kind == "start" || kind == "finish")
        return {64, 64, 100};
    if (kind == "checkpoint")
        return {4, 30, 80};
    if (kind == "tree")
        return {28, 28, 90};
    if (kind == "pine")
        return {18, 18, 80};
    if (kind == "bush")
        return {18, 18, 22};
    if (kind == "cactus")
        return {16, 16, 56};
    if (kind == "lamp")
        return {12, 12, 76};
    // A fence is anchored at its first post: the fourth stands 3 * 21 = 63 columns to the right
    // and is 4 wide, hence the lopsided box.
    if (kind == "fence")
        return {2, 66, 30};
    if (kind == "post")
        return {4, 4, 44};
    return {32, 32, 60};  // signs
}

// Works on a copy, so the layout keeps its markers and decorations apart. Markers go last, which
// draws gates and flags over the scenery and keeps checkpoints in marker order for the callers
// that number them.
std::vector<Decoration> AllDecorations(const TrackLayout& t) {
    std::vector<Decoration> all = t.decorations;
    for (const Marker& m : t.markers) {
        Decoration d;
        d.x = m.x;
        d.kind = m.kind == MarkerKind::Start    ? "start"
                 : m.kind == MarkerKind::Finish ? "finish"
                                                : "checkpoint";
        all.push_back(d);
    }
    return all;
}

// Cairo drawing of decorations onto a transparent layer as wide as the track.
class DecorationPainter {
  public:
    // With texts, every text drawn is listed there with its ink box and the board it stands on.
    DecorationPainter(const TrackLayout& t, const Theme& theme, std::vector<PlacedText>* texts = nullptr)
        : t_(t), theme_(theme), texts_(texts) {}

    // Draws one decoration in track coordinates. x is the middle of its column, and g lies two
    // rows below the ground line so that feet sink in and leave no gap. The save and restore pair
    // keeps the clip, line width and line cap from reaching the next decoration.
    void Draw(cairo_t* cr, const Decoration& d, int checkpointNumber) {
        double x = d.x + 0.5, g = t_.ground[std::clamp(d.x, 0, t_.width - 1)] + 2;
        cairo_save(cr);
        Extent e = ExtentOf(d.kind);
        // The clip spans columns d.x - left to d.x + right inclusive, the same ones
        // DecoratedColumns marks, so no drawing can leave a pixel in a column reported as free.
        cairo_rectangle(cr, d.x - e.left, g - e.up - 4, e.left + e.right + 1, e.up + 6);
        cairo_clip(cr);
        // Size comes from the column and the seed rather than a running generator, so adding or
        // removing one plant leaves the others as they were. For a tree, a remainder of 50 gives
        // scale 0.8 + 50 / 250 = 1.0.
        uint32_t variety = Hash(d.x, 7, t_.seed);
        if (d.kind == "start" || d.kind == "finish") {
            Gate(cr, x, g, d.kind == "finish");
        } else if (d.kind == "checkpoint") {
            Flag(cr, x, g, checkpointNumber);
        } else if (d.kind == "tree") {
            Tree(cr, x, g, 0.8 + (variety % 100) / 250.0);
        } else if (d.kind == "pine") {
            Pine(cr, x, g, 0.75 + (variety % 100) / 300.0);
        } else if (d.kind == "bush") {
            Bush(cr, x, g);
        } else if (d.kind == "cactus") {
            Cactus(cr, x, g, 0.8 + (variety % 100) / 400.0);
        } else if (d.kind == "lamp") {
            Lamp(cr, x, g);
        } else if (d.kind == "fence") {
            Fence(cr, x, d.x);
        } else if (d.kind == "post") {
            Post(cr, x, g);
        } else {
            Sign(cr, x, g, d.kind, d.text);
        }
        cairo_restore(cr);
    }

  private:
    static void Colour(cairo_t* cr, uint32_t c) {
        cairo_set_source_rgb(cr, Red(c) / 255.0, Green(c) / 255.0, Blue(c) / 255.0);
    }
    static void Box(cairo_t* cr, double x, double y, double w, double h, uint32_t c) {
        Colour(cr, c);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
    }
    static void Disc(cairo_t* cr, double x, double y, double r, uint32_t c) {
        Colour(cr, c);
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        cairo_fill(cr);
    }
    // Centred on (cx, cy) by its ink, on the board `frame`.
    void Text(cairo_t* cr, double cx, double cy, double size, const std::string& s, uint32_t c,
              const TextBox& frame) {
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, size);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, s.c_str(), &ext);
        Colour(cr, c);
        // Cairo starts a text at its baseline origin, not at the corner of its ink, so the
        // bearings are taken off. With cx = 100, width 20 and x_bearing 1 the origin is 89 and the
        // ink runs from 90 to 110.
        cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
        cairo_show_text(cr, s.c_str());
        // The box comes from the same extents as the drawing and stays in track coordinates;
        // AddSceneTexts moves it into a picture later. The final false marks the text as scenery,
        // not panel text.
        if (texts_) {
            const TextBox ink{cx - ext.width / 2, cy - ext.height / 2, cx + ext.width / 2,
                              cy + ext.height / 2};
            texts_->push_back({s, ink, frame, false});
        }
    }

    void Gate(cairo_t* cr, double x, double g, bool finish) {
        double top = g - 96;
        for (double px : {x - 60, x + 56}) {
            Box(cr, px, top, 5, g - top, Rgb(60, 60, 66));
            Box(cr, px + 1, top, 2, g - top, Rgb(120, 120, 130));
        }
        double bx = x - 58, bw = 116, by = top + 2, bh = 18;
        if (finish) {
            // 29 squares of 4 fill the board's width of 116, and two rows of 9 its height of 18. A
            // change to bw or bh has to be matched here.
            for (int i = 0; i < 29; ++i) {
                for (int j = 0; j < 2; ++j) {
                    Box(cr, bx + i * 4, by + j * 9, 4, 9,
                        ((i + j) % 2) ? Rgb(20, 20, 20) : Rgb(245, 245, 245));
                }
            }
            // A plain plate over the squares gives the word an even ground, and the plate, not the
            // whole board, is the frame the text has to stay inside.
            Box(cr, x - 30, by + 2, 60, bh - 4, Rgb(200, 30, 30));
            Text(cr, x, by + bh / 2, 11, "FINISH", Rgb(255, 255, 255), {x - 30, by + 2, x + 30, by + bh - 2});
        } else {
            Box(cr, bx, by, bw, bh, Rgb(30, 90, 200));
            Box(cr, bx, by + bh - 3, bw, 3, Rgb(250, 210, 40));
            // The stripe takes the lowest three rows, so the word is centred one row higher and
            // its frame ends above the stripe.
            Text(cr, x, by + bh / 2 - 1, 12, "START", Rgb(255, 255, 255), {bx, by, bx + bw, by + bh - 3});
        }
    }

    void Flag(cairo_t* cr, double x, double g, int number) {
        double top = g - 76;
        Box(cr, x - 1, top, 3, g - top, Rgb(70, 70, 74));
        Colour(cr, Rgb(255, 150, 20));
        cairo_move_to(cr, x + 2, top);
        cairo_line_to(cr, x + 29, top + 9);
        cairo_line_to(cr, x + 2, top + 19);
        cairo_close_path(cr);
        cairo_fill(cr);
        // The number sits near the pole because the flag tapers: at x + 11, a third of the way
        // out, about 12.7 of its 19 rows are left. The frame is the triangle's bounding box.
        Text(cr, x + 11, top + 9.5, 10, std::to_string(number), Rgb(40, 20, 0),
             {x + 2, top, x + 29, top + 19});
    }

    // Lengths are measured up from g and multiplied by s, so a larger tree grows from the ground
    // instead of sinking or floating. The discs go from dark to light, since later ones cover
    // earlier ones.
    void Tree(cairo_t* cr, double x, double g, double s) {
        Box(cr, x - 3 * s, g - 46 * s, 6 * s, 46 * s, theme_.wood);
        uint32_t leaf = theme_.leaf, dark = Shade(leaf, 0.72), light = Mix(leaf, Rgb(255, 255, 200), 0.25);
        Disc(cr, x - 12 * s, g - 50 * s, 15 * s, dark);
        Disc(cr, x + 12 * s, g - 52 * s, 15 * s, dark);
        Disc(cr, x, g - 66 * s, 18 * s, leaf);
        Disc(cr, x - 8 * s, g - 58 * s, 13 * s, leaf);
        Disc(cr, x + 6 * s, g - 70 * s, 8 * s, light);
    }

    void Pine(cairo_t* cr, double x, double g, double s) {
        Box(cr, x - 2 * s, g - 16 * s, 5 * s, 16 * s, theme_.wood);
        uint32_t leaf = theme_.name == "forest" ? Rgb(40, 80, 50) : theme_.leaf;
        for (int i = 0; i < 3; ++i) {
            // The tiers start 12, 30 and 48 units up with half-widths 17, 13 and 9. Each is 30
            // tall, so the first ends at 42 and the next begins 12 below that tip, which leaves no
            // trunk showing between them.
            double base = g - (12 + i * 18) * s, w = (17 - i * 4) * s;
            Colour(cr, i % 2 ? Shade(leaf, 0.8) : leaf);
            cairo_move_to(cr, x - w, base);
            cairo_line_to(cr, x + w, base);
            cairo_line_to(cr, x, base - 30 * s);
            cairo_close_path(cr);
            cairo_fill(cr);
            if (theme_.name == "snow") {
                Colour(cr, Rgb(240, 246, 255));
                // At 19 of its 30 units of height the tier is still 11/30, about 0.37, of w to
                // each side, so a cap of 0.35 w stays just inside the green.
                cairo_move_to(cr, x - w * 0.35, base - 19 * s);
                cairo_line_to(cr, x + w * 0.35, base - 19 * s);
                cairo_line_to(cr, x, base - 30 * s);
                cairo_close_path(cr);
                cairo_fill(cr);
            }
        }
    }

    void Bush(cairo_t* cr, double x, double g) {
        uint32_t leaf = Shade(theme_.leaf, 0.85);
        Disc(cr, x - 8, g - 6, 9, Shade(leaf, 0.8));
        Disc(cr, x + 8, g - 6, 9, Shade(leaf, 0.8));
        Disc(cr, x, g - 11, 10, leaf);
    }

    void Cactus(cairo_t* cr, double x, double g, double s) {
        uint32_t c = Rgb(70, 130, 70), d = Rgb(50, 100, 55);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The path is passed as a callable because cairo_stroke clears the current path, so it has
        // to be built again for the second pass.
        auto stroke = [&](double w, uint32_t col, auto path) {
            Colour(cr, col);
            cairo_set_line_width(cr, w);
            path();
            cairo_stroke(cr);
        };
        auto body = [&] {
            cairo_move_to(cr, x, g);
            cairo_line_to(cr, x, g - 48 * s);
            cairo_move_to(cr, x, g - 22 * s);
            cairo_line_to(cr, x - 10 * s, g - 22 * s);
            cairo_line_to(cr, x - 10 * s, g - 36 * s);
            cairo_move_to(cr, x, g - 28 * s);
            cairo_line_to(cr, x + 9 * s, g - 28 * s);
            cairo_line_to(cr, x + 9 * s, g - 42 * s);
        };
        // The wide dark stroke goes first and the narrow one on top, leaving a rim of (9 - 5) / 2
        // = 2 units on each side. In the other order the light colour would be covered.
        stroke(9 * s, d, body);
        stroke(5 * s, c, body);
    }

    void Lamp(cairo_t* cr, double x, double g) {
        Box(cr, x - 1.5, g - 70, 3, 70, Rgb(60, 62, 70));
        Box(cr, x - 1.5, g - 70, 10, 3, Rgb(60, 62, 70));
        Box(cr, x + 5, g - 68, 7, 4, Rgb(255, 230, 140));
    }

    // Each post and rail point takes the ground at its own column, so the fence follows a slope.
    // Past the right end the height of the last column is reused. The starting column itself must
    // lie inside the track.
    void Fence(cairo_t* cr, double x, int column) {
        for (int i = 0; i <= 3; ++i) {
            int px = std::min(t_.width - 1, column + i * 21);
            double g = t_.ground[px] + 2;
            Box(cr, x + i * 21 - 2, g - 26, 4, 26, theme_.wood);
        }
        Colour(cr, Shade(theme_.wood, 1.25));
        cairo_set_line_width(cr, 3);
        for (double h : {9.0, 19.0}) {
            cairo_move_to(cr, x, t_.ground[column] + 2 - h);
            for (int i = 1; i <= 3; ++i) {
                int px = std::min(t_.width - 1, column + i * 21);
                cairo_line_to(cr, x + i * 21, t_.ground[px] + 2 - h);
            }
            cairo_stroke(cr);
        }
    }

    void Post(cairo_t* cr, double x, double g) {
        for (int i = 0; i < 5; ++i) {
            Box(cr, x - 2, g - 40 + i * 8, 4, 8, i % 2 ? Rgb(240, 240, 240) : Rgb(210, 40, 30));
        }
    }

    // "warn" and "arrow" are drawn as shapes; any other kind becomes a board with the given text.
    // The arrow lists no text, so it plays no part in the readability checks.
    void Sign(cairo_t* cr, double x, double g, const std::string& kind, const std::string& text) {
        Box(cr, x - 1.5, g - 34, 3, 34, theme_.wood);
        if (kind == "warn") {
            Colour(cr, Rgb(250, 200, 20));
            cairo_move_to(cr, x, g - 58);
            cairo_line_to(cr, x + 14, g - 34);
            cairo_line_to(cr, x - 14, g - 34);
            cairo_close_path(cr);
            // Keeps the path so that the outline below can stroke the same triangle; a plain
            // cairo_fill would discard it.
            cairo_fill_preserve(cr);
            Colour(cr, Rgb(30, 30, 30));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            Text(cr, x, g - 41, 13, "!", Rgb(30, 30, 30), {x - 14, g - 58, x + 14, g - 34});
        } else if (kind == "arrow") {
            Box(cr, x - 16, g - 52, 32, 18, Rgb(30, 110, 60));
            Colour(cr, Rgb(255, 255, 255));
            cairo_move_to(cr, x - 10, g - 46);
            cairo_line_to(cr, x + 2, g - 46);
            cairo_line_to(cr, x + 2, g - 50);
            cairo_line_to(cr, x + 11, g - 43);
            cairo_line_to(cr, x + 2, g - 36);
            cairo_line_to(cr, x + 2, g - 40);
            cairo_line_to(cr, x - 10, g - 40);
            cairo_close_path(cr);
            cairo_fill(cr);
        } else {
            cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
            cairo_set_font_size(cr, 8);
            cairo_text_extents_t ext;
            cairo_text_extents(cr, text.c_str(), &ext);
            // The board fits the text with 4 to spare on each side, measured in the face and size
            // Text will use. An advance of 40 gives a half-width of 24. The cap of 31 keeps the
            // board within a sign's 32 columns; a text too long for it is reported by UnreadTexts.
            double half = std::min(31.0, ext.x_advance / 2 + 4);
            Box(cr, x - half, g - 54, 2 * half, 20, Rgb(240, 232, 210));
            Box(cr, x - half, g - 54, 2 * half, 2, Rgb(90, 70, 50));
            Text(cr, x, g - 44, 8, text, Rgb(60, 30, 20), {x - half, g - 52, x + half, g - 34});
        }
    }

    // The layout and theme are held by reference and must outlive the painter.
    const TrackLayout& t_;
    const Theme& theme_;
    // Not owned; null when only the pixels are wanted.
    std::vector<PlacedText>* texts_;
};

}  // namespace

// Appends plants to the layout's own decorations, so each further call may add more. Without
// scenery or flora the layout stays untouched, unsorted too. Sites are tried from left to right
// and taken only where the ground is level and nothing stands close by.
void PlaceScenery(TrackLayout& t) {
    const Theme& theme = ThemeNamed(t.theme);
    if (t.scenery <= 0 || theme.flora.empty()) {
        return;
    }
    std::vector<bool> busy(t.width, false);
    auto reserve = [&](int x, int before, int after) {
        for (int k = std::max(0, x - before); k < std::min(t.width, x + after); ++k) {
            busy[k] = true;
        }
    };
    for (const Marker& m : t.markers) {
        reserve(m.x, 130, 130);
    }
    // More room is kept on the right, the side to which a fence extends. The range is half open: a
    // decoration at 200 blocks columns 130 to 289.
    for (const Decoration& d : t.decorations) {
        reserve(d.x, 70, 90);
    }
    // The average distance between tries: a scenery value of 5 gives 1400 / 7 = 200. It has to
    // stay at 1 or more, since the remainders below divide by it.
    int spacing = 1400 / (t.scenery + 2);
    int x = 40 + static_cast<int>(Hash(1, 2, t.seed) % spacing);
    for (int n = 0; x < t.width - 60; ++n) {
        bool level = true;
        // A site needs 24 columns on each side that are free of pits and within 10 rows of its own
        // height, or the plant would hang over an edge or stand on a steep slope.
        for (int k = x - 24; k <= x + 24 && level; ++k) {
            if (k < 0 || k >= t.width || t.pit[k] || std::abs(t.ground[k] - t.ground[x]) > 10) {
                level = false;
            }
        }
        if (level && !busy[x]) {
            Decoration d;
            d.x = x;
            d.kind = theme.flora[Hash(n, 3, t.seed) % theme.flora.size()];
            t.decorations.push_back(d);
            reserve(x, 50, 70);
        }
        // Steps by half to one and a half times the spacing, so 100 to 299 for a spacing of 200. n
        // also counts refused sites, so each try draws fresh hashes.
        x += spacing / 2 + static_cast<int>(Hash(n, 4, t.seed) % spacing);
    }
    // The new plants were appended after the given decorations. Sorting makes the drawing order
    // run left to right, and a stable sort keeps entries at one column in their former order.
    std::stable_sort(t.decorations.begin(), t.decorations.end(),
                     [](const Decoration& a, const Decoration& b) { return a.x < b.x; });
}

// Marks each column a decoration or marker may paint in, by the same extents Draw clips to. Both
// ends are included and cut to the track.
std::vector<bool> DecoratedColumns(const TrackLayout& t) {
    std::vector<bool> covered(t.width, false);
    for (const Decoration& d : AllDecorations(t)) {
        Extent e = ExtentOf(d.kind);
        for (int k = std::max(0, d.x - e.left); k <= std::min(t.width - 1, d.x + e.right); ++k) {
            covered[k] = true;
        }
    }
    return covered;
}

// Encodes what lies in each pixel: 0 for open air, and below the ground line a colour whose blue
// channel tells the surface type of that column.
Image PaintMask(const TrackLayout& t) {
    Image mask(t.width, t.height, 0);
    for (int x = 0; x < t.width; ++x) {
        uint32_t solid = Rgb(96, 96, InfoOf(t.surface[x]).blue);
        // Stops one row short because the bottom row is kept for the marker pixels written below.
        for (int y = t.ground[x]; y < t.height - 1; ++y) {
            mask.At(x, y) = solid;
        }
    }
    for (const Marker& m : t.markers) {
        mask.At(m.x, t.height - 1) = 0xFFFFFF;
    }
    return mask;
}

// Starts from a picture full of the colour key, paints the soil from the ground line down, then
// lays the decorations over it. What neither touches stays key and lets the background through in
// ComposeView.
Image PaintFore(const TrackLayout& t) {
    const Theme& theme = ThemeNamed(t.theme);
    Image fore(t.width, t.height, kMagenta);
    const uint32_t seed = t.seed * 7919u;
    // Needs at least one marker, and relies on their order: the start first and the finish last.
    int finishX = t.markers.back().x, startX = t.markers.front().x;
    for (int x = 0; x < t.width; ++x) {
        const int g = t.ground[x];
        const double cosine = SlopeCos(t, x);
        const Skin skin = SkinOf(theme, t.surface[x]);
        // The layer's thickness wanders between one less and two more than the skin's depth, so
        // its lower edge is not a ruled line.
        const double skinDepth = skin.depth + 3.0 * Noise(x / 6.0, 0, seed + 5) - 1.0;
        const bool chequered = std::abs(x - finishX) <= 4 || std::abs(x - startX) <= 1;
        for (int y = g; y < t.height; ++y) {
            // Depth is measured square to the slope, not straight down, so the layer looks equally
            // thick on hills: on a 45 degree slope six units of depth take about 8.5 rows.
            const double d = (y - g) * cosine;
            uint32_t c;
            if (chequered && d < 6) {
                // Adding 40 keeps the number positive around the finish. Integer division rounds
                // toward zero, so without it columns -2 to 2 would merge into one wide square. The
                // start columns are overwritten in plain white just below.
                c = (((x - finishX + 40) / 3 + (y - g) / 3) % 2) ? Rgb(24, 24, 24) : Rgb(240, 240, 240);
                if (x == startX || x == startX + 1 || x == startX - 1) {
                    c = Rgb(240, 240, 240);
                }
            } else if (d < 1.2) {
                c = Mix(skin.top, skin.shine, 0.6);
            } else if (d < skinDepth) {
                double n = Noise(x / 3.0, y / 2.0, seed + 9);
                // Darkens with depth and adds up to 0.2 of noise either way: halfway down with n =
                // 0.75 the weight is 0.4 + 0.1 = 0.5. Negative weights near the top are clamped in
                // Mix.
                c = Mix(skin.top, skin.dark, (d / skinDepth) * 0.8 + (n - 0.5) * 0.4);
                // The order of these cases matters: the mud's gloss comes before the sparkles,
                // which hit about 7% of pixels on surfaces other than Ground, and the oil's sheen
                // takes only the pixels the sparkles left.
                if (t.surface[x] == Surface::Mud && d < 3.5) {
                    c = Mix(skin.top, skin.shine, 0.45 + 0.35 * Noise(x / 4.0, 3, seed + 13));  // wet gloss
                } else if (t.surface[x] != Surface::Ground && Unit(x, y, seed + 11) > 0.93) {
                    c = skin.shine;
                } else if (t.surface[x] == Surface::Oil && d < 3) {
                    c = Mix(skin.top, skin.shine, 0.5 + 0.5 * std::sin(x / 5.0));
                }
            } else {
                // Dividing x by 48 but y by only 11 stretches the patches sideways. The same noise
                // then shifts the phase of a sine over y, which bends the bands so that they read
                // as layers of soil.
                double n = Fbm(x / 48.0, y / 11.0, seed + 21);
                double band = 0.5 + 0.5 * std::sin(y / 9.0 + n * 6.0);
                c = Mix(theme.soil, theme.soilDark, 0.35 * band + 0.65 * n);
                // Stones: one per lattice cell, placed and sized by its hash.
                int cx = x / 16, cy = y / 12;
                uint32_t h = Hash(cx, cy, seed + 31);
                if (h % 100 < 13) {
                    // Separate bits of one hash give position and size: the centre lies 4 to 11
                    // columns and 3 to 8 rows into its cell, with a radius of 2.5 to 5.5. A pixel
                    // looks only at its own cell, so a stone ends at the cell's border.
                    double sx = cx * 16 + 4 + (h >> 8) % 8, sy = cy * 12 + 3 + (h >> 12) % 6;
                    double r = 2.5 + (h >> 16) % 4;
                    double ex = (x - sx) / (r * 1.4), ey = (y - sy) / r;
                    double q = ex * ex + ey * ey;
                    if (q < 1) {
                        // ey runs from -1 at the stone's top to 1 at its foot, so the weight goes
                        // from 0 to 1 and the stone is light above and dark below. A share of 0.3
                        // of the soil colour ties it to its surroundings.
                        c = Mix(Mix(theme.stone, c, 0.3), Shade(theme.stone, 0.7), ey * 0.5 + 0.5);
                    }
                }
                // A darker seam right under the surface layer gives it weight.
                if (d < skinDepth + 2) {
                    c = Shade(c, 0.8);
                }
            }
            // Falls to 0.8 at 140 rows below the surface and stops at 0.6 from 280 on. AvoidKey
            // comes after the shading, since it has to judge the final colour.
            double depthShade = 1.0 - std::min(0.4, (y - g) / 700.0);
            fore.At(x, y) = AvoidKey(Shade(c, depthShade));
        }
    }

    // Decorations go through a transparent cairo layer and are cut at half coverage, so that no blended
    // pixel ever mixes with the colour key.
    cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, t.width, t.height);
    // The deleter frees the context if an exception leaves the function early; the surface itself
    // is destroyed by hand at the end.
    std::unique_ptr<cairo_t, void (*)(cairo_t*)> cr(cairo_create(layer), &cairo_destroy);
    DecorationPainter painter(t, theme);
    // Checkpoints are numbered from 1 in list order. DecorationTexts counts the same way, so the
    // texts it measures are the ones drawn here.
    int checkpoint = 0;
    for (const Decoration& d : AllDecorations(t)) {
        bool isCheckpoint = d.kind == "checkpoint";
        painter.Draw(cr.get(), d, isCheckpoint ? ++checkpoint : 0);
    }
    // Cairo may hold back drawing, so it has to be flushed before the pixels are read directly.
    cairo_surface_flush(layer);
    const unsigned char* data = cairo_image_surface_get_data(layer);
    int stride = cairo_image_surface_get_stride(layer);
    for (int y = 0; y < t.height; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < t.width; ++x) {
            uint32_t p = row[x];
            int a = p >> 24;
            if (a >= 128) {
                // Cairo stores colours multiplied by alpha, so they are divided back to full
                // strength: 64 at alpha 128 becomes 127. The test above also rules out a division
                // by zero.
                int r = Red(p) * 255 / a, gg = Green(p) * 255 / a, b = Blue(p) * 255 / a;
                fore.At(x, y) = AvoidKey(Rgb(r, gg, b));
            }
        }
    }
    // The context holds a reference to the layer; dropping it first lets the destroy below release
    // the pixels at once.
    cr.reset();
    cairo_surface_destroy(layer);
    return fore;
}

// Paints column by column. A smoothed horizon is found first, then the top rows of three ridges
// relative to it, then each pixel from the sky forward. The sun, moon or planet is blended in at
// the end. ComposeView scrolls this picture at half speed, and the horizon is worked out for that.
Image PaintBack(const TrackLayout& t) {
    const Theme& theme = ThemeNamed(t.theme);
    Image back(t.width, t.height);
    const uint32_t seed = t.seed * 104729u;
    // The ground the player sees at the screen's centre when this background column is there, smoothed.
    std::vector<double> base(t.width);
    {
        // Running sums give the average of a window of up to 600 columns with one subtraction:
        // prefix[b] - prefix[a] is the sum of columns a to b - 1.
        std::vector<double> prefix(t.width + 1, 0);
        for (int x = 0; x < t.width; ++x) {
            prefix[x + 1] = prefix[x] + t.ground[x];
        }
        for (int xb = 0; xb < t.width; ++xb) {
            // Background column xb is at screen centre 160 when half the camera offset is xb -
            // 160, so the track column there is 2 * (xb - 160) + 160. For xb = 500 that is 840.
            int c = std::clamp(2 * xb - 160, 0, t.width - 1);
            int a = std::max(0, c - 300), b = std::min(t.width, c + 300);
            // Halved because the background also moves at half speed vertically. Average ground
            // 400 gives 270; CameraFor then has cy = 238, so the ground stands at screen row 162
            // and the horizon at 270 - 119 = 151, just above it.
            base[xb] = (prefix[b] - prefix[a]) / (b - a) / 2.0 + 70;
        }
    }
    for (int x = 0; x < t.width; ++x) {
        const double b = base[x];
        // Top rows of the three layers; a smaller number is higher in the picture.
        double far, mid, near;
        switch (theme.skyline) {
            case Skyline::Mountains: {
                // Folding the noise at 0.5 turns smooth hills into sharp crests: 0.5 gives 1, a
                // peak 160 rows above b, while 0.3 gives 0.6 and 112 rows.
                double ridge = 1 - std::abs(2 * Fbm(x / 230.0, 0.5, seed, 4) - 1);
                far = b - 40 - 120 * ridge;
                mid = b - 14 - 26 * Noise(x / 90.0, 1, seed) -
                      ((x * 7 + Hash(x / 9, 0, seed) % 5) % 9 < 4 ? 6 : 0);
                near = b + 6 - 12 * Noise(x / 50.0, 2, seed);
                break;
            }
            case Skyline::Mesas: {
                double n = Noise(x / 260.0, 0.5, seed);
                // Only the narrow noise range from 0.45 to 0.55 makes a slope; below it is plain
                // and above it a flat top 90 rows higher. That is what gives steep walls.
                far = b - 24 - 90 * Smooth(std::clamp((n - 0.45) / 0.1, 0.0, 1.0));
                mid = b - 10 - 40 * Smooth(std::clamp((Noise(x / 150.0, 3, seed) - 0.5) / 0.08, 0.0, 1.0));
                near = b + 8 - 10 * Noise(x / 60.0, 2, seed);
                break;
            }
            case Skyline::Forest: {
                far = b - 40 - 40 * Fbm(x / 260.0, 0.5, seed);
                // The absolute value of a sine gives round humps with sharp notches between them,
                // and the noise in its phase makes the crowns uneven in width.
                double crown = std::abs(std::sin(x / 9.0 + 3 * Noise(x / 40.0, 4, seed)));
                mid = b - 30 - 16 * Noise(x / 70.0, 1, seed) - 10 * crown;
                near = b + 4 - 8 * std::abs(std::sin(x / 6.0 + Noise(x / 30.0, 5, seed) * 4));
                break;
            }
            case Skyline::Chimneys: {
                far = b - 20 - 30 * Fbm(x / 300.0, 0.5, seed);
                int block = x / 38;
                uint32_t h = Hash(block, 9, seed);
                // Blocks are 38 columns wide. A third of the hash values leave a low gap; the rest
                // raise a hall by 20 to 69 rows.
                mid = b - 16 - (h % 3 == 0 ? 0 : 20 + h % 50);
                if ((x % 38) > 30 && h % 4 == 1) {
                    mid -= 50;  // a chimney at the end of a hall
                }
                near = b + 6 - 6 * Noise(x / 40.0, 2, seed);
                break;
            }
            case Skyline::Craters: {
                far = b - 20 - 50 * Fbm(x / 400.0, 0.5, seed, 4);
                // w runs from 0 to 1 across one crater about 130 columns wide. The square root
                // draws half an ellipse over it, zero at both ends, and the max keeps rounding
                // from putting a negative number under the root.
                double w = std::fmod(x / 130.0 + Noise(x / 500.0, 1, seed), 1.0);
                mid = b - 6 -
                      18 * std::sqrt(std::max(0.0, 1 - (2 * w - 1) * (2 * w - 1))) * (w < 0.5 ? 1.2 : 0.8);
                near = b + 10 - 6 * Noise(x / 50.0, 2, seed);
                break;
            }
            case Skyline::Hills:
            default:
                // A slow noise scales a faster one, so ranges of high hills alternate with flatter
                // land: 0.6 * 0.5 lifts the edge by 30 rows. Sharing the default label means the
                // three tops are set for any skyline value.
                far = b - 30 - 100 * Fbm(x / 170.0, 0.5, seed, 4) * Fbm(x / 700.0, 9.5, seed);
                mid = b - 4 - 70 * Fbm(x / 110.0, 1.5, seed) * Fbm(x / 400.0, 7.5, seed);
                near = b + 10 - 30 * Fbm(x / 60.0, 2.5, seed);
                break;
        }
        for (int y = 0; y < t.height; ++y) {
            // The sky darkens upward from the local horizon, whatever the depth of the track.
            double sky = std::clamp(1.0 - (b - y) / 280.0, 0.0, 1.0);
            // The bottom colour holds from the horizon down, an even mix comes 140 rows above it,
            // and the pure top colour from 280 rows up.
            uint32_t c = Mix(theme.skyTop, theme.skyBottom, sky);
            if (theme.stars && Hash(x, y, seed + 3) % 700 == 0) {
                c = Mix(c, Rgb(255, 255, 240), 0.4 + Unit(x, y, seed + 4) * 0.6);
            }
            if (!theme.stars && y < b - 60) {
                double cloud = Fbm(x / 110.0, y / 28.0, seed + 7);
                // Clouds fade in above 0.58 instead of starting at a hard edge: 0.68 gives 0.5 *
                // 0.8 = 0.4 white.
                if (cloud > 0.58) {
                    c = Mix(c, Rgb(255, 255, 255), std::min(1.0, (cloud - 0.58) * 5) * 0.8);
                }
            }
            // Parallax layers from far to near; their edges are blended over one pixel.
            auto layer = [&](double top, uint32_t colour) {
                // The part of the pixel below the edge decides the blend. With top = 100.3, row 99
                // is untouched, row 100 takes 0.7 of the colour and row 101 all of it.
                if (y + 1 > top) {
                    c = Mix(c, colour, std::min(1.0, y + 1 - top));
                }
            };
            uint32_t farColour = theme.far;
            if (theme.skyline == Skyline::Mountains && far < b - 110 &&
                y < far + 4 + 12 * Noise(x / 18.0, 6, seed)) {
                farColour = Mix(theme.far, Rgb(250, 252, 255), 0.8);  // snow on the peaks
            }
            layer(far, farColour);
            layer(mid, theme.mid);
            // Windows are 3 by 3 pixels in cells of 5 by 6, and about one cell in eleven is lit.
            // They go on after the middle layer and before the near one, so the near ground covers
            // them.
            if (theme.skyline == Skyline::Chimneys && y > mid + 6 && y < b - 10 &&
                Hash(x / 5, y / 6, seed + 8) % 11 == 0 && x % 5 < 3 && y % 6 < 3) {
                c = Rgb(250, 210, 110);  // lit windows
            }
            layer(near, theme.near);
            if (y > near + 2) {
                c = Shade(c, 1.0 - std::min(0.35, (y - near) / 300.0));
            }
            back.At(x, y) = c;
        }
    }
    // Sun or planet, in the part of the picture the camera reaches.
    double sunX = std::min(t.width / 2.0 + 160, 200.0 + (t.seed % 5) * 40);
    // High above the horizon the camera sees there, so that deep tracks show it too.
    double sunY = std::max(30.0, base[static_cast<int>(sunX)] - 108);
    // The square of 60 to each side holds the widest shape, the sun's glow, which ends at radius
    // 50; its limits are cut to the picture.
    for (int y = std::max(0, static_cast<int>(sunY) - 60);
         y < std::min(t.height, static_cast<int>(sunY) + 60); ++y) {
        for (int x = std::max(0, static_cast<int>(sunX) - 60);
             x < std::min(t.width, static_cast<int>(sunX) + 60); ++x) {
            double r = std::hypot(x - sunX, y - sunY);
            uint32_t& p = back.At(x, y);
            if (theme.planet) {
                if (r < 22) {
                    double land = Fbm(x / 9.0, y / 9.0, seed + 40);
                    uint32_t globe = land > 0.55 ? Rgb(70, 150, 80) : Rgb(40, 90, 200);
                    if (Fbm(x / 6.0, y / 4.0, seed + 41) > 0.62)
                        globe = Rgb(240, 240, 250);
                    // The light falls from the upper right: the centre gets 0.35, and 13 pixels
                    // right and 13 up reaches 1.0. The lower limit keeps the dark side visible.
                    double lit = std::clamp(0.35 + ((x - sunX) + (sunY - y)) / 40.0, 0.15, 1.0);
                    p = Mix(p, Shade(globe, lit), std::min(1.0, 22 - r));
                }
            } else if (theme.sun != 0) {
                if (r < 18) {
                    p = Mix(p, theme.sun, std::min(1.0, 18 - r));
                } else if (r < 50) {
                    // The glow starts at a quarter strength at the disc's edge and reaches zero at
                    // radius 50.
                    p = Mix(p, theme.sun, 0.25 * (1 - (r - 18) / 32));
                }
            } else if (r < 13 && std::hypot(x - sunX - 6, y - sunY + 3) >= 12) {
                p = Mix(p, Rgb(240, 236, 210), std::min(1.0, 13 - r));  // a crescent moon
            }
        }
    }
    return back;
}

// Finds the top left corner of a 320 by 240 view and stops it at the picture's edges. For x = 1000
// on ground 400 the target is (1080, 358) and the corner (920, 238). The track should be at least
// as large as the view.
void CameraFor(const TrackLayout& t, int x, int& cx, int& cy) {
    // The game aims at a point 80 pixels ahead of the rider's hip, about 42 pixels above the ground.
    double tx = x + 80, ty = t.ground[std::clamp(x, 0, t.width - 1)] - 42;
    cx = tx < 160 ? 0 : tx > t.width - 160 ? t.width - 320 : static_cast<int>(tx - 160);
    cy = ty < 120 ? 0 : ty > t.height - 120 ? t.height - 240 : static_cast<int>(ty - 120);
}

// Takes the foreground pixel unless it is the colour key or out of range, then the background,
// then 0. Only the corner is halved, not the position within the view: cx = 920 starts the
// background at column 460. The view may therefore reach past either picture.
Image ComposeView(const Image& fore, const Image& back, int cx, int cy, int width, int height) {
    Image view(width, height, 0);
    int bx = static_cast<int>(cx * 0.5f), by = static_cast<int>(cy * 0.5f);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int fx = cx + x, fy = cy + y;
            uint32_t p = 0;
            if (fx >= 0 && fy >= 0 && fx < fore.width && fy < fore.height && fore.At(fx, fy) != kMagenta) {
                p = fore.At(fx, fy);
            } else if (bx + x < back.width && by + y < back.height && bx + x >= 0 && by + y >= 0) {
                p = back.At(bx + x, by + y);
            }
            view.At(x, y) = p;
        }
    }
    return view;
}

namespace {

constexpr double kTextMargin = 1;  // free pixels between a text's ink and whatever it must stay inside

// The comparisons are strict, so boxes that merely touch do not overlap.
bool Overlap(const TextBox& a, const TextBox& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const TextBox& inner, const TextBox& outer, double margin) {
    return inner.left >= outer.left + margin && inner.right <= outer.right - margin &&
           inner.top >= outer.top + margin && inner.bottom <= outer.bottom - margin;
}

// Shifts first and scales after, so dx and dy are in track pixels: a left edge of 500 moved by
// -460 at scale 0.5 lands on 20.
TextBox Moved(const TextBox& b, double dx, double dy, double scale) {
    return {(b.left + dx) * scale, (b.top + dy) * scale, (b.right + dx) * scale, (b.bottom + dy) * scale};
}

// The texts of the track seen from (cx, cy), scaled to the picture: those wholly out of sight are left
// out; the others are listed whole, so that a text reaching past the edge shows as cut.
void AddSceneTexts(const std::vector<PlacedText>& world, int cx, int cy, double scale,
                   PictureTexts& picture) {
    const TextBox whole{0, 0, double(picture.width), double(picture.height)};
    for (const PlacedText& w : world) {
        PlacedText p{w.text, Moved(w.ink, -cx, -cy, scale), Moved(w.frame, -cx, -cy, scale), false};
        if (Overlap(p.ink, whole)) {
            picture.texts.push_back(p);
        }
    }
}

// The first camera column from `wanted` outwards (within `reach`, inside [0, last]) that shows no text
// of the track cut by the picture's edges or hidden under its panels.
int ClearColumn(const std::vector<PlacedText>& world, int wanted, int last, int cy, double scale,
                const PictureTexts& frame) {
    // Tries offsets 0, +1, -1, +2, -2 and so on, up to one preview width each way, so the first
    // clear column found is also the nearest.
    for (int step = 0; step <= 2 * kPreviewWidth; ++step) {
        const int cx = wanted + (step % 2 ? (step + 1) / 2 : -step / 2);
        if (cx < 0 || cx > last) {
            continue;
        }
        // The probe takes the frame's size and covers but not its texts. Panel texts do not move
        // with the camera, and a fault in one of them would make every column fail.
        PictureTexts probe{frame.width, frame.height, {}, frame.covers};
        AddSceneTexts(world, cx, cy, scale, probe);
        if (UnreadTexts(probe).empty()) {
            return cx;
        }
    }
    // With no clear column the wanted one is used all the same; the texts it spoils then show up
    // when the finished plan goes through UnreadTexts.
    return wanted;
}

}  // namespace

// Runs the real drawing code on a one-pixel surface and keeps only the list of texts. Measuring
// through Draw means the boxes agree with what PaintFore paints.
std::vector<PlacedText> DecorationTexts(const TrackLayout& t) {
    std::vector<PlacedText> texts;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(s);
    DecorationPainter painter(t, ThemeNamed(t.theme), &texts);
    int checkpoint = 0;
    for (const Decoration& d : AllDecorations(t)) {
        painter.Draw(cr, d, d.kind == "checkpoint" ? ++checkpoint : 0);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return texts;
}

// Returns one message per problem, so a single text can appear several times; an empty result
// means that each listed text can be read.
std::vector<std::string> UnreadTexts(const PictureTexts& picture) {
    std::vector<std::string> faults;
    const TextBox whole{0, 0, double(picture.width), double(picture.height)};
    for (const PlacedText& p : picture.texts) {
        if (!Inside(p.ink, whole, kTextMargin)) {
            faults.push_back("\"" + p.text + "\" is cut by the picture's edge");
        }
        if (!Inside(p.ink, p.frame, kTextMargin)) {
            faults.push_back("\"" + p.text + "\" reaches the edge of its board or panel");
        }
        // Panel texts skip these tests because their own panel is among the covers, and a title
        // would otherwise count as hidden under it.
        if (!p.onPanel) {
            // A scenery text's board shows whole too: a sign cut off at the edge looks like a cut text.
            if (!Inside(p.frame, whole, 2)) {
                faults.push_back("\"" + p.text + "\" stands on a board cut by the picture's edge");
            }
            for (const TextBox& c : picture.covers) {
                if (Overlap(p.frame, c)) {
                    faults.push_back("\"" + p.text + "\" is hidden under a panel");
                }
            }
        }
    }
    return faults;
}

namespace {

// Shared by PlanPreview, which measures with these positions and sizes, and PaintPreview, which
// draws with them; the checked boxes are right only while both use the same ones.
constexpr double kTitleX = 18, kTitleBaseline = 27, kLabelBaseline = 41, kTitleSize = 15, kLabelSize = 10;

// Leaves the face and size set on the context. They have to match those PaintPreview draws with.
cairo_text_extents_t Extents(cairo_t* cr, double size, const std::string& text) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    return ext;
}

// Turns extents, which are relative to the text's origin, into a box in the picture. y_bearing is
// normally negative: baseline 27 with a bearing of -11 and height 11 gives rows 16 to 27.
TextBox InkAt(const cairo_text_extents_t& e, double x, double baseline) {
    return {x + e.x_bearing, baseline + e.y_bearing, x + e.x_bearing + e.width,
            baseline + e.y_bearing + e.height};
}

// The preview's panels and their texts, and the camera that keeps the track's own texts readable.
struct PreviewPlan {
    int cx = 0, cy = 0;
    TextBox title, strip;
    PictureTexts texts;
};

// Lays out the panels first, since the camera search needs to know what they cover. PreviewTexts
// and PaintPreview both go through here, so the texts that are checked sit where they are painted.
PreviewPlan PlanPreview(const TrackLayout& t, const std::string& label) {
    PreviewPlan plan;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(s);
    const cairo_text_extents_t name = Extents(cr, kTitleSize, t.name);
    const cairo_text_extents_t sub = Extents(cr, kLabelSize, label);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    // Wide enough for the longer of the two lines, with the same room on both sides.
    const double panelW = std::max({name.x_advance, label.empty() ? 0.0 : sub.x_advance, 60.0}) + 20;
    // The text starts at 18, ten in from the panel's edge, and the 20 added to the width leaves
    // ten on the right as well: an advance of 100 gives a panel from 8 to 128. An empty label
    // saves its line.
    plan.title = {8, 8, 8 + panelW, label.empty() ? 34.0 : 48.0};
    plan.strip = {8, kPreviewHeight - 34.0, kPreviewWidth - 8.0, kPreviewHeight - 6.0};
    plan.texts = {kPreviewWidth, kPreviewHeight, {}, {plan.title, plan.strip}};
    plan.texts.texts.push_back({t.name, InkAt(name, kTitleX, kTitleBaseline), plan.title, true});
    if (!label.empty()) {
        plan.texts.texts.push_back({label, InkAt(sub, kTitleX, kLabelBaseline), plan.title, true});
    }
    // The place to show a third of the way in, so that a flag just before it stays out of the picture
    // rather than half under the title; moved along the track as little as needed for the track's own
    // texts to be shown whole or not at all.
    const int last = std::max(0, t.width - kPreviewWidth);
    const int wanted = std::clamp(t.previewX - 110, 0, last);
    // Puts the ground at row 112 of the preview unless the picture's edge is in the way. previewX
    // must be a column of the track, and the track at least as high as the preview, since clamp
    // needs its limits in order.
    plan.cy = std::clamp(t.ground[t.previewX] - 112, 0, t.height - kPreviewHeight);
    const std::vector<PlacedText> world = DecorationTexts(t);
    plan.cx = ClearColumn(world, wanted, last, plan.cy, 1.0, plan.texts);
    AddSceneTexts(world, plan.cx, plan.cy, 1.0, plan.texts);
    return plan;
}

constexpr int kThumbViewWidth = 424, kThumbViewHeight = 240;  // shrunk to the thumbnail

struct ThumbPlan {
    int cx = 0, cy = 0;
    PictureTexts texts;
};

// Plans the thumbnail like the preview, but without panels and with the texts already scaled to
// the small size, so the margins are judged in thumbnail pixels.
ThumbPlan PlanThumb(const TrackLayout& t) {
    ThumbPlan plan;
    int cx, cy;
    // CameraFor looks 80 columns ahead of the place it is given, so taking 80 off centres the view
    // on previewX itself.
    CameraFor(t, t.previewX - 80, cx, cy);
    const int last = std::max(0, t.width - kThumbViewWidth);
    const int wanted = std::clamp(cx - 58, 0, last);
    plan.cy = cy + 10;
    plan.texts = {kThumbWidth, kThumbHeight, {}, {}};
    // Derived from the widths but applied to both axes, so the view and the thumbnail need the
    // same proportions.
    const double scale = double(kThumbWidth) / kThumbViewWidth;
    const std::vector<PlacedText> world = DecorationTexts(t);
    plan.cx = ClearColumn(world, wanted, last, plan.cy, scale, plan.texts);
    AddSceneTexts(world, plan.cx, plan.cy, scale, plan.texts);
    return plan;
}

}  // namespace

// Gives the plan's texts without painting anything, so a layout can be run through UnreadTexts
// before its pictures exist.
PictureTexts PreviewTexts(const TrackLayout& t, const std::string& label) {
    return PlanPreview(t, label).texts;
}

PictureTexts ThumbTexts(const TrackLayout& t) {
    return PlanThumb(t).texts;
}

// Composes the view, copies it into a cairo surface, draws the title panel and the course strip
// over it and copies the result back out.
Image PaintPreview(const TrackLayout& t, const Image& fore, const Image& back, const std::string& label) {
    const PreviewPlan plan = PlanPreview(t, label);
    Image view = ComposeView(fore, back, plan.cx, plan.cy, kPreviewWidth, kPreviewHeight);

    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPreviewWidth, kPreviewHeight);
    // Writing pixels behind cairo's back needs a flush before and cairo_surface_mark_dirty after,
    // or cairo may go on with stale contents.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < kPreviewHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < kPreviewWidth; ++x) {
            row[x] = view.At(x, y);
        }
    }
    cairo_surface_mark_dirty(s);
    cairo_t* cr = cairo_create(s);

    // Title panel.
    const TextBox& title = plan.title;
    cairo_set_source_rgba(cr, 0.05, 0.04, 0.08, 0.62);
    cairo_rectangle(cr, title.left, title.top, title.right - title.left, title.bottom - title.top);
    cairo_fill(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, kTitleSize);
    cairo_set_source_rgb(cr, 1, 0.92, 0.6);
    cairo_move_to(cr, kTitleX, kTitleBaseline);
    cairo_show_text(cr, t.name.c_str());
    if (!label.empty()) {
        cairo_set_font_size(cr, kLabelSize);
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.92);
        cairo_move_to(cr, kTitleX, kLabelBaseline);
        cairo_show_text(cr, label.c_str());
    }

    // The whole course as a line in a strip along the bottom, with its markers.
    const double sx = plan.strip.left, sw = plan.strip.right - plan.strip.left, sy = plan.strip.top,
                 sh = plan.strip.bottom - plan.strip.top;
    cairo_set_source_rgba(cr, 0.05, 0.04, 0.08, 0.62);
    cairo_rectangle(cr, sx, sy, sw, sh);
    cairo_fill(cr);
    int lo = *std::min_element(t.ground.begin(), t.ground.end());
    int hi = *std::max_element(t.ground.begin(), t.ground.end());
    // At least 40 rows, so that a flat track is not blown up to the strip's full height and a
    // level one does not divide by zero. A difference of 10 rows takes 20 * 10 / 40 = 5 pixels.
    double span = std::max(40, hi - lo);
    // Maps the first and last column to 4 pixels inside the strip's ends, which leaves room for
    // the marker dots of radius 2.5.
    auto px = [&](int x) { return sx + 4 + (sw - 8) * x / (t.width - 1.0); };
    auto py = [&](int x) { return sy + 4 + (sh - 8) * (t.ground[x] - lo) / span; };
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgb(cr, 0.55, 0.85, 0.45);
    for (int x = 0; x < t.width; x += 4) {
        x == 0 ? cairo_move_to(cr, px(x), py(x)) : cairo_line_to(cr, px(x), py(x));
    }
    cairo_stroke(cr);
    for (const Marker& m : t.markers) {
        if (m.kind == MarkerKind::Checkpoint) {
            cairo_set_source_rgb(cr, 1, 0.6, 0.1);
        } else {
            cairo_set_source_rgb(cr, 1, 1, 1);
        }
        cairo_arc(cr, px(m.x), py(m.x), 2.5, 0, 2 * kPi);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    // The drawing has to reach memory before data, still the pointer taken above, is read again.
    cairo_surface_flush(s);
    Image out(kPreviewWidth, kPreviewHeight);
    for (int y = 0; y < kPreviewHeight; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < kPreviewWidth; ++x) {
            // The top byte of an RGB24 pixel is unused and its value is not defined, so it is
            // masked off.
            out.At(x, y) = row[x] & 0xFFFFFF;
        }
    }
    cairo_surface_destroy(s);
    return out;
}

// Composes at full size and shrinks afterwards. It uses the same plan as ThumbTexts, so the
// positions reported there hold for this picture.
Image PaintThumb(const TrackLayout& t, const Image& fore, const Image& back) {
    const ThumbPlan plan = PlanThumb(t);
    Image view = ComposeView(fore, back, plan.cx, plan.cy, kThumbViewWidth, kThumbViewHeight);
    return Shrink(view, kThumbWidth, kThumbHeight);
}

}  // namespace trackgen
