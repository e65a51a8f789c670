#pragma once
// The main window and its message queue, in the shape the application frame is written against: a window
// class with a window procedure, messages posted to a queue and dispatched on the main thread, and the
// combined wait on one event and the queue. The backend (sdl/ or headless/, chosen by what the program links)
// turns its input into these messages:
//   keys        WM_KEYDOWN / WM_KEYUP, wParam the virtual-key code, lParam bit 30 set on auto-repeat
//   left button WM_LBUTTONDOWN / WM_LBUTTONUP / WM_LBUTTONDBLCLK, WM_MOUSEMOVE while held; lParam holds the
//               window pixel (x low 16 bits, y high 16 bits)
//   close       WM_SYSCOMMAND with SC_CLOSE
//   focus       WM_ACTIVATE, low word of wParam WA_ACTIVE or WA_INACTIVE (also on restore after minimising)
//   minimised   the handler set with SetMinimizedHandler

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Types.h"

namespace platform {
class Window;  // defined by the backend
class AutoResetEvent;
class Presenter;
}  // namespace platform

using HWND = platform::Window*;
using HINSTANCE = void*;

namespace platform {

using WindowProc = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct WindowClass {
    UINT style = 0;  // CS_DBLCLKS adds WM_LBUTTONDBLCLK delivery
    WindowProc proc = nullptr;
    HINSTANCE instance = nullptr;
    int iconId = 0;  // the icon is "icon.png" in the program's folder, whatever the id
    std::wstring className;
};

struct MSG {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// The program's instance handle (never null).
HINSTANCE GetInstanceHandle();

// false when the class has no name or procedure or is registered already.
bool RegisterWindowClass(const WindowClass& windowClass);

// Creates the main window of a registered class and sends it WM_CREATE with lParam = createParam
// (synchronously, before returning). Position and size are the backend's: the logical screen scaled.
// nullptr when the class is unknown or no window can be opened.
HWND CreateMainWindow(const std::wstring& className, const std::wstring& title, DWORD exStyle, DWORD style,
                      HINSTANCE instance, void* createParam);
// Sends WM_DESTROY, then closes the window. Messages still queued for it are dropped.
bool DestroyWindow(HWND window);
bool IsWindow(HWND window);

// A top-level window with this class and title, in this program or (desktop) in another running copy;
// nullptr when there is none. A window of another copy can only be brought to the foreground.
HWND FindWindow(const std::wstring& className, const std::wstring& title);
// Raises the window (for another copy's window: asks that copy to raise itself). Window managers may refuse.
bool SetForegroundWindow(HWND window);
bool SetFocus(HWND window);
// SW_SHOW, SW_HIDE, SW_MINIMIZE.
bool ShowWindow(HWND window, int command);
bool UpdateWindow(HWND window);
// Gives the window what it needs before the player uses it but not for its first picture (on the desktop its
// icon, and the gamepads). Main thread; done at the latest when messages are first taken.
void FinishWindow(HWND window);
// Called on the main thread when the window manager minimises the window.
void SetMinimizedHandler(HWND window, std::function<void()> handler);

// Any thread. false when the window is gone.
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Posts WM_QUIT with wParam = exitCode.
void PostQuitMessage(int exitCode);
// Takes (remove) or looks at the oldest message; also lets the backend pump its own input first.
bool PeekMessage(MSG* message, bool remove);
bool TranslateMessage(const MSG* message);
// Calls the window procedure of the message's window on this thread; 0 for messages without a window.
LRESULT DispatchMessage(const MSG* message);
// The default handling: WM_CLOSE destroys the window, everything else returns 0.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Waits until the event is signalled (WAIT_OBJECT_0; an auto-reset event is consumed), a message is queued
// (WAIT_OBJECT_0 + 1) or timeoutMs passes (WAIT_TIMEOUT). The event wins when both are ready.
DWORD MsgWaitForMultipleObjects(AutoResetEvent& event, DWORD timeoutMs, DWORD wakeMask);

// The pointer's position in window pixels (as WM_MOUSEMOVE carries it).
POINT GetCursorPos();

// The window's presenter (what CGapiDisplay draws through); nullptr for an unknown window.
Presenter* GetPresenter(HWND window);

}  // namespace platform
