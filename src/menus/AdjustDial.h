#pragma once
// The small dial that edits one bike adjustment between 0 and 1: a needle over a 40-pixel band, set by
// pressing (or dragging) inside it; a press outside asks for it to close.

#include "core/EventSource.h"
#include "toolkit/GuiElement.h"
#include "toolkit/Sprite.h"

class AdjustDial : public GuiElement {
  public:
    // The needle turns about this point of the picture; the band runs from kBandLeft to kBandRight.
    static constexpr int kPivotX = 29;
    static constexpr int kPivotY = 32;
    static constexpr int kBandLeft = 9;
    static constexpr int kBandRight = 49;

    AdjustDial();

    void Load() override;
    void Unload() override;
    void Draw(CGapiSurface& target, DWORD flags) override;
    void StylusDown(int px, int py) override;

    // Shows the dial with its top-left corner at (newX, newY) editing value, or hides it.
    virtual void Show(int newX, int newY, float* value, bool show);

    EventSource<> closeEvent;
    float* setting = nullptr;  // not owned: a field of the settings
    Sprite picture;
    int x = 0;
    int y = 0;
};
