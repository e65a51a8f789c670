/*
 * Drives ApplicationFrame on the headless platform through start-up, window messages, pausing,
 * frame pacing, display mode changes and shutdown. RecordingFrame logs the hooks it receives under
 * a mutex, and the tests compare that log with what they injected. Where a run ends by itself, the
 * test calls Run directly; otherwise Start puts Run on a second thread, the test injects events,
 * waits for recorded counts, and Finish joins the thread. The headless host is shared state, so it
 * is reset before each test and between the rows of tests that loop over several runs.
 */
#include "app/ApplicationFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/System.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessHost.h"

namespace headless = platform::headless;

namespace {

// What a and b hold depends on the hook: a key and the key list's vkUp, a position, a display
// mode, or a frame number and its flags. Hooks without arguments leave both at 0.
struct Event {
    std::string what;
    int a = 0;
    int b = 0;
};

// A frame that records every hook it receives, from both threads, and lets a test wait for them.
class RecordingFrame : public ApplicationFrame {
  public:
    explicit RecordingFrame(const FrameConfig& config) : ApplicationFrame(config) {}

    // Called on the frame thread with the number of the frame (from 0) before it is recorded; its result is
    // RenderFrame's.
    std::function<HRESULT(RecordingFrame&, int frame, DWORD flags)> onFrame;
    // Set it before Run; a failure code here makes start-up fail after the hook has been recorded.
    HRESULT displayOpenedResult = S_OK;

    HRESULT OnDisplayOpened() override {
        Record({"opened"});
        return displayOpenedResult;
    }
    HRESULT OnShutdown() override {
        Record({"shutdown"});
        return S_OK;
    }
    HRESULT OnDisplayReady(CGapiDisplay& display, HINSTANCE) override {
        Record({"ready", static_cast<int>(display.GetDisplayMode())});
        return S_OK;
    }
    HRESULT OnFrameThreadStart() override {
        Record({"start"});
        return S_OK;
    }
    HRESULT RenderFrame(CGapiSurface&, DWORD flags) override {
        // The count of frames recorded so far is this frame's number, so the first is 0. The
        // callback runs without the mutex held and may therefore call Count or Events itself.
        // Recording comes after it, so once WaitFor sees a frame, that frame's callback has
        // finished.
        const int frame = Count("frame");
        const HRESULT result = onFrame ? onFrame(*this, frame, flags) : S_OK;
        Record({"frame", frame, static_cast<int>(flags)});
        platform::Sleep(1);  // the virtual clock would otherwise let frames run flat out
        return result;
    }
    HRESULT OnKeyDown(int key, const GapiKeyList& keys) override {
        Record({"keydown", key, keys.vkUp});
        return S_OK;
    }
    HRESULT OnKeyUp(int key, const GapiKeyList&) override {
        Record({"keyup", key});
        return S_OK;
    }
    HRESULT OnStylusDown(int x, int y) override {
        Record({"down", x, y});
        return S_OK;
    }
    HRESULT OnStylusUp(int x, int y) override {
        Record({"up", x, y});
        return S_OK;
    }
    HRESULT OnStylusDoubleClick(int x, int y) override {
        Record({"double", x, y});
        return S_OK;
    }
    HRESULT OnStylusMove(int x, int y) override {
        Record({"move", x, y});
        return S_OK;
    }

    // A name not recorded yet gives 0; the lookup adds an entry for it, so even this read needs
    // the lock.
    int Count(const std::string& what) {
        std::lock_guard hold(mutex);
        return counts[what];
    }

    // Waits (a minute at most, against a hang) until what was recorded count times.
    bool WaitFor(const std::string& what, int count = 1) {
        // The condition looks at the running total, so an event recorded before the wait began
        // still counts. Totals do not fall, and more than the wanted count is accepted because
        // frames keep coming. False means the minute ran out.
        std::unique_lock hold(mutex);
        return changed.wait_for(hold, std::chrono::minutes(1), [&] { return counts[what] >= count; });
    }

    // The recorded events other than frames, in order.
    std::vector<Event> Events(bool withFrames = false) {
        // Returns a copy, so the caller can walk through it while both threads go on recording.
        std::lock_guard hold(mutex);
        std::vector<Event> selected;
        for (const Event& e : events) {
            if (withFrames || e.what != "frame") {
                selected.push_back(e);
            }
        }
        return selected;
    }

    // Frames are left out, as their number depends on timing and would make exact comparisons
    // impossible.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const Event& e : Events()) {
            names.push_back(e.what);
        }
        return names;
    }

  private:
    // The count is raised before the move, which may leave e.what empty. The lock is released
    // before the notification, so a woken waiter can take it straight away.
    void Record(Event e) {
        {
            std::lock_guard hold(mutex);
            ++counts[e.what];
            events.push_back(std::move(e));
        }
        changed.notify_all();
    }

    // Guards counts and events, which change together: whoever sees a new count also finds the
    // event.
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, int> counts;
    std::vector<Event> events;
};

// A configuration that starts up successfully; tests spoil or change single fields of it. The
// expected window class name, "Kavrok Test WndCls", follows from the title.
FrameConfig TestConfig() {
    FrameConfig config;
    config.instance = platform::GetInstanceHandle();
    config.title = L"Kavrok Test";
    config.framesPerSecond = 12;
    config.displayOpenFlags = 2;
    config.displayMode = 2;
    config.iconId = 101;
    return config;
}

class ApplicationFrameTest : public ::testing::Test {
  protected:
    void SetUp() override { headless::Reset(); }
    void TearDown() override {
        // The thread is still joinable when a test left early or did not call Finish. It must be
        // closed and joined before the frame is destroyed, because Run is still using that frame;
        // destroying a joinable std::thread would also terminate the process.
        if (runner.joinable()) {
            headless::InjectClose();
            runner.join();
        }
        running.reset();
    }

    // A frame that outlives its run: the fixture ends the run before the frame goes.
    RecordingFrame& RunningFrame(const FrameConfig& config = TestConfig()) { return running.emplace(config); }

    // Runs the frame on its own "main" thread and waits for its first frame.
    void Start(RecordingFrame& frame) {
        // The new thread writes result, so the test may read it only after the join in Finish. A
        // failed wait here leaves only Start, not the test body that called it.
        runner = std::thread([this, &frame] { result = frame.Run(); });
        ASSERT_TRUE(frame.WaitFor("frame"));
    }

    // Something must already have ended the run, by a close or a quit request, or the join blocks.
    // Afterwards the thread is no longer joinable and TearDown skips its own close.
    HRESULT Finish() {
        runner.join();
        return result;
    }

    std::optional<RecordingFrame> running;
    std::thread runner;
    // Starts as a value other than the S_OK the tests expect, so a result that was not written
    // cannot pass for success.
    HRESULT result = S_FALSE;
};

TEST_F(ApplicationFrameTest, SetErrorTextBuildsTheBoxText) {
    struct Case {
        const wchar_t* text;
        HRESULT code;
        HRESULT result;
        std::wstring expected;
    };
    // Code 0 leaves the text alone; another code is added on a new line as unpadded hex, even a
    // small one such as 0x1f. The two GDERR codes replace the text with their own, and a null text
    // is refused with E_FAIL while a fixed message is stored.
    const Case cases[] = {
        {L"Could not open display.", 0, S_OK, L"Could not open display."},
        {L"Could not open display.", E_INVALIDARG, S_OK, L"Could not open display.\nError code=0x80070057."},
        {L"Lost", 0x1f, S_OK, L"Lost\nError code=0x1f."},
        {L"dropped", GDERR_UNSUPPORTEDMODE, S_OK,
         L"This application requires a 16-bit Pocket PC or Smartphone."},
        {L"dropped", GDERR_NODRIVER, S_OK,
         L"Missing or incorrect file: \"gx.dll\". Please copy this file to the \\windows folder on this "
         L"device."},
        {nullptr, E_FAIL, E_FAIL, L"Invalid error code description."},
    };
    RecordingFrame frame(TestConfig());
    EXPECT_EQ(frame.ErrorText(), L"");
    EXPECT_EQ(std::wstring(frame.WindowClassName()), L"Kavrok Test WndCls");
    for (const Case& c : cases) {
        EXPECT_EQ(frame.SetErrorText(c.text, c.code), c.result);
        EXPECT_EQ(frame.ErrorText(), c.expected);  // each call replaces the last
    }

    FrameConfig untitled = TestConfig();
    untitled.title = nullptr;
    EXPECT_EQ(std::wstring(RecordingFrame(untitled).WindowClassName()), L"");
}

TEST_F(ApplicationFrameTest, StartUpFailuresShowTheErrorBoxAndReturnTheirCode) {
    const auto none = [](FrameConfig&) {};
    // Registers the class name the frame will derive from its title, so that the frame's own
    // registration collides with it.
    const auto takeClass = [](FrameConfig&) {
        platform::WindowClass taken;
        taken.proc = &platform::DefWindowProc;
        taken.className = L"Kavrok Test WndCls";
        platform::RegisterWindowClass(taken);
    };
    // Here boxes lists the message boxes expected in order, and shutdown tells whether OnShutdown
    // must have run. The latter holds only for the row whose OnDisplayOpened fails; that row sets
    // no error text, so no box appears either.
    struct Case {
        const char* name;
        std::function<void(FrameConfig&)> arrange;
        HRESULT openedResult;
        HRESULT result;
        std::vector<std::wstring> boxes;
        bool shutdown;
    };
    const Case cases[] = {
        {"no title",
         [](FrameConfig& c) { c.title = nullptr; },
         S_OK,
         E_FAIL,
         {L"Error: Invalid configuration."},
         false},
        {"no frame rate",
         [](FrameConfig& c) { c.framesPerSecond = 0; },
         S_OK,
         E_FAIL,
         {L"Error: Invalid configuration."},
         false},
        {"no instance",
         [](FrameConfig& c) { c.instance = nullptr; },
         S_OK,
         E_FAIL,
         {L"Error: Invalid configuration."},
         false},
        {"class taken", takeClass, S_OK, E_FAIL, {L"Error: Could not register main window class."}, false},
        {"bad display mode",
         [](FrameConfig& c) { c.displayMode = 9; },
         S_OK,
         E_INVALIDARG,
         {L"Error: Could not change display mode.\nError code=0x80070057."},
         false},
        {"hook fails silently", none, E_OUTOFMEMORY, E_OUTOFMEMORY, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so each row resets the host itself. This has to
        // precede arrange, which may register a class there; without it the taken class would also
        // fail the rows after it.
        headless::Reset();
        FrameConfig config = TestConfig();
        c.arrange(config);
        RecordingFrame frame(config);
        frame.displayOpenedResult = c.openedResult;
        EXPECT_EQ(frame.Run(), c.result);
        EXPECT_EQ(headless::MessageBoxes(), c.boxes);
        EXPECT_EQ(headless::MainWindow(), nullptr);  // no window is left behind
        // OnFrameThreadStart must not have run in any of these cases.
        EXPECT_EQ(frame.Count("start"), 0);
        EXPECT_EQ(frame.Count("shutdown"), c.shutdown ? 1 : 0);
    }
}

TEST_F(ApplicationFrameTest, SecondCopyRaisesTheFirstAndLeaves) {
    platform::WindowClass first;
    first.proc = &platform::DefWindowProc;
    first.className = L"Kavrok Test WndCls";
    ASSERT_TRUE(platform::RegisterWindowClass(first));
    // This window plays the copy already running: same class and title. Run must then return S_OK
    // at once, ask for the foreground one time, and call none of the recorded hooks.
    HWND running = platform::CreateMainWindow(first.className, L"Kavrok Test", 0, 0, nullptr, nullptr);
    ASSERT_NE(running, nullptr);

    RecordingFrame frame(TestConfig());
    EXPECT_EQ(frame.Run(), S_OK);
    EXPECT_EQ(headless::ForegroundRequests(), 1);
    EXPECT_EQ(headless::MainWindow(), running);
    EXPECT_TRUE(frame.Names().empty());
    EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(ApplicationFrameTest, WindowMessagesReachTheHooks) {
    RecordingFrame& frame = RunningFrame();
    // The picture is 320 x 240, so a press at (100, 60) in the window must reach the hook as (50,
    // 30).
    headless::SetWindowSize(640, 480);  // scale 2: window pixels are halved
    Start(frame);

    headless::InjectKey(VK_LEFT, true);
    headless::InjectKey(VK_LEFT, true, true);  // auto-repeat: dropped
    headless::InjectKey(VK_LEFT, true, true);
    headless::InjectKey(VK_LEFT, false);
    headless::InjectButton(100, 60, true);
    headless::InjectMove(120, 80);
    headless::InjectButton(120, 80, false);
    headless::InjectDoubleClick(20, 40);  // the class did not ask for double clicks: a plain press
    headless::InjectMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(200, 100));
    headless::InjectMessage(WM_SYSCOMMAND, 0xF020, 0);  // minimise command: the default procedure's
    headless::InjectFocus(false);                       // losing the foreground while running
    headless::InjectKey('Z', true);
    // Z was injected last, so once its key-down is recorded the messages before it have been
    // handled and the log can be compared exactly.
    ASSERT_TRUE(frame.WaitFor("keydown", 2));

    // The first three entries come from start-up, so the injected input begins at index 3. The
    // repeated keys, the system command and the loss of focus must leave no entry.
    EXPECT_EQ(frame.Names(), (std::vector<std::string>{"opened", "ready", "start", "keydown", "keyup", "down",
                                                       "move", "up", "down", "double", "keydown"}));
    const std::vector<Event> events = frame.Events();
    EXPECT_EQ(events[3].a, VK_LEFT);
    EXPECT_EQ(events[3].b, VK_UP);  // the key list comes with the key
    EXPECT_EQ(events[4].a, VK_LEFT);
    EXPECT_EQ(std::make_pair(events[5].a, events[5].b), std::make_pair(50, 30));
    EXPECT_EQ(std::make_pair(events[6].a, events[6].b), std::make_pair(60, 40));
    EXPECT_EQ(std::make_pair(events[7].a, events[7].b), std::make_pair(60, 40));
    EXPECT_EQ(std::make_pair(events[8].a, events[8].b), std::make_pair(10, 20));
    EXPECT_EQ(std::make_pair(events[9].a, events[9].b), std::make_pair(100, 50));
    EXPECT_EQ(events[10].a, 'Z');
    EXPECT_EQ(headless::ForegroundRequests(), 1);
    EXPECT_FALSE(headless::IsMinimized());

    headless::InjectClose();
    EXPECT_EQ(Finish(), S_OK);
    EXPECT_EQ(frame.Names().back(), "shutdown");
    EXPECT_TRUE(headless::MessageBoxes().empty());
    EXPECT_EQ(headless::MainWindow(), nullptr);
}

TEST_F(ApplicationFrameTest, MinimisePausesUntilTheWindowIsActivatedAgain) {
    RecordingFrame& frame = RunningFrame();
    Start(frame);

    headless::InjectMinimize();  // the window manager minimised the window
    // No hook reports the pause, so the flag is polled, for at most 12000 x 5 ms = 60 s on the
    // platform's clock. If the pause does not come, the assertion below fails instead of the test
    // hanging.
    for (int i = 0; i < 12000 && frame.IsActive(); ++i) {
        platform::Sleep(5);  // until the frame thread has asked the main thread to pause
    }
    ASSERT_FALSE(frame.IsActive());
    headless::InjectMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));  // paused: the default procedure's
    headless::InjectKey('X', false);  // keys still arrive, and tell us the pause is complete
    ASSERT_TRUE(frame.WaitFor("keyup"));
    // Frame numbers start at 0, so this count is also the number of the first frame after the
    // pause: with frames 0 to 6 recorded it is 7.
    const int framesWhenPaused = frame.Count("frame");
    EXPECT_TRUE(headless::IsMinimized());
    EXPECT_TRUE(frame.Display().IsSuspended());
    EXPECT_FALSE(frame.Input().IsOpen());

    headless::InjectFocus(true);
    // Two more frames are needed, because the resumed flag must be set on the first and gone again
    // on the second.
    ASSERT_TRUE(frame.WaitFor("frame", framesWhenPaused + 2));
    const std::vector<Event> all = frame.Events(true);
    std::vector<int> flagsAfterPause;
    for (const Event& e : all) {
        if (e.what == "frame" && e.a >= framesWhenPaused) {
            flagsAfterPause.push_back(e.b);
        }
    }
    ASSERT_GE(flagsAfterPause.size(), 2u);
    EXPECT_EQ(flagsAfterPause[0] & FRAME_RESUMED, static_cast<int>(FRAME_RESUMED));
    EXPECT_EQ(flagsAfterPause[1] & FRAME_RESUMED, 0);
    EXPECT_FALSE(frame.Display().IsSuspended());
    EXPECT_TRUE(frame.Input().IsOpen());
    // Shows that the mouse message sent during the pause did not reach the hook.
    EXPECT_EQ(frame.Count("move"), 0);

    headless::InjectMove(30, 30);  // nothing held: no message
    headless::InjectMessage(WM_MOUSEMOVE, 0, MAKELPARAM(30, 40));
    ASSERT_TRUE(frame.WaitFor("move"));
    // The y of 40 belongs to the raw message; had the injected move at (30, 30) come through last,
    // this would be 30.
    EXPECT_EQ(frame.Events().back().b, 40);
}

TEST_F(ApplicationFrameTest, SkippedFramesStillFlip) {
    RecordingFrame& frame = RunningFrame();
    // Zero is refused and leaves the stored number alone, as the 5 below shows. A later valid call
    // replaces the number rather than adding to it, so the run starts with one frame to skip.
    EXPECT_EQ(frame.SkipFrames(0), E_FAIL);
    EXPECT_EQ(frame.SkipFrames(5), S_OK);
    EXPECT_EQ(frame.SkipFrames(0), E_FAIL);
    EXPECT_EQ(frame.FramesToSkip(), 5u);
    EXPECT_EQ(frame.SkipFrames(1), S_OK);

    // The frame thread writes here until the run ends, which may be after this body has returned (an
    // assertion leaves early; the fixture ends the run): the record belongs to the frame's callback.
    auto flips = std::make_shared<std::vector<std::uint64_t>>();
    frame.onFrame = [flips](RecordingFrame& f, int number, DWORD) {
        // Sampled while the frame is being drawn, before its own flip, so entry n counts the flips
        // completed before frame n. With the expected skips the record reads 1, 2, 3, 7, 8.
        flips->push_back(headless::FlipCount());
        if (number == 2) {
            f.SkipFrames(3);
        }
        return S_OK;
    };
    Start(frame);
    ASSERT_TRUE(frame.WaitFor("frame", 5));
    headless::InjectClose();
    ASSERT_EQ(Finish(), S_OK);  // the frame thread has ended: the record holds still
    const std::vector<std::uint64_t>& flipsAtFrame = *flips;
    ASSERT_GE(flipsAtFrame.size(), 5u);
    EXPECT_EQ(flipsAtFrame[0], 1u);  // one skipped frame flipped before the first drawn one
    EXPECT_EQ(flipsAtFrame[1], 2u);
    EXPECT_EQ(flipsAtFrame[3], flipsAtFrame[2] + 4);  // its own flip and three skipped frames
    EXPECT_EQ(flipsAtFrame[4], flipsAtFrame[3] + 1);
}

TEST_F(ApplicationFrameTest, LateFramesAreMarkedOnTheNextFrame) {
    RecordingFrame& frame = RunningFrame();
    frame.onFrame = [](RecordingFrame&, int number, DWORD) {
        if (number == 2) {
            // At 12 frames per second a frame has about 83 ms, so this one overruns its time many
            // times over.
            headless::Clock().Advance(1'000'000);  // this frame takes a whole second
        }
        return S_OK;
    };
    Start(frame);
    ASSERT_TRUE(frame.WaitFor("frame", 5));
    std::vector<int> flags;
    for (const Event& e : frame.Events(true)) {
        if (e.what == "frame" && e.a < 5) {
            flags.push_back(e.b);
        }
    }
    // Frame 2 is the late one, but its lateness is known only after it ends, so frame 3 carries
    // the flag. Frame 4 must be clear again.
    EXPECT_EQ(flags, (std::vector<int>{0, 0, 0, static_cast<int>(FRAME_TIMER_STATUS), 0}));
}

TEST_F(ApplicationFrameTest, DisplayModeChangesBeforeAndAfterTheThreadStarts) {
    RecordingFrame& frame = RunningFrame();
    EXPECT_EQ(frame.ChangeDisplayMode(3), S_OK);  // before Run: only stored, then used at start-up
    EXPECT_EQ(frame.Config().displayMode, 3u);
    // The synthetic move after the mode change is expected to report this position.
    headless::SetCursorPos(100, 60);
    frame.onFrame = [](RecordingFrame& f, int number, DWORD) {
        if (number == 2) {
            f.ChangeDisplayMode(2);
        }
        return S_OK;
    };
    Start(frame);
    // The move and the frames are recorded by different threads, so each is awaited separately and
    // their relative order is left open below.
    ASSERT_TRUE(frame.WaitFor("move"));
    ASSERT_TRUE(frame.WaitFor("frame", 5));

    const std::vector<Event> all = frame.Events(true);
    std::vector<std::string> order;
    for (const Event& e : all) {
        if (e.what == "ready") {
            order.push_back("ready " + std::to_string(e.a));
        } else if (e.what == "move") {
            order.push_back("move " + std::to_string(e.a) + "," + std::to_string(e.b));
        } else if (e.what == "frame" && e.a >= 2 && e.a <= 3) {
            order.push_back("frame " + std::to_string(e.a));
        }
    }
    // The new mode is in force before the next frame, which then follows at once; the synthetic move comes
    // through the main thread's queue.
    ASSERT_GE(order.size(), 4u);
    // Frame 2 is recorded only after its callback returns. "ready 2" following it shows that a
    // change asked for inside a frame takes effect after that frame, not within the call.
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 3),
              (std::vector<std::string>{"ready 3", "frame 2", "ready 2"}));
    EXPECT_NE(std::find(order.begin(), order.end(), "move 100,60"), order.end());
    EXPECT_NE(std::find(order.begin(), order.end(), "frame 3"), order.end());
    EXPECT_EQ(frame.Count("ready"), 2);
    EXPECT_EQ(frame.BackBuffer().XPitch(), -480);  // mode 2's memory order
}

TEST_F(ApplicationFrameTest, FailingFrameEndsTheProgramCleanly) {
    struct Case {
        const char* name;
        const wchar_t* text;
        std::vector<std::wstring> boxes;
    };
    const Case cases[] = {
        {"without a text", nullptr, {}},
        {"with a text", L"The track is broken.", {L"Error: The track is broken."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::Reset();
        RecordingFrame frame(TestConfig());
        // Capturing c by reference works because Run returns before the loop moves on to the next
        // row.
        frame.onFrame = [&c](RecordingFrame& f, int number, DWORD) {
            if (number < 3) {
                return S_OK;
            }
            if (c.text != nullptr) {
                f.SetErrorText(c.text, 0);
            }
            return E_FAIL;
        };
        EXPECT_EQ(frame.Run(), S_OK);  // nobody closed the window: the failing frame ended it all
        // Frames 0 to 2 succeed and frame 3 fails. The failing frame is recorded too, which makes
        // four, and no further frame may follow it.
        EXPECT_EQ(frame.Count("frame"), 4);
        EXPECT_EQ(frame.Names().back(), "shutdown");
        EXPECT_EQ(headless::MessageBoxes(), c.boxes);
        EXPECT_EQ(headless::MainWindow(), nullptr);
    }
}

TEST_F(ApplicationFrameTest, QuitRequestFromEitherThreadEndsRun) {
    for (bool fromFrameThread : {false, true}) {
        SCOPED_TRACE(fromFrameThread ? "frame thread" : "main thread");
        headless::Reset();
        // Replaces the previous pass's frame, whose run has already returned by then.
        RecordingFrame& frame = RunningFrame();
        if (fromFrameThread) {
            frame.onFrame = [](RecordingFrame& f, int number, DWORD) {
                if (number == 1) {
                    f.RequestQuit();
                }
                return S_OK;
            };
            // The callback ends the run, so Run can be called here directly. The request comes in
            // frame 1, which still completes, so exactly two frames are recorded.
            EXPECT_EQ(frame.Run(), S_OK);
            EXPECT_EQ(frame.Count("frame"), 2);
        } else {
            // Here the request comes from outside the frame thread, so Run has to be under way on
            // the runner thread first.
            Start(frame);
            frame.RequestQuit();
            EXPECT_EQ(Finish(), S_OK);
        }
        EXPECT_EQ(frame.Names().back(), "shutdown");
    }
}

}  // namespace
