#pragma once
// Runs the real game application in the headless backend on its own thread and drives it the way a player
// would: taps and keys injected as window input, frames stepped one at a time by the virtual clock, and
// the presented frame read back as a picture.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/GameApplication.h"

class GameDriver {
  public:
    GameDriver();
    ~GameDriver();

    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    // Constructs the application and starts its message loop (which starts the frame thread).
    void Start();
    // Asks the window to close and waits for the loop to end.
    void Stop();

    // One presented frame further. false when the frame thread stopped answering.
    bool Step();
    bool Steps(int count);
    // Steps until done() holds, at most maxFrames; false when it never did.
    bool StepUntil(const std::function<bool()>& done, int maxFrames);

    void Tap(int x, int y);
    void Press(int x, int y);
    void Release(int x, int y);
    void Key(int virtualKey, bool down);

    // The last presented frame, upscaled twice with nearest neighbours, as a PNG.
    bool SaveFrame(const std::filesystem::path& file) const;

    GameApplication& App() { return *app; }
    MenuSwitcher& Menus() { return app->menu.switcher; }
    GameScreen& Game() { return app->game; }
    // The menus are shown, their page hand-over has ended and the current page takes input.
    bool MenuSettledOn(const GuiMenuScreen* page);
    bool MenuSettled();

  private:
    // Waits until the message loop has taken every injected message.
    void DrainInput();

    std::unique_ptr<GameApplication> app;
    std::thread loop;
};
