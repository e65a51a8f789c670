#pragma once
// The overlay of a ride: the crash count of the current attempt, the retries left and the in-game menu,
// which a tap on the menu side of the screen opens.

#include <array>
#include <atomic>

#include "core/EventListener.h"
#include "core/EventSource.h"
#include "drawkit/CGapiSurface.h"
#include "game/InGameMenu.h"

class GameHud : public EventListener {
  public:
    static constexpr int kMaxCrashes = 4;

    void Load();
    void Free();
    void Draw(CGapiSurface& backBuffer);
    void ResetCrashCount() { crashCount = 0; }
    void AddCrash() {
        if (crashCount < kMaxCrashes) {
            crashCount = crashCount + 1;
        }
    }

    // Presses and drags over the menu move its highlight.
    void StylusDown(int x, int y);
    // Opens the menu from its side of the screen, or hands the tap to the open menu.
    void StylusUp(int x, int y);
    // Keyboard and gamepad: Escape or Return (a gamepad's Start) opens the menu with Continue highlighted,
    // unless the key steers the ride. In the open menu Up and Down move the highlight, a choose key takes the
    // entry (the first one only shows the highlight when none is shown) and a back key continues.
    void KeyDown(int key);

    EventSource<> menuOpenedEvent;
    InGameMenu menu;
    std::atomic<bool> menuVisible{false};
    std::atomic<int> crashCount{0};
    std::atomic<int> retries{0};
    // Pictures for 0, 1, 2, 3 and 4 crashes; the last is "score_5" (there is no score_4).
    std::array<CGapiSurface, 5> crashImages;

    // Whether key is one of the four ride controls' keys, bound or by default.
    static bool SteersTheRide(int key);

  private:
    void OpenMenu();
};
