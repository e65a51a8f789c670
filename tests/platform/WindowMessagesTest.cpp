// Windows, the message queue, dispatch and the combined wait, driven through the headless backend.
#include <gtest/gtest.h>

#include <vector>

#include "platform/MessageBox.h"
#include "platform/Threading.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessHost.h"

namespace headless = platform::headless;

namespace {

// Drives windows and the message queue through the headless backend. Posted messages and injected
// input wait in the queue until they are taken off and dispatched to the window procedure, which
// logs them in one global list. Creating and destroying a window call the procedure directly, so
// those entries appear without a drain. The fixture resets the backend and empties the log before
// each test; a test that checks log positions clears it again after opening its window.
struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Seen> seen;

// Logs first, then answers. Destruction posts a quit message with code 3, and WM_USER + 5 returns
// 99, so that tests can follow both values to where they come out.
LRESULT Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    seen.push_back({message, wParam, lParam});
    if (message == WM_DESTROY)
        platform::PostQuitMessage(3);
    return message == WM_USER + 5 ? 99 : platform::DefWindowProc(window, message, wParam, lParam);
}

class WindowMessagesTest : public testing::Test {
  protected:
    // The log is cleared after the reset, which also drops anything the reset itself may have
    // logged.
    void SetUp() override {
        headless::Reset();
        seen.clear();
    }
    void TearDown() override { headless::Reset(); }

    // The class name is fixed and a name can be registered once, so a second call before the next
    // reset fails the expectation.
    HWND Open(UINT style = 0, void* param = nullptr) {
        platform::WindowClass wc;
        wc.style = style;
        wc.proc = Record;
        wc.className = L"Test WndCls";
        EXPECT_TRUE(platform::RegisterWindowClass(wc));
        return platform::CreateMainWindow(L"Test WndCls", L"Test", 8, 0x10000000,
                                          platform::GetInstanceHandle(), param);
    }

    // Takes every queued message off and dispatches it; returns the messages in order.
    std::vector<UINT> Drain() {
        std::vector<UINT> out;
        platform::MSG msg;
        // Runs until the queue is empty, so messages posted by the procedure during dispatch are
        // returned too. It does not wait for messages still to come.
        while (platform::PeekMessage(&msg, true)) {
            out.push_back(msg.message);
            platform::TranslateMessage(&msg);
            platform::DispatchMessage(&msg);
        }
        return out;
    }
};

}  // namespace

TEST_F(WindowMessagesTest, CreationDeliversTheParameterAndClassesAreChecked) {
    int marker = 0;
    HWND window = Open(0, &marker);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, WM_CREATE);
    // The creation parameter arrives as lParam itself, not inside a CREATESTRUCT as on Windows.
    EXPECT_EQ(reinterpret_cast<int*>(seen[0].lParam), &marker);
    EXPECT_EQ(platform::FindWindow(L"Test WndCls", L"Test"), window);
    EXPECT_EQ(platform::FindWindow(L"Test WndCls", L"Other"), nullptr);
    EXPECT_EQ(platform::FindWindow(L"HHTaskbar", L""), nullptr);  // no task bar on the desktop

    platform::WindowClass again;
    again.proc = Record;
    again.className = L"Test WndCls";
    EXPECT_FALSE(platform::RegisterWindowClass(again));
    // Refused for the empty name this time, not for the duplicate.
    again.className.clear();
    EXPECT_FALSE(platform::RegisterWindowClass(again));
    EXPECT_EQ(platform::CreateMainWindow(L"Unknown", L"x", 0, 0, nullptr, nullptr), nullptr);
    EXPECT_NE(platform::GetPresenter(window), nullptr);
}

TEST_F(WindowMessagesTest, PostedMessagesArriveInOrderFromAnyThread) {
    HWND window = Open();
    // Drops the creation message, so that entry i is the message posted with wParam i.
    seen.clear();
    platform::Thread poster;
    poster.Create(
        [&]() -> DWORD {
            for (WPARAM i = 0; i < 50; ++i) platform::PostMessage(window, WM_USER + 1, i, 0);
            return 0;
        },
        false);
    // All 50 must be queued before the drain, which stops at the first empty look.
    poster.Wait();
    EXPECT_EQ(Drain().size(), 50u);
    ASSERT_EQ(seen.size(), 50u);
    for (WPARAM i = 0; i < 50; ++i) EXPECT_EQ(seen[i].wParam, i);

    platform::MSG msg;
    platform::PostMessage(window, WM_USER + 5, 0, 0);
    ASSERT_TRUE(platform::PeekMessage(&msg, false));  // looking leaves it queued
    EXPECT_EQ(headless::QueuedMessages(), 1u);
    ASSERT_TRUE(platform::PeekMessage(&msg, true));
    // Dispatch hands back what the procedure returned.
    EXPECT_EQ(platform::DispatchMessage(&msg), 99);
}

TEST_F(WindowMessagesTest, InjectedInputBecomesTheFramesMessages) {
    HWND window = Open();
    ASSERT_EQ(headless::MainWindow(), window);
    seen.clear();
    headless::InjectKey(VK_LEFT, true);
    headless::InjectKey(VK_LEFT, true, true);  // auto-repeat
    headless::InjectKey(VK_LEFT, false);
    headless::InjectMove(10, 10);  // button up: no message, as on the desktop
    headless::InjectButton(30, 40, true);
    headless::InjectMove(31, 41);
    headless::InjectButton(31, 41, false);
    headless::InjectDoubleClick(5, 6);  // the class did not ask for double clicks
    headless::InjectClose();
    headless::InjectFocus(false);
    // Ten injections give nine messages, as the move with the button up gives none. Entry 3 is
    // therefore the press at (30, 40), entry 7 the close and entry 8 the loss of focus.
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP, WM_LBUTTONDOWN, WM_MOUSEMOVE,
                                          WM_LBUTTONUP, WM_LBUTTONDOWN, WM_SYSCOMMAND, WM_ACTIVATE}));
    EXPECT_EQ(seen[0].wParam, static_cast<WPARAM>(VK_LEFT));
    EXPECT_EQ(seen[0].lParam & kKeyRepeatBit, 0);
    EXPECT_NE(seen[1].lParam & kKeyRepeatBit, 0);
    EXPECT_EQ(LOWORD(seen[3].lParam), 30);
    EXPECT_EQ(HIWORD(seen[3].lParam), 40);
    // Windows keeps the low four bits of a system command for itself, so they are masked off
    // before comparing.
    EXPECT_EQ(seen[7].wParam & 0xFFF0, SC_CLOSE);
    EXPECT_EQ(LOWORD(seen[8].wParam), WA_INACTIVE);
    // The cursor stands where the last mouse injection, the double click at (5, 6), put it.
    EXPECT_EQ(platform::GetCursorPos().x, 5);

    int minimised = 0;
    platform::SetMinimizedHandler(window, [&] { ++minimised; });
    headless::InjectMinimize();
    // The handler has run by the time the injection returns; nothing is drained in between.
    EXPECT_EQ(minimised, 1);
}

TEST_F(WindowMessagesTest, DoubleClicksOnlyForClassesThatAskForThem) {
    Open(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    headless::InjectDoubleClick(5, 6);
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_LBUTTONDBLCLK}));
}

TEST_F(WindowMessagesTest, CombinedWaitPrefersTheEventThenMessagesThenTimesOut) {
    HWND window = Open();
    platform::AutoResetEvent ended;
    EXPECT_EQ(platform::MsgWaitForMultipleObjects(ended, 0, QS_ALLINPUT), WAIT_TIMEOUT);
    EXPECT_EQ(platform::MsgWaitForMultipleObjects(ended, 30, QS_ALLINPUT), WAIT_TIMEOUT);
    platform::PostMessage(window, WM_USER, 0, 0);
    // Now both are ready. The event wins and is used up by that wait, so the next one reports the
    // message, whose result is one above the single event's.
    ended.Set();
    EXPECT_EQ(platform::MsgWaitForMultipleObjects(ended, 250, QS_ALLINPUT), WAIT_OBJECT_0);
    EXPECT_EQ(platform::MsgWaitForMultipleObjects(ended, 250, QS_ALLINPUT), WAIT_OBJECT_0 + 1);  // consumed
    // A message left in the queue could end the wait below with the wrong result.
    Drain();
    // Woken from another thread while waiting without limit.
    platform::Thread setter;
    setter.Create(
        [&]() -> DWORD {
            ended.Set();
            return 0;
        },
        false);
    // It does not matter whether the set comes before or during the wait, since the event stays
    // set until a wait takes it.
    EXPECT_EQ(platform::MsgWaitForMultipleObjects(ended, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
}

TEST_F(WindowMessagesTest, WaitForIdleReturnsOnceTheLoopHasHandledEverything) {
    HWND window = Open();
    seen.clear();
    platform::AutoResetEvent stop;
    platform::Thread loop;  // a message loop as the frame runs it
    loop.Create(
        [&]() -> DWORD {
            // Only the stop event ends the loop; a timeout after 250 ms just goes round again.
            while (platform::MsgWaitForMultipleObjects(stop, 250, QS_ALLINPUT) != WAIT_OBJECT_0) {
                platform::MSG msg;
                while (platform::PeekMessage(&msg, true)) platform::DispatchMessage(&msg);
            }
            return 0;
        },
        false);
    for (int round = 1; round <= 20; ++round) {
        headless::InjectKey('A' + round % 26, true);
        headless::InjectKey('A' + round % 26, false);
        // The loop thread writes the log, so this thread reads it only once the loop is idle.
        ASSERT_TRUE(headless::WaitForIdle());
        ASSERT_EQ(seen.size(), 2u * round);  // both handled, not merely taken off the queue
    }
    stop.Set();
    // The body refers to locals of this test, so it must have ended before they go out of scope.
    loop.Wait();
    (void)window;
}

TEST_F(WindowMessagesTest, DestroyingSendsDestroyAndForgetsTheWindow) {
    HWND window = Open();
    platform::PostMessage(window, WM_USER, 0, 0);
    seen.clear();
    ASSERT_TRUE(platform::DestroyWindow(window));
    // The creation entry was cleared and the posted message never dispatched, which leaves the
    // destroy message alone.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, WM_DESTROY);
    EXPECT_FALSE(platform::IsWindow(window));
    EXPECT_FALSE(platform::PostMessage(window, WM_USER, 0, 0));
    EXPECT_EQ(platform::GetPresenter(window), nullptr);
    EXPECT_FALSE(platform::SetForegroundWindow(window));
    // The queued message for it is gone; the quit message posted by its procedure stays.
    platform::MSG msg;
    ASSERT_TRUE(platform::PeekMessage(&msg, true));
    EXPECT_EQ(msg.message, WM_QUIT);
    // The code that Record passed when it saw the destroy message.
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(platform::PeekMessage(&msg, true));
    EXPECT_EQ(headless::MainWindow(), nullptr);
}

TEST_F(WindowMessagesTest, ShowForegroundAndMessageBoxes) {
    HWND window = Open();
    EXPECT_TRUE(platform::SetForegroundWindow(window));
    EXPECT_EQ(headless::ForegroundRequests(), 1);
    platform::ShowWindow(window, SW_MINIMIZE);
    EXPECT_TRUE(headless::IsMinimized());
    platform::ShowWindow(window, SW_SHOW);
    EXPECT_FALSE(headless::IsMinimized());
    // No one is there to press a button: the call returns at once, and the text is kept as "title:
    // text" for the check below.
    EXPECT_EQ(platform::MessageBox(window, L"Could not open display.", L"Error", MB_OK | MB_ICONERROR),
              platform::IDOK);
    EXPECT_EQ(headless::MessageBoxes(), (std::vector<std::wstring>{L"Error: Could not open display."}));
}
