// The menu pictures: page backgrounds, tab strips, headers and every widget picture.
#include <cmath>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "BikeArt.h"
#include "Context.h"
#include "Icons.h"

namespace assetgen {

namespace {

// One line of widgets.txt: the output file, the kind that selects a branch in widgetFrame, the
// page it lies on with its rectangle there, and how many state pictures to stack. An empty icon or
// label means that none is drawn.
struct Widget {
    std::string file, kind, page;
    int x = 0, y = 0, w = 0, h = 0, frames = 0;
    std::string icon, label;
};

// Reads nine fields separated by blanks and takes the rest of the line as the label, so a label
// may hold spaces. "a.png tab playmenu 10 20 136 18 3 ride Go now" gives the icon "ride" and the
// label "Go now".
std::vector<Widget> readWidgets(const std::filesystem::path& path) {
    std::vector<Widget> out;
    for (const std::string& line : readLines(path)) {
        // The # counts as a comment mark only as the first character of the line.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        Widget w;
        // Fails when a field is absent or a number does not parse. The label may be left out,
        // since it is read afterwards and without a check.
        if (!(in >> w.file >> w.kind >> w.page >> w.x >> w.y >> w.w >> w.h >> w.frames >> w.icon))
            throw std::runtime_error("bad widget line: " + line);
        std::getline(in, w.label);
        size_t a = w.label.find_first_not_of(' ');
        w.label = a == std::string::npos ? "" : w.label.substr(a);
        // A dash stands for no icon, because an empty field cannot be written between blanks;
        // without it the label's first word would be read as the icon.
        if (w.icon == "-")
            w.icon.clear();
        if (w.label == "-")
            w.label.clear();
        out.push_back(w);
    }
    return out;
}

// The state a control is drawn in. tabShape, pill and labelStyle each map it to their own colours,
// and give Pressed and Chosen the same fill or text style.
enum class Look { Normal, Pressed, Disabled, Chosen };

// Holds what the menu pictures share: the theme, the page texts, the bike drawing and the finished
// pages. The pages come first because widgets, popup and bike animation are cut out of them and
// painted over, so build() has to keep that order.
class GuiBuilder {
  public:
    explicit GuiBuilder(Context& ctx)
        : ctx_(ctx), t_(ctx.theme()), texts_(readKeyValues(ctx.assets() / "texts" / "pages.cfg")), art_(t_) {}

    void build();

  private:
    // Throws on an absent key, so a gap in pages.cfg stops the run instead of leaving a picture
    // without its text.
    std::string txt(const std::string& k) const {
        auto it = texts_.find(k);
        if (it == texts_.end())
            throw std::runtime_error("texts/pages.cfg has no '" + k + "'");
        return it->second;
    }

    // Pages.
    Image mainMenu();
    Image playMenu();
    Image keyConfig();
    Image levelChoice();
    Image trackPage(const std::string& title);
    Image bikeAdjustments();
    Image credits();
    void bottomBar(cairo_t* cr, double x0, double x1, bool roundedEnd) const;

    // Shapes shared by strips and buttons.
    void tabShape(cairo_t* cr, double x, double y, double w, double h, bool edge, Look look) const;
    void pill(cairo_t* cr, double x, double y, double w, double h, double r, Look look) const;
    TextStyle labelStyle(double size, Look look) const;

    Image widgetFrame(const Widget& w, int frame);
    Image header(const std::string& title) const;
    Image tabStrip(const std::vector<std::string>& icons, int w, int h, bool edge) const;
    Image dial() const;
    Image popup();
    Image inGameMenu() const;
    Image loadingIcon() const;
    Image replayIcon() const;
    Image creditsMask() const;
    Image rideResult(bool won) const;
    std::vector<Image> bikeAnimation();

    // ctx_ and t_ are references, so the Context has to outlive the builder. Members are
    // initialised in the order declared here, and art_ is built from t_, so t_ must stay above it.
    Context& ctx_;
    const Theme& t_;
    std::map<std::string, std::string> texts_;
    BikeArt art_;
    // Finished pages by name. The page column of widgets.txt uses these names, and a name that is
    // not in the map makes at() throw.
    std::map<std::string, Image> pages_;
};

// Picks the text colour to suit the fill: dark on the bright Pressed and Chosen fills, dim on
// Disabled, and the standard label otherwise.
TextStyle GuiBuilder::labelStyle(double size, Look look) const {
    switch (look) {
        case Look::Pressed:
        case Look::Chosen:
            return t_.labelDark(size);
        case Look::Disabled:
            return t_.labelDim(size);
        default:
            return t_.label(size);
    }
}

// Fills the shape with a vertical gradient, outlines it and adds the stripe in the Normal look.
// With edge set, the shape is drawn 4 wider than w: on a canvas of width w its right side and
// outline fall outside, so the tab seems to run on into the screen's edge.
void GuiBuilder::tabShape(cairo_t* cr, double x, double y, double w, double h, bool edge, Look look) const {
    cairo_save(cr);
    // The radius is capped at half the height: 7 for a tab 18 high, but 5 for one 10 high. The
    // half pixel offsets below centre the 1 wide outline on pixel rows, which keeps it sharp.
    double r = std::min(7.0, h / 2);
    if (edge)
        roundedRect4(cr, x + 0.5, y + 0.5, w + 4, h - 1, r, 0, 0, r);
    else
        roundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, r);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    Colour top, bottom;
    if (look == Look::Pressed || look == Look::Chosen) {
        top = t_.colour("accent_light"), bottom = t_.colour("accent");
    } else if (look == Look::Disabled) {
        // The translucent fills let the page show through where a widget is painted over its crop;
        // in tabStrip, which starts from an empty canvas, they end up in the alpha mask.
        top = t_.colour("panel").mix(t_.colour("text_dim"), 0.15).withAlpha(0.7);
        bottom = t_.colour("panel").withAlpha(0.7);
    } else {
        top = t_.colour("panel").mix(t_.colour("sky_middle"), 0.35).withAlpha(0.88);
        bottom = t_.colour("panel").withAlpha(0.88);
    }
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // Destroying the pattern drops only this function's reference; the context holds its own while
    // the pattern is its source.
    cairo_pattern_destroy(g);
    Colour edgeColour = look == Look::Disabled ? t_.colour("text_dim") : t_.colour("panel_edge");
    // Only Pressed gets the dark outline. Chosen shares its fill but keeps the outline of the
    // normal look.
    setSource(cr, look == Look::Pressed ? t_.colour("accent_dark") : edgeColour);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (look == Look::Normal) {
        // A lit stripe on the leading edge, as on a race number board.
        cairo_rectangle(cr, x + 2, y + 3, 2.5, h - 6);
        setSource(cr, t_.colour("accent"));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// The rounded counterpart of tabShape, without the stripe. The caller sets the radius: h / 2 gives
// fully round ends, while the buttons pass at most 6. The half pixel inset serves the same purpose
// as there.
void GuiBuilder::pill(cairo_t* cr, double x, double y, double w, double h, double r, Look look) const {
    cairo_save(cr);
    roundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, r);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    Colour top, bottom;
    if (look == Look::Pressed || look == Look::Chosen) {
        top = t_.colour("sun"), bottom = t_.colour("accent");
    } else if (look == Look::Disabled) {
        // Both ends of the gradient get one colour, so a disabled pill looks flat.
        top = bottom = t_.colour("panel").withAlpha(0.6);
    } else {
        top = t_.colour("panel").mix(t_.colour("sky_middle"), 0.45).withAlpha(0.9);
        bottom = t_.colour("panel").withAlpha(0.9);
    }
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setSource(cr, look == Look::Disabled ? t_.colour("text_dim") : t_.colour("panel_edge"));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void GuiBuilder::bottomBar(cairo_t* cr, double x0, double x1, bool roundedEnd) const {
    // Opaque, and shaded by row only: every page with this bar gives identical button pictures.
    cairo_save(cr);
    // The rounded form is 40 high from y 204 and so ends at 244, below the 240 high page; just its
    // top 36 rows show. The gradient ends at 240 in both forms, which keeps the shading the same.
    if (roundedEnd)
        roundedRect4(cr, x0, 204, x1 - x0, 40, 0, 10, 0, 0);
    else
        cairo_rectangle(cr, x0, 204, x1 - x0, 36);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 204, 0, 240);
    Colour a = t_.colour("panel").mix(t_.colour("sky_middle"), 0.3), b = t_.colour("panel");
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The accent line stops 10 short of a rounded end, the corner's radius, so that it does not
    // stick out past the curve. For the bar from 0 to 62 it is 52 wide.
    cairo_rectangle(cr, x0, 204, roundedEnd ? x1 - x0 - 10 : x1 - x0, 1.5);
    setSource(cr, t_.colour("accent"));
    cairo_fill(cr);
    cairo_restore(cr);
}

// Layers the page from back to front: scene, logo, rider, dust, and last the shade under the tabs.
// The tabs themselves are not part of it; tabStrip draws them as a separate picture.
Image GuiBuilder::mainMenu() {
    Canvas c(320, 240);
    cairo_t* cr = c.cr();
    t_.drawScene(cr, 320, 240, 11, 150, 236);
    t_.drawLogo(cr, 160, 78, 58);
    drawText(cr, t_.label(10), 160, 98, "EVENING  MOTOCROSS", Align::Centre);
    // A rider taking off over the first hill.
    cairo_save(cr);
    cairo_translate(cr, 84, 196);
    cairo_scale(cr, 1.4, 1.4);
    art_.drawBike(cr, rotated(leaningPose(0.4), -18, {0, 0}));
    cairo_restore(cr);
    // Dust behind the rear wheel.
    Random rnd(5);
    for (int i = 0; i < 14; ++i) {
        cairo_arc(cr, rnd.range(20, 62), rnd.range(186, 206), rnd.range(2, 6), 0, 2 * M_PI);
        setSource(cr, t_.colour("dirt_light").withAlpha(rnd.range(0.2, 0.45)));
        cairo_fill(cr);
    }
    // A soft shade behind the tabs so that their labels read over the sky: an ellipse that fades to
    // nothing long before its edge, so no edge shows at rest or while the tabs slide.
    cairo_save(cr);
    cairo_translate(cr, 262, 173);
    // The stretch turns the circle of radius 62 into an ellipse about 99 by 62 around (262, 173),
    // so it spans y 111 to 235 and runs past the right edge of the page.
    cairo_scale(cr, 1.6, 1.0);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 62);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.08, 0.04, 0.1, 0.32);
    cairo_pattern_add_color_stop_rgba(g, 0.55, 0.08, 0.04, 0.1, 0.2);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.08, 0.04, 0.1, 0);
    cairo_set_source(cr, g);
    // This paints the whole page, not just the ellipse. Beyond the last stop the gradient goes on
    // with that stop's colour, whose alpha is 0, so the rest of the page stays as it was.
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    return c.image();
}

// bikeAnimation takes its background from this page, 134 by 80 pixels at (168, 60). A change to
// that area shows up in the animation frames too.
Image GuiBuilder::playMenu() {
    Canvas c(320, 240);
    cairo_t* cr = c.cr();
    t_.drawScene(cr, 320, 240, 23, 142, 70);
    t_.drawLogo(cr, 254, 34, 22);  // clear of the right edge, outline included
    return c.image();
}

// Dims the scene before the panel goes on, so that the panel and its texts stand out. The widgets
// of this page are not drawn here; they are made from crops of the finished picture.
Image GuiBuilder::keyConfig() {
    Canvas c(320, 240);
    cairo_t* cr = c.cr();
    t_.drawScene(cr, 320, 240, 31, 150, 160);
    t_.dim(cr, 320, 240, 0.25);
    t_.drawPanel(cr, 64, 22, 190, 166, 8);
    drawText(cr, t_.label(15), 159, 42, txt("keyconfig_title"), Align::Centre);
    // A changed copy of the label style: the four lines are small and tightly set, so they use the
    // condensed font and no outline.
    TextStyle small = t_.label(8.5);
    small.family = t_.text("font_condensed");
    small.outlineWidth = 0;
    // Reads the keys keyconfig_line1 to keyconfig_line4 and sets them at y 55, 65, 75 and 85. All
    // four must exist, or txt throws.
    for (int i = 0; i < 4; ++i)
        drawText(cr, small, 159, 55 + i * 10, txt("keyconfig_line" + std::to_string(i + 1)), Align::Centre);
    // Markers that tie the two zone strips to the texts: zone letters on the edges.
    return c.image();
}

// Draws two panels, a grid of fifteen cells on the right one and a short bottom bar. The
// thumbnails are read from disk here, so the result depends on which of them exist at this moment.
Image GuiBuilder::levelChoice() {
    Canvas c(320, 240);
    cairo_t* cr = c.cr();
    t_.drawScene(cr, 320, 240, 47, 120, 250);
    t_.dim(cr, 320, 240, 0.3);
    t_.drawPanel(cr, 6, 56, 128, 146, 6);
    t_.drawPanel(cr, 133, 55, 178, 175, 6);
    // The fifteen cells: the track's thumbnail, or an empty numbered frame while there is none.
    for (int k = 0; k < 15; ++k) {
        // Three columns and five rows, with a gap of 3 between cells of 53 by 30. Cell 0 is at
        // (139, 61) and cell 14 at (251, 193); that one ends at (304, 223), still inside the
        // panel, which ends at (311, 230).
        int cx = 139 + 56 * (k % 3), cy = 61 + 33 * (k / 3);
        std::filesystem::path thumb = ctx_.thumbs().empty()
                                          ? std::filesystem::path()
                                          : ctx_.thumbs() / ("track" + std::to_string(k + 1) + ".png");
        bool have = !thumb.empty() && std::filesystem::exists(thumb);
        // With no thumbnail folder given, the empty cells are intended and nothing is reported.
        // The note appears only when a folder was given and the file is absent from it; neither
        // case stops the run.
        if (!thumb.empty() && !have)
            std::cerr << "assetgen: note: no thumbnail " << thumb << ", drawing an empty cell for track "
                      << k + 1 << "\n";
        if (have) {
            Image img = readPng(thumb);
            // The thumbnail is cut to the cell, not scaled, so a larger one shows just its top
            // left part.
            c.paint(crop(img, 0, 0, 53, 30), cx, cy);
        } else {
            cairo_rectangle(cr, cx, cy, 53, 30);
            cairo_pattern_t* g = cairo_pattern_create_linear(0, cy, 0, cy + 30);
            Colour a = t_.colour("sky_middle").mix(t_.colour("panel"), 0.55), b = t_.colour("dirt_dark");
            cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
            cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            // A little hill line so that an empty cell still reads as a track.
            cairo_move_to(cr, cx + 3, cy + 24);
            cairo_curve_to(cr, cx + 15, cy + 12, cx + 25, cy + 28, cx + 50, cy + 16);
            setSource(cr, t_.colour("accent").withAlpha(0.6));
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
        // A rectangle half a pixel outside the cell: its 1 wide line covers the ring of pixels
        // around the 53 by 30 picture and none of the picture itself.
        cairo_rectangle(cr, cx - 0.5, cy - 0.5, 54, 31);
        setSource(cr, t_.colour("text_shadow"));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        TextStyle num = t_.label(8);
        // Drawn after the picture and the frame, so the number stays readable on a thumbnail as
        // well.
        drawText(cr, num, cx + 3, cy + 9, std::to_string(k + 1));
    }
    bottomBar(cr, 0, 62, true);
    return c.image();
}

// Shared by the level intro and the extra levels page, which differ only in the title. A change
// here alters both, and the widgets cut from them.
Image GuiBuilder::trackPage(const std::string& title) {
    Canvas c(320, 240);
    cairo_t* cr = c.cr();
    t_.drawScene(cr, 320, 240, 59, 150, 200);
    t_.dim(cr, 320, 240, 0.2);
    // Where the track's preview goes; a title shows while none is copied in.
    drawText(cr, t_.label(18), 160, 90, title, Align::Centre);
    t_.drawPanel(cr, 6, 168, 308, 32, 6);
    bottomBar(cr, 0, 320, false);
    return c.image();
}

Image GuiBuilder::bikeAdjustments() {
    Canvas c(320, 240);
    cairo_t* cr = c.cr();
    t_.drawScene(cr, 320, 240, 71, 128, 230);
    t_.dim(cr, 320, 240, 0.35);
    // The bike drawn large, without its rider, so that each adjustment sits on its part.
    BikePose p = restingPose();
    // Scaled by 4.25 and moved by (144, 190), this point lands near (-1556, -1510), far off the
    // 320 by 240 canvas.
    p.head = p.hip = {-400, -400};
    cairo_save(cr);
    cairo_translate(cr, 144, 190);
    cairo_scale(cr, 4.25, 4.25);
    BikeArt bikeOnly(t_);
    // Draw the bike parts only: the rider parts lie far outside the picture.
    bikeOnly.drawBike(cr, p);
    cairo_restore(cr);
    // The rider's helmet beside the agility setting.
    cairo_save(cr);
    cairo_arc(cr, 267, 40, 15, 0, 2 * M_PI);
    setSource(cr, t_.colour("panel").withAlpha(0.6));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_save(cr);
    // Transforms apply to the drawing in reverse order: the helmet's centre at (5, -52.5) first
    // moves to the origin, is then doubled in size about it, and ends at (267, 40), the centre of
    // the disc above. In another order the helmet would miss the disc.
    cairo_translate(cr, 267, 40);
    cairo_scale(cr, 2, 2);
    cairo_translate(cr, -5, 52.5);  // the helmet's centre in the resting pose
    art_.drawPart(cr, Part::Head);
    cairo_restore(cr);
    return c.image();
}

// Written straight to a JPEG and not kept in pages_, so a widget line cannot name it as its page.
// The window of creditsMask, (11, 44) to (309, 222), lies just inside this page's panel, (8, 40)
// to (312, 226); the two have to move together.
Image GuiBuilder::credits() {
    Canvas c(320, 240);
    cairo_t* cr = c.cr();
    t_.drawScene(cr, 320, 240, 83, 160, 160);
    t_.dim(cr, 320, 240, 0.15);
    // As wide as the page allows: the longest role and name fit the window beside the centre.
    t_.drawPanel(cr, 8, 40, 304, 186, 10);
    return c.image();
}

// Makes a banner as wide as its title needs, with a slanted right end, so each header picture has
// its own width.
Image GuiBuilder::header(const std::string& title) const {
    TextStyle st = t_.label(15);
    // Measuring text takes a cairo context, but the real canvas cannot be made before its width is
    // known; a tiny one serves for the measuring.
    Canvas probe(4, 4);
    // The 40 extra pixels are 10 before the text and 30 after it, which leaves room for the slant.
    // A title 99.2 wide gives 100 + 40 = 140, with the right side running from 139 at the top to
    // 127 at the bottom.
    int w = int(std::ceil(textWidth(probe.cr(), st, title))) + 40, h = 26;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 0, 0.5);
    cairo_line_to(cr, w - 1, 0.5);
    cairo_line_to(cr, w - 13, h - 1);
    cairo_line_to(cr, 0, h - 1);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
    Colour a = t_.colour("panel"), b = t_.colour("panel").mix(t_.colour("sky_middle"), 0.4);
    cairo_pattern_add_color_stop_rgba(g, 0, a.r, a.g, a.b, 0.92);
    cairo_pattern_add_color_stop_rgba(g, 1, b.r, b.g, b.b, 0.85);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The stripe ends at w - 12, about where the slanted side has come to at this height, so it
    // does not poke out of the banner.
    cairo_rectangle(cr, 0, h - 3, w - 12, 2);
    setSource(cr, t_.colour("accent"));
    cairo_fill(cr);
    drawText(cr, st, 10, 18, title);
    return toAlphaStrip(c.image());
}

// Makes one frame per icon name, in the order given, in the Normal look and without a label. The
// canvas starts empty, not as a crop of a page, because these tabs carry their own transparency.
Image GuiBuilder::tabStrip(const std::vector<std::string>& icons, int w, int h, bool edge) const {
    std::vector<Image> frames;
    for (const std::string& icon : icons) {
        Canvas c(w, h);
        tabShape(c.cr(), 0, 0, w, h, edge, Look::Normal);
        // An empty name gives a bare tab. Otherwise the 12 pixel icon is centred in height: at y 3
        // in a tab 18 high.
        if (!icon.empty())
            drawIcon(c.cr(), icon, 8, (h - 12) / 2.0, 12, t_.colour("accent_light"),
                     t_.colour("text_shadow"));
        frames.push_back(c.image());
    }
    // Each frame is a picture with its own alpha mask; the strip stacks the colour frames, then the masks.
    Image colours = stackVertically(frames);
    // The frames are stacked before the masks are made, which gives the order described above:
    // five frames of 135 by 18 form a 135 by 90 colour part, and the masks follow it.
    return toAlphaStrip(colours);
}

// Draws one state of a widget on top of a crop of its page, so translucent fills and smoothed
// edges are already blended with the background the widget lies on. The frame number means
// something different for each kind. The page has to be in pages_ before the call.
Image GuiBuilder::widgetFrame(const Widget& wd, int frame) {
    const Image& page = pages_.at(wd.page);
    Canvas c(crop(page, wd.x, wd.y, wd.w, wd.h));
    cairo_t* cr = c.cr();
    const double w = wd.w, h = wd.h;
    Colour iconFill = t_.colour("accent_light"), iconEdge = t_.colour("text_shadow");
    // Shared by the small tabs and the switches. The icon takes 12 pixels and a gap of 5 follows:
    // with x0 = 8 the label starts at 25, or at 8 when there is no icon.
    auto iconAndLabel = [&](Look look, double size, double x0) {
        double lx = x0;
        if (!wd.icon.empty()) {
            Colour f = look == Look::Pressed    ? t_.colour("text_shadow")
                       : look == Look::Disabled ? t_.colour("text_dim")
                                                : iconFill;
            Colour e = look == Look::Pressed ? t_.colour("accent_light") : iconEdge;
            drawIcon(cr, wd.icon, x0, (h - 12) / 2.0, 12, f, e);
            lx = x0 + 17;
        }
        if (!wd.label.empty())
            drawTextInBox(cr, labelStyle(size, look), lx, 0, w - lx, h, wd.label, Align::Left, 0);
    };
    if (wd.kind == "tab" || wd.kind == "edgetab") {
        // Frame 0 is normal, 1 pressed, and anything higher disabled.
        Look look = frame == 0 ? Look::Normal : frame == 1 ? Look::Pressed : Look::Disabled;
        bool edge = wd.kind == "edgetab";
        tabShape(cr, 0, 0, w, h, edge, look);
        if (h > 24) {
            // The tall go/ok tabs: icon and a larger label, centred.
            TextStyle st = labelStyle(15, look);
            // The 18 covers the 14 pixel icon and a gap of 4. In a tab 78 wide with a label 30
            // wide, tw is 48 and x0 is 17, so the label starts at 35. The extra 2 shifts the pair
            // slightly to the right.
            double tw = textWidth(cr, st, wd.label) + 18;
            double x0 = (w - tw) / 2 + 2;
            Colour f = look == Look::Pressed ? t_.colour("text_shadow") : iconFill;
            drawIcon(cr, wd.icon, x0, (h - 14) / 2.0, 14, f,
                     look == Look::Pressed ? t_.colour("accent_light") : iconEdge);
            drawTextInBox(cr, st, x0 + 18, 0, w, h, wd.label, Align::Left, 0);
        } else {
            iconAndLabel(look, 10, 8);
        }
    } else if (wd.kind == "switch") {
        // Two flags packed in the frame number: 0 is off, 1 off and pressed, 2 on, 3 on and
        // pressed. The look follows only the pressed flag; the on flag adds the tick.
        bool on = frame >= 2, pressed = frame % 2 == 1;
        Look look = pressed ? Look::Pressed : Look::Normal;
        // Switches at least 18 high match the tabs; lower ones become pills.
        if (wd.h >= 18)
            tabShape(cr, 0, 0, w, h, false, look);
        else
            pill(cr, 0, 0, w, h, h / 2, look);
        iconAndLabel(look, h >= 18 ? 10 : 9, wd.icon.empty() ? 7 : 8);
        // The check box at the right end.
        double bs = h - 6, bx = w - bs - 5, by = 3;
        // The box is sized from the height and placed from the right: in a switch 136 by 18 it is
        // 12 wide and starts at (119, 3). The label is not shortened for it, so a long label would
        // run under the box.
        roundedRect(cr, bx + 0.5, by + 0.5, bs - 1, bs - 1, 2);
        setSource(cr, pressed ? t_.colour("text") : t_.colour("text_shadow"));
        cairo_fill_preserve(cr);
        setSource(cr, pressed ? t_.colour("accent_dark") : t_.colour("panel_edge"));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        if (on) {
            cairo_move_to(cr, bx + 2, by + bs * 0.55);
            cairo_line_to(cr, bx + bs * 0.42, by + bs - 2.5);
            cairo_line_to(cr, bx + bs - 1.5, by + 1.5);
            // Line cap and join stay set on the context, but each frame has its own canvas, so
            // they do not reach other pictures.
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            setSource(cr, t_.colour("good"));
            cairo_set_line_width(cr, 2.4);
            cairo_stroke(cr);
        }
    } else if (wd.kind == "slider") {
        // Frame 0 is the empty bar and other frames the filled one. Outline and ticks have the
        // same geometry in both, so the two pictures line up when one is laid over part of the
        // other.
        roundedRect(cr, 1.5, 2.5, w - 3, h - 5, (h - 5) / 2);
        if (frame == 0) {
            setSource(cr, t_.colour("text_shadow").withAlpha(0.85));
            cairo_fill_preserve(cr);
        } else {
            cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
            Colour a = t_.colour("accent_dark"), b = t_.colour("accent"), s = t_.colour("sun");
            cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
            cairo_pattern_add_color_stop_rgb(g, 0.6, b.r, b.g, b.b);
            cairo_pattern_add_color_stop_rgb(g, 1, s.r, s.g, s.b);
            cairo_set_source(cr, g);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(g);
        }
        setSource(cr, t_.colour("panel_edge"));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // Seven ticks split the bar into eight steps. Rounding and then adding 0.5 puts each line
        // on one pixel column: with w = 99 the first is at 1.5 + 12 = 13.5, rounded to 14, so
        // 14.5.
        for (int i = 1; i < 8; ++i) {
            double x = std::round(1.5 + (w - 3) * i / 8.0) + 0.5;
            cairo_move_to(cr, x, 4.5);
            cairo_line_to(cr, x, h - 4.5);
        }
        setSource(cr, (frame == 0 ? t_.colour("text_dim") : t_.colour("accent_dark")).withAlpha(0.6));
        // The ticks are gathered in one path and stroked together, with the line width still 1
        // from the outline.
        cairo_stroke(cr);
    } else if (wd.kind == "button" || wd.kind == "yesno") {
        Look look = frame == 0 ? Look::Normal : Look::Pressed;
        pill(cr, 0, 0, w, h, std::min(6.0, h / 2), look);
        if (wd.kind == "yesno") {
            // For a yesno widget the label is a selector and is not written out: "Y" gives a green
            // tick, anything else a red cross.
            Colour f = wd.label == "Y" ? t_.colour("good") : t_.colour("bad");
            if (look == Look::Pressed)
                f = t_.colour("text_shadow");
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            if (wd.label == "Y") {
                cairo_move_to(cr, 4, h / 2), cairo_line_to(cr, 7.5, h - 4), cairo_line_to(cr, w - 4, 3.5);
            } else {
                cairo_move_to(cr, 5, 4), cairo_line_to(cr, w - 5, h - 4);
                cairo_move_to(cr, w - 5, 4), cairo_line_to(cr, 5, h - 4);
            }
            setSource(cr, f);
            cairo_set_line_width(cr, 2.2);
            cairo_stroke(cr);
        } else if (wd.label.empty()) {
            // Without a label the icon is larger, 14 pixels, and stands alone in the middle. The
            // kind expects an icon here, since the name is passed on without a check.
            Colour f = look == Look::Pressed ? t_.colour("text_shadow") : iconFill;
            drawIcon(cr, wd.icon, (w - 14) / 2, (h - 14) / 2, 14, f, iconEdge);
        } else {
            TextStyle st = labelStyle(h >= 22 ? 10 : 9, look);
            // The 16 covers a 12 pixel icon and a gap of 4. In a button 80 wide with a label 34
            // wide, tw is 50, so the icon starts at 15 and the label at 31. Without an icon the
            // label alone is centred.
            double tw = textWidth(cr, st, wd.label) + (wd.icon.empty() ? 0 : 16);
            double x0 = (w - tw) / 2;
            if (!wd.icon.empty()) {
                Colour f = look == Look::Pressed ? t_.colour("text_shadow") : iconFill;
                drawIcon(cr, wd.icon, x0, (h - 12) / 2, 12, f,
                         look == Look::Pressed ? t_.colour("accent_light") : iconEdge);
                x0 += 16;
            }
            drawTextInBox(cr, st, x0, 0, w, h, wd.label, Align::Left, 0);
        }
    } else if (wd.kind == "control") {
        // The one kind that reaches Chosen, as frame 3: the control that is waiting for its new
        // key.
        Look look = frame == 0   ? Look::Normal
                    : frame == 1 ? Look::Pressed
                    : frame == 2 ? Look::Disabled
                                 : Look::Chosen;
        pill(cr, 0, 0, w, h, h / 2, look);
        TextStyle st = labelStyle(9, look);
        drawTextInBox(cr, st, 8, 0, w, h, wd.label, Align::Left, 0);
        if (look == Look::Chosen) {
            // Waiting for a key: a dark key cap with a question mark at the right end.
            roundedRect(cr, w - 21.5, 2.5, 15, h - 5, 3);
            setSource(cr, t_.colour("text_shadow"));
            cairo_fill(cr);
            // The box from w - 22 to w - 6 has the same middle as the cap, w - 14, so the question
            // mark sits centred on it.
            drawTextInBox(cr, t_.label(8), w - 22, 0, 16, h, "?", Align::Centre, 0);
        } else {
            drawIcon(cr, "right", w - 15, (h - 9) / 2, 9,
                     look == Look::Disabled ? t_.colour("text_dim") : iconFill,
                     look == Look::Pressed ? t_.colour("accent_light") : iconEdge);
        }
    } else if (wd.kind == "zone") {
        Look look = frame == 0 ? Look::Normal : Look::Pressed;
        roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 8);
        if (look == Look::Pressed)
            setSource(cr, t_.colour("accent").withAlpha(0.85));
        else
            setSource(cr, t_.colour("panel").withAlpha(0.55));
        cairo_fill_preserve(cr);
        // The temporary array lives until the call ends, which is long enough because cairo copies
        // the dash lengths.
        cairo_set_dash(cr, std::array<double, 2>{3, 2}.data(), 2, 0);
        setSource(cr, t_.colour("panel_edge"));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // Back to solid lines, or later strokes on this context would be dashed too.
        cairo_set_dash(cr, nullptr, 0, 0);
        TextStyle small = labelStyle(8, look);
        // The text heights are fixed and only x follows the widget's width, so a zone less than
        // about 100 high would lose its last line.
        drawText(cr, small, w / 2, 24, "ZONE", Align::Centre);
        drawText(cr, labelStyle(34, look), w / 2, 66, wd.label, Align::Centre);
        drawText(cr, small, w / 2, 88, "TAP HERE", Align::Centre);
        drawText(cr, small, w / 2, 99, "TO ASSIGN", Align::Centre);
    } else if (wd.kind == "badge") {
        Look look = frame == 0 ? Look::Normal : Look::Pressed;
        pill(cr, 0, 0, w, h, h / 2, look);
        TextStyle st = labelStyle(8, look);
        // Changes the local copy of the style only; the narrow font lets more text fit into the
        // small pill.
        st.family = t_.text("font_condensed");
        drawTextInBox(cr, st, 0, 0, w, h, wd.label, Align::Centre, 0);
    } else if (wd.kind == "back") {
        Look look = frame == 0 ? Look::Normal : Look::Pressed;
        // The shape begins 4 left of the picture and ends below it, so its left and bottom
        // outlines are cut off and the button seems to grow out of the page's corner.
        roundedRect4(cr, -4, 1.5, w + 2.5, h + 4, 0, 9, 0, 0);
        Colour f = look == Look::Pressed ? t_.colour("accent")
                                         : t_.colour("panel").mix(t_.colour("sky_middle"), 0.35);
        setSource(cr, f.withAlpha(0.95));
        cairo_fill_preserve(cr);
        setSource(cr, t_.colour("panel_edge"));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        Colour ic = look == Look::Pressed ? t_.colour("text_shadow") : iconFill;
        // From 50 pixels on there is room for a label beside a small arrow. Narrower buttons drop
        // the label and show a 16 pixel arrow in the middle: at x 12 when w is 40.
        if (w >= 50) {
            drawIcon(cr, "left", 4, 10.5, 10, ic, iconEdge);
            drawTextInBox(cr, labelStyle(9, look), 15, 2, w - 15, h - 2, wd.label, Align::Left, 0);
        } else {
            drawIcon(cr, "left", (w - 16) / 2, 8, 16, ic, iconEdge);
        }
    } else {
        // A mistyped kind in widgets.txt stops the run here, on the widget's first frame.
        throw std::runtime_error("unknown widget kind " + wd.kind);
    }
    Image img = c.image();
    // Alpha is the fourth byte of each pixel: 3, 7, 11 and so on. The page is already blended into
    // the colours, so nothing has to show through any more.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;  // buttons are drawn opaque
    return img;
}

Image GuiBuilder::dial() const {
    // Needle pivot (29, 32); the value band runs from x 9 to 49. The game draws the needle in black.
    const int w = 58, h = 40;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 7);
    setSource(cr, t_.colour("text_shadow").withAlpha(0.9));
    cairo_fill_preserve(cr);
    setSource(cr, t_.colour("panel_edge"));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    roundedRect(cr, 3, 3, w - 6, h - 6, 5);
    setSource(cr, t_.colour("text"));
    cairo_fill(cr);
    // Coloured scale along the needle's sweep (23 pixels long, 20 either side of straight up).
    double sweep = std::asin(20.0 / 23.0);
    // The needle's largest angle is asin(20 / 23), about 60 degrees to either side, which puts its
    // tip at x 29 - 20 = 9 and 29 + 20 = 49, the ends of the value band. Changing the needle's
    // length or pivot means changing this scale as well.
    for (int i = 0; i < 24; ++i) {
        // Straight up is -90 degrees because y grows downwards. Segment 12 starts exactly there,
        // so the two halves of the scale have twelve segments each.
        double a0 = -M_PI / 2 - sweep + 2 * sweep * i / 24, a1 = -M_PI / 2 - sweep + 2 * sweep * (i + 1) / 24;
        cairo_arc(cr, 29, 32, 24, a0, a1);
        // Going out along radius 24 and back along 19 closes a piece of a ring; an arc in the same
        // direction would not trace the inner rim back to the start.
        cairo_arc_negative(cr, 29, 32, 19, a1, a0);
        cairo_close_path(cr);
        // The first half blends from good to accent_light, halfway at i = 6. From i = 12 the next
        // line takes over and reaches pure bad at i = 23, where (23 - 12) / 11 is 1.
        Colour col = t_.colour("good").mix(t_.colour("accent_light"), std::min(1.0, i / 12.0));
        if (i >= 12)
            col = t_.colour("accent_light").mix(t_.colour("bad"), (i - 12) / 11.0);
        setSource(cr, col);
        cairo_fill(cr);
    }
    // Five marks, at both ends, the middle and the quarters, running from radius 16 to the inner
    // rim of the scale at 19.
    for (int i = 0; i <= 4; ++i) {
        double a = -M_PI / 2 - sweep + 2 * sweep * i / 4;
        cairo_move_to(cr, 29 + std::cos(a) * 16, 32 + std::sin(a) * 16);
        cairo_line_to(cr, 29 + std::cos(a) * 19, 32 + std::sin(a) * 19);
    }
    setSource(cr, t_.colour("text_shadow"));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    TextStyle st = t_.labelDark(8);
    drawText(cr, st, 8, 37, "-", Align::Centre);
    drawText(cr, st, 50, 37, "+", Align::Centre);
    cairo_arc(cr, 29, 32, 2.5, 0, 2 * M_PI);
    setSource(cr, t_.colour("text_shadow"));
    cairo_fill(cr);
    return toAlphaStrip(c.image());
}

// Paints the box over its own piece of the bike page, so the corners outside the rounding show
// that page. The offset (66, 95) must match the blit in build(), and the bike page has to be
// finished before this runs.
Image GuiBuilder::popup() {
    Canvas c(crop(pages_.at("bikeadjustments"), 66, 95, 170, 46));
    cairo_t* cr = c.cr();
    roundedRect(cr, 0.5, 0.5, 169, 45, 8);
    setSource(cr, t_.colour("panel").withAlpha(0.95));
    cairo_fill_preserve(cr);
    setSource(cr, t_.colour("panel_edge"));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    TextStyle st = t_.label(9);
    drawText(cr, st, 10, 20, txt("popup_line1"));
    drawText(cr, st, 10, 32, txt("popup_line2"));
    Image img = c.image();
    // Opaque for the same reason as the widget frames: the background is already part of the
    // colours.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

// Screen rows become picture rows by taking off 18: the entry at y 50 is at 32 here. The dividing
// line at 81 is screen row 99, between the entries at 70 and 110.
Image GuiBuilder::inGameMenu() const {
    // Drawn at y 18; the game writes the entries at x 10, y 50 / 70 / 110.
    const int w = 112, h = 124;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    // Starts 10 left of the picture, so the left outline is cut off and the menu looks attached to
    // the screen's left edge. The right side ends at w - 0.5.
    roundedRect4(cr, -10, 0.5, w + 9.5, h - 1, 0, 12, 12, 0);
    // Nearly opaque: the track's signs behind the entries would otherwise read through them.
    setSource(cr, t_.colour("panel").withAlpha(0.92));
    cairo_fill_preserve(cr);
    setSource(cr, t_.colour("panel_edge"));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    drawText(cr, t_.label(10), 10, 17, txt("paused"));
    cairo_rectangle(cr, 10, 22, w - 30, 1.5);
    setSource(cr, t_.colour("accent"));
    cairo_fill(cr);
    // A quiet line across the empty row that keeps Quit apart from the others.
    cairo_rectangle(cr, 10, 90 - 18 + 9, w - 30, 1);
    setSource(cr, t_.colour("text_dim").withAlpha(0.6));
    cairo_fill(cr);
    return toAlphaStrip(c.image());
}

Image GuiBuilder::loadingIcon() const {
    Canvas c(80, 80);
    cairo_t* cr = c.cr();
    cairo_arc(cr, 40, 40, 36, 0, 2 * M_PI);
    setSource(cr, t_.colour("panel"));
    cairo_fill_preserve(cr);
    setSource(cr, t_.colour("panel_edge"));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // A spinning wheel, motion streaks trailing it.
    for (int i = 0; i < 3; ++i) {
        // Each streak covers 0.15 of a half turn and starts 0.25 of one after the last, while its
        // alpha falls from 0.9 to 0.65 to 0.4.
        cairo_arc(cr, 40, 34, 24 - i * 0.1, M_PI * (0.9 + i * 0.25), M_PI * (1.05 + i * 0.25));
        setSource(cr, t_.colour("accent").withAlpha(0.9 - i * 0.25));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    cairo_save(cr);
    // Read from the bottom up: the hub moves to the origin, the wheel is turned and doubled about
    // it, then placed at (40, 34), the centre of the streaks. Turning before the hub is at the
    // origin would swing the wheel away from there.
    cairo_translate(cr, 40, 34);
    cairo_scale(cr, 2, 2);
    cairo_rotate(cr, 0.3);
    cairo_translate(cr, -27, 1);  // the front wheel's hub in the resting pose
    art_.drawPart(cr, Part::FrontWheel);
    cairo_restore(cr);
    drawText(cr, t_.label(9), 40, 68, txt("loading"), Align::Centre);
    return toColourKeyed(c.image());
}

// Two frames that differ only in the lamp, lit and then dim, so that alternating them makes it
// blink. Each is colour keyed on its own before the stacking.
Image GuiBuilder::replayIcon() const {
    std::vector<Image> frames;
    for (int f = 0; f < 2; ++f) {
        Canvas c(40, 16);
        cairo_t* cr = c.cr();
        roundedRect4(cr, 0.5, -4, 44, 19.5, 0, 0, 0, 7);
        setSource(cr, t_.colour("panel"));
        cairo_fill(cr);
        cairo_arc(cr, 6.5, 7.5, 3.2, 0, 2 * M_PI);
        setSource(cr, f == 0 ? t_.colour("bad") : t_.colour("text_dim").mix(t_.colour("panel"), 0.5));
        cairo_fill(cr);
        TextStyle st = t_.label(7.5);
        st.family = t_.text("font_condensed");
        st.outlineWidth = 0;
        drawText(cr, st, 12, 11, txt("replay"));
        frames.push_back(toColourKeyed(c.image()));
    }
    return stackVertically(frames);
}

// A picture of brightness: black hides and white shows. Over the window's 178 rows the fades take
// a fifth each, so it is fully white from about y 80 to 186.
Image GuiBuilder::creditsMask() const {
    Canvas c(320, 240);
    cairo_t* cr = c.cr();
    setSource(cr, {0, 0, 0, 1});
    cairo_paint(cr);
    // The window the list scrolls through: solid in the middle, fading out at the top and bottom.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 44, 0, 222);
    cairo_pattern_add_color_stop_rgb(g, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgb(g, 0.2, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 0.8, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 1, 0, 0, 0);
    roundedRect(cr, 11, 44, 298, 178, 8);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    return c.image();
}

// One layout for both outcomes. won selects the scene's numbers, the texts and the pose, and a
// lost ride is also dimmed. The picture is 204 high, which is where the bottom bar starts on the
// menu pages.
Image GuiBuilder::rideResult(bool won) const {
    Canvas c(320, 204);
    cairo_t* cr = c.cr();
    t_.drawScene(cr, 320, 204, won ? 97 : 101, 130, won ? 160 : 60);
    if (!won)
        t_.dim(cr, 320, 204, 0.35);
    t_.drawPanel(cr, 30, 24, 260, 80, 10);
    TextStyle big = t_.label(30);
    big.fill = won ? t_.colour("sun") : t_.colour("bad").mix(t_.colour("text"), 0.3);
    if (won) {
        drawText(cr, big, 160, 66, txt("win_title"), Align::Centre);
        drawText(cr, t_.label(10), 160, 90, txt("win_line"), Align::Centre);
    } else {
        // A lost race ends the attempt at the stage: OK leads back to the play menu.
        drawText(cr, big, 160, 62, txt("lose_title"), Align::Centre);
        drawText(cr, t_.label(10), 160, 82, txt("lose_line"), Align::Centre);
        drawText(cr, t_.label(10), 160, 95, txt("lose_line2"), Align::Centre);
    }
    cairo_save(cr);
    if (won) {
        // Chequered flag and the rider with a wheelie on the hill.
        for (int yy = 0; yy < 4; ++yy)
            for (int xx = 0; xx < 6; ++xx) {
                // Each column hangs 0.6 lower than the one before, 3 pixels over the whole flag,
                // so it seems to droop from its pole.
                cairo_rectangle(cr, 232 + xx * 7, 122 + yy * 7 + xx * 0.6, 7, 7);
                setSource(cr, (xx + yy) % 2 ? t_.colour("text_shadow") : t_.colour("text"));
                cairo_fill(cr);
            }
        cairo_rectangle(cr, 230, 120, 2, 60);
        setSource(cr, t_.colour("text_shadow"));
        cairo_fill(cr);
        cairo_translate(cr, 118, 186);
        cairo_scale(cr, 1.6, 1.6);
        // The pose turns about (-19, -1) instead of the origin, so that point stays in place, near
        // (88, 184) in the picture, while the rest of the bike tips around it.
        art_.drawBike(cr, rotated(leaningPose(-0.8), -22, {-19, -1}));
    } else {
        cairo_translate(cr, 170, 172);
        cairo_scale(cr, 1.5, 1.5);
        art_.drawBike(cr, crashedPose());
    }
    cairo_restore(cr);
    return c.image();
}

std::vector<Image> GuiBuilder::bikeAnimation() {
    // The bike flies a jump over the play menu, nose up then level, wheels turning; a loop of 25.
    const Image& page = pages_.at("playmenu");
    std::vector<Image> frames;
    // The phase runs over one full turn but stops a step short of it, so frame 24 leads back to
    // frame 0 without a repeated picture.
    for (int f = 0; f < 25; ++f) {
        double ph = f / 25.0 * 2 * M_PI;
        Canvas c(crop(page, 168, 60, 134, 80));
        cairo_t* cr = c.cr();
        BikePose p = leaningPose(std::sin(ph) * 0.6);
        // Exactly two turns per loop. The number of turns has to be whole, or the wheels would
        // jump when the loop starts again.
        p.rearWheelAngle = p.frontWheelAngle = f * 2 * M_PI / 25 * 2;
        p = rotated(p, -5 + std::sin(ph) * 8, {0, -14});
        // Dust trail puffs drifting back.
        for (int i = 0; i < 5; ++i) {
            // Five puffs share one path, a fifth of the loop apart. For f = 15 and i = 3 the sum
            // is 0.6 + 0.6 = 1.2, which wraps to t = 0.2. As t grows a puff moves left, swells and
            // fades; its alpha nears 0 at t = 1, so the jump back to the start does not show.
            double t = std::fmod(f / 25.0 + i / 5.0, 1.0);
            cairo_arc(cr, 40 - t * 34, 70 + std::sin(ph + i) * 2 + t * 4, 2 + t * 4, 0, 2 * M_PI);
            setSource(cr, t_.colour("dirt_light").withAlpha(0.45 * (1 - t)));
            cairo_fill(cr);
        }
        // Moves the bike up and down by 2 pixels in the same rhythm as its lean. It comes after
        // the dust because the transform would move the puffs as well.
        cairo_translate(cr, 68, 66 + std::sin(ph) * 2);
        art_.drawBike(cr, p);
        Image img = c.image();
        for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
        frames.push_back(img);
    }
    return frames;
}

// Draws all menu pictures in an order that matters: first the pages, then the popup, which is cut
// from the bike page, then the widgets, which are cut from both. The strips and headers further
// down depend on no page, but the bike animation needs the play menu.
void GuiBuilder::build() {
    pages_["mainmenu"] = mainMenu();
    pages_["playmenu"] = playMenu();
    pages_["keyconfig"] = keyConfig();
    pages_["levelchoice"] = levelChoice();
    pages_["levelintro"] = trackPage(txt("intro_title"));
    pages_["extralevels"] = trackPage(txt("extra_title"));
    pages_["bikeadjustments"] = bikeAdjustments();
    for (const char* name :
         {"mainmenu", "playmenu", "keyconfig", "levelchoice", "levelintro", "extralevels", "bikeadjustments"})
        ctx_.png(std::string("gui/") + name + ".png", pages_[name]);
    ctx_.jpeg("gui/credits.jpg", credits());
    // A page sized picture that holds nothing but the popup at its place, so widgets on the popup
    // use the same screen coordinates as the others. Their rectangles should stay within (66, 95)
    // to (236, 141), since the rest has no background.
    pages_["popup"] = Image(320, 240);
    Image pop = popup();
    blit(pages_["popup"], pop, 66, 95);
    ctx_.png("gui/bikeadjustments_popup.png", pop);

    // Each widget becomes one PNG with its states stacked from top to bottom, frame 0 first. The
    // file name comes from widgets.txt and is relative to the output folder.
    for (const Widget& w : readWidgets(ctx_.assets() / "gui" / "widgets.txt")) {
        std::vector<Image> frames;
        for (int f = 0; f < w.frames; ++f) frames.push_back(widgetFrame(w, f));
        ctx_.png(w.file, stackVertically(frames));
    }

    // The order of the names is the order of the frames in the strip, so moving a name moves its
    // tab picture.
    ctx_.png("gui/mainmenu_tabs.png",
             tabStrip({"play", "options", "help", "credits", "exit"}, 135, 18, true));
    ctx_.png("gui/playmenu_tabs.png", tabStrip({"ride", "cup", "wrench", "tracks"}, 136, 18, false));
    // A list with one empty name yields a single bare tab; an empty list would yield no frame at
    // all.
    ctx_.png("gui/menu_tab.png", tabStrip({""}, 136, 18, false));
    ctx_.png("gui/extralevels_gobutton_tab.png", tabStrip({""}, 78, 30, true));

    ctx_.png("gui/playmenu_header.png", header(txt("header_play")));
    ctx_.png("gui/options_header.png", header(txt("header_options")));
    ctx_.png("gui/levelchoice_header.png", header(txt("header_levelchoice")));
    ctx_.png("gui/bikeadjustments_header.png", header(txt("header_bike")));
    ctx_.png("gui/help_header.png", header(txt("header_help")));
    ctx_.png("gui/credits_header.png", header(txt("header_credits")));

    ctx_.png("gui/bikeadjustments_adjust.png", dial());
    ctx_.png("gui/ingamemenu.png", inGameMenu());
    ctx_.png("gui/loadingicon.png", loadingIcon());
    ctx_.png("gui/replay.png", replayIcon());
    ctx_.png("gui/credits_alpha.png", creditsMask());
    // The result pictures cover their whole area and need no transparency, which JPEG cannot
    // store.
    ctx_.jpeg("gui/levelend_win.jpg", rideResult(true));
    ctx_.jpeg("gui/levelend_lose.jpg", rideResult(false));
    // The 25 frames of 134 by 80 make a strip 2000 pixels high.
    ctx_.png("gui/bike_anim.png", stackVertically(bikeAnimation()));
}

}  // namespace

// The builder lives for this one call, so the finished pages are held in memory only while the
// menu pictures are being made.
void generateGui(Context& ctx) {
    GuiBuilder(ctx).build();
}

}  // namespace assetgen
