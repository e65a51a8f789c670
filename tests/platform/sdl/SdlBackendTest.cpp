// The desktop backend on SDL's dummy video driver: a window without a screen, frames presented, messages
// pumped, message boxes falling back to standard error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/Presenter.h"
#include "platform/Threading.h"
#include "platform/Window.h"

namespace {

std::vector<UINT> seen;

LRESULT Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    seen.push_back(message);
    return platform::DefWindowProc(window, message, wParam, lParam);
}

class SdlBackendTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        runtime = std::filesystem::temp_directory_path() / ("kavrok-sdl-" + std::to_string(getpid()));
        std::filesystem::create_directories(runtime);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(runtime); }
    static inline std::filesystem::path runtime;
};

}  // namespace

TEST_F(SdlBackendTest, WindowPresentsFramesAndPumpsMessages) {
    platform::WindowClass wc;
    wc.proc = Record;
    wc.className = L"SdlTest WndCls";
    ASSERT_TRUE(platform::RegisterWindowClass(wc));
    int param = 0;
    HWND window = platform::CreateMainWindow(wc.className, L"SdlTest", 8, 0x10000000,
                                             platform::GetInstanceHandle(), &param);
    ASSERT_NE(window, nullptr) << "the dummy video driver opens windows";
    ASSERT_EQ(seen, std::vector<UINT>{WM_CREATE});
    EXPECT_EQ(platform::FindWindow(wc.className, L"SdlTest"), window);

    platform::Presenter* presenter = platform::GetPresenter(window);
    ASSERT_NE(presenter, nullptr);
    // The window starts at three times the logical screen: the stylus mapping divides by three.
    const POINT p = presenter->WindowToLogical(POINT{300, 150});
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 50);

    // A frame from another thread, shown at the next pump of the main thread.
    std::vector<std::uint16_t> frame(320 * 240, 0xF81F);
    platform::Thread flipper;
    flipper.Create(
        [&]() -> DWORD {
            presenter->Present(frame.data(), 320, 240, 640);
            platform::PostMessage(window, WM_USER + 1, 0, 0);
            return 0;
        },
        false);
    flipper.Wait();
    platform::AutoResetEvent never;
    EXPECT_EQ(platform::MsgWaitForMultipleObjects(never, 2000, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    platform::MSG msg;
    ASSERT_TRUE(platform::PeekMessage(&msg, true));
    EXPECT_EQ(msg.message, WM_USER + 1u);

    platform::ShowWindow(window, SW_MINIMIZE);
    platform::ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(platform::SetForegroundWindow(window));
    // No screen to show a box on: the text goes to standard error and the call returns at once.
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::MessageBox(window, L"Could not open display.", L"Error", MB_OK | MB_ICONERROR),
              platform::IDOK);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Error: Could not open display."),
              std::string::npos);

    seen.clear();
    EXPECT_TRUE(platform::DestroyWindow(window));
    EXPECT_EQ(seen, std::vector<UINT>{WM_DESTROY});
    EXPECT_FALSE(platform::IsWindow(window));
}
