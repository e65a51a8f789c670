#pragma once
// A player for the whole game in the headless backend: the program's own GameApplication runs its message
// loop on a thread of its own, frames are stepped by the virtual clock one at a time, and taps and keys go in
// as the desktop delivers them. Every call returns once the game has handled it, so what a frame shows
// depends only on the script.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/GameApplication.h"
#include "platform/Types.h"
#include "platform/headless/HeadlessHost.h"

class GuiMenuScreen;

class ScriptedPlayer {
  public:
    // Starts the game in the folder of the test executable; the mix goes into soundFile.
    explicit ScriptedPlayer(const std::string& soundFile);
    ~ScriptedPlayer();  // closes the window if the game still runs

    ScriptedPlayer(const ScriptedPlayer&) = delete;
    ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;

    // One frame: the clock moves to the next tick and the frame thread draws, flips and waits again. false
    // once the game has ended.
    bool Frame();
    void Frames(int count);
    // Frames until thirteen in a row look the same, at most limit frames; the frames stepped.
    int Settle(int limit = 150);
    // Frames until done() holds, at most limit; false when it never did.
    bool FramesUntil(const std::function<bool()>& done, int limit);

    // A tap: the button goes down, a frame passes, it comes up, a frame passes. Logical screen coordinates.
    void Tap(int x, int y);
    // A drag from one point to another in steps, then the button comes up.
    void Drag(int x0, int y0, int x1, int y1, int steps);
    // A key pressed and released with a frame between.
    void Press(int virtualKey);
    void Hold(int virtualKey, bool down);
    void Close();  // the window system's close request
    // The window manager minimises the window: returns once the game has stopped drawing (false if it never
    // did). While minimised, the clock moves on without frames.
    bool Minimize();
    // The window comes back: returns once the next frame has been drawn.
    bool Restore();

    platform::headless::Frame Screen() const;
    bool Running() const;
    // Waits for the program's end and returns Run's result.
    HRESULT Finish();

    GameApplication& App() { return *app; }
    MenuSwitcher& Menus() { return app->menu.switcher; }
    GuiMenuScreen* Page() { return Menus().Current(); }
    bool PageSettled() { return Menus().State() == PageSwitcher::kSettled; }
    std::uint64_t FramesStepped() const { return stepped; }

  private:
    // Waits until every injected message has been taken and handled by the message loop.
    void Handled();

    std::unique_ptr<GameApplication> app;
    std::thread loop;
    HRESULT result = S_OK;
    std::uint64_t stepped = 0;
};
