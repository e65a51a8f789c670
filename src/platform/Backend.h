#pragma once
// What a backend (sdl/ or headless/) supplies to the common window and message code. Internal to the
// platform.

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Clock.h"
#include "platform/Presenter.h"
#include "platform/Window.h"

namespace platform {

// One window. The common code owns it; the backend keeps its native side in native.
class Window {
  public:
    std::wstring className;
    std::wstring title;
    WindowProc proc = nullptr;
    UINT classStyle = 0;
    bool remote = false;  // the window of another running copy: it can only be raised
    std::atomic<bool> visible = false;
    std::atomic<bool> minimized = false;
    std::function<void()> minimizedHandler;
    std::unique_ptr<Presenter> presenter;
    std::shared_ptr<void> native;  // backend data
};

namespace detail {

class Backend {
  public:
    virtual ~Backend() = default;
    // Opens the native side of a new window and gives it a presenter. false when that is impossible.
    virtual bool OpenWindow(Window& window) = 0;
    // What the window needs before the player uses it but not for its first picture. Main thread.
    virtual void FinishWindow(Window&) {}
    virtual void CloseWindow(Window& window) = 0;
    virtual void ShowWindow(Window& window, int command) = 0;
    virtual void RaiseWindow(Window& window) = 0;
    // Turns waiting native input into posted messages. Called on the thread that waits for messages.
    virtual void PumpEvents() = 0;
    // Blocks for at most timeoutMs or until native input or a posted message arrives.
    virtual void WaitForEvents(int timeoutMs) = 0;
    // Wakes WaitForEvents from another thread (a message was posted).
    virtual void Wake() = 0;
    // Whether Wake ends a WaitForEvents on the waiting thread at once. If it does, the combined wait for an
    // event and messages sleeps until something happens; if not, it looks at the event in short slices.
    virtual bool WakeEndsWait() const { return false; }
    virtual POINT CursorPos() = 0;
    virtual int ShowMessageBox(Window* owner, const std::wstring& text, const std::wstring& caption,
                               UINT style) = 0;
    virtual Clock& FrameClock() = 0;
    // Another running copy's window of this class, for FindWindow; nullptr when there is none.
    virtual Window* FindOtherCopy(const std::wstring& className, const std::wstring& title) = 0;
    // Whether the handle is one FindOtherCopy returned (compared, never followed).
    virtual bool IsOtherCopy(const Window* window) const = 0;
};

// Defined by the backend the program links.
Backend& ActiveBackend();

// The common window system, for the backends: posting from native events and looking windows up.
void PostFromBackend(Window* window, UINT message, WPARAM wParam, LPARAM lParam);
bool IsLiveWindow(const Window* window);
// Forgets every window, class and message (headless Reset).
void ResetWindowSystem();
std::size_t QueuedMessageCount();
// True once a thread waits in MsgWaitForMultipleObjects with nothing queued (within timeoutMs).
bool WaitUntilIdle(int timeoutMs);
// Waits up to timeoutMs for a message to be queued; true when one is.
bool WaitForPosted(int timeoutMs);
// Sends a message straight to the window procedure on this thread.
LRESULT SendToWindow(Window* window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace detail
}  // namespace platform
