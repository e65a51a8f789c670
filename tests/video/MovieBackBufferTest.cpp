// The decoder's pictures copied as one block to the lowest address of the display's back buffer, as the intro
// screen does, must show upright in both landscape holds of the portrait display.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "drawkit/CGapiDisplay.h"
#include "drawkit/CGapiSurface.h"
#include "drawkit/GapiDisplayProperties.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessHost.h"
#include "support/MovieStreams.h"
#include "video/MovieDecoder.h"

namespace {

// The test needs no message handling of its own, but a window class needs a procedure.
LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return platform::DefWindowProc(window, message, wParam, lParam);
}

// The first pictures of the stream decoded in layout and copied to the back buffer, each read back upright.
std::vector<std::vector<std::uint16_t>> ShowOnDisplay(const std::filesystem::path& stream, DWORD mode,
                                                      HWND window) {
    CGapiDisplay display;
    // The hold is chosen before the display is opened, and the back buffer is fetched from the
    // open display.
    EXPECT_GE(display.SetDisplayMode(mode), 0);
    EXPECT_GE(display.OpenDisplay(window, 2), 0);
    CGapiSurface backBuffer;
    EXPECT_GE(display.GetBackBuffer(&backBuffer), 0);

    const GapiDisplayProperties properties = GXGetDisplayProperties();
    // The pitches come from the display itself, and the hold must be the one set above; with the
    // other hold the block copy below would show the picture turned by 180 degrees.
    const FrameLayout layout =
        FrameLayout::ForDisplay(properties.xPitch, properties.yPitch, mode == DISPLAY_MODE_RIGHT_HAND);
    // A null file is tested below; unique_ptr does not call fclose for it.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(stream.c_str(), "rb"), &std::fclose);
    MovieDecoder decoder;
    MovieInfo info;
    std::vector<std::vector<std::uint16_t>> shown;
    if (!file || !decoder.Open(file.get(), info, layout)) {
        ADD_FAILURE() << "decoder refused the stream";
        return shown;
    }
    const std::uint16_t* picture = nullptr;
    while (decoder.NextFrame(picture)) {
        GapiBufferDesc desc;
        EXPECT_GE(backBuffer.GetBuffer(&desc), 0);
        // The descriptor points at the picture's top-left pixel, while the decoder's block starts
        // at its lowest address. A negative pitch puts the top-left pixel above that address: with
        // an xPitch of -480 and a width of 320 the start lies 319 * 480 = 153120 bytes lower,
        // which is the left hand layout's origin of 319 * 240 pixels.
        BYTE* lowest = desc.buffer;
        if (desc.xPitch < 0) {
            lowest += static_cast<std::ptrdiff_t>(desc.width - 1) * desc.xPitch;
        }
        if (desc.yPitch < 0) {
            lowest += static_cast<std::ptrdiff_t>(desc.height - 1) * desc.yPitch;
        }
        // One copy is enough because the decoder has already written the picture in the display's
        // own pixel order.
        std::memcpy(lowest, picture, layout.frameBytes);
        backBuffer.ReleaseBuffer();
        // Read back before the next turn of the loop copies another picture over this one.
        std::vector<std::uint16_t> upright(320 * 240);
        display.CopyUpright(upright.data());
        shown.push_back(std::move(upright));
    }
    display.CloseDisplay();
    return shown;
}

TEST(MovieBackBufferTest, PicturesReachTheBackBufferUprightInEitherHand) {
    // The host's state is shared by the whole process, so it is reset before the class and the
    // window are made.
    platform::headless::Reset();
    platform::WindowClass windowClass;
    windowClass.proc = &Proc;
    windowClass.className = L"MovieBackBufferTest";
    ASSERT_TRUE(platform::RegisterWindowClass(windowClass));
    HWND window = platform::CreateMainWindow(windowClass.className, L"movie", 0, 0,
                                             platform::GetInstanceHandle(), nullptr);
    ASSERT_NE(window, nullptr);

    const moviestreams::TempFolder folder;
    const std::filesystem::path stream = folder.Path() / "upright.m1v";
    // Half a second at 12 pictures a second gives the 6 pictures expected below.
    ASSERT_TRUE(moviestreams::Encode("-f lavfi -i testsrc=size=320x240:rate=12 -t 0.5", stream));
    const std::vector<moviestreams::Picture> reference = moviestreams::DecodeWithFfmpeg(stream);
    ASSERT_EQ(reference.size(), 6u);

    for (DWORD mode : {DISPLAY_MODE_LEFT_HAND, DISPLAY_MODE_RIGHT_HAND}) {
        SCOPED_TRACE(testing::Message() << "display mode " << mode);
        const auto shown = ShowOnDisplay(stream, mode, window);
        // The loops below index both lists with the same p, so the counts must agree first.
        ASSERT_EQ(shown.size(), reference.size());
        // Upright and unmirrored: every pixel near ffmpeg's (which dithers), none of them far off.
        for (std::size_t p = 0; p < shown.size(); ++p) {
            int far = 0;
            for (std::size_t i = 0; i < shown[p].size(); ++i) {
                const int a = shown[p][i];
                const int b = reference[p][i];
                // A pixel counts once, however many of its channels are off. A red of 31 against
                // 29 still passes, 31 against 28 does not.
                far += std::abs((a >> 11) - (b >> 11)) > 2 ||
                       std::abs(((a >> 5) & 63) - ((b >> 5) & 63)) > 2 || std::abs((a & 31) - (b & 31)) > 2;
            }
            EXPECT_EQ(far, 0) << "picture " << p;
        }
    }
    platform::DestroyWindow(window);
}

}  // namespace
