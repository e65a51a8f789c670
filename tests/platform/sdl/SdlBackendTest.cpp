// The desktop backend on SDL's dummy video driver: a window without a screen, frames presented, messages
// pumped, message boxes falling back to standard error.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/ImageCodec.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Presenter.h"
#include "platform/System.h"
#include "platform/Threading.h"
#include "platform/Window.h"

namespace {

std::vector<UINT> seen;
std::vector<std::pair<UINT, WPARAM>> keys;  // WM_KEYDOWN / WM_KEYUP and WM_ACTIVATE with their wParam

LRESULT Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    seen.push_back(message);
    if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_ACTIVATE)
        keys.emplace_back(message, wParam);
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

    // The frame went into the window's own picture, three times enlarged, letterboxed in black after the
    // window grew by 40 x 40 pixels.
    SDL_Window* native = SDL_GetWindowFromID(1);
    ASSERT_NE(native, nullptr);
    SDL_SetWindowSize(native, 1000, 760);
    presenter->Present(frame.data(), 320, 240, 640);
    EXPECT_EQ(platform::MsgWaitForMultipleObjects(never, 50, QS_ALLINPUT), WAIT_TIMEOUT);
    SDL_Surface* surface = SDL_GetWindowSurface(native);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->format->BytesPerPixel, 4);
    auto pixel = [&](int x, int y) {
        return static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x] & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(19, 19), SDL_MapRGB(surface->format, 0, 0, 0) & 0xFFFFFF);
    EXPECT_EQ(pixel(20, 20), SDL_MapRGB(surface->format, 255, 0, 255) & 0xFFFFFF);
    EXPECT_EQ(pixel(979, 739), SDL_MapRGB(surface->format, 255, 0, 255) & 0xFFFFFF);
    EXPECT_EQ(pixel(980, 740), SDL_MapRGB(surface->format, 0, 0, 0) & 0xFFFFFF);
    EXPECT_EQ(presenter->WindowToLogical(POINT{20 + 3 * 100, 20 + 3 * 50}).x, 100);

    // A frame that differs in one row: that row lands in its place, the rows around it stay.
    std::vector<std::uint16_t> changed = frame;
    std::fill_n(changed.begin() + 100 * 320, 320, std::uint16_t{0x07E0});
    presenter->Present(changed.data(), 320, 240, 640);
    EXPECT_EQ(platform::MsgWaitForMultipleObjects(never, 50, QS_ALLINPUT), WAIT_TIMEOUT);
    const Uint32 green = SDL_MapRGB(surface->format, 0, 255, 0) & 0xFFFFFF;
    EXPECT_EQ(pixel(20 + 5, 20 + 299), SDL_MapRGB(surface->format, 255, 0, 255) & 0xFFFFFF);
    EXPECT_EQ(pixel(20 + 5, 20 + 300), green);
    EXPECT_EQ(pixel(979, 20 + 302), green);
    EXPECT_EQ(pixel(20 + 5, 20 + 303), SDL_MapRGB(surface->format, 255, 0, 255) & 0xFFFFFF);

    // An event set on another thread ends a wait without a time limit at once, however the set falls
    // against the frames handed over just before it.
    for (int round = 0; round < 200; ++round) {
        platform::AutoResetEvent ended;
        platform::Thread ender;
        ender.Create(
            [&]() -> DWORD {
                if (round % 3 == 0)
                    platform::Sleep(1);  // the main thread is asleep by now, with nothing else to wake it
                for (int i = 0; i < round % 3; ++i) presenter->Present(frame.data(), 320, 240, 640);
                ended.Set();
                return 0;
            },
            false);
        DWORD woke;
        while ((woke = platform::MsgWaitForMultipleObjects(ended, INFINITE, QS_ALLINPUT)) ==
               WAIT_OBJECT_0 + 1) {
            while (platform::PeekMessage(&msg, true)) platform::DispatchMessage(&msg);
        }
        ASSERT_EQ(woke, WAIT_OBJECT_0) << round;
        ender.Wait();
    }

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

namespace {

// Dispatches everything the backend has turned into messages so far.
void Pump() {
    platform::MSG msg;
    for (int i = 0; i < 3; ++i) {
        SDL_PumpEvents();
        while (platform::PeekMessage(&msg, true)) platform::DispatchMessage(&msg);
    }
}

void PushKey(Uint32 type, SDL_Keycode sym, SDL_Scancode code) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = code;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void PushWindowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

std::vector<std::filesystem::path> Shots(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        files.push_back(entry.path());
    return files;
}

}  // namespace

// The desktop's own input: F12, minimise and restore, a gamepad plugged in while the game runs.
TEST_F(SdlBackendTest, DesktopKeysWindowStatesAndGamepad) {
    platform::WindowClass wc;
    wc.proc = Record;
    wc.className = L"SdlTest Desktop";
    ASSERT_TRUE(platform::RegisterWindowClass(wc));
    HWND window = platform::CreateMainWindow(wc.className, L"SdlTest", 0, 0x10000000,
                                             platform::GetInstanceHandle(), nullptr);
    ASSERT_NE(window, nullptr);
    int minimised = 0;
    platform::SetMinimizedHandler(window, [&] { ++minimised; });

    // A frame with a marked corner, shown before the screenshot.
    std::vector<std::uint16_t> frame(320 * 240, 0x001F);
    frame[0] = 0xF800;
    frame[320 * 239 + 319] = 0x07E0;
    platform::GetPresenter(window)->Present(frame.data(), 320, 240, 640);
    Pump();

    const std::filesystem::path folder = platform::ExecutableFolder() / "screenshots";
    const bool folderExisted = std::filesystem::exists(folder);
    const auto before = Shots(folder);
    keys.clear();
    for (int shot = 0; shot < 2; ++shot) {
        PushKey(SDL_KEYDOWN, SDLK_F12, SDL_SCANCODE_F12);
        PushKey(SDL_KEYUP, SDLK_F12, SDL_SCANCODE_F12);
        Pump();
    }
    EXPECT_TRUE(keys.empty()) << "F12 never reaches the game";
    std::vector<std::filesystem::path> taken;
    for (const auto& file : Shots(folder))
        if (std::find(before.begin(), before.end(), file) == before.end())
            taken.push_back(file);
    ASSERT_EQ(taken.size(), 2u) << "two presses, two files, neither overwritten";
    for (const auto& file : taken) {
        EXPECT_EQ(file.extension(), ".png");
        EXPECT_EQ(file.filename().string().rfind("kavrok-", 0), 0u) << file;
        // The window opens at three times the logical picture, and so does the shot.
        platform::DecodedImage image;
        ASSERT_EQ(platform::DecodeImageFile(file, &image), platform::DecodeResult::Ok);
        ASSERT_EQ(image.width, 960);
        ASSERT_EQ(image.height, 720);
        auto at = [&](int x, int y) { return &image.rgba[(static_cast<std::size_t>(y) * 960 + x) * 4]; };
        EXPECT_EQ(at(2, 2)[0], 255);
        EXPECT_EQ(at(3, 3)[2], 255) << "the corner pixel covers 3 x 3";
        EXPECT_EQ(at(3, 3)[0], 0);
        EXPECT_EQ(at(959, 719)[1], 255);
        EXPECT_EQ(at(956, 716)[1], 0);
        std::filesystem::remove(file);
    }
    if (!folderExisted)
        std::filesystem::remove(folder);

    // Minimising calls the frame's handler (its pause); restoring activates the window again.
    keys.clear();
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    Pump();
    EXPECT_EQ(minimised, 1);
    EXPECT_TRUE(keys.empty()) << "a minimise is not a focus change";
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    Pump();
    EXPECT_EQ(keys, (std::vector<std::pair<UINT, WPARAM>>{{WM_ACTIVATE, WA_ACTIVE}}));
    keys.clear();
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    Pump();
    EXPECT_TRUE(keys.empty()) << "restoring a window that is not minimised changes nothing";

    // A gamepad plugged in after the window opened: its d-pad and buttons are the game's keys. The dummy
    // driver's window never has the focus, without which SDL drops gamepad input.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    Pump();
    const struct {
        SDL_GameControllerButton button;
        WPARAM vk;
    } buttons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, VK_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, VK_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, VK_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, VK_RIGHT},
        {SDL_CONTROLLER_BUTTON_A, 'Z'},
        {SDL_CONTROLLER_BUTTON_B, 'X'},
        {SDL_CONTROLLER_BUTTON_X, 'C'},
        {SDL_CONTROLLER_BUTTON_START, VK_RETURN},
        {SDL_CONTROLLER_BUTTON_Y, 'G'},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, VK_GAMEPAD_LEFT_SHOULDER},
    };
    for (const auto& b : buttons) {
        keys.clear();
        SDL_JoystickSetVirtualButton(stick, b.button, SDL_PRESSED);
        Pump();
        SDL_JoystickSetVirtualButton(stick, b.button, SDL_RELEASED);
        Pump();
        EXPECT_EQ(keys, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, b.vk}, {WM_KEYUP, b.vk}}))
            << "button " << b.button;
    }
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(device);
    Pump();

    EXPECT_TRUE(platform::DestroyWindow(window));
}
