#include "menus/KeyConfigPage.h"

#include <cstdint>

#include "game/InputState.h"
#include "game/Settings.h"
#include "menus/OptionsPage.h"
#include "menus/SiblingPage.h"

namespace {

constexpr int kControls = 4;

// Keys that never bind a control (system keys of the handheld).
constexpr int kIgnoredKeys[] = {91, 131, 132};

constexpr std::int32_t Settings::*kCodes[kControls] = {&Settings::lean_backward_code,
                                                       &Settings::lean_forward_code,
                                                       &Settings::accelerate_code, &Settings::brake_code};

constexpr int kLeftSideX = 3;
constexpr int kRightSideX = 257;
constexpr int kZoneAY = 2;
constexpr int kZoneBY = 121;

}  // namespace

KeyConfigPage::KeyConfigPage() {
    AddAnimated(&leanBackwardButton);
    AddAnimated(&leanForwardButton);
    AddAnimated(&accelerateButton);
    AddAnimated(&brakeButton);
    AddAnimated(&defaultButton);
    AddAnimated(&backButton);
    AddAnimated(&zoneAButton);
    AddAnimated(&zoneBButton);
    leanBackwardButton.clicked.Bind(this, &KeyConfigPage::OnLeanBackward);
    leanForwardButton.clicked.Bind(this, &KeyConfigPage::OnLeanForward);
    accelerateButton.clicked.Bind(this, &KeyConfigPage::OnAccelerate);
    brakeButton.clicked.Bind(this, &KeyConfigPage::OnBrake);
    zoneAButton.clicked.Bind(this, &KeyConfigPage::OnZoneA);
    zoneBButton.clicked.Bind(this, &KeyConfigPage::OnZoneB);
    defaultButton.clicked.Bind(this, &KeyConfigPage::OnDefault);
    backButton.clicked.Bind(this, &KeyConfigPage::OnBack);
}

void KeyConfigPage::Load() {
    LoadBackground(L"gui/keyconfig.png", true);
    if (settings.right_handed) {
        zoneAButton.LoadImage(L"gui/keyconfig_left_1.png");
        zoneBButton.LoadImage(L"gui/keyconfig_left_2.png");
        zoneAButton.SetPosition(kLeftSideX, kZoneAY);
        zoneBButton.SetPosition(kLeftSideX, kZoneBY);
    } else {
        zoneAButton.LoadImage(L"gui/keyconfig_right_1.png");
        zoneBButton.LoadImage(L"gui/keyconfig_right_2.png");
        zoneAButton.SetPosition(kRightSideX, kZoneAY);
        zoneBButton.SetPosition(kRightSideX, kZoneBY);
    }
    leanBackwardButton.LoadImage(L"gui/keyconfig_leanbackward.png");
    leanForwardButton.LoadImage(L"gui/keyconfig_leanforward.png");
    accelerateButton.LoadImage(L"gui/keyconfig_accelerate.png");
    brakeButton.LoadImage(L"gui/keyconfig_brake.png");
    defaultButton.LoadImage(L"gui/keyconfig_default.png");
    backButton.LoadImage(L"gui/keyconfig_back.png");
    // No BeginEnter: the page is only reached through a hand-over.
}

void KeyConfigPage::Bind(int control, int code) {
    settings.*kCodes[control] = code;
    inputState.codes[static_cast<std::size_t>(control)] = code;
}

void KeyConfigPage::EnableControls(bool flag) {
    leanBackwardButton.SetEnabled(flag);
    leanForwardButton.SetEnabled(flag);
    accelerateButton.SetEnabled(flag);
    brakeButton.SetEnabled(flag);
}

void KeyConfigPage::Choose(int control) {
    choosing = control;
    EnableControls(false);
    QRV_GuiButton* buttons[kControls] = {&leanBackwardButton, &leanForwardButton, &accelerateButton,
                                         &brakeButton};
    buttons[control]->state = kChosenFrame;
}

void KeyConfigPage::OnLeanBackward() {
    Choose(0);
}
void KeyConfigPage::OnLeanForward() {
    Choose(1);
}
void KeyConfigPage::OnAccelerate() {
    Choose(2);
}
void KeyConfigPage::OnBrake() {
    Choose(3);
}

void KeyConfigPage::OnZoneA() {
    EnableControls(true);
    if (choosing >= 0 && choosing < kControls) {
        Bind(choosing, InputState::kZoneA);
    }
    choosing = kNone;
}

void KeyConfigPage::OnZoneB() {
    EnableControls(true);
    if (choosing >= 0 && choosing < kControls) {
        Bind(choosing, InputState::kZoneB);
    }
    choosing = kNone;
}

void KeyConfigPage::OnDefault() {
    settings.Save();
    GoToSibling<OptionsPage>(*this);
    for (int control = 0; control < kControls; ++control) {
        Bind(control, InputState::kNothing);
    }
}

void KeyConfigPage::OnBack() {
    settings.Save();
    GoToSibling<OptionsPage>(*this);
}

// Presses are ignored: a binding is made by the release of a key.
void KeyConfigPage::KeyDown(int) {}

void KeyConfigPage::KeyUp(int key) {
    EnableControls(true);
    for (int ignored : kIgnoredKeys) {
        if (key == ignored) {
            return;
        }
    }
    // The choice stays: later releases bind the same control again until another one is chosen.
    if (choosing >= 0 && choosing < kControls) {
        Bind(choosing, key);
    }
}
