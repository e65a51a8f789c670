// Pictures for looking at the data: every page with its widgets where the game puts them,
// the composed bike in four poses, a frame of the intro movie.
#include <cmath>
#include <fstream>
#include <sstream>

#include "BikeArt.h"
#include "Context.h"

namespace assetgen {

namespace {

// Uses the same path() as the Context writers, so the sheets show the files on disk, and those
// must exist before a sheet is made.
Image load(Context& ctx, const std::string& rel) {
    return readPng(ctx.path(rel));
}

// Reads back the 24-bit pictures this generator writes, magenta turned transparent.
Image readBmpKeyed(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Builds little-endian values byte by byte, which works at unaligned offsets. Widening to
    // uint32_t before the shift keeps a high top byte out of a signed int.
    auto u32 = [&](size_t o) {
        return uint32_t(d[o]) | uint32_t(d[o + 1]) << 8 | uint32_t(d[o + 2]) << 16 | uint32_t(d[o + 3]) << 24;
    };
    // The BMP header holds the width at byte 18 and the height at 22. Rows are padded to four
    // bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 makes 16.
    int w = int(u32(18)), h = int(u32(22)), row = (w * 3 + 3) & ~3;
    size_t off = u32(10);
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stored bottom up, so y = 0 reads the last one, and pixels are blue, green,
            // red, hence the swap below.
            const uint8_t* p = &d[off + size_t(h - 1 - y) * size_t(row) + size_t(x) * 3];
            uint8_t* o = img.at(x, y);
            o[0] = p[2], o[1] = p[1], o[2] = p[0];
            o[3] = (o[0] == 255 && o[1] == 0 && o[2] == 255) ? 0 : 255;
        }
    return img;
}

// Frame `frame` of a strip of `count` frames (optionally an alpha strip), composited over dst.
void place(Canvas& dst, Context& ctx, const std::string& rel, int x, int y, int frame, int count,
           bool alpha) {
    Image strip = load(ctx, rel);
    // An alpha strip keeps all colour frames in its upper half and all masks in the lower. At 200
    // high with 5 frames, h is 20; frame 4 has its colour at 80 and its mask at 180.
    int h = (alpha ? strip.height / 2 : strip.height) / count;
    Image colour = crop(strip, 0, frame * h, strip.width, h);
    if (alpha) {
        Image mask = crop(strip, 0, strip.height / 2 + frame * h, strip.width, h);
        // The mask is grey, so its red channel alone serves as alpha. Both crops have the same
        // size, so one index fits both.
        for (size_t i = 0; i < colour.rgba.size(); i += 4) colour.rgba[i + 3] = mask.rgba[i];
    } else {
        // Colour key, as the game's keyed sprites have it.
        for (size_t i = 0; i < colour.rgba.size(); i += 4)
            if (colour.rgba[i] == 255 && colour.rgba[i + 1] == 0 && colour.rgba[i + 2] == 255)
                colour.rgba[i + 3] = 0;
    }
    dst.paint(colour, x, y);
}

// The bike as the game composes it: each part picture turned about its place, magenta transparent.
void composeFromParts(Canvas& dst, Context& ctx, const BikePose& pose, double ox, double oy) {
    // Later parts cover earlier ones, so the order of this list decides what is in front.
    for (Part part : kPartsInDrawingOrder) {
        Image img = readBmpKeyed(ctx.path(partFile(part)));
        Placement at = placePart(part, pose);
        cairo_t* cr = dst.cr();
        cairo_save(cr);
        // Truncation puts the turning point on a whole pixel relative to the origin, towards zero:
        // -3.7 becomes -3. Translating before rotating makes the part turn about that point and
        // not about the canvas corner.
        cairo_translate(cr, ox + std::trunc(at.position.x), oy + std::trunc(at.position.y));
        cairo_rotate(cr, at.degrees * M_PI / 180);
        Canvas src(img);
        cairo_pattern_t* pat = cairo_pattern_create_for_surface(src.surface());
        // Nearest sampling keeps the keyed edges hard; a smoothing filter would mix them with the
        // transparent surroundings.
        cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
        cairo_matrix_t m;
        // A pattern matrix maps from drawing space to the picture, so a positive shift puts the
        // picture's middle at the turning point. The halves are whole numbers: a width of 25 gives
        // 12.
        cairo_matrix_init_translate(&m, img.width / 2, img.height / 2);
        cairo_pattern_set_matrix(pat, &m);
        cairo_set_source(cr, pat);
        // Outside its picture the pattern is transparent, so an unbounded paint changes only the
        // area the part covers.
        cairo_paint(cr);
        cairo_pattern_destroy(pat);
        cairo_restore(cr);
    }
}

// Text in one of the game's bitmap fonts, read the way the kit reads them.
void bitmapText(Canvas& dst, Context& ctx, const std::string& font, int x, int y, const std::string& text,
                int spacing) {
    Image f = load(ctx, font);
    std::vector<int> starts;
    for (int i = 0; i < f.width; ++i) {
        // The top row of a font picture is a ruler: a pure green pixel marks the first column of
        // each glyph.
        const uint8_t* p = f.at(i, 0);
        if (p[0] == 0 && p[1] == 255 && p[2] == 0)
            starts.push_back(i);
    }
    // The picture's right edge closes the last glyph, so 95 glyphs give 96 entries and entry g + 1
    // exists for each g.
    starts.push_back(f.width);
    for (char ch : text) {
        // Glyphs run from the space, code 32, to code 126: 'A' is 65 and takes glyph 33. Other
        // characters are skipped without moving x, and a font with the wrong number of markers
        // draws nothing.
        int g = ch - 32;
        if (g < 0 || g >= 95 || starts.size() != 96)
            continue;
        int w = starts[size_t(g) + 1] - starts[size_t(g)];
        // Starts at row 1 to leave the marker row out of the glyph.
        Image glyph = crop(f, starts[size_t(g)], 1, w, f.height - 1);
        for (size_t i = 0; i < glyph.rgba.size(); i += 4)
            if (glyph.rgba[i] == 255 && glyph.rgba[i + 1] == 0 && glyph.rgba[i + 2] == 255)
                glyph.rgba[i + 3] = 0;
        dst.paint(glyph, x, y);
        // Negative spacing pulls glyphs together: a glyph 7 wide with spacing -2 advances x by 5.
        x += w + spacing;
    }
}

void saveDoubled(const Canvas& c, const std::filesystem::path& file) {
    Canvas big(c.width() * 2, c.height() * 2);
    cairo_scale(big.cr(), 2, 2);
    cairo_pattern_t* pat = cairo_pattern_create_for_surface(c.surface());
    // Turns each pixel into a sharp 2 by 2 block; cairo's default filter would blur the enlarged
    // page.
    cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
    cairo_set_source(big.cr(), pat);
    cairo_paint(big.cr());
    cairo_pattern_destroy(pat);
    writePng(file, big.image());
}

// One widget on a page: x and y are in undoubled page pixels, frame counts from 0 and must stay
// below count, and alpha says that masks lie below the colour frames.
struct Placed {
    const char* file;
    int x, y, frame, count;
    bool alpha;
};

void page(Context& ctx, const std::filesystem::path& folder, const std::string& name,
          const std::string& background, const std::vector<Placed>& widgets) {
    Canvas c(320, 240);
    c.paint(background.ends_with(".jpg") ? Image() : load(ctx, background), 0, 0);
    // Widgets are painted in list order, so a later one covers an earlier one where they overlap.
    for (const Placed& p : widgets) place(c, ctx, p.file, p.x, p.y, p.frame, p.count, p.alpha);
    saveDoubled(c, folder / ("sheet_" + name + ".png"));
}

// Width of a text in a bitmap font, as the kit measures it.
int bitmapTextWidth(Context& ctx, const std::string& font, const std::string& text, int spacing) {
    // Must find glyphs by the same rules as bitmapText, or right-aligned text will drift. The
    // result is the distance that bitmapText moves x, including the spacing after the last glyph:
    // widths 7 and 6 with -2 give 9.
    Image f = load(ctx, font);
    std::vector<int> starts;
    for (int i = 0; i < f.width; ++i) {
        const uint8_t* p = f.at(i, 0);
        if (p[0] == 0 && p[1] == 255 && p[2] == 0)
            starts.push_back(i);
    }
    starts.push_back(f.width);
    int w = 0;
    for (char ch : text) {
        int g = ch - 32;
        if (g >= 0 && g < 95 && starts.size() == 96)
            w += starts[size_t(g) + 1] - starts[size_t(g)] + spacing;
    }
    return w;
}

// Pages whose texts the game draws over the picture: shown with those texts in the game's fonts.
void textPages(Context& ctx, const std::filesystem::path& folder) {
    {
        Canvas c(load(ctx, "gui/levelchoice.png"));
        place(c, ctx, "gui/levelchoice_header.png", 0, 16, 0, 1, true);
        place(c, ctx, "gui/backbutton.png", 0, 211, 0, 2, false);
        const char* lines[] = {"* Championship *",
                               "",
                               "Please choose in",
                               "which stage",
                               "you would like to",
                               "race.",
                               "",
                               "Complete the last",
                               "available stage",
                               "to unlock the",
                               "next.",
                               "",
                               "        Good luck!"};
        // Lines are 10 pixels apart, from y = 65 to y = 185; the empty strings draw nothing but
        // keep their line.
        for (int i = 0; i < 13; ++i) bitmapText(c, ctx, "gui/level_font.png", 14, 65 + i * 10, lines[i], -2);
        // Championship at level 0: only the first cell open, the others half dark; the first one highlighted.
        for (int k = 1; k < 15; ++k) {
            // The cells form three columns and five rows, filled row by row. Cell 4 is column 1,
            // row 1, which puts it at 139 + 56 = 195 and 61 + 33 = 94.
            cairo_rectangle(c.cr(), 139 + 56 * (k % 3), 61 + 33 * (k / 3), 53, 30);
            cairo_set_source_rgba(c.cr(), 0, 0, 0, 128 / 255.0);
            cairo_fill(c.cr());
        }
        cairo_rectangle(c.cr(), 139, 61, 53, 30);
        cairo_set_source_rgba(c.cr(), 1, 1, 1, 108 / 255.0);
        cairo_fill(c.cr());
        saveDoubled(c, folder / "sheet_levelchoice_text.png");
    }
    // The two pages share their layout: variant 0 is the level intro with its adjustments button,
    // variant 1 the extra levels with left and right buttons.
    for (int variant = 0; variant < 2; ++variant) {
        Canvas c(load(ctx, variant == 0 ? "gui/levelintro.png" : "gui/extralevels.png"));
        std::filesystem::path preview =
            ctx.path(variant == 0 ? "tracks/track13_preview.jpg" : "extra_tracks/moon_preview.jpg");
        // A missing preview is tolerated, and the page then shows its own background. The buttons
        // and hints come afterwards so that the preview cannot cover them.
        if (std::filesystem::exists(preview))
            c.paint(readJpeg(preview), 0, 0);
        place(c, ctx, "gui/backbutton.png", 0, 211, 0, 2, false);
        if (variant == 0) {
            place(c, ctx, "gui/levelintro_bikeadjustments.png", 53, 209, 0, 2, false);
            bitmapText(c, ctx, "gui/level_font.png", 20, 175, "hint: set tire pressure to minimum and spring",
                       -2);
            bitmapText(c, ctx, "gui/level_font.png", 20, 185, "toughness to maximum to increase stability.",
                       -2);
        } else {
            place(c, ctx, "gui/extralevels_leftbutton.png", 67, 211, 0, 2, false);
            place(c, ctx, "gui/extralevels_rightbutton.png", 209, 211, 0, 2, false);
            bitmapText(c, ctx, "gui/level_font.png", 20, 175, "hint: If you cannot finish this track, try it",
                       -2);
            bitmapText(c, ctx, "gui/level_font.png", 20, 185, "with the balance cheat on.", -2);
        }
        place(c, ctx, "gui/extralevels_gobutton.png", 242, 205, 0, 2, false);
        saveDoubled(c, folder / (variant == 0 ? "sheet_levelintro_text.png" : "sheet_extralevels_text.png"));
    }
    {
        // The credits list half way up its window, seen through the mask as the page blends it.
        Image page = readJpeg(ctx.path("gui/credits.jpg"));
        Canvas base(page);
        place(base, ctx, "gui/credits_header.png", 0, 11, 0, 1, true);
        // A copy of the page before any text. The list is drawn on top of it, and the final blend
        // falls back to it where the mask is dark.
        Image under = base.image();
        Canvas list(under);
        std::vector<std::pair<std::string, std::string>> rows;
        for (const std::string& line : readLines(ctx.assets() / "texts" / "credits.txt")) {
            if (line.empty() || line[0] == '#')
                continue;
            // The part before the bar goes left and the part after it right. Without a bar, find
            // returns npos, so the first substr takes the whole line and the right side stays
            // empty.
            size_t bar = line.find('|');
            auto trim = [](std::string v) {
                // Only spaces are trimmed. A line made of nothing but spaces becomes an empty row,
                // which still takes up height in the list.
                size_t a = v.find_first_not_of(' '), b = v.find_last_not_of(' ');
                return a == std::string::npos ? std::string() : v.substr(a, b - a + 1);
            };
            rows.emplace_back(trim(line.substr(0, bar)),
                              bar == std::string::npos ? "" : trim(line.substr(bar + 1)));
        }
        int scroll = 150;
        for (size_t i = 0; i < rows.size(); ++i) {
            // With scroll at 150, row i lands at 70 + 18 * i. Row 8 at 214 is the last one drawn;
            // row 9 would be at 232, past the limit.
            int y = 220 + 18 * int(i) - scroll;
            if (y <= 10 || y >= 220)
                continue;
            // Subtracting the measured width makes the left column end at x = 150, and the right
            // column starts at 160, leaving a gap of 10.
            int lw = bitmapTextWidth(ctx, "gui/credits_font.png", rows[i].first, -2);
            bitmapText(list, ctx, "gui/credits_font.png", 150 - lw, y, rows[i].first, -2);
            bitmapText(list, ctx, "gui/credits_font.png", 160, y, rows[i].second, -2);
        }
        // The mask is read with the index of the page's pixels, so it must have the same
        // dimensions as the page.
        Image text = list.image(), mask = load(ctx, "gui/credits_alpha.png");
        for (size_t i = 0; i < text.rgba.size(); i += 4) {
            // White in the mask shows the list and black the bare page. A channel of 200 over 100
            // at mask 51 gives 200 * 0.2 + 100 * 0.8 = 120. Where no text was drawn both sides are
            // equal, so the mask changes nothing there.
            double a = mask.rgba[i] / 255.0;
            for (int k = 0; k < 3; ++k)
                text.rgba[i + size_t(k)] =
                    uint8_t(std::lround(text.rgba[i + size_t(k)] * a + under.rgba[i + size_t(k)] * (1 - a)));
        }
        Canvas out(text);
        saveDoubled(out, folder / "sheet_credits.png");
    }
}

}  // namespace

// Runs after the pictures have been generated, since nearly everything here is read back from
// disk. The folder is made first because the sheets are saved directly into it.
void generateContactSheets(Context& ctx, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    // Frame numbers pick the look of each widget. Here one button uses frame 1 and the others
    // frame 0, so both frames of a two-frame button can be compared on one sheet.
    page(ctx, folder, "mainmenu", "gui/mainmenu.png",
         {{"gui/mainmenu_play.png", 185, 124, 0, 2, false},
          {"gui/mainmenu_options.png", 185, 144, 1, 2, false},
          {"gui/mainmenu_help.png", 185, 164, 0, 2, false},
          {"gui/mainmenu_credits.png", 185, 184, 0, 2, false},
          {"gui/mainmenu_tabs.png", 185, 204, 4, 5, true}});
    page(ctx, folder, "playmenu", "gui/playmenu.png",
         {{"gui/playmenu_header.png", 0, 90, 0, 1, true},
          {"gui/playmenu_free_ride.png", 64, 144, 0, 2, false},
          {"gui/playmenu_championship.png", 64, 164, 1, 2, false},
          {"gui/playmenu_bike_adjustment.png", 64, 184, 0, 2, false},
          {"gui/playmenu_extra_tracks.png", 64, 204, 2, 3, false},
          {"gui/backbutton_hoekje.png", 0, 211, 0, 2, false},
          {"gui/bike_anim.png", 168, 60, 6, 25, false}});
    page(ctx, folder, "options", "gui/playmenu.png",
         {{"gui/options_header.png", 0, 11, 0, 1, true},
          {"gui/options_keyconfig.png", 64, 124, 0, 2, false},
          {"gui/options_hand.png", 64, 144, 0, 4, false},
          {"gui/options_12bit.png", 64, 164, 3, 4, false},
          {"gui/options_music.png", 64, 184, 0, 2, false},
          {"gui/options_music_slider.png", 206, 190, 0, 2, false},
          {"gui/options_soundfx.png", 64, 204, 2, 4, false},
          {"gui/backbutton_hoekje.png", 0, 211, 1, 2, false}});
    // The slider at 75%: the full row over the empty one.
    {
        Image bar = load(ctx, "gui/options_music_slider.png");
        // The options sheet must already be saved, because this step reads it back and overwrites
        // it. It is already doubled, so the patch is doubled too and goes to 412, 380.
        Image sheet = readPng(folder / "sheet_options.png");
        Canvas c(sheet);
        // The strip's lower frame is the full bar. Multiplying before dividing keeps precision: a
        // width of 54 gives 162 / 4 = 40, where 54 / 4 * 3 would give 39.
        Image full = crop(bar, 0, bar.height / 2, bar.width * 3 / 4, bar.height / 2);
        Canvas f(full.width * 2, full.height * 2);
        cairo_scale(f.cr(), 2, 2);
        f.paint(full, 0, 0);
        c.paint(f, 206 * 2, 190 * 2);
        writePng(folder / "sheet_options.png", c.image());
    }
    page(ctx, folder, "keyconfig", "gui/keyconfig.png",
         {{"gui/keyconfig_leanbackward.png", 102, 95, 0, 4, false},
          {"gui/keyconfig_leanforward.png", 102, 111, 3, 4, false},
          {"gui/keyconfig_accelerate.png", 102, 127, 2, 4, false},
          {"gui/keyconfig_brake.png", 102, 143, 2, 4, false},
          {"gui/keyconfig_default.png", 122, 163, 0, 2, false},
          {"gui/keyconfig_back.png", 65, 156, 0, 2, false},
          {"gui/keyconfig_right_1.png", 257, 2, 0, 2, false},
          {"gui/keyconfig_right_2.png", 257, 121, 1, 2, false}});
    // Same page with the right-hand widgets at x = 257 replaced by left-hand ones at x = 3, and
    // other frames chosen for the settings.
    page(ctx, folder, "keyconfig_righthanded", "gui/keyconfig.png",
         {{"gui/keyconfig_leanbackward.png", 102, 95, 0, 4, false},
          {"gui/keyconfig_leanforward.png", 102, 111, 0, 4, false},
          {"gui/keyconfig_accelerate.png", 102, 127, 1, 4, false},
          {"gui/keyconfig_brake.png", 102, 143, 0, 4, false},
          {"gui/keyconfig_default.png", 122, 163, 1, 2, false},
          {"gui/keyconfig_back.png", 65, 156, 1, 2, false},
          {"gui/keyconfig_left_1.png", 3, 2, 0, 2, false},
          {"gui/keyconfig_left_2.png", 3, 121, 0, 2, false}});
    page(ctx, folder, "levelchoice", "gui/levelchoice.png",
         {{"gui/levelchoice_header.png", 0, 16, 0, 1, true}, {"gui/backbutton.png", 0, 211, 0, 2, false}});
    page(ctx, folder, "levelintro", "gui/levelintro.png",
         {{"gui/backbutton.png", 0, 211, 0, 2, false},
          {"gui/levelintro_bikeadjustments.png", 53, 209, 0, 2, false},
          {"gui/extralevels_gobutton.png", 242, 205, 0, 2, false}});
    page(ctx, folder, "extralevels", "gui/extralevels.png",
         {{"gui/backbutton.png", 0, 211, 1, 2, false},
          {"gui/extralevels_leftbutton.png", 67, 211, 0, 2, false},
          {"gui/extralevels_rightbutton.png", 209, 211, 1, 2, false},
          {"gui/extralevels_gobutton.png", 242, 205, 1, 2, false}});
    page(ctx, folder, "bikeadjustments", "gui/bikeadjustments.png",
         {{"gui/bikeadjustments_header.png", 0, 6, 0, 1, true},
          {"gui/bikeadjustments_backbutton.png", 0, 211, 0, 2, false},
          {"gui/bikeadjustments_default.png", 27, 51, 0, 2, false},
          {"gui/bikeadjustments_cheat_check.png", 126, 67, 2, 4, false},
          {"gui/bikeadjustments_1.png", 39, 210, 0, 2, false},
          {"gui/bikeadjustments_2.png", 85, 165, 0, 2, false},
          {"gui/bikeadjustments_3.png", 150, 141, 1, 2, false},
          {"gui/bikeadjustments_4.png", 218, 116, 0, 2, false},
          {"gui/bikeadjustments_5.png", 262, 211, 0, 2, false},
          {"gui/bikeadjustments_6.png", 245, 58, 0, 2, false},
          {"gui/bikeadjustments_adjust.png", 135, 116, 0, 1, true}});
    // The popup must be listed before its yes and no buttons, as it would otherwise cover them.
    page(ctx, folder, "bikeadjustments_popup", "gui/bikeadjustments.png",
         {{"gui/bikeadjustments_header.png", 0, 6, 0, 1, true},
          {"gui/bikeadjustments_popup.png", 66, 95, 0, 1, false},
          {"gui/bikeadjustments_popup_yes.png", 185, 116, 0, 2, false},
          {"gui/bikeadjustments_popup_no.png", 203, 117, 1, 2, false}});
    page(ctx, folder, "levelend_ok", "gui/playmenu.png",
         {{"gui/levelend_viewreplay.png", 91, 211, 0, 2, false},
          {"gui/levelend_ok.png", 242, 205, 0, 2, false}});
    // The in-game overlay over a plain evening, and the composed bike in its four poses.
    {
        Canvas c(320, 240);
        // The scene goes in first as the backdrop for the bikes, labels and menu that follow.
        ctx.theme().drawScene(c.cr(), 320, 240, 3, 150, 100);
        const BikePose poses[] = {restingPose(), leaningPose(1), leaningPose(-1), crashedPose()};
        const char* names[] = {"standing", "lean fwd", "lean back", "crashed"};
        for (int i = 0; i < 4; ++i) {
            // The poses form a two by two grid with steps of 90: pose 3 has its origin at 270, 190
            // and its label at 250, 210.
            composeFromParts(c, ctx, poses[i], 180 + (i % 2) * 90, 100 + (i / 2) * 90);
            bitmapText(c, ctx, "gui/level_font.png", 160 + (i % 2) * 90, 120 + (i / 2) * 90, names[i], -2);
        }
        place(c, ctx, "gfx/game/info/score_2.png", 0, 0, 0, 1, false);
        place(c, ctx, "gui/replay.png", 280, 0, 0, 2, false);
        place(c, ctx, "gui/ingamemenu.png", 0, 18, 0, 1, true);
        bitmapText(c, ctx, "gui/ingame_font.png", 10, 50, "Continue", 0);
        bitmapText(c, ctx, "gui/ingame_font.png", 10, 70, "Restart", 0);
        // Draws the highlighted word over the plain one at the same place, as the selected entry.
        bitmapText(c, ctx, "gui/ingame_font_highlight.png", 10, 70, "Restart", 0);
        bitmapText(c, ctx, "gui/ingame_font.png", 10, 110, "Quit", 0);
        saveDoubled(c, folder / "sheet_ingame.png");
    }
    textPages(ctx, folder);
    // This frame is rendered from the theme on the spot, not read back from a file.
    writePng(folder / "sheet_intro_frame.png", introMovieFrame(ctx.theme(), 70));
    {
        // Every help page side by side.
        Canvas c(960, 240);
        // Three pages of 320 fill the 960 wide canvas, which is saved without doubling. File names
        // count from 1, hence i + 1.
        for (int i = 0; i < 3; ++i) {
            c.paint(readJpeg(ctx.path("gui/help_" + std::to_string(i + 1) + ".jpg")), 320 * i, 0);
            place(c, ctx, "gui/help_header.png", 320 * i, 7, 0, 1, true);
        }
        writePng(folder / "sheet_help.png", c.image());
    }
}

}  // namespace assetgen
