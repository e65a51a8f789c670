// A tiled picture against a surface of the same pixels: the same blits, the same pixels read and changed,
// through loads from a file and more changed tiles than its cache holds.
#include "drawkit/TiledSurface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/ImageCodec.h"
#include "platform/Paths.h"

namespace {

constexpr int kWidth = 333;  // not a whole number of tiles either way
constexpr int kHeight = 150;

// A track's visible layer in small: magenta sky over a noisy ground whose line goes up and down, a few
// stones, and a stretch of one flat colour.
void PaintTrack(CGapiSurface& picture) {
    ASSERT_EQ(picture.CreateSurface(0, kWidth, kHeight), S_OK);
    std::mt19937 random(11);
    for (int x = 0; x < kWidth; ++x) {
        const int ground = 70 + static_cast<int>(30 * std::sin(x / 23.0));
        for (int y = 0; y < kHeight; ++y) {
            std::uint16_t p = GAPI_COLORKEY_565;
            if (x >= 260)
                p = y >= 100 ? 0x8410 : GAPI_COLORKEY_565;
            else if (y >= ground)
                p = static_cast<std::uint16_t>(0x4000 + (random() & 0x3FF));
            *picture.PixelAt(x, y) = p;
        }
    }
    picture.SetColorKey(GAPI_COLORKEY);
}

void ExpectSamePixels(const CGapiSurface& a, const CGapiSurface& b, const std::string& what) {
    ASSERT_EQ(a.GetWidth(), b.GetWidth());
    ASSERT_EQ(a.GetHeight(), b.GetHeight());
    for (LONG y = 0; y < static_cast<LONG>(a.GetHeight()); ++y) {
        for (LONG x = 0; x < static_cast<LONG>(a.GetWidth()); ++x) {
            ASSERT_EQ(*a.PixelAt(x, y), *b.PixelAt(x, y)) << what << " at " << x << "," << y;
        }
    }
}

// Every rectangle a camera can ask for and some it cannot (off every edge, empty), keyed and not, onto a
// screen that already holds a picture: the tiles draw what the surface draws.
void ExpectSameBlits(TiledSurface& tiled, const CGapiSurface& surface) {
    CGapiSurface screenA, screenB;
    ASSERT_EQ(screenA.CreateSurface(0, 320, 240), S_OK);
    ASSERT_EQ(screenB.CreateSurface(0, 320, 240), S_OK);
    const RECT rects[] = {{0, 0, 320, 240},     {13, 0, 333, 150},  {-40, -90, 280, 150},
                          {200, 100, 520, 340}, {64, 64, 128, 128}, {63, 65, 64, 66},
                          {400, 10, 720, 250},  {5, 5, 5, 5},       {-320, -240, 0, 0}};
    for (const DWORD flags : {DWORD{0}, BLTFAST_KEYSRC}) {
        for (const RECT& r : rects) {
            for (const POINT at : {POINT{0, 0}, POINT{-17, 23}}) {
                const std::string what = "rect " + std::to_string(r.left) + "," + std::to_string(r.top) +
                                         " at " + std::to_string(at.x) + " flags " + std::to_string(flags);
                screenA.FillRect(nullptr, 0x123456, 0, nullptr);
                screenB.FillRect(nullptr, 0x123456, 0, nullptr);
                ASSERT_EQ(screenA.BltFast(at.x, at.y, &surface, &r, flags, nullptr), S_OK);
                ASSERT_EQ(tiled.BltTo(screenB, at.x, at.y, &r, flags), S_OK);
                ExpectSamePixels(screenA, screenB, what);
            }
        }
    }
}

}  // namespace

TEST(TiledSurfaceTest, DrawsAndReadsExactlyTheSurfacesPixels) {
    CGapiSurface surface;
    PaintTrack(surface);
    TiledSurface tiled;
    ASSERT_EQ(tiled.CreateSurface(surface), S_OK);
    EXPECT_EQ(tiled.GetWidth(), static_cast<DWORD>(kWidth));
    EXPECT_EQ(tiled.GetHeight(), static_cast<DWORD>(kHeight));
    EXPECT_TRUE(tiled.HasColorKey());
    ExpectSameBlits(tiled, surface);
    for (LONG y = 0; y < kHeight; ++y) {
        for (LONG x = 0; x < kWidth; ++x) {
            COLORREF a = 0, b = 1;
            surface.GetPixel(x, y, &a);
            ASSERT_EQ(tiled.GetPixel(x, y, &b), S_OK);
            ASSERT_EQ(a, b) << x << "," << y;
        }
    }
    COLORREF c = 0;
    EXPECT_EQ(tiled.GetPixel(-1, 0, &c), E_INVALIDARG);
    EXPECT_EQ(tiled.GetPixel(0, kHeight, &c), E_INVALIDARG);
    EXPECT_EQ(tiled.BltTo(surface, 0, 0, nullptr, 0), S_OK);

    tiled.CreateSurface(0, 0, 0);
    EXPECT_TRUE(tiled.IsEmpty());
    EXPECT_EQ(tiled.GetPixel(0, 0, &c), E_INVALIDARG);
}

TEST(TiledSurfaceTest, ChangedPixelsSurviveTheCache) {
    // Wide enough for more tiles than the cache holds: every tile gets a changed pixel, in the sky (a plain
    // tile turns into a kept one), on the ground and on the flat stretch, then the whole picture is read and
    // drawn again.
    constexpr int kWide = 64 * 60 + 10;
    CGapiSurface surface;
    ASSERT_EQ(surface.CreateSurface(0, kWide, 130), S_OK);
    surface.FillRect(nullptr, GAPI_COLORKEY, 0, nullptr);
    const RECT ground{0, 90, kWide, 130};
    surface.FillRect(&ground, 0x406080, 0, nullptr);
    for (int x = 0; x < kWide; x += 7) surface.SetPixel(x, 100 + x % 30, 0x00FF00);
    surface.SetColorKey(GAPI_COLORKEY);
    TiledSurface tiled;
    ASSERT_EQ(tiled.CreateSurface(surface), S_OK);
    // The sky costs nothing, the rest little: with its cache, a fraction of the surface's two bytes a pixel.
    EXPECT_LT(tiled.MemoryBytes(), static_cast<std::size_t>(kWide) * 130 * 2 / 2);
    for (int x = 3; x < kWide; x += 41) {
        for (int y : {5, 70, 95, 129}) {
            const COLORREF colour = 0x0000C8 + static_cast<COLORREF>(x % 5) * 0x080000;
            surface.SetPixel(x, y, colour);
            ASSERT_EQ(tiled.SetPixel(x, y, colour), S_OK);
        }
    }
    tiled.SetPixel(-5, 3, 0xFFFFFF);  // outside: nothing
    tiled.SetPixel(kWide, 3, 0xFFFFFF);
    for (LONG y = 0; y < 130; ++y) {
        for (LONG x = 0; x < kWide; ++x) {
            COLORREF a = 0, b = 1;
            surface.GetPixel(x, y, &a);
            tiled.GetPixel(x, y, &b);
            ASSERT_EQ(a, b) << x << "," << y;
        }
    }
    CGapiSurface screenA, screenB;
    screenA.CreateSurface(0, 320, 240);
    screenB.CreateSurface(0, 320, 240);
    for (LONG left = 0; left < kWide; left += 150) {
        const RECT r{left, -50, left + 320, 190};
        screenA.FillRect(nullptr, 0x123456, 0, nullptr);
        screenB.FillRect(nullptr, 0x123456, 0, nullptr);
        screenA.BltFast(0, 0, &surface, &r, BLTFAST_KEYSRC, nullptr);
        tiled.BltTo(screenB, 0, 0, &r, BLTFAST_KEYSRC);
        ExpectSamePixels(screenA, screenB, "column " + std::to_string(left));
    }
}

TEST(TiledSurfaceTest, LoadsAPictureFileAsTheSurfaceLoadsIt) {
    CGapiSurface painted;
    PaintTrack(painted);
    const std::filesystem::path folder = platform::ExecutableFolder() / "tiled_surface_test";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(platform::SavePng565(folder / "fore.png", kWidth, kHeight, painted.PixelAt(0, 0),
                                     static_cast<int>(painted.YPitch())));
    CGapiSurface surface;
    ASSERT_EQ(surface.CreateSurface(L"tiled_surface_test/fore.png"), S_OK);
    surface.SetColorKey(GAPI_COLORKEY);
    TiledSurface tiled;
    ASSERT_EQ(tiled.CreateSurface(L"tiled_surface_test/fore.png"), S_OK);
    tiled.SetColorKey(GAPI_COLORKEY);
    ExpectSameBlits(tiled, surface);

    EXPECT_EQ(tiled.CreateSurface(L"tiled_surface_test/none.png"), GDERR_BITMAPNOTFOUND);
    EXPECT_TRUE(tiled.IsEmpty());
    std::filesystem::remove_all(folder);
}
