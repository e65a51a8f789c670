#pragma once
// The player's options: the hand the device is held in, dithering, sound effects and the music volume, and
// the way to the key configuration. The widgets rise from the bottom edge one after another.

#include "core/EventSource.h"
#include "menus/MenuTabButton.h"
#include "menus/SlidingHeader.h"
#include "toolkit/GuiMenuScreen.h"
#include "toolkit/QRV_GuiButton.h"
#include "toolkit/QRV_GuiSlider.h"
#include "toolkit/QRV_GuiSwitch.h"
#include "toolkit/SliderFadeEffect.h"
#include "toolkit/Sprite.h"
#include "toolkit/SwitchSlideEffect.h"

class OptionsPage : public GuiMenuScreen {
  public:
    OptionsPage();

    void Load() override;
    void Unload() override;
    void BeginEnter() override;
    void BeginLeave() override;
    GuiElement* BackTarget() override { return &backButton; }
    // The music tab stands for the slider beside it: one highlight over both, and Left and Right move the
    // slider.
    void FocusTargets(std::vector<FocusTarget>& targets) override;
    bool Adjust(const FocusTarget& target, int direction) override;

    // The hand setting changed: the display turns and the menus are built again.
    EventSource<> handChanged;
    SlidingHeader header{11};
    MenuTabButton keyConfigTab{64, 124, 2, 0, 5};
    MenuTabButton musicTab{64, 184, 2, 0, 5};  // the label beside the slider; takes no taps of its own
    QRV_GuiSwitch handSwitch{64, 144};
    QRV_GuiSwitch ditherSwitch{64, 164};
    QRV_GuiSwitch soundSwitch{64, 204};
    QRV_GuiSlider musicSlider{206, 190};
    QRV_GuiButton backButton{0, 211, 2};
    SwitchSlideEffect handEffect{0, 5};
    SwitchSlideEffect ditherEffect{0, 5};
    SwitchSlideEffect soundEffect{0, 5};
    SliderFadeEffect sliderEffect;
    Sprite tabStrip;

  private:
    void OnKeyConfig();
    void OnRightHanded();
    void OnLeftHanded();
    void OnDitherOn();
    void OnDitherOff();
    void OnSoundOn();
    void OnSoundOff();
    void OnMusicMoved(double value);
    void OnBack();
};
