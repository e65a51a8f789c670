#pragma once
// The small menu that slides in from the left edge during a ride: Continue, Restart and Quit.

#include <atomic>
#include <mutex>

#include "core/EventSource.h"
#include "drawkit/CGapiBitmapFont.h"
#include "drawkit/CGapiSurface.h"
#include "toolkit/AnimatedGroup.h"
#include "toolkit/Sprite.h"

class InGameMenu : public AnimatedGroup {
  public:
    static constexpr int kMenuY = 18;
    static constexpr int kTextX = 10;
    static constexpr int kRowMiddle = 10;  // an entry's row reaches from its text's y to 19 below
    enum Entry { kContinue = 0, kRestart = 1, kQuit = 3, kNone = -1 };

    void Load() override;
    void Unload() override;
    void StylusDown(int x, int y) override;
    void StylusUp(int x, int y) override;
    // Draws the picture (and, once it has arrived, the entries) and advances the slide.
    virtual void DrawMenu(CGapiSurface& target);

    // Keyboard and gamepad: moves the highlight to the next (step 1) or previous (-1) entry, from none to
    // Continue; chooses the highlighted entry as a tap on its row does.
    void MoveHighlight(int step);
    void ChooseHighlighted();

    // Puts the picture just outside the left edge, at the place from which a slide decelerating by
    // 10 pixels per frame per frame brings it exactly to x = 0.
    void Open();

    // The y of an entry's text: the rows are 20 pixels apart, the one at y 90 stays empty.
    static int EntryY(int entry) { return 50 + 20 * entry; }

    EventSource<> continueEvent;
    EventSource<> quitEvent;
    EventSource<> spareEvent;  // never fired
    EventSource<> restartEvent;
    Sprite background;
    CGapiBitmapFont font;
    CGapiBitmapFont highlightFont;
    // Where the picture is and how it moves.
    struct Slide {
        int x = 0;
        int velocity = 0;
        int acceleration = -10;
        int state = 0;  // 0 sliding in, 1 shown, 2 sliding out
    };
    Slide CurrentSlide() const;
    // Quit: the menu slides out to the left.
    void SlideOut();

    std::atomic<int> highlight{kNone};  // written by taps, drawn by frames

  private:
    // Taps on the main thread open the menu and slide it out, the frame thread moves it: each changes the
    // whole slide under the lock, so that an opening never mixes with a frame's step of the slide before.
    mutable std::mutex slideLock;
    Slide slide;
};
