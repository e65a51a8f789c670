#pragma once
// The six bike adjustments on the picture of the bike, each set on the dial that opens beside its button,
// the balance aid, and the default values after a yes/no question. Saved when the page is left.

#include <array>
#include <atomic>

#include "menus/AdjustDial.h"
#include "menus/SlidingHeader.h"
#include "toolkit/GuiMenuScreen.h"
#include "toolkit/GuiPopup.h"
#include "toolkit/QRV_GuiButton.h"
#include "toolkit/QRV_GuiSwitch.h"

class BikeAdjustmentsPage : public GuiMenuScreen {
  public:
    BikeAdjustmentsPage();

    void Load() override;
    void Unload() override;
    void Draw(CGapiSurface& surface, DWORD flags) override;
    void BeginEnter() override;
    void BeginLeave() override;
    // The back button; while the question of the default button is open, its "no".
    GuiElement* BackTarget() override;
    // Left and Right turn the dial while it edits the value of the highlighted adjust button.
    bool Adjust(const FocusTarget& target, int direction) override;

    // Set by the level intro before it opens this page: back then returns there, not to the play menu.
    std::atomic<bool> returnToIntro{false};
    SlidingHeader header{6};
    QRV_GuiButton backButton{0, 211, 2};
    QRV_GuiButton defaultButton{27, 51, 2};
    QRV_GuiButton adjustButton1{39, 210, 2};
    QRV_GuiButton adjustButton2{85, 165, 2};
    QRV_GuiButton adjustButton3{150, 141, 2};
    QRV_GuiButton adjustButton4{218, 116, 2};
    QRV_GuiButton adjustButton5{262, 211, 2};
    QRV_GuiButton adjustButton6{245, 58, 2};
    QRV_GuiButton yesButton{185, 116, 2};
    QRV_GuiButton noButton{203, 117, 2};
    QRV_GuiSwitch cheatSwitch{126, 67};
    AdjustDial dial;
    GuiPopup popup;

  private:
    void OnBack();
    void OnAdjust1();
    void OnAdjust2();
    void OnAdjust3();
    void OnAdjust4();
    void OnAdjust5();
    void OnAdjust6();
    void OnDialClosed();
    void OnCheatOn();
    void OnCheatOff();
    void OnDefault();
    void OnYes();
    void OnNo();
    void ShowDial(int button);
    void OpenPopup();
    void ClosePopup();
};
