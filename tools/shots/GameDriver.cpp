#include "GameDriver.h"

#include <chrono>
#include <vector>

#include "game/Settings.h"
#include "platform/ImageCodec.h"
#include "platform/headless/HeadlessHost.h"

extern Settings settings;

namespace headless = platform::headless;

namespace {

// The clock moves in small steps so that a frame at 12 or at 20 frames per second is met exactly on its tick.
constexpr std::int64_t kClockStepMicros = 10000;
constexpr int kAnswerTimeoutMs = 20000;

}  // namespace

GameDriver::GameDriver() = default;

GameDriver::~GameDriver() {
    Stop();
}

void GameDriver::Start() {
    headless::Reset();
    headless::Clock().SetAutoAdvance(false);
    app = std::make_unique<GameApplication>(GameApplication::StartUpConfig());
    loop = std::thread([this] { app->Run(); });
}

void GameDriver::Stop() {
    if (!loop.joinable()) {
        return;
    }
    headless::InjectClose();
    // The frame thread finishes its pass before the loop ends: let the clock run freely.
    headless::Clock().SetAutoAdvance(true);
    loop.join();
    app.reset();
}

bool GameDriver::Step() {
    platform::VirtualClock& clock = headless::Clock();
    const std::uint64_t before = headless::FlipCount();
    // The frame thread sleeps in the timer between frames; a flip shows that it woke, drew and slept again.
    for (int i = 0; i < 100 && headless::FlipCount() == before; ++i) {
        if (!clock.WaitForSleepers(1, kAnswerTimeoutMs)) {
            return false;
        }
        clock.Advance(kClockStepMicros);
        if (!clock.WaitForSleepers(1, kAnswerTimeoutMs)) {
            return false;
        }
    }
    return headless::FlipCount() != before;
}

bool GameDriver::Steps(int count) {
    for (int i = 0; i < count; ++i) {
        if (!Step()) {
            return false;
        }
    }
    return true;
}

bool GameDriver::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) {
            return true;
        }
        if (!Step()) {
            return false;
        }
    }
    return done();
}

void GameDriver::DrainInput() {
    // The loop takes messages one at a time: once a message posted after the input has been taken, the
    // input's handler has returned.
    headless::InjectMessage(WM_NULL, 0, 0);
    while (headless::QueuedMessages() != 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void GameDriver::Press(int x, int y) {
    headless::InjectButton(x, y, true);
    DrainInput();
}

void GameDriver::Release(int x, int y) {
    headless::InjectButton(x, y, false);
    DrainInput();
}

void GameDriver::Tap(int x, int y) {
    Press(x, y);
    Step();
    Release(x, y);
}

void GameDriver::Key(int virtualKey, bool down) {
    headless::InjectKey(virtualKey, down);
    DrainInput();
}

bool GameDriver::SaveFrame(const std::filesystem::path& file) const {
    const headless::Frame frame = headless::LastFrame();
    if (frame.width == 0 || frame.height == 0) {
        return false;
    }
    const int width = frame.width * 2;
    const int height = frame.height * 2;
    std::vector<std::uint16_t> doubled(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            doubled[static_cast<std::size_t>(y) * width + x] =
                frame.pixels[static_cast<std::size_t>(y / 2) * frame.width + x / 2];
        }
    }
    return platform::SavePng565(file, width, height, doubled.data(), width * 2);
}

bool GameDriver::MenuSettled() {
    return app->CurrentScreen() == &app->menu && !app->SwitchInProgress() &&
           Menus().State() == PageSwitcher::kSettled && Menus().Current() != nullptr &&
           Menus().Current()->enabled;
}

bool GameDriver::MenuSettledOn(const GuiMenuScreen* page) {
    return MenuSettled() && Menus().Current() == page;
}
