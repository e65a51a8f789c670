// The intro movie: a bike rides through the evening over a jump, then the title lands.
// Frames are drawn with cairo and encoded by ffmpeg as an MPEG-1 video elementary stream.
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "BikeArt.h"
#include "Context.h"
#include "Sounds.h"

namespace assetgen {

namespace {

constexpr int kFps = 12;
constexpr int kFrames = kIntroMovieFrames;  // eight seconds
constexpr double kTitleAt = 0.62;           // the soundtrack's hit

double ground(double x) {
    return 196 + 7 * std::sin(x / 37.0) + 4 * std::sin(x / 13.0 + 1);
}

// The line the wheels follow: the ground, except over the jump, where the bike flies a parabola.
double path(double x) {
    const double x0 = 150, x1 = 235;
    if (x > x0 && x < x1) {
        double u = (x - x0) / (x1 - x0);
        double g0 = ground(x0), g1 = ground(x1);
        return g0 + (g1 - g0) * u - 34 * 4 * u * (1 - u);
    }
    return ground(x);
}

void drawTrack(cairo_t* cr, const Theme& t) {
    // The ramp of the jump and the dirt under the whole path.
    cairo_move_to(cr, -10, 260);
    for (int x = -10; x <= 330; x += 2) {
        double y = ground(x);
        if (x > 120 && x < 150)
            y -= (x - 120) * 0.5;  // take-off ramp
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, 330, 260);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 180, 0, 240);
    Colour a = t.colour("dirt_light"), b = t.colour("dirt_dark");
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 0.25, t.colour("dirt").r, t.colour("dirt").g, t.colour("dirt").b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

}  // namespace

Image introMovieFrame(const Theme& t, int f) {
    BikeArt art(t);
    Canvas backdrop(320, 240);
    t.drawScene(backdrop.cr(), 320, 240, 5, 150, 205);
    drawTrack(backdrop.cr(), t);
    double time = double(f) / kFps, u = double(f) / kFrames;
    Canvas c(320, 240);
    cairo_t* cr = c.cr();
    c.paint(backdrop, 0, 0);
    // The rider crosses the screen in five seconds.
    double bx = -40 + time * 76;
    if (bx < 380) {
        double rx = bx - 23, fx = bx + 23;
        double ry = path(rx) - 11, fy = path(fx) - 11;
        double angle = std::atan2(fy - ry, fx - rx) * 180 / M_PI;
        bool flying = bx > 150 && bx < 235;
        BikePose p = leaningPose(flying ? -0.3 : 0.5);
        p.rearWheelAngle = p.frontWheelAngle = time * 76 / 11.0;
        p = rotated(p, angle, {0, 0});
        // Put the midpoint of the wheels on the path.
        Vec mid = (p.rearWheel + p.frontWheel) * 0.5;
        p = moved(p, Vec{(rx + fx) / 2, (ry + fy) / 2} - mid);
        if (!flying) {
            for (int i = 0; i < 6; ++i) {
                double k = i / 6.0;
                cairo_arc(cr, rx - 8 - i * 7, path(rx - 8 - i * 7) - 3 - k * 6, 2 + i * 1.2, 0, 2 * M_PI);
                setSource(cr, t.colour("dirt_light").withAlpha(0.4 * (1 - k)));
                cairo_fill(cr);
            }
        }
        art.drawBike(cr, p);
    }
    // The title: slams in at the hit, with a flash, then holds.
    double title = time - kTitleAt * kFrames / kFps;
    if (title >= 0) {
        double s = title < 0.25 ? 2.2 - 1.2 * (title / 0.25) : 1.0;
        cairo_save(cr);
        cairo_translate(cr, 160, 86);
        cairo_scale(cr, s, s);
        t.drawLogo(cr, 0, 0, 56);
        cairo_restore(cr);
        if (title > 0.5) {
            double a = std::min(1.0, (title - 0.5) / 0.5);
            TextStyle sub = t.label(11);
            sub.fill = sub.fill.withAlpha(a);
            sub.outline = sub.outline.withAlpha(a);
            drawText(cr, sub, 160, 108, "EVENING  MOTOCROSS", Align::Centre);
        }
        if (title < 0.2) {
            setSource(cr, t.colour("sun").withAlpha(0.7 * (1 - title / 0.2)));
            cairo_paint(cr);
        }
    }
    // Fade in from black at the start.
    if (u < 0.08) {
        setSource(cr, {0, 0, 0, 1 - u / 0.08});
        cairo_paint(cr);
    }
    return c.image();
}

void generateMovie(Context& ctx) {
    const Theme& t = ctx.theme();
    std::string out = ctx.path("gfx/intro.m1v").string();
    std::filesystem::create_directories(ctx.path("gfx"));
    std::string cmd = "'" + ctx.ffmpeg() +
                      "' -v error -y -f rawvideo -pix_fmt rgb24 -s 320x240 -r 12 -i - "
                      "-threads 1 -fflags +bitexact -flags +bitexact -strict unofficial "
                      // The game converts with the full-range JFIF equations, so encode full range.
                      "-vf scale=out_range=full -pix_fmt yuv420p "
                      "-c:v mpeg1video -q:v 3 -g 12 -bf 0 -f mpeg1video '" +
                      out + "'";
    struct Closer {
        void operator()(FILE* f) const {
            if (f)
                pclose(f);
        }
    };
    std::unique_ptr<FILE, Closer> pipe(popen(cmd.c_str(), "w"));
    if (!pipe)
        throw std::runtime_error("cannot start ffmpeg (" + ctx.ffmpeg() + ")");
    std::vector<uint8_t> rgb(320 * 240 * 3);
    for (int f = 0; f < kFrames; ++f) {
        Image img = introMovieFrame(t, f);
        for (size_t i = 0; i < size_t(320 * 240); ++i) {
            rgb[i * 3] = img.rgba[i * 4], rgb[i * 3 + 1] = img.rgba[i * 4 + 1],
                    rgb[i * 3 + 2] = img.rgba[i * 4 + 2];
        }
        if (std::fwrite(rgb.data(), 1, rgb.size(), pipe.get()) != rgb.size())
            throw std::runtime_error("ffmpeg stopped taking frames");
    }
    int status = pclose(pipe.release());
    if (status != 0)
        throw std::runtime_error("ffmpeg failed encoding the intro movie (exit status " +
                                 std::to_string(status) + ")");
    // ffmpeg leaves the stream open-ended; the sequence end code lets a decoder hand out the last picture.
    {
        std::FILE* f = std::fopen(out.c_str(), "ab");
        if (!f)
            throw std::runtime_error("cannot reopen " + out);
        const unsigned char end[4] = {0x00, 0x00, 0x01, 0xb7};
        bool ok = std::fwrite(end, 1, 4, f) == 4;
        ok = std::fclose(f) == 0 && ok;
        if (!ok)
            throw std::runtime_error("cannot finish " + out);
    }
    ctx.record("gfx/intro.m1v");
    ctx.bytes("sfx/introvideo.wav", encodeWav(introSoundtrack(double(kFrames) / kFps)));
}

}  // namespace assetgen
