#pragma once
// Controls of the headless backend, for tests and the simulator: no window system, input injected as the
// desktop would deliver it, every flipped frame kept for reading back, message boxes recorded, and a virtual
// frame clock. All functions may be called from any thread.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Types.h"
#include "platform/Window.h"

namespace platform::headless {

// Forgets every window, class, queued message, frame and message box; the clock goes back to 0 in
// auto-advance mode; the window size to 320 x 240.
void Reset();

// The main window (the last one created and not destroyed), or nullptr.
HWND MainWindow();

// Input as the desktop backend would turn it into messages for the main window. Coordinates are window
// pixels. false when there is no main window.
bool InjectMessage(UINT message, WPARAM wParam, LPARAM lParam);
bool InjectKey(int virtualKey, bool down, bool repeat = false);
bool InjectButton(int x, int y, bool down);  // the left button (stylus)
bool InjectDoubleClick(int x, int y);        // only delivered when the class asked for double clicks
bool InjectMove(int x, int y);               // delivered while the button is held, as on the desktop
bool InjectClose();                          // the window system asks the window to close
bool InjectFocus(bool gained);
bool InjectMinimize();  // the window manager minimises the window: calls the minimised handler
// Messages waiting in the queue.
std::size_t QueuedMessages();
// Blocks until every message posted so far has been dispatched and the message loop waits again in
// MsgWaitForMultipleObjects, or realTimeoutMs passed (false). Inject, then wait here, then step a frame.
bool WaitForIdle(int realTimeoutMs = 60000);

// The window's size in pixels, for the stylus mapping (DeviceToLogical).
void SetWindowSize(int width, int height);
void SetCursorPos(int x, int y);

// Presented frames: upright, width x height, one 5-6-5 value per pixel.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> pixels;
};
std::uint64_t FlipCount();
Frame LastFrame();
// Blocks until at least count frames were presented in all, or realTimeoutMs passed (false).
bool WaitForFlips(std::uint64_t count, int realTimeoutMs = 60000);

// The frame clock CGapiTimer paces by.
VirtualClock& Clock();

// Message boxes shown so far, as "caption: text"; they also go to standard error.
std::vector<std::wstring> MessageBoxes();

// Calls to SetForegroundWindow, ShowWindow(SW_MINIMIZE) and the window's visibility, for tests of the frame.
int ForegroundRequests();
bool IsMinimized();

}  // namespace platform::headless
