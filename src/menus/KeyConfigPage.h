#pragma once
// Binds each of the four ride controls to a key or to one of the two stylus zones: tap a control, then
// release a key or tap a zone picture.

#include <atomic>

#include "toolkit/GuiMenuScreen.h"
#include "toolkit/QRV_GuiButton.h"

class KeyConfigPage : public GuiMenuScreen {
  public:
    static constexpr int kChosenFrame = 3;
    static constexpr int kNone = -1;

    KeyConfigPage();

    void Load() override;
    void KeyDown(int key) override;
    void KeyUp(int key) override;

    // Frames 0 normal, 1 pressed, 2 disabled, 3 chosen.
    QRV_GuiButton leanBackwardButton{102, 95, 4};
    QRV_GuiButton leanForwardButton{102, 111, 4};
    QRV_GuiButton accelerateButton{102, 127, 4};
    QRV_GuiButton brakeButton{102, 143, 4};
    QRV_GuiButton defaultButton{122, 163, 2};
    QRV_GuiButton backButton{65, 156, 2};
    // Over the screen strips of stylus zones A (upper) and B (lower), on the side of the current hand.
    QRV_GuiButton zoneAButton{257, 2, 2};
    QRV_GuiButton zoneBButton{257, 121, 2};
    // The control waiting for a key: 0 lean backward, 1 lean forward, 2 accelerate, 3 brake, -1 none.
    std::atomic<int> choosing{kNone};

  private:
    void OnLeanBackward();
    void OnLeanForward();
    void OnAccelerate();
    void OnBrake();
    void OnZoneA();
    void OnZoneB();
    void OnDefault();
    void OnBack();
    void Choose(int control);
    void EnableControls(bool flag);
    // Writes code for control into the settings and into the input state's copy.
    static void Bind(int control, int code);
};
