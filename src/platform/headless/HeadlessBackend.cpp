// The headless backend: windows without a window system, input injected by tests, frames kept in memory,
// message boxes recorded, and a virtual frame clock.
#include <cstdio>
#include <iostream>

#include "platform/Backend.h"
#include "platform/LogicalScreen.h"
#include "platform/System.h"
#include "platform/headless/HeadlessHost.h"

// Anchor the linker is told to resolve, so this object (and the backend with it) is always linked.
extern "C" {
int kavrok_platform_backend_headless = 0;
}

namespace platform {

namespace {

// What tests set and read back, guarded by its own mutex. That mutex is not held while calling
// into the shared window system, which has a lock of its own, so the two cannot deadlock against
// each other.
struct Shared {
    std::mutex mutex;
    std::condition_variable flipped;
    int windowWidth = kScreenWidth;
    int windowHeight = kScreenHeight;
    POINT cursor;
    bool buttonDown = false;
    std::uint64_t flips = 0;
    headless::Frame last;
    std::vector<std::wstring> boxes;
    int foregroundRequests = 0;
    HWND main = nullptr;
};

Shared& State() {
    static Shared shared;
    return shared;
}

VirtualClock& TheClock() {
    static VirtualClock clock(true);
    return clock;
}

class HeadlessPresenter final : public Presenter {
  public:
    void Present(const std::uint16_t* pixels, int width, int height, int pitchBytes) override {
        // Copied into a buffer kept from frame to frame, then made the last frame.
        staging_.width = width;
        staging_.height = height;
        // After the swap below, staging_ holds an older frame, so size and pixels are set anew
        // each time. While the size stays the same, resize allocates nothing once both buffers
        // have been used.
        staging_.pixels.resize(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            // Pitch is in bytes, the target in pixels. With a width of 320 and a pitch of 648, row
            // 2 is read from byte 1296 and written from index 640, so padding at the row ends is
            // left out.
            const auto* row = reinterpret_cast<const std::uint16_t*>(
                reinterpret_cast<const std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitchBytes);
            std::copy(row, row + width, staging_.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
        }
        {
            auto& s = State();
            std::lock_guard lock(s.mutex);
            logicalWidth_ = width;
            logicalHeight_ = height;
            // The slow copy was done without the lock; only this swap needs it, so LastFrame
            // cannot see a half-written picture.
            std::swap(s.last, staging_);
            ++s.flips;
        }
        State().flipped.notify_all();
    }

    POINT WindowToLogical(POINT windowPoint) const override {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        // Worked out on each call, so a SetWindowSize takes effect at once. The logical size is
        // that of the last presented picture, or the screen's default before the first one.
        const Letterbox box = ComputeLetterbox(s.windowWidth, s.windowHeight, logicalWidth_, logicalHeight_);
        // The qualification is required: inside the class the plain name finds this member, which
        // takes one argument.
        return platform::WindowToLogical(box, windowPoint, logicalWidth_, logicalHeight_);
    }

  private:
    headless::Frame staging_;  // only the flipping thread touches it
    int logicalWidth_ = kScreenWidth;
    int logicalHeight_ = kScreenHeight;
};

class HeadlessBackend final : public detail::Backend {
  public:
    bool OpenWindow(Window& window) override {
        window.presenter = std::make_unique<HeadlessPresenter>();
        auto& s = State();
        std::lock_guard lock(s.mutex);
        // The newest window becomes the main one, and injected input goes to it.
        s.main = &window;
        return true;
    }

    void CloseWindow(Window& window) override {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        // Closing an older window leaves the main one in place. Closing the main one leaves none,
        // even if an older window is still open.
        if (s.main == &window) {
            s.main = nullptr;
        }
    }

    // Sets flags only. A minimised window still counts as visible, any other command ends the
    // minimised state, and the minimised handler is not called from here.
    void ShowWindow(Window& window, int command) override {
        window.visible = command != SW_HIDE;
        window.minimized = command == SW_MINIMIZE;
    }

    void RaiseWindow(Window& window) override {
        window.minimized = false;
        auto& s = State();
        std::lock_guard lock(s.mutex);
        ++s.foregroundRequests;
    }

    void PumpEvents() override {}
    // Sleeps on the queue's own condition variable. PostMessage notifies that directly, which is
    // why Wake has nothing to do.
    void WaitForEvents(int timeoutMs) override { detail::WaitForPosted(timeoutMs); }
    void Wake() override {}

    POINT CursorPos() override {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        return s.cursor;
    }

    // Returns 1 at once without waiting for a user, so a test does not hang on an error box.
    int ShowMessageBox(Window*, const std::wstring& text, const std::wstring& caption, UINT) override {
        const std::wstring line = caption + L": " + text;
        {
            auto& s = State();
            std::lock_guard lock(s.mutex);
            s.boxes.push_back(line);
        }
        std::fprintf(stderr, "%s\n", Narrow(line).c_str());
        return 1;
    }

    Clock& FrameClock() override { return TheClock(); }

    Window* FindOtherCopy(const std::wstring&, const std::wstring&) override { return nullptr; }
    bool IsOtherCopy(const Window*) const override { return false; }
};

HWND Main() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.main;
}

}  // namespace

namespace detail {
// The one definition the shared window code calls into; linking this file is what selects the
// headless backend.
Backend& ActiveBackend() {
    static HeadlessBackend backend;
    return backend;
}
}  // namespace detail

namespace headless {

void Reset() {
    // Must run before the lock is taken, as it calls CloseWindow, which locks the same mutex.
    detail::ResetWindowSystem();
    auto& s = State();
    {
        std::lock_guard lock(s.mutex);
        s.windowWidth = kScreenWidth;
        s.windowHeight = kScreenHeight;
        s.cursor = POINT{};
        s.buttonDown = false;
        s.flips = 0;
        s.last = Frame{};
        s.boxes.clear();
        s.foregroundRequests = 0;
        s.main = nullptr;
    }
    TheClock().SetAutoAdvance(true);
    TheClock().SetNow(0);
}

HWND MainWindow() {
    return Main();
}

// Goes through the same PostMessage as program code, so the message is handled later by the
// message loop and true means queued, not handled.
bool InjectMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = Main();
    return window && PostMessage(window, message, wParam, lParam);
}

bool InjectKey(int virtualKey, bool down, bool repeat) {
    LPARAM lParam = 1;
    if (down && repeat) {
        lParam |= kKeyRepeatBit;
    }
    if (!down) {
        // A release carries bits 30 and 31, key was down and key goes up, whatever repeat says.
        // The low 32 bits are thus 0x00000001 for a first press, 0x40000001 for a repeat and
        // 0xC0000001 for a release.
        lParam |= kKeyRepeatBit | (LPARAM{1} << 31);
    }
    return InjectMessage(down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(virtualKey), lParam);
}

bool InjectButton(int x, int y, bool down) {
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        // Stored before the message is posted, so a handler that asks for the cursor finds this
        // position or a later one.
        s.cursor = POINT{x, y};
        s.buttonDown = down;
    }
    // x goes in the low and y in the high 16 bits: (100, 50) becomes 0x00320064.
    return InjectMessage(down ? WM_LBUTTONDOWN : WM_LBUTTONUP, 0,
                         MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

bool InjectDoubleClick(int x, int y) {
    HWND window = Main();
    if (!window) {
        return false;
    }
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        s.cursor = POINT{x, y};
        // The button now counts as held, so moves are delivered until InjectButton releases it.
        s.buttonDown = true;
    }
    const bool wantsDouble = (window->classStyle & CS_DBLCLKS) != 0;
    // A class without CS_DBLCLKS gets the second press as a plain WM_LBUTTONDOWN.
    return InjectMessage(wantsDouble ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, 0,
                         MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

bool InjectMove(int x, int y) {
    bool held;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        s.cursor = POINT{x, y};
        held = s.buttonDown;
    }
    // Without the button only the cursor position changes. Nothing is queued, and the result just
    // tells whether there is a main window.
    if (!held) {
        return Main() != nullptr;
    }
    return InjectMessage(WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

bool InjectClose() {
    return InjectMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

bool InjectFocus(bool gained) {
    return InjectMessage(WM_ACTIVATE, gained ? WA_ACTIVE : WA_INACTIVE, 0);
}

bool InjectMinimize() {
    HWND window = Main();
    if (!window) {
        return false;
    }
    // The flag is set before the handler runs, which happens directly on the calling thread and
    // not through the queue, so its effects are complete on return.
    window->minimized = true;
    if (window->minimizedHandler) {
        window->minimizedHandler();
    }
    return true;
}

std::size_t QueuedMessages() {
    return detail::QueuedMessageCount();
}

bool WaitForIdle(int realTimeoutMs) {
    return detail::WaitUntilIdle(realTimeoutMs);
}

void SetWindowSize(int width, int height) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.windowWidth = width;
    s.windowHeight = height;
}

void SetCursorPos(int x, int y) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.cursor = POINT{x, y};
}

std::uint64_t FlipCount() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.flips;
}

Frame LastFrame() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.last;
}

// count is a total since the last Reset, not a number of further frames. To wait for the next one,
// read FlipCount before triggering it: if that gives 7, pass 8. A total already reached returns
// true at once. The timeout runs in real time, not on the virtual clock.
bool WaitForFlips(std::uint64_t count, int realTimeoutMs) {
    auto& s = State();
    std::unique_lock lock(s.mutex);
    return s.flipped.wait_for(lock, std::chrono::milliseconds(realTimeoutMs),
                              [&] { return s.flips >= count; });
}

VirtualClock& Clock() {
    return TheClock();
}

std::vector<std::wstring> MessageBoxes() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.boxes;
}

int ForegroundRequests() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.foregroundRequests;
}

bool IsMinimized() {
    HWND window = Main();
    return window && window->minimized;
}

}  // namespace headless
}  // namespace platform
