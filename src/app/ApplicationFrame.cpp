/*
 * Runs the main window on one thread and draws the frames on another. Run creates the window,
 * opens the display, calls the subclass's start-up hooks and starts the frame thread; the main
 * thread then handles messages until that thread has ended, and only then takes everything down.
 * Requests to quit, minimize, skip frames or change the mode are left in atomics, which the frame
 * thread looks at on its passes. Pausing is a handshake: the frame thread posts WM_FRAME_MINIMIZE,
 * and the main thread clears active and waits for threadPaused before it suspends the display.
 */
#include "app/ApplicationFrame.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "core/FixedText.h"
#include "platform/MessageBox.h"
#include "platform/System.h"

namespace {

constexpr DWORD kExStyleTopmost = 0x00000008;
constexpr DWORD kStyleVisible = 0x10000000;
constexpr UINT kErrorBoxStyle = MB_OK | MB_ICONERROR | MB_SETFOREGROUND;
constexpr DWORD kWakeInterval = 250;  // ms: the message loop and the paused frame thread poll this often
constexpr DWORD kRestDelay = 100;     // ms around starting and ending the frame thread

// The window procedure knows its frame through this pointer, taken from the creation parameters.
std::atomic<ApplicationFrame*> windowFrame{nullptr};

LRESULT FrameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        // The creation message carries the frame in its parameter, as the window system passes it.
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        windowFrame.store(reinterpret_cast<ApplicationFrame*>(lParam), std::memory_order_release);
    }
    // Null until WM_CREATE has been seen, and again once the frame is destroyed; messages in those
    // times get the default handling.
    ApplicationFrame* frame = windowFrame.load(std::memory_order_acquire);
    if (frame == nullptr) {
        return platform::DefWindowProc(window, message, wParam, lParam);
    }
    return frame->HandleWindowMessage(window, message, wParam, lParam);
}

}  // namespace

// The rate and the mode are copied into atomics because both threads use them later, while config
// keeps the start-up values. A null title leaves the class name empty, which Run refuses before
// using it; a title "Race" gives the class "Race WndCls".
ApplicationFrame::ApplicationFrame(const FrameConfig& config_)
    : config(config_), framesPerSecond(config_.framesPerSecond), displayMode(config_.displayMode) {
    errorText[0] = L'\0';
    windowClassName[0] = L'\0';
    if (config.title != nullptr) {
        CopyCut(windowClassName, std::wstring(config.title) + L" WndCls");
    }
}

ApplicationFrame::~ApplicationFrame() {
    ApplicationFrame* self = this;
    // Clears the pointer only if it still names this frame, so that destroying one frame does not
    // detach another that took its place.
    windowFrame.compare_exchange_strong(self, nullptr);
    if (frameThread.IsCreated()) {
        RequestQuit();
        frameThread.Close();
    }
}

FrameConfig ApplicationFrame::Config() const {
    FrameConfig current = config;
    // The stored record still has the start-up values of these two fields, so the current ones are
    // laid over it in the copy.
    current.framesPerSecond = FramesPerSecond();
    current.displayMode = displayMode.load(std::memory_order_acquire);
    return current;
}

std::wstring ApplicationFrame::ErrorText() const {
    // The lock is held until the returned copy is complete, so a caller cannot get half of a text
    // that the other thread is writing.
    std::lock_guard<std::mutex> hold(errorTextLock);
    return errorText;
}

HRESULT ApplicationFrame::RequestQuit() {
    // Only raises a flag. A running frame thread sees it between the steps of its pass, a paused
    // one after at most about kWakeInterval; the message loop ends once that thread has ended.
    quitRequested.store(true, std::memory_order_release);
    return S_OK;
}

HRESULT ApplicationFrame::RequestMinimize() {
    minimizeRequested.store(true, std::memory_order_release);
    return S_OK;
}

HRESULT ApplicationFrame::SkipFrames(DWORD count) {
    if (count == 0) {
        return E_FAIL;
    }
    // Replaces what is left of an earlier count instead of adding to it: with 3 frames still to
    // skip, a call with 5 leaves 5.
    framesToSkip.store(count, std::memory_order_relaxed);
    return S_OK;
}

HRESULT ApplicationFrame::ChangeDisplayMode(DWORD mode) {
    // The mode is stored before the flag is raised, so a frame thread that sees the flag also sees
    // this mode or a newer one.
    displayMode.store(mode, std::memory_order_release);
    if (frameThreadExists.load(std::memory_order_acquire)) {
        displayModeChangePending.store(true, std::memory_order_release);
    }
    return S_OK;
}

// Builds the whole text before taking the lock. The two GDERR codes replace the caller's text with
// advice for the user; any other non-zero code is added as a second line, so E_FAIL gives "Error
// code=0x80004005.". A null text stores a fixed sentence and returns E_FAIL, the only failing
// result.
HRESULT ApplicationFrame::SetErrorText(const wchar_t* text, HRESULT code) {
    std::wstring built;
    HRESULT result = S_OK;
    if (text == nullptr) {
        built = L"Invalid error code description.";
        result = E_FAIL;
    } else if (code == GDERR_UNSUPPORTEDMODE) {
        built = L"This application requires a 16-bit Pocket PC or Smartphone.";
    } else if (code == GDERR_NODRIVER) {
        built =
            L"Missing or incorrect file: \"gx.dll\". Please copy this file to the \\windows folder on this "
            L"device.";
    } else {
        built = text;
        if (code != 0) {
            wchar_t line[32];
            std::swprintf(line, std::size(line), L"\nError code=0x%x.", static_cast<unsigned>(code));
            built += line;
        }
    }
    std::lock_guard<std::mutex> hold(errorTextLock);
    CopyCut(errorText, built);
    return result;
}

// Success as the default lets a subclass override only what it needs. A failure from
// OnDisplayOpened, OnDisplayReady or RenderFrame stops the program, whereas the results of
// OnFrameThreadStart and of the key and stylus hooks are ignored.
HRESULT ApplicationFrame::OnDisplayOpened() {
    return S_OK;
}
HRESULT ApplicationFrame::OnShutdown() {
    return S_OK;
}
HRESULT ApplicationFrame::OnDisplayReady(CGapiDisplay&, HINSTANCE) {
    return S_OK;
}
HRESULT ApplicationFrame::OnFrameThreadStart() {
    return S_OK;
}
HRESULT ApplicationFrame::RenderFrame(CGapiSurface&, DWORD) {
    return S_OK;
}
HRESULT ApplicationFrame::OnKeyDown(int, const GapiKeyList&) {
    return S_OK;
}
HRESULT ApplicationFrame::OnKeyUp(int, const GapiKeyList&) {
    return S_OK;
}
HRESULT ApplicationFrame::OnStylusDown(int, int) {
    return S_OK;
}
HRESULT ApplicationFrame::OnStylusUp(int, int) {
    return S_OK;
}
HRESULT ApplicationFrame::OnStylusDoubleClick(int, int) {
    return S_OK;
}
HRESULT ApplicationFrame::OnStylusMove(int, int) {
    return S_OK;
}

void ApplicationFrame::ShowErrorBox(HWND owner) {
    // Works on a copy, so the lock is free while the box is open. An empty text means that nothing
    // went wrong and no box appears.
    const std::wstring text = ErrorText();
    if (!text.empty()) {
        platform::MessageBox(owner, text, L"Error", kErrorBoxStyle);
    }
}

// The handheld's shell hides its task bar for a full-screen program; a desktop window manager has no such
// bar to hide, and full screen there is the player's choice (F11), so nothing changes on this side.
void ApplicationFrame::SetFullScreen(HWND, bool) {}

HRESULT ApplicationFrame::Teardown() {
    HWND current = Window();
    SetFullScreen(current, false);
    // Shown before the window is destroyed, because the window is the owner of the box.
    ShowErrorBox(current);
    if (current != nullptr) {
        platform::DestroyWindow(current);
        window.store(nullptr, std::memory_order_release);
    }
    return S_OK;
}

HRESULT ApplicationFrame::Run() {
    // Nothing can start without an instance, a title and a frame rate.
    if (config.instance == nullptr || config.title == nullptr || FramesPerSecond() == 0) {
        SetErrorText(L"Invalid configuration.", 0);
        ShowErrorBox(nullptr);
        return E_FAIL;
    }
    const std::wstring title = config.title;
    // Has to come before the window is created, or the search by class and title could find this
    // program's own window.
    if (BringRunningCopyForward(title)) {
        return S_OK;
    }
    HWND created = nullptr;
    if (const HRESULT result = CreateFrameWindow(title, &created); FAILED(result)) {
        return result;
    }
    // Each failure undoes just what was reached: CreateFrameWindow has shown its own error and
    // left no window, here only the window has to go, and after StartUp the subclass and the
    // display are closed first.
    if (const HRESULT result = OpenFrameDisplay(created); FAILED(result)) {
        Teardown();
        return result;
    }
    if (const HRESULT result = StartUp(); FAILED(result)) {
        OnShutdown();
        display.CloseDisplay();
        Teardown();
        return result;
    }
    PumpMessagesUntilFrameThreadEnds();
    return ShutDown();
}

bool ApplicationFrame::BringRunningCopyForward(const std::wstring& title) {
    // Only one copy runs: a second one brings the first to the front and leaves.
    if (HWND other = platform::FindWindow(windowClassName, title)) {
        platform::SetForegroundWindow(other);
        return true;
    }
    return false;
}

HRESULT ApplicationFrame::CreateFrameWindow(const std::wstring& title, HWND* created) {
    platform::WindowClass windowClass;
    // Without CS_DBLCLKS the window gets no WM_LBUTTONDBLCLK, and OnStylusDoubleClick is not
    // called.
    windowClass.style = CS_HREDRAW | CS_VREDRAW | (config.wantsDoubleClicks != 0 ? CS_DBLCLKS : 0);
    windowClass.proc = &FrameWindowProc;
    windowClass.instance = config.instance;
    windowClass.iconId = static_cast<int>(config.iconId);
    windowClass.className = windowClassName;
    if (!platform::RegisterWindowClass(windowClass)) {
        SetErrorText(L"Could not register main window class.", 0);
        ShowErrorBox(nullptr);
        return E_FAIL;
    }

    // WM_CREATE hands this frame to the window procedure.
    *created = platform::CreateMainWindow(windowClassName, title, kExStyleTopmost, kStyleVisible,
                                          config.instance, this);
    if (*created == nullptr) {
        SetErrorText(L"Could not create main window.", 0);
        ShowErrorBox(nullptr);
        return E_FAIL;
    }
    // Stored before the window is shown, so that handlers run by the calls below find it in
    // Window(). While WM_CREATE is handled it is still null.
    window.store(*created, std::memory_order_release);
    platform::SetFocus(*created);
    platform::ShowWindow(*created, SW_SHOW);
    platform::UpdateWindow(*created);
    // The handler only raises the flag; the frame thread turns it into WM_FRAME_MINIMIZE, which
    // does the actual pausing.
    platform::SetMinimizedHandler(*created, [this] { RequestMinimize(); });
    SetFullScreen(*created, true);
    return S_OK;
}

HRESULT ApplicationFrame::OpenFrameDisplay(HWND created) {
    const DWORD startMode = displayMode.load(std::memory_order_acquire);
    if (startMode != 0) {
        const HRESULT result = display.SetDisplayMode(startMode);
        if (FAILED(result)) {
            SetErrorText(L"Could not change display mode.", result);
            return result;
        }
    }
    if (const HRESULT result = display.OpenDisplay(created, config.displayOpenFlags); FAILED(result)) {
        SetErrorText(L"Could not open display.", result);
        return result;
    }
    // The frame thread draws into this buffer, so it has to be there before StartUp creates that
    // thread.
    if (const HRESULT result = display.GetBackBuffer(&backBuffer); FAILED(result)) {
        SetErrorText(L"Could not retrieve backbuffer.", result);
        return result;
    }
    return S_OK;
}

HRESULT ApplicationFrame::StartUp() {
    // The subclass's start-up on the main thread.
    for (int hook = 0; hook < 2; ++hook) {
        // Both hooks run before the frame thread exists, so they have the display to themselves. A
        // failure of the first skips the second, and Run still calls OnShutdown.
        const HRESULT result = hook == 0 ? OnDisplayOpened() : OnDisplayReady(display, config.instance);
        if (FAILED(result)) {
            return result;
        }
    }

    // The frame thread, held until the timer runs.
    quitRequested.store(false, std::memory_order_release);
    pauseAckRequested.store(false, std::memory_order_release);
    threadEnded.Reset();
    threadPaused.Reset();
    // Created suspended, so it cannot draw before the window is finished and the timer started.
    if (FAILED(frameThread.Create([this] { return FrameThread(); }, true))) {
        SetErrorText(L"Could not create primary thread.", static_cast<HRESULT>(platform::GetLastError()));
        return E_FAIL;
    }
    frameThreadExists.store(true, std::memory_order_release);
    frameThread.SetPriority(platform::THREAD_PRIORITY_ABOVE_NORMAL);
    // The main thread takes the new window's first messages before the raised frame thread draws into it.
    // Within the pause the window gets what its first picture does not need.
    const auto restEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRestDelay);
    // The end of the rest was fixed beforehand, so this work counts towards it: if it takes 30 ms,
    // the sleep below lasts 70.
    platform::FinishWindow(Window());
    std::this_thread::sleep_until(restEnd);
    timer.StartTimer(FramesPerSecond());
    frameThread.Resume();
    return S_OK;
}

void ApplicationFrame::PumpMessagesUntilFrameThreadEnds() {
    // Only the end of the frame thread finishes this loop. WM_QUIT or an unexpected wait result
    // merely requests the quit, and messages are still handled until the thread has answered,
    // since it may yet post some.
    for (bool done = false; !done;) {
        const DWORD woke = platform::MsgWaitForMultipleObjects(threadEnded, kWakeInterval, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) {
            done = true;
        } else if (woke == WAIT_OBJECT_0 + 1 || woke == WAIT_TIMEOUT) {
            platform::MSG message;
            // Empties the queue on every wake, also after a timeout, so a message whose arrival
            // did not wake the wait is delayed by kWakeInterval at most.
            while (platform::PeekMessage(&message, true)) {
                if (message.message == WM_QUIT) {
                    RequestQuit();
                    break;
                }
                platform::TranslateMessage(&message);
                platform::DispatchMessage(&message);
            }
        } else {
            RequestQuit();
        }
    }
}

HRESULT ApplicationFrame::ShutDown() {
    // The pump's wait has used up the auto-reset event threadEnded, so this waits for the thread
    // itself, which sets that event just before it returns.
    frameThread.Wait(INFINITE);
    platform::Sleep(kRestDelay);
    frameThread.Close();
    frameThreadExists.store(false, std::memory_order_release);
    // The list is evaluated from left to right and in full: a failing OnShutdown does not keep the
    // display open or the window alive. The first failure becomes the exit code.
    const HRESULT results[] = {OnShutdown(), display.CloseDisplay(), Teardown()};
    for (HRESULT result : results) {
        if (FAILED(result)) {
            return result;
        }
    }
    return S_OK;
}

// One pass applies a mode change, passes on a minimize request, draws, flips, waits for the next
// frame and, if paused, sleeps. The flags are tested again before each step, so a quit or pause
// takes effect without finishing the pass.
DWORD ApplicationFrame::FrameThread() {
    OnFrameThreadStart();
    DWORD flags = 0;
    const auto quitting = [this] { return quitRequested.load(std::memory_order_acquire); };
    const auto running = [this] { return active.load(std::memory_order_acquire); };
    while (!quitting()) {
        // Taken before the mode is read, so that a change asked for meanwhile is applied on the next pass.
        if (displayModeChangePending.exchange(false, std::memory_order_acq_rel)) {
            HRESULT result = display.SetDisplayMode(displayMode.load(std::memory_order_acquire));
            if (FAILED(result)) {
                // The text is only stored here; leaving the loop ends the thread, and the main
                // thread shows it in Teardown.
                SetErrorText(L"Could not change display mode.", result);
                break;
            }
            // The buffer is fetched again for the new mode before the subclass or RenderFrame uses
            // it.
            result = display.GetBackBuffer(&backBuffer);
            if (FAILED(result)) {
                SetErrorText(L"Could not retrieve backbuffer.", result);
                break;
            }
            // This time the hook runs on the frame thread, unlike its first call in StartUp.
            if (FAILED(OnDisplayReady(display, config.instance))) {
                break;
            }
            // The stylus zones may have moved with the picture: tell the screens where the pointer is now.
            const POINT cursor = platform::GetCursorPos();
            // Posted instead of calling OnStylusMove directly, because the stylus hooks run on the
            // main thread. The position travels in device coordinates, which LogicalPoint converts
            // there.
            platform::PostMessage(Window(), WM_MOUSEMOVE, 0,
                                  MAKELPARAM(static_cast<WORD>(cursor.x), static_cast<WORD>(cursor.y)));
            platform::Sleep(10);
            timer.StartTimer(FramesPerSecond());
        }

        // Taken before it is acted on: a request made meanwhile is answered on the next pass.
        if (!quitting() && minimizeRequested.exchange(false, std::memory_order_acq_rel)) {
            platform::PostMessage(Window(), WM_FRAME_MINIMIZE, 0, 0);
        }

        if (!quitting() && running()) {
            // One frame off the count in one step: a new count set meanwhile is not overwritten.
            DWORD skip = framesToSkip.load(std::memory_order_relaxed);
            while (skip > 0 &&
                   !framesToSkip.compare_exchange_weak(skip, skip - 1, std::memory_order_relaxed)) {
            }
            // With a count of 2, two passes read 2 and 1 and draw nothing, and the third reads 0
            // and draws. Skipped passes still flip and wait, which keeps the pace.
            if (skip == 0 && FAILED(RenderFrame(backBuffer, flags))) {
                break;
            }
        }

        if (!quitting() && running()) {
            if (display.Flip() == GDERR_BACKBUFFERLOST) {
                display.GetBackBuffer(&backBuffer);
            }
        }

        // Cleared after drawing and set again only by a late wait, so RenderFrame learns about the
        // wait just before it. A late frame followed by a pause hands it both flags, 3.
        flags &= ~FRAME_TIMER_STATUS;
        if (!quitting() && running()) {
            if (timer.WaitForNextFrame() == GDSTATUS_FRAMETIMEOVERFLOW) {
                flags |= FRAME_TIMER_STATUS;
                platform::Sleep(1);  // a late frame still lets the main thread in
            }
        }

        flags &= ~FRAME_RESUMED;
        if (!quitting() && !running()) {
            // Answered once per pause, before the sleep. From here until active is set again this
            // thread leaves the display alone, which is what the main thread waits for.
            if (pauseAckRequested.load(std::memory_order_acquire)) {
                threadPaused.Set();
            }
            while (!quitting() && !running()) {
                platform::Sleep(kWakeInterval);
            }
            flags |= FRAME_RESUMED;
        }
    }
    // However the loop ended, both loops end now.
    RequestQuit();
    // The main thread may be waiting for this in WM_FRAME_MINIMIZE; without the signal it would
    // never return to the pump to see threadEnded.
    threadPaused.Set();
    threadEnded.Set();
    return 0;
}

POINT ApplicationFrame::LogicalPoint(LPARAM lParam) const {
    // The low half is x and the high half y: 0x00320064 gives x 100 and y 50 before the display's
    // conversion.
    POINT point{static_cast<LONG>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                static_cast<LONG>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
    display.DeviceToLogical(&point);
    return point;
}

LRESULT ApplicationFrame::HandleWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            return 0;
        case WM_DESTROY:
            platform::PostQuitMessage(0);
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                // Losing the foreground while running does not pause: only RequestMinimize does.
                if (!IsQuitRequested() && IsActive()) {
                    platform::SetForegroundWindow(hwnd);
                }
            } else if (!IsActive()) {
                SetFullScreen(hwnd, true);
                input.OpenInput();
                display.ResumeDisplay();
                timer.StartTimer(FramesPerSecond());
                // Set last, because it releases the frame thread, which needs the display resumed
                // and the timer started.
                active.store(true, std::memory_order_release);
            }
            return 0;
        case WM_KEYDOWN:
            // A held key repeats its message with this bit set, so the hook is called for the
            // first press only.
            if ((lParam & kKeyRepeatBit) == 0) {
                GapiKeyList keys;
                input.GetKeyList(&keys);
                OnKeyDown(static_cast<int>(wParam), keys);
            }
            return 0;
        case WM_KEYUP: {
            GapiKeyList keys;
            input.GetKeyList(&keys);
            OnKeyUp(static_cast<int>(wParam), keys);
            return 0;
        }
        case WM_SYSCOMMAND:
            // The system uses the low four bits of the command itself, so they are masked off.
            // Returning here keeps the default handling from destroying the window while the frame
            // thread still draws; Teardown does it later.
            if ((wParam & 0xFFF0) == SC_CLOSE) {
                RequestQuit();
                return 0;
            }
            return platform::DefWindowProc(hwnd, message, wParam, lParam);
        case WM_MOUSEMOVE:
            if (!IsActive()) {
                return platform::DefWindowProc(hwnd, message, wParam, lParam);
            } else {
                const POINT point = LogicalPoint(lParam);
                OnStylusMove(point.x, point.y);
            }
            return 0;
        case WM_LBUTTONDOWN: {
            const POINT point = LogicalPoint(lParam);
            OnStylusDown(point.x, point.y);
            return 0;
        }
        case WM_LBUTTONUP: {
            const POINT point = LogicalPoint(lParam);
            OnStylusUp(point.x, point.y);
            return 0;
        }
        case WM_LBUTTONDBLCLK: {
            const POINT point = LogicalPoint(lParam);
            OnStylusDoubleClick(point.x, point.y);
            return 0;
        }
        case WM_FRAME_MINIMIZE:
            // A second request during a pause has to be ignored: the frame thread answers once per
            // pause, so another wait would not end.
            if (IsActive()) {
                // The acknowledgement is asked for first: a frame thread that sees the pause must also see
                // that it has to answer, or both threads would wait for ever.
                pauseAckRequested.store(true, std::memory_order_release);
                active.store(false, std::memory_order_release);
                threadPaused.Wait(INFINITE);  // the frame thread has stopped drawing
                SetFullScreen(hwnd, false);
                platform::ShowWindow(hwnd, SW_MINIMIZE);
                input.CloseInput();
                display.SuspendDisplay();
            }
            return 0;
        default:
            return platform::DefWindowProc(hwnd, message, wParam, lParam);
    }
}
