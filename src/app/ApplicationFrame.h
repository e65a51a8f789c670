#pragma once
// The outermost layer of the program: the main window with its message loop on the main thread, the
// drawing kit's display, back buffer, input and timer, and a frame loop on a second thread. Window messages
// become a few overridable hooks (keys, stylus, one call per frame); Run is the whole life of the program.

#include <atomic>
#include <mutex>
#include <string>

#include "drawkit/CGapiDisplay.h"
#include "drawkit/CGapiInput.h"
#include "drawkit/CGapiSurface.h"
#include "drawkit/CGapiTimer.h"
#include "platform/Threading.h"
#include "platform/Types.h"
#include "platform/Window.h"

// The start-up record the program's entry fills in.
struct FrameConfig {
    HINSTANCE instance = nullptr;    // owner of the window class and the icon
    const wchar_t* title = nullptr;  // window title, also the stem of the window class name
    DWORD framesPerSecond = 0;       // handed to StartTimer
    DWORD displayOpenFlags = 0;      // handed to OpenDisplay
    DWORD displayMode = 0;           // handed to SetDisplayMode; 0 leaves the mode alone at start-up
    DWORD wantsDoubleClicks = 0;     // non-zero adds double-click delivery
    DWORD iconId = 0;                // resource id of the window icon
    DWORD reserved[2] = {0, 0};
};

// RenderFrame flags.
constexpr DWORD FRAME_TIMER_STATUS = 1;  // the previous WaitForNextFrame reported a late frame
constexpr DWORD FRAME_RESUMED = 2;       // first frame after the program came back from the background

// Posted by the frame thread to send the program to the background.
constexpr UINT WM_FRAME_MINIMIZE = WM_USER + 1;

class ApplicationFrame {
  public:
    static constexpr std::size_t kTextLength = 260;  // characters of errorText and the class name

    explicit ApplicationFrame(const FrameConfig& config);
    virtual ~ApplicationFrame();

    ApplicationFrame(const ApplicationFrame&) = delete;
    ApplicationFrame& operator=(const ApplicationFrame&) = delete;

    // Main thread, once: start-up, message loop, shutdown. The result is the process exit code.
    virtual HRESULT Run();
    virtual HRESULT RequestQuit();
    virtual HRESULT RequestMinimize();
    // The next count frames are flipped and paced but not drawn; 0 fails and changes nothing.
    virtual HRESULT SkipFrames(DWORD count);
    // Before the frame thread exists only stores the mode; afterwards the frame thread applies it before
    // its next frame.
    virtual HRESULT ChangeDisplayMode(DWORD mode);
    // The text shown in the error box at teardown; code, when non-zero, adds a line with it.
    virtual HRESULT SetErrorText(const wchar_t* text, HRESULT code);

    // Hooks for subclasses; the frame's own versions do nothing and return 0.
    virtual HRESULT OnDisplayOpened();                                          // main thread
    virtual HRESULT OnShutdown();                                               // main thread
    virtual HRESULT OnDisplayReady(CGapiDisplay& display, HINSTANCE instance);  // after each mode change
    virtual HRESULT OnFrameThreadStart();                                       // frame thread
    virtual HRESULT RenderFrame(CGapiSurface& backBuffer, DWORD flags);         // frame thread, negative ends
    virtual HRESULT OnKeyDown(int key, const GapiKeyList& keyList);             // main thread from here on
    virtual HRESULT OnKeyUp(int key, const GapiKeyList& keyList);
    virtual HRESULT OnStylusDown(int x, int y);
    virtual HRESULT OnStylusUp(int x, int y);
    virtual HRESULT OnStylusDoubleClick(int x, int y);
    virtual HRESULT OnStylusMove(int x, int y);

    // Every message of the main window once the window exists.
    virtual LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // The configuration with the frame rate and display mode now in force.
    FrameConfig Config() const;
    DWORD FramesPerSecond() const { return framesPerSecond.load(std::memory_order_relaxed); }
    // A subclass that changes the frame rate stores it here and restarts the timer itself.
    void SetFramesPerSecond(DWORD rate) { framesPerSecond.store(rate, std::memory_order_relaxed); }

    std::wstring ErrorText() const;
    const wchar_t* WindowClassName() const { return windowClassName; }
    HWND Window() const { return window.load(std::memory_order_acquire); }
    bool IsActive() const { return active.load(std::memory_order_acquire); }
    bool IsQuitRequested() const { return quitRequested.load(std::memory_order_acquire); }
    DWORD FramesToSkip() const { return framesToSkip.load(std::memory_order_relaxed); }

    CGapiDisplay& Display() { return display; }
    CGapiSurface& BackBuffer() { return backBuffer; }
    CGapiInput& Input() { return input; }
    CGapiTimer& Timer() { return timer; }

  private:
    // The steps of Run, in their order.
    bool BringRunningCopyForward(const std::wstring& title);
    HRESULT CreateFrameWindow(const std::wstring& title, HWND* created);
    HRESULT OpenFrameDisplay(HWND created);
    HRESULT StartUp();  // the subclass's start-up hooks, then the frame thread
    void PumpMessagesUntilFrameThreadEnds();
    HRESULT ShutDown();

    DWORD FrameThread();
    HRESULT Teardown();
    void ShowErrorBox(HWND owner);
    void SetFullScreen(HWND window, bool on);
    POINT LogicalPoint(LPARAM lParam) const;

    std::atomic<HWND> window{nullptr};
    std::atomic<bool> active{true};
    std::atomic<bool> displayModeChangePending{false};
    std::atomic<bool> minimizeRequested{false};
    std::atomic<DWORD> framesToSkip{0};
    platform::Thread frameThread;
    std::atomic<bool> frameThreadExists{false};
    std::atomic<bool> quitRequested{false};
    std::atomic<bool> pauseAckRequested{false};
    platform::AutoResetEvent threadEnded;
    platform::AutoResetEvent threadPaused;
    mutable std::mutex errorTextLock;  // SetErrorText may come from either thread
    wchar_t errorText[kTextLength];
    wchar_t windowClassName[kTextLength];
    FrameConfig config;
    std::atomic<DWORD> framesPerSecond;
    std::atomic<DWORD> displayMode;
    CGapiDisplay display;
    CGapiSurface backBuffer;
    CGapiInput input;
    CGapiTimer timer;
};
