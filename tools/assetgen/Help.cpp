// The three help pages: the controls, what crashes the rider, the championship and bike setup.
#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "BikeArt.h"
#include "Context.h"
#include "Icons.h"

namespace assetgen {

namespace {

// Draws the pages one after another, each on its own 320 by 240 canvas. A page method calls base
// for the background and footer, writes its words through text, which also records where their ink
// lands, and draws its pictures straight through cairo. It ends with checkLayout, which tests the
// recorded boxes and empties both lists. The pages share that record, so words drawn with drawText
// directly would escape the test, and a page without checkLayout would hand its boxes on to the
// next one.
class HelpPages {
  public:
    explicit HelpPages(Context& ctx)
        : ctx_(ctx), t_(ctx.theme()), texts_(readKeyValues(ctx.assets() / "texts" / "help.cfg")), art_(t_) {}

    // A missing key throws instead of giving an empty string, so the generator stops at the first
    // text that help.cfg lacks.
    std::string txt(const std::string& k) const {
        auto it = texts_.find(k);
        if (it == texts_.end())
            throw std::runtime_error("texts/help.cfg has no '" + k + "'");
        return it->second;
    }
    // Overrides only some settings of the theme's label style; the fill, for one, stays as label
    // gives it. With no outline, the box that text records grows only by the shadow's one pixel at
    // the right and bottom.
    TextStyle body() const {
        TextStyle s = t_.label(9.5);
        s.family = t_.text("font_condensed");
        s.outlineWidth = 0;
        s.shadow = true;
        return s;
    }
    TextStyle strong(double size = 10) const { return t_.label(size); }

    // Holds four edges, not a width and height, with y growing downwards; the brace initialisers
    // below rely on this order.
    struct Box {
        double left, top, right, bottom;
        // Strict comparisons let boxes share an edge. When checkLayout widens a diagram that ends
        // at 92 to 94, a text below it whose ink starts at 93 still overlaps, and one that starts
        // at 94 does not.
        bool overlaps(const Box& o) const {
            return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
        }
    };

    // drawText, remembering the box of the ink (outline and shadow included) for checkLayout.
    void text(cairo_t* cr, const TextStyle& style, double x, double y, const std::string& s,
              Align align = Align::Left) {
        drawText(cr, style, x, y, s, align);
        cairo_save(cr);
        // cairo measures with the currently selected font, so the style is selected again here,
        // and the save and restore keep that choice from reaching the caller.
        selectFont(cr, style);
        cairo_text_extents_t e;
        cairo_text_extents(cr, s.c_str(), &e);
        cairo_restore(cr);
        // Alignment goes by the advance, not the ink width, and the start is rounded to a whole
        // pixel: centred on 100 with an advance of 31, it moves from 84.5 to 85.
        const double left = std::round(align == Align::Centre  ? x - e.x_advance / 2
                                       : align == Align::Right ? x - e.x_advance
                                                               : x);
        const double half = style.outlineWidth / 2, shadow = style.shadow ? 1 : 0;
        // With left 16, a bearing of 1, a width of 30, an outline of 2 and a shadow, the box runs
        // from 16 to 49. These are page pixels only while no translate or scale is active, so text
        // must stay outside the blocks that place the bike.
        placed_.push_back({s,
                           {left + e.x_bearing - half, std::round(y) + e.y_bearing - half,
                            left + e.x_bearing + e.width + half + shadow,
                            std::round(y) + e.y_bearing + e.height + half + shadow}});
    }

    // Every text of the page lies inside its panel and clear of the page's diagram; a layout that cuts
    // either stops the generator rather than shipping a page that reads badly.
    void checkLayout(int page) {
        // The same rectangle that base draws as the panel: 6 + 308 = 314 and 38 + 196 = 234.
        // Change the two together.
        const Box panel{6, 38, 314, 234};
        for (const auto& [s, box] : placed_) {
            if (box.left < panel.left || box.right > panel.right || box.top < panel.top ||
                box.bottom > panel.bottom)
                throw std::runtime_error("help page " + std::to_string(page) + ": \"" + s +
                                         "\" leaves its panel");
            // Two free pixels around the diagram: a text right under it reads as cutting it off.
            for (const Box& d : diagram_)
                if (box.overlaps({d.left - 2, d.top - 2, d.right + 2, d.bottom + 2}))
                    throw std::runtime_error("help page " + std::to_string(page) + ": \"" + s +
                                             "\" runs into the diagram");
        }
        // Without this the next page would also be tested against the texts and diagram of this
        // one.
        placed_.clear();
        diagram_.clear();
    }

    // The common frame: evening scene, a panel for the page, room for the sliding header at the top.
    void base(Canvas& c, uint32_t seed, int page) {
        cairo_t* cr = c.cr();
        // Painted from back to front, so the order of these calls matters. The last argument is
        // 150, 240 and 330 for pages 1 to 3.
        t_.drawScene(cr, 320, 240, seed, 150, 60 + page * 90);
        t_.dim(cr, 320, 240, 0.45);
        t_.drawPanel(cr, 6, 38, 308, 196, 8);
        // The footer goes through text, so checkLayout tests it along with the page's own words.
        // Pages 1 and 2 share the wording of p1_next.
        TextStyle small = body();
        small.size = 8;
        small.fill = t_.colour("text_dim");
        // The last page says where its tap leads: back to the main menu.
        text(cr, small, 306, 229, std::to_string(page) + " / 3  -  " + txt(page == 3 ? "p3_next" : "p1_next"),
             Align::Right);
    }

    void key(cairo_t* cr, double x, double y, const std::string& arrow) const {
        // The cap spans 0.5 to 17.5 and the icon 2.5 to 15.5, which leaves two pixels of cap
        // around the icon on each side.
        roundedRect(cr, x + 0.5, y + 0.5, 17, 17, 3);
        setSource(cr, t_.colour("text"));
        cairo_fill_preserve(cr);
        setSource(cr, t_.colour("text_shadow"));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        drawIcon(cr, arrow, x + 2.5, y + 2.5, 13, t_.colour("accent"), t_.colour("text_shadow"));
    }

    Image page1() {
        Canvas c(320, 240);
        cairo_t* cr = c.cr();
        base(c, 201, 1);
        text(cr, strong(13), 16, 56, txt("p1_title"));
        // The arrow keys and what they do, one row each.
        const char* arrows[] = {"up_arrow", "down_arrow", "left", "right"};
        // Paired by index with arrows, so both lists must keep the same order.
        const char* names[] = {"p1_up", "p1_down", "p1_left", "p1_right"};
        TextStyle lab = strong(9);
        lab.fill = t_.colour("accent_light");
        for (int i = 0; i < 4; ++i) {
            key(cr, 18, 64 + i * 20, arrows[i]);
            text(cr, lab, 46, 78 + i * 20, txt(names[i]));
        }
        text(cr, body(), 16, 154, txt("p1_keys"));
        // A little screen with its two stylus zones.
        double sx = 196, sy = 62, sw = 108, sh = 81;
        cairo_rectangle(cr, sx, sy, sw, sh);
        setSource(cr, t_.colour("sky_middle").mix(t_.colour("panel"), 0.4));
        cairo_fill_preserve(cr);
        setSource(cr, t_.colour("text"));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // 59 of the 320 pixels, about 19.9 at this scale. Both zones stand at the right edge and
        // take half the height each.
        double zw = sw * 59 / 320;
        cairo_rectangle(cr, sx + sw - zw, sy, zw, sh / 2);
        setSource(cr, t_.colour("good").withAlpha(0.6));
        cairo_fill(cr);
        cairo_rectangle(cr, sx + sw - zw, sy + sh / 2, zw, sh / 2);
        setSource(cr, t_.colour("bad").withAlpha(0.6));
        cairo_fill(cr);
        // The half that opens the in-game menu.
        cairo_rectangle(cr, sx + 2.5, sy + 2.5, sw * 140 / 320 - 4, sh - 5);
        double dash[2] = {2, 2};
        cairo_set_dash(cr, dash, 2, 0);
        setSource(cr, t_.colour("text_dim"));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // Back to solid lines, or the strokes that follow would be dashed too.
        cairo_set_dash(cr, nullptr, 0, 0);
        TextStyle z = strong(7);
        // 70 is the middle of the 140 pixel area. This word is fixed here and does not come from
        // help.cfg.
        text(cr, z, sx + sw * 70 / 320, sy + 14, "PAUSE", Align::Centre);
        // A quarter and three quarters of the height are the middles of the two zones; the extra 3
        // pixels lower the baseline so that the letters, not their feet, sit there.
        text(cr, z, sx + sw - zw / 2, sy + sh / 4 + 3, txt("p1_zone_a"), Align::Centre);
        text(cr, z, sx + sw - zw / 2, sy + 3 * sh / 4 + 3, txt("p1_zone_b"), Align::Centre);
        cairo_save(cr);
        cairo_translate(cr, sx + 62, sy + sh - 10);
        cairo_scale(cr, 0.55, 0.55);
        art_.drawBike(cr, restingPose());
        cairo_restore(cr);
        text(cr, body(), 16, 166, txt("p1_mouse1"));
        text(cr, body(), 16, 178, txt("p1_mouse2"));
        text(cr, body(), 16, 190, txt("p1_mouse3"));
        TextStyle hi = body();
        hi.fill = t_.colour("accent_light");
        text(cr, hi, 16, 206, txt("p1_pause"));
        text(cr, hi, 16, 218, txt("p1_config"));
        // This page records no diagram, since its labels belong on the little screen, so only the
        // panel's bounds are tested.
        checkLayout(1);
        return c.image();
    }

    void marker(cairo_t* cr, Vec p, bool bad) const {
        cairo_arc(cr, p.x, p.y, 5, 0, 2 * M_PI);
        setSource(cr, (bad ? t_.colour("bad") : t_.colour("good")).withAlpha(0.85));
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
    }

    void flag(cairo_t* cr, double x, double y, bool chequered) const {
        cairo_rectangle(cr, x, y, 1.6, 26);
        setSource(cr, t_.colour("text"));
        cairo_fill(cr);
        // The cloth is 16 by 8 pixels in cells of 4. Chequered cells alternate by the parity of xx
        // + yy; otherwise each row has a single colour.
        for (int yy = 0; yy < 2; ++yy)
            for (int xx = 0; xx < 4; ++xx) {
                cairo_rectangle(cr, x + 1.6 + xx * 4, y + yy * 4, 4, 4);
                Colour col = chequered ? ((xx + yy) % 2 ? t_.colour("text_shadow") : t_.colour("text"))
                                       : t_.colour(yy == 0 ? "accent" : "accent_light");
                setSource(cr, col);
                cairo_fill(cr);
            }
    }

    Image page2() {
        Canvas c(320, 240);
        cairo_t* cr = c.cr();
        base(c, 202, 2);
        text(cr, strong(13), 16, 56, txt("p2_title"));
        // The bike with its sensitive points circled.
        double ox = 58, oy = 142, s = 1.25;
        cairo_save(cr);
        cairo_translate(cr, ox, oy);
        cairo_scale(cr, s, s);
        art_.drawBike(cr, restingPose());
        cairo_restore(cr);
        BikePose p = restingPose();
        // Repeats the translate and scale above by hand, so that the markers sit on the bike while
        // their radius and line width stay in page pixels. Vec{5, -53} becomes 64.25, 75.75.
        auto at = [&](Vec v) { return Vec{ox + v.x * s, oy + v.y * s}; };
        // This point is a fixed number, unlike the others, which come from the pose; it does not
        // follow a change to restingPose.
        marker(cr, at(Vec{5, -53}), true);
        marker(cr, at(p.hip), true);
        marker(cr, at(p.frontFrame), true);
        marker(cr, at(p.rearFrame), true);
        // 11 bike units below the wheel's point, which is 13.75 pixels on the page.
        marker(cr, at(p.rearWheel + Vec{0, 11}), false);
        marker(cr, at(p.frontWheel + Vec{0, 11}), false);
        TextStyle bad = strong(9);
        bad.fill = t_.colour("bad").mix(t_.colour("text"), 0.35);
        bad.family = t_.text("font_condensed");
        text(cr, bad, 122, 72, txt("p2_crash1"));
        text(cr, bad, 122, 84, txt("p2_crash2"));
        text(cr, bad, 122, 96, txt("p2_crash3"));
        TextStyle good = strong(9);
        good.family = t_.text("font_condensed");
        good.fill = t_.colour("good");
        text(cr, good, 122, 112, txt("p2_wheels"));
        text(cr, body(), 122, 128, txt("p2_lean1"));
        text(cr, body(), 122, 140, txt("p2_lean2"));
        flag(cr, 24, 160, false);
        text(cr, body(), 50, 170, txt("p2_check1"));
        text(cr, body(), 50, 182, txt("p2_check2"));
        flag(cr, 24, 192, true);
        text(cr, body(), 50, 206, txt("p2_finish"));
        checkLayout(2);
        return c.image();
    }

    Image page3() {
        Canvas c(320, 240);
        cairo_t* cr = c.cr();
        base(c, 203, 3);
        text(cr, strong(13), 16, 56, txt("p3_title"));
        // The stages as a grid of three races each; the first stage open.
        for (int r = 0; r < 5; ++r)
            for (int col = 0; col < 3; ++col) {
                double x = 252 + col * 18, y = 44 + r * 10;
                cairo_rectangle(cr, x, y, 16, 8);
                setSource(cr, r == 0 ? t_.colour("accent") : t_.colour("text_dim").withAlpha(0.5));
                cairo_fill(cr);
            }
        TextStyle tiny = body();
        tiny.size = 7.5;
        // Marks where the row numbers start in placed_, so that they can be taken out again below.
        const size_t beforeLabels = placed_.size();
        for (int r = 0; r < 5; ++r) text(cr, tiny, 248, 51 + r * 10, std::to_string(r + 1), Align::Right);
        // The grid and its row numbers are one diagram, which no other text may touch.
        Box grid{252, 44, 252 + 2 * 18 + 16, 44 + 4 * 10 + 8};
        for (size_t i = beforeLabels; i < placed_.size(); ++i) {
            const Box& label = placed_[i].second;
            grid.left = std::min(grid.left, label.left), grid.top = std::min(grid.top, label.top);
            grid.right = std::max(grid.right, label.right), grid.bottom = std::max(grid.bottom, label.bottom);
        }
        // The numbers are now part of the diagram. Left in the list, they would overlap their own
        // box and checkLayout would throw.
        placed_.resize(beforeLabels);
        diagram_.push_back(grid);
        text(cr, body(), 16, 74, txt("p3_stages1"));
        text(cr, body(), 16, 86, txt("p3_stages2"));
        // Crashes and retries.
        for (int i = 0; i < 4; ++i) {
            double x = 22 + i * 16, y = 100;
            // cairo_arc draws a line from any current point to its start, so each figure begins
            // with an empty path.
            cairo_new_path(cr);
            // Runs from 153 to 405 degrees, over the top of the circle since y grows downwards;
            // the two lines then close the shape at its foot.
            cairo_arc(cr, x, y + 5, 5, M_PI * 0.85, M_PI * 2.25);
            cairo_line_to(cr, x + 6, y + 10);
            cairo_line_to(cr, x - 4, y + 10);
            cairo_close_path(cr);
            setSource(cr, i < 3 ? t_.colour("accent_light") : t_.colour("bad"));
            cairo_fill(cr);
        }
        text(cr, body(), 90, 106, txt("p3_crash1"));
        text(cr, body(), 90, 118, txt("p3_crash2"));
        text(cr, strong(9), 90, 134, txt("p3_retry"));
        text(cr, body(), 16, 154, txt("p3_free"));
        drawIcon(cr, "wrench", 16, 168, 16, t_.colour("accent_light"), t_.colour("text_shadow"));
        text(cr, body(), 38, 178, txt("p3_bike1"));
        text(cr, body(), 38, 190, txt("p3_bike2"));
        text(cr, body(), 38, 202, txt("p3_bike3"));
        checkLayout(3);
        return c.image();
    }

  private:
    Context& ctx_;
    // Must stay declared before art_: members are initialised in declaration order, and art_ is
    // built from this reference.
    const Theme& t_;
    std::map<std::string, std::string> texts_;
    BikeArt art_;
    // Text and ink box of what the current page has drawn so far; the text is kept for the error
    // message.
    std::vector<std::pair<std::string, Box>> placed_;
    std::vector<Box> diagram_;
};

}  // namespace

// One HelpPages serves all three pages. Each image is passed on only after its own checkLayout, so
// a failing page throws before its file is requested, while earlier pages have already been handed
// over.
void generateHelp(Context& ctx) {
    HelpPages pages(ctx);
    ctx.jpeg("gui/help_1.jpg", pages.page1());
    ctx.jpeg("gui/help_2.jpg", pages.page2());
    ctx.jpeg("gui/help_3.jpg", pages.page3());
}

}  // namespace assetgen
