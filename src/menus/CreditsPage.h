#pragma once
// The makers of the game: a list of roles and names that scrolls up through a soft-edged window, one pixel
// every second frame, over and over until a tap returns to the main menu.

#include <atomic>

#include "drawkit/CGapiBitmapFont.h"
#include "menus/SlidingHeader.h"
#include "toolkit/GuiMenuScreen.h"

class CreditsPage : public GuiMenuScreen {
  public:
    static constexpr int kRows = 25;
    static constexpr int kRowHeight = 18;
    static constexpr int kFirstRowY = 220;  // rows are drawn strictly between 10 and this
    static constexpr int kTopY = 10;
    static constexpr int kLastScroll = 688;

    struct Row {
        const wchar_t* role;  // drawn right-aligned, left of the centre
        const wchar_t* name;  // drawn left-aligned from the centre
    };
    static const Row kCredits[kRows];

    CreditsPage();

    void Load() override;
    void Unload() override;
    void Draw(CGapiSurface& surface, DWORD flags) override;
    void BeginEnter() override;
    void BeginLeave() override;
    void StylusUp(int x, int y) override;
    // Any key leaves, as a tap does.
    void KeyDown(int key) override;

    // The top of row i (0 to 24) at the current scroll.
    int RowY(int i) const { return kFirstRowY + kRowHeight * i - scroll; }

    // How far the list has moved up: stepped by the frame thread, reset by a tap on the main thread.
    std::atomic<int> scroll{0};
    CGapiSurface alphaMask;
    SlidingHeader header{11};
    CGapiBitmapFont creditsFont;

    // Paces the scrolling for the whole run: every second drawn frame moves the list.
    static int pace;
};
