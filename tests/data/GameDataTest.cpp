// The generated game data: every file the game loads exists, decodes with the libraries the game
// uses, and has the shape its code expects; regenerating gives the same bytes.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <mikmod.h>
extern "C" {
#include <inttypes.h>
#include <mpeg2dec/mpeg2.h>
}
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kGame = KAVROK_GAME_DATA_DIR;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface loadRgba(const fs::path& path) {
    Surface raw(IMG_Load(path.c_str()));
    if (!raw)
        return nullptr;
    return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

uint32_t rgbAt(SDL_Surface* s, int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

enum class Shape { Picture, Page, Strip, AlphaStrip };
struct PictureCase {
    const char* file;
    Shape shape;
    int frames;  // for strips
};

// The data manifest: every picture the game loads and the shape its code cuts it into.
const PictureCase kPictures[] = {
    {"gfx/game/axis_f.bmp", Shape::Picture, 1},
    {"gfx/game/axis_r.bmp", Shape::Picture, 1},
    {"gfx/game/body.bmp", Shape::Picture, 1},
    {"gfx/game/frame.bmp", Shape::Picture, 1},
    {"gfx/game/fullarm.bmp", Shape::Picture, 1},
    {"gfx/game/fullleg.bmp", Shape::Picture, 1},
    {"gfx/game/head.bmp", Shape::Picture, 1},
    {"gfx/game/wheel_f.bmp", Shape::Picture, 1},
    {"gfx/game/wheel_r.bmp", Shape::Picture, 1},
    {"gfx/game/info/score_0.png", Shape::Picture, 1},
    {"gfx/game/info/score_1.png", Shape::Picture, 1},
    {"gfx/game/info/score_2.png", Shape::Picture, 1},
    {"gfx/game/info/score_3.png", Shape::Picture, 1},
    {"gfx/game/info/score_5.png", Shape::Picture, 1},
    {"gui/backbutton.png", Shape::Strip, 2},
    {"gui/backbutton_hoekje.png", Shape::Strip, 2},
    {"gui/bike_anim.png", Shape::Strip, 25},
    {"gui/bikeadjustments.png", Shape::Page, 1},
    {"gui/bikeadjustments_1.png", Shape::Strip, 2},
    {"gui/bikeadjustments_2.png", Shape::Strip, 2},
    {"gui/bikeadjustments_3.png", Shape::Strip, 2},
    {"gui/bikeadjustments_4.png", Shape::Strip, 2},
    {"gui/bikeadjustments_5.png", Shape::Strip, 2},
    {"gui/bikeadjustments_6.png", Shape::Strip, 2},
    {"gui/bikeadjustments_adjust.png", Shape::AlphaStrip, 1},
    {"gui/bikeadjustments_backbutton.png", Shape::Strip, 2},
    {"gui/bikeadjustments_cheat_check.png", Shape::Strip, 4},
    {"gui/bikeadjustments_default.png", Shape::Strip, 2},
    {"gui/bikeadjustments_header.png", Shape::AlphaStrip, 1},
    {"gui/bikeadjustments_popup.png", Shape::Picture, 1},
    {"gui/bikeadjustments_popup_no.png", Shape::Strip, 2},
    {"gui/bikeadjustments_popup_yes.png", Shape::Strip, 2},
    {"gui/credits.jpg", Shape::Page, 1},
    {"gui/credits_alpha.png", Shape::Page, 1},
    {"gui/credits_header.png", Shape::AlphaStrip, 1},
    {"gui/extralevels.png", Shape::Page, 1},
    {"gui/extralevels_gobutton.png", Shape::Strip, 2},
    {"gui/extralevels_gobutton_tab.png", Shape::AlphaStrip, 1},
    {"gui/extralevels_leftbutton.png", Shape::Strip, 2},
    {"gui/extralevels_rightbutton.png", Shape::Strip, 2},
    {"gui/help_1.jpg", Shape::Page, 1},
    {"gui/help_2.jpg", Shape::Page, 1},
    {"gui/help_3.jpg", Shape::Page, 1},
    {"gui/help_header.png", Shape::AlphaStrip, 1},
    {"gui/ingamemenu.png", Shape::AlphaStrip, 1},
    {"gui/keyconfig.png", Shape::Page, 1},
    {"gui/keyconfig_accelerate.png", Shape::Strip, 4},
    {"gui/keyconfig_back.png", Shape::Strip, 2},
    {"gui/keyconfig_brake.png", Shape::Strip, 4},
    {"gui/keyconfig_default.png", Shape::Strip, 2},
    {"gui/keyconfig_leanbackward.png", Shape::Strip, 4},
    {"gui/keyconfig_leanforward.png", Shape::Strip, 4},
    {"gui/keyconfig_left_1.png", Shape::Strip, 2},
    {"gui/keyconfig_left_2.png", Shape::Strip, 2},
    {"gui/keyconfig_right_1.png", Shape::Strip, 2},
    {"gui/keyconfig_right_2.png", Shape::Strip, 2},
    {"gui/levelchoice.png", Shape::Page, 1},
    {"gui/levelchoice_header.png", Shape::AlphaStrip, 1},
    {"gui/levelend_lose.jpg", Shape::Picture, 1},
    {"gui/levelend_ok.png", Shape::Strip, 2},
    {"gui/levelend_viewreplay.png", Shape::Strip, 2},
    {"gui/levelend_win.jpg", Shape::Picture, 1},
    {"gui/levelintro.png", Shape::Page, 1},
    {"gui/levelintro_bikeadjustments.png", Shape::Strip, 2},
    {"gui/loadingicon.png", Shape::Picture, 1},
    {"gui/mainmenu.png", Shape::Page, 1},
    {"gui/mainmenu_tabs.png", Shape::AlphaStrip, 5},
    {"gui/mainmenu_play.png", Shape::Strip, 2},
    {"gui/mainmenu_options.png", Shape::Strip, 2},
    {"gui/mainmenu_help.png", Shape::Strip, 2},
    {"gui/mainmenu_credits.png", Shape::Strip, 2},
    {"gui/mainmenu_exit.png", Shape::Strip, 2},
    {"gui/menu_tab.png", Shape::AlphaStrip, 1},
    {"gui/options_12bit.png", Shape::Strip, 4},
    {"gui/options_hand.png", Shape::Strip, 4},
    {"gui/options_header.png", Shape::AlphaStrip, 1},
    {"gui/options_keyconfig.png", Shape::Strip, 2},
    {"gui/options_music.png", Shape::Strip, 2},
    {"gui/options_music_slider.png", Shape::Strip, 2},
    {"gui/options_soundfx.png", Shape::Strip, 4},
    {"gui/playmenu.png", Shape::Page, 1},
    {"gui/playmenu_bike_adjustment.png", Shape::Strip, 2},
    {"gui/playmenu_championship.png", Shape::Strip, 2},
    {"gui/playmenu_extra_tracks.png", Shape::Strip, 3},
    {"gui/playmenu_free_ride.png", Shape::Strip, 2},
    {"gui/playmenu_header.png", Shape::AlphaStrip, 1},
    {"gui/playmenu_tabs.png", Shape::AlphaStrip, 4},
    {"gui/replay.png", Shape::Strip, 2},
    {"icon.png", Shape::Picture, 1},
};

class GameData : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }
};

TEST_F(GameData, EveryPictureDecodesWithTheShapeItsCodeCutsItInto) {
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE(c.file);
        Surface s = loadRgba(kGame / c.file);
        ASSERT_TRUE(s) << IMG_GetError();
        ASSERT_GT(s->w, 0);
        switch (c.shape) {
            case Shape::Page:
                EXPECT_EQ(s->w, 320);
                EXPECT_EQ(s->h, 240);
                break;
            case Shape::Strip:
                EXPECT_EQ(s->h % c.frames, 0) << "height " << s->h;
                break;
            case Shape::AlphaStrip:
                EXPECT_EQ(s->h % 2, 0) << "height " << s->h;
                EXPECT_EQ((s->h / 2) % c.frames, 0) << "height " << s->h;
                break;
            case Shape::Picture:
                break;
        }
    }
}

// Sizes the game's code depends on beyond the frame counts.
TEST_F(GameData, PicturesFitTheCoordinatesTheGameDrawsThemAt) {
    struct Fit {
        const char* file;
        int width, height;  // exact size of one frame (colour half for alpha pictures); 0: not fixed
        int frames;
        bool alpha;
    } fits[] = {
        {"gui/bike_anim.png", 134, 80, 25, false},            // tap rectangle 169..301 x 61..139 at (168, 60)
        {"gui/bikeadjustments_adjust.png", 58, 40, 1, true},  // pivot (29, 32), band 9..49
        {"gui/levelend_win.jpg", 320, 204, 1, false},         // leaves the buttons at y 205 visible
        {"gui/levelend_lose.jpg", 320, 204, 1, false},
        {"gui/loadingicon.png", 80, 80, 1, false},         // drawn at (120, 80)
        {"gui/replay.png", 40, 16, 2, false},              // drawn at (280, 0)
        {"gui/keyconfig_right_1.png", 58, 117, 2, false},  // over stylus zone A, x 261..319, y 0..120
        {"gui/keyconfig_right_2.png", 58, 117, 2, false},
        {"gui/mainmenu_tabs.png", 135, 18, 5, true},  // tabs at x 185, 20 rows apart
    };
    for (const Fit& f : fits) {
        SCOPED_TRACE(f.file);
        Surface s = loadRgba(kGame / f.file);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->w, f.width);
        EXPECT_EQ((f.alpha ? s->h / 2 : s->h) / f.frames, f.height);
    }
    // The in-game menu picture must hold its three entries (y 50 to 129 on screen, drawn from y 18).
    Surface menu = loadRgba(kGame / "gui/ingamemenu.png");
    ASSERT_TRUE(menu);
    EXPECT_GE(18 + menu->h / 2, 130);
    // The dial's band: the needle pivot lies on the picture, 23 pixels below its top at least.
    Surface dial = loadRgba(kGame / "gui/bikeadjustments_adjust.png");
    ASSERT_TRUE(dial);
    EXPECT_GE(dial->w, 50);
    EXPECT_GE(dial->h / 2, 33);
}

// Buttons are drawn without a colour key, cut from the page under them: a button shared by
// several pages needs the same pixels under it on each of them.
TEST_F(GameData, PagesSharingAButtonMatchUnderIt) {
    struct Shared {
        const char* button;
        int x, y;
        std::vector<const char*> pages;
    } cases[] = {
        {"gui/backbutton.png", 0, 211, {"gui/levelchoice.png", "gui/levelintro.png", "gui/extralevels.png"}},
        {"gui/extralevels_gobutton.png", 242, 205, {"gui/levelintro.png", "gui/extralevels.png"}},
    };
    for (const Shared& c : cases) {
        SCOPED_TRACE(c.button);
        Surface b = loadRgba(kGame / c.button);
        ASSERT_TRUE(b);
        Surface first = loadRgba(kGame / c.pages[0]);
        ASSERT_TRUE(first);
        for (size_t i = 1; i < c.pages.size(); ++i) {
            Surface other = loadRgba(kGame / c.pages[i]);
            ASSERT_TRUE(other);
            int differing = 0;
            for (int y = c.y; y < std::min(240, c.y + b->h / 2); ++y)
                for (int x = c.x; x < std::min(320, c.x + b->w); ++x)
                    differing += rgbAt(first.get(), x, y) != rgbAt(other.get(), x, y);
            EXPECT_EQ(differing, 0) << c.pages[i];
        }
    }
}

// The kit's bitmap font format: a marker row with 95 pure green cell starts, glyphs on magenta below.
TEST_F(GameData, FontsHoldNinetyFiveMarkedGlyphCells) {
    for (const char* file : {"gui/level_font.png", "gui/credits_font.png", "gui/ingame_font.png",
                             "gui/ingame_font_highlight.png"}) {
        SCOPED_TRACE(file);
        Surface s = loadRgba(kGame / file);
        ASSERT_TRUE(s);
        std::vector<int> markers;
        int stray = 0;
        for (int x = 0; x < s->w; ++x) {
            uint32_t p = rgbAt(s.get(), x, 0);
            if (p == 0x00ff00)
                markers.push_back(x);
            else
                stray += p != 0xff00ff;
        }
        ASSERT_EQ(markers.size(), 95u);
        EXPECT_EQ(markers.front(), 0);
        EXPECT_EQ(stray, 0);
        // Each glyph cell but the space holds some ink.
        for (size_t g = 1; g < markers.size(); ++g) {
            int end = g + 1 < markers.size() ? markers[g + 1] : s->w, ink = 0;
            for (int y = 1; y < s->h; ++y)
                for (int x = markers[g]; x < end; ++x) ink += rgbAt(s.get(), x, y) != 0xff00ff;
            EXPECT_GT(ink, 0) << "character " << char(32 + g);
        }
    }
    // The highlight font is drawn over the plain one: the same cells.
    Surface plain = loadRgba(kGame / "gui/ingame_font.png"),
            high = loadRgba(kGame / "gui/ingame_font_highlight.png");
    ASSERT_TRUE(plain && high);
    EXPECT_EQ(plain->w, high->w);
    EXPECT_EQ(plain->h, high->h);
}

// The fonts carry their own dark outline: no light pixel of a glyph borders on the transparent key, so
// a text reads on light pictures as well as on dark ones.
TEST_F(GameData, FontGlyphsAreOutlinedInDark) {
    for (const char* file : {"gui/level_font.png", "gui/credits_font.png", "gui/ingame_font.png",
                             "gui/ingame_font_highlight.png"}) {
        SCOPED_TRACE(file);
        Surface s = loadRgba(kGame / file);
        ASSERT_TRUE(s);
        auto light = [&](int x, int y) {
            const uint32_t p = rgbAt(s.get(), x, y);
            return p != 0xff00ff && ((p >> 16) * 3 + (p >> 8 & 0xff) * 6 + (p & 0xff)) / 10 > 140;
        };
        auto key = [&](int x, int y) {
            return x < 0 || y < 1 || x >= s->w || y >= s->h || rgbAt(s.get(), x, y) == 0xff00ff;
        };
        int lightPixels = 0, bare = 0;
        for (int y = 1; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                if (!light(x, y))
                    continue;
                ++lightPixels;
                bare += key(x - 1, y) || key(x + 1, y) || key(x, y - 1) || key(x, y + 1);
            }
        EXPECT_GT(lightPixels, 500);
        EXPECT_EQ(bare, 0) << "light glyph pixels next to the transparent key";
    }
}

// The width the game gives a line of a bitmap font: the sum of its characters' cell widths, each
// with the font's extra spacing (characters outside 32..126 draw as '?').
struct BitmapFontCells {
    std::vector<int> cells;
    int spacing = 0;
    int width(const std::string& text) const {
        int w = 0;
        for (unsigned char ch : text) w += cells[(ch < 32 || ch > 126 ? '?' : ch) - 32] + spacing;
        return w;
    }
};

BitmapFontCells readFontCells(const fs::path& file, int spacing) {
    BitmapFontCells font;
    font.spacing = spacing;
    Surface s = loadRgba(file);
    if (!s)
        return font;
    std::vector<int> markers;
    for (int x = 0; x < s->w; ++x)
        if (rgbAt(s.get(), x, 0) == 0x00ff00)
            markers.push_back(x);
    for (size_t g = 0; g < markers.size(); ++g)
        font.cells.push_back((g + 1 < markers.size() ? markers[g + 1] : s->w) - markers[g]);
    return font;
}

// Every row of the credits list lies inside the part of the scrolling window that shows it fully,
// with a margin: the role is drawn right-aligned at x 150, the name left-aligned from x 160.
TEST_F(GameData, CreditsRowsFitInsideTheirWindowWithAMargin) {
    const BitmapFontCells font = readFontCells(kGame / "gui/credits_font.png", -2);
    ASSERT_EQ(font.cells.size(), 95u);
    Surface mask = loadRgba(kGame / "gui/credits_alpha.png");
    ASSERT_TRUE(mask);
    // The window's fully open columns, on the middle row (the mask fades only at the top and bottom).
    const int middle = mask->h / 2;
    int left = -1, right = -1;
    for (int x = 0; x < mask->w; ++x) {
        if ((rgbAt(mask.get(), x, middle) >> 8 & 0xff) >= 0xf8) {
            if (left < 0)
                left = x;
            right = x;
        }
    }
    ASSERT_GE(left, 0);
    constexpr int kMargin = 3, kRoleRight = 150, kNameLeft = 160;
    std::ifstream in(fs::path(KAVROK_ASSETS_DIR) / "texts" / "credits.txt");
    ASSERT_TRUE(in);
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        ++rows;
        const size_t bar = line.find('|');
        ASSERT_NE(bar, std::string::npos) << line;
        auto trim = [](std::string t) {
            t.erase(0, t.find_first_not_of(' '));
            t.erase(t.find_last_not_of(' ') + 1);
            return t;
        };
        const std::string role = trim(line.substr(0, bar)), name = trim(line.substr(bar + 1));
        EXPECT_GE(kRoleRight - font.width(role), left + kMargin) << "cut at the left: " << role;
        // The last cell reaches past the advances by the (negative) spacing.
        EXPECT_LE(kNameLeft + font.width(name) - font.spacing, right - kMargin)
            << "cut at the right: " << name;
    }
    EXPECT_EQ(rows, 25);
}

// Colour-keyed pictures: transparent around the shape, and the shape itself present.
TEST_F(GameData, ColourKeyedPicturesHaveTransparencyAndContent) {
    for (const char* file :
         {"gfx/game/wheel_f.bmp", "gfx/game/wheel_r.bmp", "gfx/game/frame.bmp", "gfx/game/body.bmp",
          "gfx/game/head.bmp", "gfx/game/fullarm.bmp", "gfx/game/fullleg.bmp", "gfx/game/axis_f.bmp",
          "gfx/game/axis_r.bmp", "gui/loadingicon.png"}) {
        SCOPED_TRACE(file);
        Surface s = loadRgba(kGame / file);
        ASSERT_TRUE(s);
        int key = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) key += rgbAt(s.get(), x, y) == 0xff00ff;
        EXPECT_EQ(rgbAt(s.get(), 0, 0), 0xff00ffu) << "corner should be transparent";
        EXPECT_GT(key, 0);
        EXPECT_LT(key, s->w * s->h * 9 / 10) << "hardly anything drawn";
    }
}

struct Wav {
    int rate = 0, channels = 0, bits = 0;
    std::vector<int16_t> samples;
};

Wav readWav(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wav w;
    auto u16 = [&](size_t o) { return uint32_t(d[o]) | uint32_t(d[o + 1]) << 8; };
    auto u32 = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
    if (d.size() < 44 || std::string(d.begin(), d.begin() + 4) != "RIFF")
        return w;
    for (size_t o = 12; o + 8 <= d.size();) {
        std::string id(d.begin() + long(o), d.begin() + long(o) + 4);
        uint32_t size = u32(o + 4);
        if (id == "fmt ") {
            w.channels = int(u16(o + 10)), w.rate = int(u32(o + 12)), w.bits = int(u16(o + 22));
        } else if (id == "data") {
            for (size_t i = 0; i + 1 < size && o + 8 + i + 1 < d.size(); i += 2)
                w.samples.push_back(int16_t(u16(o + 8 + i)));
        }
        o += 8 + size + (size & 1);
    }
    return w;
}

class Sound : public GameData {
  protected:
    // MikMod's WAV-writer driver: what it mixes can be read back.
    static void SetUpTestSuite() {
        // The driver writes "music.wav" into the working folder: give it a folder of its own.
        home_ = fs::current_path();
        fs::path folder = fs::temp_directory_path() / ("kavrok-mix-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        fs::current_path(folder);
        output_ = folder / "music.wav";
        MikMod_RegisterDriver(&drv_wav);
        MikMod_RegisterLoader(&load_xm);
        MikMod_RegisterLoader(&load_mod);
        md_mode |= DMODE_SOFT_SNDFX | DMODE_SOFT_MUSIC | DMODE_16BITS | DMODE_STEREO;
        ASSERT_EQ(MikMod_Init(""), 0) << MikMod_strerror(MikMod_errno);
        MikMod_SetNumVoices(8, 8);
        MikMod_EnableOutput();
    }
    static void TearDownTestSuite() {
        MikMod_Exit();
        fs::current_path(home_);
        fs::remove_all(output_.parent_path());
    }
    static fs::path output_, home_;
};
fs::path Sound::output_, Sound::home_;

const char* const kSounds[] = {"click", "whoosh", "idle", "high",    "brake",     "accel",
                               "rem",   "ugh",    "ugh2", "airhorn", "introvideo"};

TEST_F(Sound, EveryEffectLoadsInMikModAsSixteenBitMono) {
    for (const char* name : kSounds) {
        fs::path p = kGame / "sfx" / (std::string(name) + ".wav");
        SCOPED_TRACE(p.string());
        SAMPLE* s = Sample_Load(p.c_str());
        ASSERT_NE(s, nullptr) << MikMod_strerror(MikMod_errno);
        EXPECT_GT(s->length, 100u);
        Sample_Free(s);
        Wav w = readWav(p);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.bits, 16);
        EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << w.rate;
    }
}

// The engine loops repeat over their whole length: the step across the seam must be no bigger than
// the steps inside, or every repeat clicks. The one-shot sounds start and end near silence.
TEST_F(Sound, LoopsJoinWithoutAClickAndOneShotsEndSilently) {
    for (const char* name : {"idle", "high"}) {
        SCOPED_TRACE(name);
        Wav w = readWav(kGame / "sfx" / (std::string(name) + ".wav"));
        ASSERT_GT(w.samples.size(), 1000u);
        int maxStep = 0;
        for (size_t i = 1; i < w.samples.size(); ++i)
            maxStep = std::max(maxStep, std::abs(w.samples[i] - w.samples[i - 1]));
        int seam = std::abs(w.samples.front() - w.samples.back());
        EXPECT_LE(seam, maxStep);
        EXPECT_GT(maxStep, 500) << "loop nearly silent";
    }
    for (const char* name :
         {"click", "whoosh", "brake", "accel", "rem", "ugh", "ugh2", "airhorn", "introvideo"}) {
        SCOPED_TRACE(name);
        Wav w = readWav(kGame / "sfx" / (std::string(name) + ".wav"));
        ASSERT_FALSE(w.samples.empty());
        EXPECT_LT(std::abs(w.samples.front()), 600);
        EXPECT_LT(std::abs(w.samples.back()), 600);
    }
    Wav a = readWav(kGame / "sfx/ugh.wav"), b = readWav(kGame / "sfx/ugh2.wav");
    EXPECT_NE(a.samples, b.samples) << "the two groans must differ";
}

TEST_F(Sound, MusicLoadsInMikModAsAMultiPatternModuleForEightVoices) {
    MODULE* m = Player_Load((kGame / "music/menu.xm").c_str(), 64, 0);
    ASSERT_NE(m, nullptr) << MikMod_strerror(MikMod_errno);
    EXPECT_GE(m->numpat, 2);
    EXPECT_GE(m->numpos, 4);
    EXPECT_LE(m->numchn, 8) << "the game mixes music on 8 voices";
    EXPECT_GE(m->numins, 4);
    // Play a few seconds through the mixer: the music must sound, and not be driven into clipping.
    Player_Start(m);
    for (int i = 0; i < 24; ++i) MikMod_Update();
    Player_Stop();
    Player_Free(m);
    MikMod_Exit();  // finishes the WAV file
    Wav mix = readWav(output_);
    ASSERT_GT(mix.samples.size(), size_t(44100 * 2 * 2));
    double sum = 0;
    size_t clipped = 0, from = size_t(44100) * 2;  // after the first second
    for (size_t i = from; i < mix.samples.size(); ++i) {
        sum += double(mix.samples[i]) * mix.samples[i];
        clipped += std::abs(mix.samples[i]) >= 32767;
    }
    double rms = std::sqrt(sum / double(mix.samples.size() - from));
    EXPECT_GT(rms, 300.0) << "the music is (nearly) silent in MikMod";
    EXPECT_LT(clipped, mix.samples.size() / 1000) << "the mix clips";
    ASSERT_EQ(MikMod_Init(""), 0);
    MikMod_SetNumVoices(8, 8);
    MikMod_EnableOutput();
}

struct MovieInfo {
    int pictures = 0, width = 0, height = 0;
    unsigned framePeriod = 0;
};

MovieInfo decodeMovie(const fs::path& path) {
    MovieInfo info;
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f)
        return info;
    mpeg2dec_t* dec = mpeg2_init();
    const mpeg2_info_t* mi = mpeg2_info(dec);
    std::vector<uint8_t> buf(4096);
    for (bool done = false; !done;) {
        mpeg2_state_t state = mpeg2_parse(dec);
        switch (state) {
            case STATE_BUFFER: {
                size_t n = std::fread(buf.data(), 1, buf.size(), f.get());
                if (n == 0)
                    done = true;
                mpeg2_buffer(dec, buf.data(), buf.data() + n);
                break;
            }
            case STATE_SEQUENCE:
                info.width = int(mi->sequence->width), info.height = int(mi->sequence->height);
                info.framePeriod = mi->sequence->frame_period;
                break;
            case STATE_SLICE:
            case STATE_END:
            case STATE_INVALID_END:
                if (mi->display_fbuf)
                    ++info.pictures;
                break;
            default:
                break;
        }
    }
    mpeg2_close(dec);
    return info;
}

TEST_F(GameData, IntroMovieDecodesWithLibmpeg2AndMatchesItsSoundtrack) {
    MovieInfo m = decodeMovie(kGame / "gfx/intro.m1v");
    EXPECT_EQ(m.width, 320);
    EXPECT_EQ(m.height, 240);
    EXPECT_EQ(m.framePeriod, 27000000u / 12) << "12 pictures per second";
    EXPECT_GE(m.pictures, 60);
    EXPECT_LE(m.pictures, 120);
    Wav w = readWav(kGame / "sfx/introvideo.wav");
    ASSERT_GT(w.rate, 0);
    double movieSeconds = m.pictures / 12.0, soundSeconds = double(w.samples.size()) / w.rate;
    EXPECT_NEAR(soundSeconds, movieSeconds, 1.0 / 12);
}

// A fresh generation into a folder of its own: the game folder's main.cfg is the player's.
class FreshData : public ::testing::Test {
  protected:
    static fs::path generate(const std::string& name) {
        fs::path out = fs::temp_directory_path() / ("kavrok-data-" + std::to_string(::getpid())) / name;
        fs::remove_all(out);
        std::string cmd = std::string("'") + KAVROK_ASSETGEN + "' --assets '" + KAVROK_ASSETS_DIR +
                          "' --out '" + out.string() + "' --ffmpeg '" + KAVROK_FFMPEG_PATH + "' > /dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return out;
    }
    static void SetUpTestSuite() { first_ = generate("a"); }
    static void TearDownTestSuite() { fs::remove_all(first_.parent_path()); }
    static fs::path first_;
};
fs::path FreshData::first_;

std::string readAll(const fs::path& p);

TEST_F(FreshData, DefaultSettingsHoldEveryKeyInKeyEqualsValueForm) {
    std::ifstream in(first_ / "main.cfg");
    ASSERT_TRUE(in);
    std::map<std::string, std::string> values;
    std::string line;
    while (std::getline(in, line)) {
        size_t eq = line.find(" = ");
        ASSERT_NE(eq, std::string::npos) << line;
        values[line.substr(0, eq)] = line.substr(eq + 3);
    }
    const std::map<std::string, std::string> expected = {
        {"rear_pressure", "0.000000"},
        {"front_pressure", "0.000000"},
        {"rear_spring", "1.000000"},
        {"front_spring", "1.000000"},
        {"engine", "0.800000"},
        // Six decimals, as every save writes it: a fresh player rides the same bike before and after the
        // first save, and the tracks' solutions were found with it.
        {"driver_speed", "0.714286"},
        {"cheat", "0"},
        {"right_handed", "0"},
        {"dither", "0"},
        {"lean_backward_code", "0"},
        {"lean_forward_code", "0"},
        {"accelerate_code", "0"},
        {"brake_code", "0"},
        {"sound_enabled", "1"},
        {"music_volume", "96"},
        {"level", "0"},
        {"moon", "0"},
    };
    EXPECT_EQ(values, expected);
    // The pristine copy the game starts from when main.cfg is missing, and the installer copies.
    EXPECT_EQ(readAll(first_ / "defaults" / "main.cfg"), readAll(first_ / "main.cfg"));
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Two runs of the generator from the same sources give the same bytes, file for file.
TEST_F(FreshData, GenerationIsDeterministic) {
    fs::path second = generate("b");
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(first_)) {
        if (!e.is_regular_file())
            continue;
        ++files;
        fs::path rel = fs::relative(e.path(), first_);
        SCOPED_TRACE(rel.string());
        ASSERT_TRUE(fs::exists(second / rel));
        EXPECT_TRUE(readAll(e.path()) == readAll(second / rel)) << "differs between two runs";
    }
    EXPECT_GT(files, 100);
}

}  // namespace
