#include "e2e/journey/ScriptedPlayer.h"

#include <atomic>
#include <chrono>

#include "drawkit/GapiTypes.h"
#include "game/Settings.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "sound/SoundManager.h"

namespace headless = platform::headless;

namespace {

std::atomic<bool> loopEnded{false};

void RealPause() {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace

ScriptedPlayer::ScriptedPlayer(const std::string& soundFile) {
    headless::Reset();
    headless::Clock().SetAutoAdvance(false);
    platform::SeedRandom(20261218);
    soundManager.UseWaveFile(soundFile);

    app = std::make_unique<GameApplication>(GameApplication::StartUpConfig());
    loopEnded = false;
    loop = std::thread([this] {
        result = app->Run();
        loopEnded = true;
    });
    // The first frame is drawn as soon as the frame thread starts; it then waits for the clock.
    while (!headless::Clock().WaitForSleepers(1, 50) && Running()) {
    }
}

ScriptedPlayer::~ScriptedPlayer() {
    if (loop.joinable()) {
        if (Running())
            Close();
        Finish();
    }
}

bool ScriptedPlayer::Running() const {
    return !loopEnded.load();
}

bool ScriptedPlayer::Frame() {
    if (!Running())
        return false;
    auto& clock = headless::Clock();
    const std::int64_t rate = app->FramesPerSecond();
    clock.Advance((1'000'000 + rate - 1) / rate);
    // Done when the frame thread waits for the next tick again, or the game ended.
    while (!clock.WaitForSleepers(1, 20)) {
        if (!Running())
            return false;
    }
    ++stepped;
    return true;
}

void ScriptedPlayer::Frames(int count) {
    for (int i = 0; i < count && Frame(); ++i) {
    }
}

int ScriptedPlayer::Settle(int limit) {
    // Tab buttons wait a little before they arrive: a short pause is not the end of an animation.
    constexpr int kStill = 12;
    int same = 0;
    int frames = 0;
    headless::Frame last = Screen();
    while (frames < limit && same < kStill && Frame()) {
        ++frames;
        headless::Frame now = Screen();
        same = now.pixels == last.pixels ? same + 1 : 0;
        last = std::move(now);
    }
    return frames;
}

bool ScriptedPlayer::FramesUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done())
            return true;
        if (!Frame())
            return done();
    }
    return done();
}

void ScriptedPlayer::Handled() {
    // The loop takes messages one at a time and handles each before taking the next, so once a marker
    // posted last has been taken, everything before it has been handled.
    headless::InjectMessage(0, 0, 0);
    while (headless::QueuedMessages() > 0 && Running()) RealPause();
}

void ScriptedPlayer::Tap(int x, int y) {
    headless::InjectButton(x, y, true);
    Handled();
    Frame();
    headless::InjectButton(x, y, false);
    Handled();
    Frame();
}

void ScriptedPlayer::Drag(int x0, int y0, int x1, int y1, int steps) {
    headless::InjectButton(x0, y0, true);
    Handled();
    Frame();
    for (int i = 1; i <= steps; ++i) {
        headless::InjectMove(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        Handled();
        Frame();
    }
    headless::InjectButton(x1, y1, false);
    Handled();
    Frame();
}

void ScriptedPlayer::Press(int virtualKey) {
    Hold(virtualKey, true);
    Frame();
    Hold(virtualKey, false);
    Frame();
}

void ScriptedPlayer::Hold(int virtualKey, bool down) {
    headless::InjectKey(virtualKey, down);
    Handled();
}

void ScriptedPlayer::Close() {
    headless::InjectClose();
    Handled();
}

bool ScriptedPlayer::Minimize() {
    headless::InjectMinimize();
    // The frame thread asks the main thread to pause at its next pass, and the main thread waits until the
    // frame thread has stopped drawing: keep the clock going until both are done.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while ((app->IsActive() || !headless::IsMinimized() || headless::QueuedMessages() > 0) && Running()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        headless::Clock().Advance(1'000'000 / app->FramesPerSecond());
        RealPause();
    }
    return !app->IsActive();
}

bool ScriptedPlayer::Restore() {
    headless::InjectFocus(true);
    Handled();
    return Frame();
}

platform::headless::Frame ScriptedPlayer::Screen() const {
    return headless::LastFrame();
}

HRESULT ScriptedPlayer::Finish() {
    // The frame thread may still wait for a tick on its way out: keep the clock going until the loop ends.
    while (Running()) {
        headless::Clock().Advance(50'000);
        RealPause();
    }
    if (loop.joinable())
        loop.join();
    return result;
}
