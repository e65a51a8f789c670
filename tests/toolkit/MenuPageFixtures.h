#pragma once
// Small pages for the page and switcher tests: a full-screen background of one colour and a button whose
// exit animation takes a set number of frames.

#include "drawkit/CGapiSurface.h"
#include "toolkit/GuiMenuScreen.h"
#include "toolkit/QRV_GuiButton.h"

namespace menutest {

// A 20 x 10 button at (x, y) whose exit is done after exitFrames draws and undone by an entrance; it counts
// its entrances and clicks.
class ExitingButton : public QRV_GuiButton {
  public:
    ExitingButton(int x, int y, int frames) : QRV_GuiButton(x, y, 1), exitFrames(frames) {
        picture.CreateSurface(0, 20, 10);
        picture.FillRect(nullptr, 0x00FC00, 0, nullptr);
        frameHeight = 10;
        bounds.right = x + 20;
        bounds.bottom = y + 10;
        clicked.Bind(this, &ExitingButton::OnClicked);
    }

    void BeginEntrance() override {
        ++entrances;
        framesLeft = kShown;
    }
    void BeginExit() override {
        ++exits;
        framesLeft = exitFrames;
    }
    bool IsExitDone() override { return framesLeft == 0; }
    void Draw(CGapiSurface& target, DWORD flags) override {
        if (framesLeft > 0) {
            --framesLeft;
        }
        QRV_GuiButton::Draw(target, flags);
    }
    void OnClicked() { ++clicks; }

    static constexpr int kShown = -1;
    int exitFrames;
    int framesLeft = 0;  // 0: never shown or left; kShown: entered
    int entrances = 0;
    int exits = 0;
    int clicks = 0;
};

// A page with a background of one colour and one animated button at (10, 10).
class ColourPage : public GuiMenuScreen {
  public:
    ColourPage(COLORREF colour, int exitFrames) : button(10, 10, exitFrames) {
        background.CreateSurface(0, 320, 240);
        background.FillRect(nullptr, colour, 0, nullptr);
        AddAnimated(&button);
    }

    ExitingButton button;
};

inline COLORREF PixelAt(const CGapiSurface& surface, int x, int y) {
    COLORREF colour = 0;
    surface.GetPixel(x, y, &colour);
    return colour;
}

// What the kit makes of over blended onto under at opacity, read back at one pixel.
inline COLORREF Blended(COLORREF under, COLORREF over, int opacity) {
    CGapiSurface target;
    target.CreateSurface(0, 1, 1);
    target.FillRect(nullptr, under, 0, nullptr);
    CGapiSurface source;
    source.CreateSurface(0, 1, 1);
    source.FillRect(nullptr, over, 0, nullptr);
    GapiBltEffects fx{};
    fx.opacity = static_cast<DWORD>(opacity);
    target.BltFast(0, 0, &source, nullptr, BLTFAST_OPACITY, &fx);
    return PixelAt(target, 0, 0);
}

}  // namespace menutest
