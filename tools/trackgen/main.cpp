// kavrok-trackgen: turns a track source into the four pictures the game loads.
//
//   kavrok-trackgen SOURCE OUTDIR BASE [--label TEXT] [--thumb FILE] [--describe FILE] [--views DIR]
//                   [--texts FILE]
//
// writes OUTDIR/BASE_alpha.png, BASE_fore.png, BASE_back.jpg and BASE_preview.jpg; --thumb adds the
// level-choice thumbnail, --describe a track description file naming the four pictures (for extra tracks),
// --views camera views along the track and an overview strip, for looking at a design, --texts the boxes
// of every text the preview and the thumbnail show (for the tests that check none is cut).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "TrackImage.h"
#include "TrackLayout.h"
#include "TrackPainter.h"

namespace {

constexpr const char* kUsage =
    "Usage: kavrok-trackgen SOURCE OUTDIR BASE [--label TEXT] [--thumb FILE] [--describe FILE] [--views "
    "DIR]\n"
    "                       [--texts FILE]\n"
    "       kavrok-trackgen --help | --version\n"
    "Draws a track from its source: OUTDIR/BASE_alpha.png (collision mask), BASE_fore.png, BASE_back.jpg\n"
    "and BASE_preview.jpg.\n"
    "\n"
    "  --label TEXT     the caption on the preview\n"
    "  --thumb FILE     also write the level-choice thumbnail\n"
    "  --describe FILE  also write OUTDIR/FILE, a track description naming the four pictures (an extra "
    "track;\n"
    "                   name it NAME_KV.LEV to have the game list it)\n"
    "  --views DIR      also write camera views along the track and an overview strip into DIR\n"
    "  --texts FILE     also write the box of every text the preview and the thumbnail show into FILE\n"
    "  -h, --help       show this help and exit\n"
    "  --version        show the version and exit\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// One block per picture: "picture NAME WIDTH HEIGHT", then "cover L T R B" for each panel and
// "text ON_PANEL L T R B FRAME_L FRAME_T FRAME_R FRAME_B TEXT" for each text.
void WriteTexts(std::ostream& out, const char* name, const trackgen::PictureTexts& p) {
    out << "picture " << name << ' ' << p.width << ' ' << p.height << '\n';
    for (const trackgen::TextBox& c : p.covers) {
        out << "cover " << c.left << ' ' << c.top << ' ' << c.right << ' ' << c.bottom << '\n';
    }
    for (const trackgen::PlacedText& t : p.texts) {
        out << "text " << (t.onPanel ? 1 : 0) << ' ' << t.ink.left << ' ' << t.ink.top << ' ' << t.ink.right
            << ' ' << t.ink.bottom << ' ' << t.frame.left << ' ' << t.frame.top << ' ' << t.frame.right << ' '
            << t.frame.bottom << ' ' << t.text << '\n';
    }
}

void WriteViews(const trackgen::TrackLayout& t, const trackgen::Image& fore, const trackgen::Image& back,
                const std::filesystem::path& dir, const std::string& base) {
    using namespace trackgen;
    std::filesystem::create_directories(dir);
    int views = std::max(4, t.width / 900);
    for (int i = 0; i < views; ++i) {
        int x = 120 + static_cast<int>(static_cast<long>(t.width - 400) * i / (views - 1));
        int cx, cy;
        CameraFor(t, x, cx, cy);
        char name[64];
        std::snprintf(name, sizeof name, "%s_view%02d_x%d.png", base.c_str(), i, x);
        WritePng(ComposeView(fore, back, cx, cy, 320, 240), (dir / name).string());
    }
    // The whole track at a quarter of its size, in rows of 2000 columns.
    const int rowWidth = 2000, rows = (t.width + rowWidth - 1) / rowWidth;
    Image strip(rowWidth / 4, rows * t.height / 4, 0);
    Image full = ComposeView(fore, back, 0, 0, t.width, t.height);
    for (int r = 0; r < rows; ++r) {
        for (int y = 0; y < t.height / 4; ++y) {
            for (int x = 0; x < rowWidth / 4; ++x) {
                int fx = r * rowWidth + x * 4;
                strip.At(x, r * (t.height / 4) + y) = fx < t.width ? full.At(fx, y * 4) : 0x202020;
            }
        }
    }
    WritePng(strip, (dir / (base + "_strip.png")).string());
}

}  // namespace

int main(int argc, char** argv) {
    using namespace trackgen;
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("kavrok-trackgen " KAVROK_VERSION);
        return 0;
    }
    if (argc < 4) {
        return Usage();
    }
    std::string source = argv[1], label, thumb, describe, views, texts;
    std::filesystem::path out = argv[2];
    std::string base = argv[3];
    for (int i = 4; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) {
            return Usage();
        }
        std::string v = argv[++i];
        if (a == "--label") {
            label = v;
        } else if (a == "--thumb") {
            thumb = v;
        } else if (a == "--describe") {
            describe = v;
        } else if (a == "--views") {
            views = v;
        } else if (a == "--texts") {
            texts = v;
        } else {
            return Usage();
        }
    }
    try {
        TrackLayout t = LoadTrack(source);
        PlaceScenery(t);
        std::filesystem::create_directories(out);
        Image fore = PaintFore(t);
        Image back = PaintBack(t);
        WritePng(PaintMask(t), (out / (base + "_alpha.png")).string());
        WritePng(fore, (out / (base + "_fore.png")).string());
        WriteJpeg(back, (out / (base + "_back.jpg")).string(), 88);
        WriteJpeg(PaintPreview(t, fore, back, label), (out / (base + "_preview.jpg")).string(), 92);
        if (!thumb.empty()) {
            std::filesystem::create_directories(std::filesystem::path(thumb).parent_path());
            WritePng(PaintThumb(t, fore, back), thumb);
        }
        if (!describe.empty()) {
            if (t.tip1.empty() || t.tip2.empty()) {
                throw TrackError(source + ": an extra track needs 'tip1' and 'tip2'");
            }
            std::ofstream f(out / describe, std::ios::binary);
            f << "fore = " << base << "_fore.png\n"
              << "back = " << base << "_back.jpg\n"
              << "alpha = " << base << "_alpha.png\n"
              << "preview = " << base << "_preview.jpg\n"
              << "tip1 = " << t.tip1 << "\n"
              << "tip2 = " << t.tip2 << "\n";
            if (!f) {
                throw TrackError((out / describe).string() + ": cannot be written");
            }
        }
        if (!views.empty()) {
            WriteViews(t, fore, back, views, base);
        }
        if (!texts.empty()) {
            std::filesystem::create_directories(std::filesystem::path(texts).parent_path());
            std::ofstream f(texts);
            WriteTexts(f, "preview", PreviewTexts(t, label));
            if (!thumb.empty()) {
                WriteTexts(f, "thumb", ThumbTexts(t));
            }
            if (!f) {
                throw TrackError(texts + ": cannot be written");
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kavrok-trackgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
