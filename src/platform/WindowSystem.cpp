// The windows, classes and message queue shared by both backends. The backend adds the native side.
#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include "platform/Backend.h"
#include "platform/MessageBox.h"
#include "platform/Threading.h"
#include "platform/Window.h"

namespace platform {

namespace {

// All state shared by the functions below, guarded by the one mutex. The mutex is not recursive,
// so window procedures and backend calls run after it is released: either may come back in through
// PostMessage or a similar call and would otherwise deadlock. A live window appears twice, as a
// lookup key in windows and as the owning pointer in owned, and both entries must go together.
struct WindowSystem {
    std::mutex mutex;
    std::condition_variable posted;
    std::map<std::wstring, WindowClass> classes;
    std::set<Window*> windows;
    std::vector<std::unique_ptr<Window>> owned;
    std::deque<MSG> queue;
    std::condition_variable idle;  // a thread entered the combined wait, or the queue emptied
    int waiting = 0;               // threads inside the combined wait
};

// Built on first use, so code that runs during static initialisation of other objects can call it.
WindowSystem& System() {
    static WindowSystem system;
    return system;
}

// Only the address matters: it gives a handle that is never null. The value is not read.
int instanceTag = 0;

}  // namespace

namespace detail {

void PostFromBackend(Window* window, UINT message, WPARAM wParam, LPARAM lParam) {
    PostMessage(window, message, wParam, lParam);
}

// Only compares the pointer with the set and does not read through it, so a handle of a destroyed
// window can be passed. The answer holds for the moment of the call, as the lock is released on
// return.
bool IsLiveWindow(const Window* window) {
    auto& sys = System();
    std::lock_guard lock(sys.mutex);
    return sys.windows.count(const_cast<Window*>(window)) != 0;
}

// Empties the tables under the lock, then closes the windows outside it. Window procedures get no
// WM_DESTROY here, unlike in DestroyWindow. The waiting count is left alone, because a thread
// still inside the combined wait will decrement it on its way out.
void ResetWindowSystem() {
    std::vector<std::unique_ptr<Window>> closing;
    {
        auto& sys = System();
        std::lock_guard lock(sys.mutex);
        closing = std::move(sys.owned);
        sys.owned.clear();
        sys.windows.clear();
        sys.classes.clear();
        sys.queue.clear();
    }
    for (auto& window : closing) {
        ActiveBackend().CloseWindow(*window);
    }
}

std::size_t QueuedMessageCount() {
    auto& sys = System();
    std::lock_guard lock(sys.mutex);
    return sys.queue.size();
}

// An empty queue alone is not enough: the last message may have been taken but still be in its
// handler. With one message loop, that thread has left the combined wait before it takes a
// message, so waiting is 0 until the handler returns and the loop waits again.
bool WaitUntilIdle(int timeoutMs) {
    auto& sys = System();
    std::unique_lock lock(sys.mutex);
    return sys.idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return sys.waiting > 0 && sys.queue.empty(); });
}

bool WaitForPosted(int timeoutMs) {
    auto& sys = System();
    std::unique_lock lock(sys.mutex);
    return sys.posted.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return !sys.queue.empty(); });
}

// Runs the procedure synchronously on the calling thread. The check matters for a message taken
// from the queue before its window was destroyed: it then yields 0 instead of a call through a
// dead pointer.
LRESULT SendToWindow(Window* window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsLiveWindow(window) || !window->proc) {
        return 0;
    }
    return window->proc(window, message, wParam, lParam);
}

}  // namespace detail

HINSTANCE GetInstanceHandle() {
    return &instanceTag;
}

bool RegisterWindowClass(const WindowClass& windowClass) {
    if (windowClass.className.empty() || !windowClass.proc) {
        return false;
    }
    auto& sys = System();
    std::lock_guard lock(sys.mutex);
    // emplace does not overwrite, so a second registration under the same name returns false and
    // the first class stays in force.
    return sys.classes.emplace(windowClass.className, windowClass).second;
}

HWND CreateMainWindow(const std::wstring& className, const std::wstring& title, DWORD /*exStyle*/,
                      DWORD style, HINSTANCE /*instance*/, void* createParam) {
    // Owned by this local pointer until the backend has opened it. If the class is unknown or
    // opening fails, the object is freed on return and was never visible to IsLiveWindow.
    auto window = std::make_unique<Window>();
    {
        auto& sys = System();
        std::lock_guard lock(sys.mutex);
        auto found = sys.classes.find(className);
        if (found == sys.classes.end()) {
            return nullptr;
        }
        window->className = className;
        window->title = title;
        window->proc = found->second.proc;
        window->classStyle = found->second.style;
    }
    constexpr DWORD kStyleVisible = 0x10000000;
    window->visible = (style & kStyleVisible) != 0;
    if (!detail::ActiveBackend().OpenWindow(*window)) {
        return nullptr;
    }
    Window* handle = window.get();
    {
        auto& sys = System();
        std::lock_guard lock(sys.mutex);
        // Must come before WM_CREATE, since the procedure may already post messages to the window
        // or ask for its presenter, and both are refused for a window not in the set.
        sys.windows.insert(handle);
        sys.owned.push_back(std::move(window));
    }
    handle->proc(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(createParam));
    return handle;
}

bool DestroyWindow(HWND window) {
    if (!detail::IsLiveWindow(window)) {
        return false;
    }
    // The window is still registered while it handles WM_DESTROY, so calls made with its handle
    // from there still work. What it posts to itself at this point is dropped below with the rest
    // of its queue.
    window->proc(window, WM_DESTROY, 0, 0);
    std::unique_ptr<Window> closing;
    {
        auto& sys = System();
        std::lock_guard lock(sys.mutex);
        sys.windows.erase(window);
        auto it =
            std::find_if(sys.owned.begin(), sys.owned.end(), [&](auto& w) { return w.get() == window; });
        if (it != sys.owned.end()) {
            closing = std::move(*it);
            sys.owned.erase(it);
        }
        // Only messages for this window go. Those with a null window stay, so a WM_QUIT posted
        // during WM_DESTROY survives and can end the message loop.
        std::erase_if(sys.queue, [&](const MSG& m) { return m.window == window; });
    }
    if (closing) {
        // The object is still alive for the backend here and is freed when closing leaves scope,
        // after which the handle and its presenter pointer are invalid.
        detail::ActiveBackend().CloseWindow(*closing);
    }
    return true;
}

bool IsWindow(HWND window) {
    return detail::IsLiveWindow(window);
}

HWND FindWindow(const std::wstring& className, const std::wstring& title) {
    {
        auto& sys = System();
        std::lock_guard lock(sys.mutex);
        for (Window* w : sys.windows) {
            if (w->className == className && w->title == title) {
                return w;
            }
        }
    }
    // Reached only when no window of this program matches, and with the lock released. The result
    // may be a handle that IsLiveWindow does not know.
    return detail::ActiveBackend().FindOtherCopy(className, title);
}

bool SetForegroundWindow(HWND window) {
    // Compared before followed: a destroyed window's handle must not be read.
    if (!detail::IsLiveWindow(window) && !detail::ActiveBackend().IsOtherCopy(window)) {
        return false;
    }
    detail::ActiveBackend().RaiseWindow(*window);
    return true;
}

bool SetFocus(HWND window) {
    return detail::IsLiveWindow(window);
}

bool ShowWindow(HWND window, int command) {
    if (!detail::IsLiveWindow(window)) {
        return false;
    }
    // Read before the backend call, which may change it: the return value is the earlier
    // visibility, not success.
    const bool wasVisible = window->visible;
    detail::ActiveBackend().ShowWindow(*window, command);
    return wasVisible;
}

bool UpdateWindow(HWND window) {
    return detail::IsLiveWindow(window);
}

void FinishWindow(HWND window) {
    if (detail::IsLiveWindow(window)) {
        detail::ActiveBackend().FinishWindow(*window);
    }
}

void SetMinimizedHandler(HWND window, std::function<void()> handler) {
    if (detail::IsLiveWindow(window)) {
        window->minimizedHandler = std::move(handler);
    }
}

bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& sys = System();
    {
        std::lock_guard lock(sys.mutex);
        // A null window is accepted, as PostQuitMessage needs it. A handle that is not registered
        // is refused under the same lock as the push, so DestroyWindow cannot slip in between and
        // leave a stale message behind.
        if (window && !sys.windows.count(window)) {
            return false;
        }
        sys.queue.push_back(MSG{window, message, wParam, lParam});
    }
    sys.posted.notify_all();
    // Needed besides the notification for a backend that waits on its own native events and not on
    // posted.
    detail::ActiveBackend().Wake();
    return true;
}

void PostQuitMessage(int exitCode) {
    // WM_QUIT takes its place at the end of the queue, so messages posted earlier are still handed
    // out first.
    PostMessage(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

bool PeekMessage(MSG* message, bool remove) {
    // Before the lock, because pumping can post messages, which takes the same mutex.
    detail::ActiveBackend().PumpEvents();
    auto& sys = System();
    std::lock_guard lock(sys.mutex);
    if (sys.queue.empty()) {
        return false;
    }
    if (message) {
        *message = sys.queue.front();
    }
    if (remove) {
        sys.queue.pop_front();
    }
    return true;
}

bool TranslateMessage(const MSG* message) {
    return message != nullptr;
}

LRESULT DispatchMessage(const MSG* message) {
    if (!message || !message->window) {
        return 0;
    }
    return detail::SendToWindow(message->window, message->message, message->wParam, message->lParam);
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    if (message == WM_CLOSE) {
        DestroyWindow(window);
    }
    return 0;
}

DWORD MsgWaitForMultipleObjects(AutoResetEvent& event, DWORD timeoutMs, DWORD /*wakeMask*/) {
    using namespace std::chrono;
    const auto start = steady_clock::now();
    auto& backend = detail::ActiveBackend();
    // Counted while inside, so that a test can tell when everything posted has been handled.
    struct Waiting {
        // Notifies on entry, which is the moment WaitUntilIdle looks for: the loop is back and may
        // have nothing left to do.
        Waiting() {
            auto& sys = System();
            std::lock_guard lock(sys.mutex);
            ++sys.waiting;
            sys.idle.notify_all();
        }
        ~Waiting() {
            auto& sys = System();
            std::lock_guard lock(sys.mutex);
            --sys.waiting;
        }
    } waiting;
    // While this thread waits, a Set of the event wakes the backend's wait.
    const bool woken = backend.WakeEndsWait();
    struct Waker {
        AutoResetEvent& event;
        Waker(AutoResetEvent& e, detail::Backend& backend) : event(e) {
            event.SetWaker([&backend] { backend.Wake(); });
        }
        ~Waker() { event.SetWaker({}); }
    };
    // Installed before the first look at the event. A Set that came earlier is found by TryWait,
    // and a later one wakes the backend, so neither is missed. The destructor removes the waker on
    // each return path, as it refers to this call's backend.
    std::optional<Waker> waker;
    if (woken) {
        waker.emplace(event, backend);
    }
    for (;;) {
        backend.PumpEvents();
        // Tested before the queue, so the event wins when both are ready. TryWait consumes the
        // signal, so the caller must act on WAIT_OBJECT_0.
        if (event.TryWait()) {
            return WAIT_OBJECT_0;
        }
        if (detail::QueuedMessageCount() > 0) {
            return WAIT_OBJECT_0 + 1;
        }
        const auto waited = duration_cast<milliseconds>(steady_clock::now() - start).count();
        // Checked after the event and the queue, so a timeout of 0 still looks at both once and
        // then returns without waiting.
        if (timeoutMs != INFINITE && waited >= static_cast<long long>(timeoutMs)) {
            return WAIT_TIMEOUT;
        }
        // A backend whose wait an event cannot end waits in short slices and looks at the event between them.
        long long slice = woken ? std::numeric_limits<int>::max() : 5;
        if (timeoutMs != INFINITE) {
            // Cuts the last slice to the time left. With a timeout of 12 ms and slices of 5 that
            // run their exact length, the waits are 5, 5 and 2.
            slice = std::min<long long>(slice, static_cast<long long>(timeoutMs) - waited);
        }
        backend.WaitForEvents(static_cast<int>(std::max<long long>(slice, 1)));
    }
}

POINT GetCursorPos() {
    return detail::ActiveBackend().CursorPos();
}

Presenter* GetPresenter(HWND window) {
    if (!detail::IsLiveWindow(window)) {
        return nullptr;
    }
    // The window keeps ownership, so the pointer must not be used after DestroyWindow.
    return window->presenter.get();
}

Clock& FrameClock() {
    return detail::ActiveBackend().FrameClock();
}

int MessageBox(HWND owner, std::wstring_view text, std::wstring_view caption, UINT style) {
    // An owner that is already gone becomes null, so an error can still be shown during shutdown.
    Window* live = detail::IsLiveWindow(owner) ? owner : nullptr;
    return detail::ActiveBackend().ShowMessageBox(live, std::wstring(text), std::wstring(caption), style);
}

}  // namespace platform
