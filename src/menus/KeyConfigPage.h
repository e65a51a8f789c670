#pragma once
// Binds each of the four ride controls to a key or to one of the two stylus zones: tap a control, then
// release a key or tap a zone picture. Below the panel it shows what each control is bound to.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "toolkit/GuiMenuScreen.h"
#include "toolkit/QRV_GuiButton.h"

class KeyConfigPage : public GuiMenuScreen {
  public:
    static constexpr int kChosenFrame = 3;
    static constexpr int kNone = -1;

    KeyConfigPage();

    void Load() override;
    // While a control waits for its key, every key is the player's choice: presses are ignored and the
    // release binds. Otherwise the menu keys lead over the page and bind nothing; other releases bind the
    // control chosen last again.
    void KeyDown(int key) override;
    void KeyUp(int key) override;
    GuiElement* BackTarget() override { return &backButton; }
    // A control waiting for its key keeps the highlight, though its button takes no taps meanwhile.
    void FocusTargets(std::vector<FocusTarget>& targets) override;
    // The controls' bindings by the names of their keys.
    void DrawOverlay(CGapiSurface& surface) override;

    // A control button was tapped and its key not yet given.
    bool WaitingForKey() const;
    // What control (0 to 3) is bound to, as the overlay shows it: the key's name, a stylus zone, or the
    // default key and zone of a control bound to nothing.
    std::wstring BindingText(int control) const;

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
    // The four codes as the overlay shows them: the settings' at each load, then each binding made here.
    std::array<std::atomic<std::int32_t>, 4> shownCodes{};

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
    // The button of control 0 to 3; none for any other number.
    QRV_GuiButton* ControlButton(int control);
    const QRV_GuiButton* ControlButton(int control) const;
    // Writes code for control into the settings, the input state's copy and the overlay's.
    void Bind(int control, int code);
};
