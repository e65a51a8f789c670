// The display's back buffer in each mode, flipping through the headless presenter, stylus mapping, and the
// display properties as the intro movie's frame layout uses them.
#include <gtest/gtest.h>

#include <cstring>

#include "drawkit/CGapiDisplay.h"
#include "drawkit/GapiDisplayProperties.h"
#include "platform/headless/HeadlessHost.h"

namespace {

LRESULT Ignore(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

// Gives each test a window of its own on a headless host that is reset both before and after it.
// The window class must be registered before the window is created, and a failed assertion in
// SetUp keeps the test body from running.
class DisplayTest : public testing::Test {
  protected:
    void SetUp() override {
        platform::headless::Reset();
        platform::WindowClass wc;
        wc.proc = Ignore;
        wc.className = L"DisplayTest";
        ASSERT_TRUE(platform::RegisterWindowClass(wc));
        window =
            platform::CreateMainWindow(L"DisplayTest", L"t", 0, 0, platform::GetInstanceHandle(), nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { platform::headless::Reset(); }

    HWND window = nullptr;
};

// A picture in which every logical pixel differs from its neighbours.
std::uint16_t Pattern(LONG x, LONG y) {
    // The cast keeps the low 16 bits, so values wrap in the lower rows: (17, 101) gives 119 +
    // 33431 + 1 = 33551, while (319, 239) gives 81343 - 65536 = 15807.
    return static_cast<std::uint16_t>(x * 7 + y * 331 + 1);
}

}  // namespace

TEST_F(DisplayTest, BackBufferPitchesAndMemoryOrderInEveryMode) {
    // Pitches are in bytes, offsets in 16-bit pixels. Modes 2 and 3 store the picture as columns
    // of 240 pixels, hence the 480-byte step along x. Pixel (17, 101) lies at 101 * 320 + 17 =
    // 32337 in mode 1, at 302 * 240 + 101 = 72581 in mode 2 and at 17 * 240 + 138 = 4218 in mode
    // 3.
    struct Case {
        DWORD mode;
        LONG xPitch, yPitch;
        // Where logical (x, y) lies in the memory block, in pixels from its lowest address.
        std::ptrdiff_t (*offset)(LONG x, LONG y);
    } cases[] = {
        {1, 2, 640, [](LONG x, LONG y) -> std::ptrdiff_t { return y * 320 + x; }},
        {2, -480, 2, [](LONG x, LONG y) -> std::ptrdiff_t { return (319 - x) * 240 + y; }},
        {3, 480, -2, [](LONG x, LONG y) -> std::ptrdiff_t { return x * 240 + (239 - y); }},
    };
    CGapiDisplay display;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(display.SetDisplayMode(c.mode), S_OK);
        ASSERT_EQ(display.OpenDisplay(window, 2), S_OK);
        CGapiSurface back;
        ASSERT_EQ(display.GetBackBuffer(&back), S_OK);
        EXPECT_EQ(back.GetWidth(), 320u);
        EXPECT_EQ(back.GetHeight(), 240u);
        // Written through logical coordinates here and read back below as raw memory, so the two
        // views are checked against each other.
        for (LONG y = 0; y < 240; ++y)
            for (LONG x = 0; x < 320; ++x) *back.PixelAt(x, y) = Pattern(x, y);

        GapiBufferDesc desc;
        ASSERT_EQ(back.GetBuffer(&desc), S_OK);
        EXPECT_EQ(desc.xPitch, c.xPitch);
        EXPECT_EQ(desc.yPitch, c.yPitch);
        // The lowest address, found as the intro movie finds it.
        BYTE* lowest = desc.buffer;
        // The buffer pointer addresses logical (0, 0), so a negative pitch puts the rest of that
        // axis at lower addresses: 319 * -480 = -153120 bytes in mode 2, 239 * -2 = -478 in mode
        // 3. The casts keep the products signed.
        if (desc.xPitch < 0)
            lowest += (static_cast<LONG>(desc.width) - 1) * desc.xPitch;
        if (desc.yPitch < 0)
            lowest += (static_cast<LONG>(desc.height) - 1) * desc.yPitch;
        const auto* memory = reinterpret_cast<const std::uint16_t*>(lowest);
        // The four corners show up a mirrored or swapped axis; the inner point also checks the
        // step sizes away from the edges.
        for (auto [x, y] : {std::pair<LONG, LONG>{0, 0}, {319, 0}, {0, 239}, {319, 239}, {17, 101}}) {
            EXPECT_EQ(memory[c.offset(x, y)], Pattern(x, y)) << x << "," << y;
        }
        back.ReleaseBuffer();

        // The presenter shows the picture upright whatever the memory order.
        ASSERT_EQ(display.Flip(), S_OK);
        const auto frame = platform::headless::LastFrame();
        ASSERT_EQ(frame.width, 320);
        ASSERT_EQ(frame.height, 240);
        bool upright = true;
        // Both loops stop at the first mismatch, so a wrong frame gives one failure and not one
        // per pixel.
        for (LONG y = 0; y < 240 && upright; ++y)
            for (LONG x = 0; x < 320 && upright; ++x) upright = frame.pixels[y * 320 + x] == Pattern(x, y);
        EXPECT_TRUE(upright);
    }
}

TEST_F(DisplayTest, EveryOperationDrawsTheSamePictureInEveryMode) {
    // The turned back buffers take other inner loops (column runs, 8 x 8 turns, edges left by the blocks):
    // a scene drawn in each mode must read back the same, pixel for pixel.
    CGapiSurface picture, keyed, mask;
    // 203 and 77 leave 3 and 5 columns over after blocks of 8; 141 and 45 both leave 5 rows.
    picture.CreateSurface(0, 203, 141);  // sizes that are no multiple of 8
    keyed.CreateSurface(0, 77, 45);
    mask.CreateSurface(0, 203, 141);
    for (LONG y = 0; y < 141; ++y) {
        for (LONG x = 0; x < 203; ++x) {
            *picture.PixelAt(x, y) = Pattern(x, y);
            *mask.PixelAt(x, y) = static_cast<std::uint16_t>(((x * 3 + y) % 64) << 5);
            // The keyed picture is smaller than the other two, so the bounds keep writes inside
            // it. Every fifth diagonal gets 0xF81F, the 5-6-5 form of the key colour 0xFF00FF set
            // below; the rest is the pattern with x and y swapped.
            if (x < 77 && y < 45)
                *keyed.PixelAt(x, y) = (x + y) % 5 == 0 ? 0xF81F : Pattern(y, x);
        }
    }
    keyed.SetColorKey(0xFF00FF);
    // The order of the calls matters: later ones blend over what earlier ones drew, and fx carries
    // its values from call to call. The closing shade thus uses the colour 0 set for the cell and
    // the opacity 128 set for the lit box.
    auto draw = [&](CGapiSurface& back) {
        GapiBltEffects fx;
        back.FillRect(nullptr, 0x102030, 0, nullptr);
        // Starts left of the surface, so 13 source columns are cut and 190 remain. The next copy
        // keeps only 70 columns and 39 rows.
        back.BltFast(-13, 7, &picture, nullptr, 0, nullptr);
        back.BltFast(250, 201, &picture, nullptr, 0, nullptr);  // cut at the right and bottom
        RECT box{37, 21, 91, 58};
        back.FillRect(&box, 0x3060C0, 0, nullptr);
        back.BltFast(101, -9, &keyed, nullptr, BLTFAST_KEYSRC, nullptr);
        fx.opacity = 77;
        back.BltFast(33, 111, &picture, nullptr, BLTFAST_OPACITY, &fx);
        back.BltFast(5, 5, &keyed, nullptr, BLTFAST_OPACITY | BLTFAST_KEYSRC, &fx);
        back.AlphaBltFast(140, 60, &picture, nullptr, &mask, nullptr, 0, nullptr);
        RECT cell{0, 0, 53, 30};
        fx.color = 0x000000;
        fx.opacity = 0x40;
        back.BltFast(17, 190, &picture, &cell, BLTFAST_COLORFILL | BLTFAST_OPACITY, &fx);
        RECT lit{200, 10, 253, 40};
        fx.opacity = 128;
        back.FillRect(&lit, 0xFFFFFF, FILLRECT_OPACITY, &fx);
        // 77 by 45, the size of the keyed picture, so this call turns without stretching. The
        // later stretched box is 110 by 130 and also crosses the left edge.
        RECT turned{150, 150, 227, 195};
        fx.rotation = 3217;
        back.Blt(&turned, &keyed, nullptr, BLT_KEYSRC | BLT_ROTATE, &fx);
        RECT stretched{-20, 100, 90, 230};
        back.Blt(&stretched, &keyed, nullptr, BLT_KEYSRC, nullptr);
        back.DrawTextW(315, 10, L"3 retries left", 0xFFFFFF, 0x103);
        back.DrawLine(0, 239, 319, 0, 0x00FF00, 0, nullptr);
        back.BltFast(0, 0, &back, nullptr, BLTFAST_COLORFILL | BLTFAST_OPACITY, &fx);  // the pause shade
    };
    std::vector<std::uint16_t> reference;
    for (DWORD mode : {1u, 2u, 3u}) {
        SCOPED_TRACE(mode);
        CGapiDisplay display;
        display.SetDisplayMode(mode);
        display.OpenDisplay(window, 2);
        CGapiSurface back;
        display.GetBackBuffer(&back);
        draw(back);
        std::vector<std::uint16_t> pixels(320 * 240);
        // Reading by logical position takes the memory order out of the comparison.
        for (LONG y = 0; y < 240; ++y)
            for (LONG x = 0; x < 320; ++x)
                pixels[static_cast<std::size_t>(y * 320 + x)] = *back.PixelAt(x, y);
        // The first pass, mode 1, only supplies the reference; modes 2 and 3 are each compared
        // with it.
        if (reference.empty()) {
            reference = pixels;
            continue;
        }
        std::size_t differing = 0;
        for (std::size_t i = 0; i < pixels.size(); ++i) differing += pixels[i] != reference[i];
        EXPECT_EQ(differing, 0u);
    }
}

TEST_F(DisplayTest, IntroLayoutFromDisplayPropertiesShowsUpright) {
    // These describe an upright panel of 240 by 320: 480 bytes per row is 240 pixels of 2 bytes.
    // The game's picture is 320 by 240, so its x axis runs along the panel's rows.
    const GapiDisplayProperties p = GXGetDisplayProperties();
    EXPECT_EQ(p.xPitch, 2);
    EXPECT_EQ(p.yPitch, 480);
    EXPECT_EQ(p.width, 240u);
    EXPECT_EQ(p.height, 320u);
    EXPECT_EQ(p.bitsPerPixel, 16);
    for (bool rightHanded : {false, true}) {
        SCOPED_TRACE(rightHanded);
        // The movie's layout: a = yPitch, b = -xPitch when right-handed, else a = -yPitch, b = xPitch.
        const LONG a = rightHanded ? p.yPitch : -p.yPitch, b = rightHanded ? -p.xPitch : p.xPitch;
        // Steps in pixels for one move along logical x and y: -240 and 1 when left-handed, 240 and
        // -1 when right-handed.
        const LONG stepX = a / 2, stepY = b / 2;
        // Index of logical (0, 0), shifted so that the lowest index used is 0. Left-handed it is
        // 319 * 240 = 76560, and (319, 0) lands on 0; right-handed it is 239, and (0, 239) lands
        // on 0.
        const LONG origin = (stepX < 0 ? 319 * -stepX : 0) + (stepY < 0 ? 239 * -stepY : 0);
        // The larger pitch spans a whole panel row, so either hand gives 480 * 320 = 153600 bytes.
        const std::size_t bytes =
            static_cast<std::size_t>(std::abs(a) > std::abs(b) ? std::abs(a) * 320 : std::abs(b) * 240);
        std::vector<std::uint16_t> picture(bytes / 2);
        for (LONG y = 0; y < 240; ++y)
            for (LONG x = 0; x < 320; ++x)
                picture[static_cast<std::size_t>(origin + x * stepX + y * stepY)] = Pattern(x, y);

        CGapiDisplay display;
        // The mode must match the hand: mode 2 has pitches -480 and 2, mode 3 has 480 and -2, the
        // same as a and b. Only then can the block be copied unchanged.
        display.SetDisplayMode(rightHanded ? 3 : 2);
        display.OpenDisplay(window, 2);
        CGapiSurface back;
        display.GetBackBuffer(&back);
        GapiBufferDesc desc;
        ASSERT_EQ(back.GetBuffer(&desc), S_OK);
        BYTE* lowest = desc.buffer;
        if (desc.xPitch < 0)
            lowest += (static_cast<LONG>(desc.width) - 1) * desc.xPitch;
        if (desc.yPitch < 0)
            lowest += (static_cast<LONG>(desc.height) - 1) * desc.yPitch;
        // The prepared block starts at its lowest pixel, so the copy must start at the lowest
        // address and not at desc.buffer.
        std::memcpy(lowest, picture.data(), bytes);
        back.ReleaseBuffer();
        display.Flip();
        const auto frame = platform::headless::LastFrame();
        bool upright = true;
        for (LONG y = 0; y < 240 && upright; ++y)
            for (LONG x = 0; x < 320 && upright; ++x) upright = frame.pixels[y * 320 + x] == Pattern(x, y);
        EXPECT_TRUE(upright);
    }
}

TEST_F(DisplayTest, StateErrorsSuspendAndModeChange) {
    CGapiDisplay display;
    CGapiSurface back;
    EXPECT_EQ(display.GetBackBuffer(&back), GDERR_NOTINITIALIZED);
    EXPECT_EQ(display.Flip(), GDERR_NOTINITIALIZED);
    EXPECT_EQ(display.SetDisplayMode(4), E_INVALIDARG);
    EXPECT_EQ(display.OpenDisplay(nullptr, 0), E_INVALIDARG);
    ASSERT_EQ(display.OpenDisplay(window, 2), S_OK);
    ASSERT_EQ(display.GetBackBuffer(&back), S_OK);

    // Counted relative to this value, so flips made earlier do not matter.
    const auto flips = platform::headless::FlipCount();
    display.SuspendDisplay();
    // A suspended display still reports success, so the result does not tell a caller whether the
    // frame was shown.
    EXPECT_EQ(display.Flip(), S_OK);
    EXPECT_EQ(platform::headless::FlipCount(), flips);  // nothing shown while suspended
    display.ResumeDisplay();
    display.Flip();
    EXPECT_EQ(platform::headless::FlipCount(), flips + 1);

    // A back buffer fetched before a mode change still points at valid memory, just no longer shown.
    display.SetDisplayMode(3);
    back.FillRect(nullptr, 0xFFFFFF, 0, nullptr);
    // The new layout is seen only through a surface fetched after the change; its y pitch of -2 is
    // that of mode 3.
    CGapiSurface fresh;
    ASSERT_EQ(display.GetBackBuffer(&fresh), S_OK);
    EXPECT_EQ(fresh.YPitch(), -2);
    EXPECT_EQ(display.CloseDisplay(), S_OK);
    EXPECT_FALSE(display.IsOpen());
}

TEST_F(DisplayTest, DeviceToLogicalThroughScaleAndLetterbox) {
    CGapiDisplay display;
    display.OpenDisplay(window, 2);
    // The expected points follow a whole-number scale with the picture centred. 1000 x 720 scales
    // by 3 and leaves bars of 20 at the sides, so (22, 3) becomes (0, 1). 700 x 500 scales by 2
    // with bars of 30 and 10. Points past the picture are held at its edge: x 990 gives 970 / 3 =
    // 323, which becomes 319.
    struct Case {
        int windowW, windowH;
        LONG x, y, lx, ly;
    } cases[] = {
        {320, 240, 5, 7, 5, 7},          {960, 720, 0, 0, 0, 0},   {960, 720, 959, 719, 319, 239},
        {960, 720, 482, 361, 160, 120},  {1000, 720, 20, 0, 0, 0}, {1000, 720, 22, 3, 0, 1},
        {1000, 720, 990, 719, 319, 239}, {700, 500, 30, 10, 0, 0}, {700, 500, 670, 489, 319, 239},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowW << "x" << c.windowH << " " << c.x << "," << c.y);
        // The window is resized after the display was opened, so the mapping has to follow the
        // current size.
        platform::headless::SetWindowSize(c.windowW, c.windowH);
        POINT p{c.x, c.y};
        ASSERT_EQ(display.DeviceToLogical(&p), S_OK);
        EXPECT_EQ(p.x, c.lx);
        EXPECT_EQ(p.y, c.ly);
    }
}
