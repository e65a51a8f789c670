/*
 * Binds the four riding controls to keys or to the two screen zones. A tap on a control's button
 * calls Choose, which remembers the control and disables all four buttons; that disabled state is
 * what marks the page as waiting. The wait ends with a tap on a zone or the release of a key, and
 * Bind stores the result. DrawOverlay lists the current bindings from shownCodes, a copy kept for
 * display, because taps and drawing run on different threads.
 */
#include "menus/KeyConfigPage.h"

#include <cstdint>
#include <utility>

#include "drawkit/CGapiInput.h"
#include "game/InputState.h"
#include "game/Settings.h"
#include "menus/LevelChoicePage.h"
#include "menus/OptionsPage.h"
#include "menus/SiblingPage.h"
#include "platform/KeyNames.h"
#include "toolkit/MenuKeys.h"

namespace {

constexpr int kControls = 4;

// Keys that never bind a control (system keys of the handheld).
constexpr int kIgnoredKeys[] = {91, 131, 132};

// A control is known by its index, 0 to 3, and the order is shared: this table, kControlNames, the
// array in ControlButton, the numbers passed to Choose and inputState.codes must all agree.
constexpr std::int32_t Settings::*kCodes[kControls] = {&Settings::lean_backward_code,
                                                       &Settings::lean_forward_code,
                                                       &Settings::accelerate_code, &Settings::brake_code};

// The bindings below the panel, over the landscape: a shaded band, each control's name right-aligned to
// the column and its binding left-aligned after it.
constexpr RECT kBindingsBand{64, 191, 254, 237};
constexpr int kBindingsShade = 150;
constexpr int kBindingsColumn = 150;
constexpr int kBindingsGap = 6;
constexpr int kBindingsTop = 193;
// Four lines of 11 pixels from 193 start at 193, 204, 215 and 226 and end at 237, the bottom of
// the band. A fifth control would need a taller band.
constexpr int kBindingsLine = 11;
constexpr const wchar_t* kControlNames[kControls] = {L"Lean backward", L"Lean forward", L"Accelerate",
                                                     L"Brake"};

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
    // BindingText reads this copy and not the settings, so it is filled before the page is drawn;
    // from then on Bind keeps it in step.
    for (int control = 0; control < kControls; ++control) {
        shownCodes[static_cast<std::size_t>(control)] = settings.*kCodes[control];
    }
    LoadBackground(L"gui/keyconfig.png", true);
    // The setting picks both the pictures and the side: right-handed puts the zones at x = 3,
    // otherwise they stand at x = 257.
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

// Writes the code to three places that must stay equal: the settings that get saved, the live
// input state and the copy for display. The index must be 0 to 3, and nothing is written to disk
// here.
void KeyConfigPage::Bind(int control, int code) {
    settings.*kCodes[control] = code;
    inputState.codes[static_cast<std::size_t>(control)] = code;
    shownCodes[static_cast<std::size_t>(control)] = code;
}

QRV_GuiButton* KeyConfigPage::ControlButton(int control) {
    // Reuses the const version so that the button order stands in one place. Casting the const
    // away is allowed because this object is not const here.
    return const_cast<QRV_GuiButton*>(std::as_const(*this).ControlButton(control));
}

const QRV_GuiButton* KeyConfigPage::ControlButton(int control) const {
    const QRV_GuiButton* buttons[kControls] = {&leanBackwardButton, &leanForwardButton, &accelerateButton,
                                               &brakeButton};
    // Any index outside 0 to 3 gives a null pointer, which WaitingForKey and FocusTargets take as
    // no control waiting.
    return control >= 0 && control < kControls ? buttons[control] : nullptr;
}
void KeyConfigPage::EnableControls(bool flag) {
    leanBackwardButton.SetEnabled(flag);
    leanForwardButton.SetEnabled(flag);
    accelerateButton.SetEnabled(flag);
    brakeButton.SetEnabled(flag);
}

// Disabling all four buttons starts the wait. The button pointer is used unchecked, so control
// must be 0 to 3.
void KeyConfigPage::Choose(int control) {
    choosing = control;
    EnableControls(false);
    ControlButton(control)->state = kChosenFrame;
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
    // The buttons come back even when no control was chosen; in that case the tap binds nothing.
    EnableControls(true);
    if (choosing >= 0 && choosing < kControls) {
        Bind(choosing, InputState::kZoneA);
    }
    // A zone ends the choice for good, unlike a key release, which keeps it.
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

bool KeyConfigPage::WaitingForKey() const {
    const QRV_GuiButton* chosen = ControlButton(choosing);
    // A choice alone is not enough: KeyUp leaves choosing set after a binding but enables the
    // buttons again, and that ends the wait.
    return chosen != nullptr && !chosen->enabled;
}

void KeyConfigPage::FocusTargets(std::vector<FocusTarget>& targets) {
    GuiMenuScreen::FocusTargets(targets);
    // One read of the choice: a tap on the main thread may change it while the frame thread draws.
    QRV_GuiButton* chosen = ControlButton(choosing);
    // The waiting button is disabled, yet it is offered as a target so that the highlight has a
    // place on it during the wait.
    if (chosen != nullptr && !chosen->enabled) {
        targets.push_back(FocusTarget{FocusIdOf(chosen), chosen->bounds, MiddleOf(chosen->bounds), chosen});
    }
}

// Presses are ignored while a control waits: a binding is made by the release of a key.
void KeyConfigPage::KeyDown(int key) {
    if (!WaitingForKey()) {
        GuiMenuScreen::KeyDown(key);
    }
}

void KeyConfigPage::KeyUp(int key) {
    // Menu keys steer the page only when no control waits. During the wait they fall through and
    // can be bound like other keys.
    if (!WaitingForKey() && MenuKeyOf(key) != MenuKey::kNone) {
        GuiMenuScreen::KeyUp(key);
        return;
    }
    // Comes before the test for ignored keys, so one of those ends the wait too, but without a
    // binding.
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

std::wstring KeyConfigPage::BindingText(int control) const {
    // Tested first, so the prompt replaces the old binding for as long as the control waits.
    if (control == choosing && WaitingForKey()) {
        return L"press a key";
    }
    const std::int32_t code = shownCodes[static_cast<std::size_t>(control)];
    if (code == InputState::kZoneA) {
        return L"zone A";
    }
    if (code == InputState::kZoneB) {
        return L"zone B";
    }
    if (code != InputState::kNothing) {
        return platform::KeyName(code);
    }
    // Nothing bound: the key list's direction and, for the throttle and the brake, the zone as well.
    const GapiKeyList keys = CGapiInput::DefaultKeyList();
    switch (control) {
        case InputState::kLeanBackward:
            return platform::KeyName(keys.vkLeft);
        case InputState::kLeanForward:
            return platform::KeyName(keys.vkRight);
        case InputState::kAccelerate:
            return platform::KeyName(keys.vkUp) + L" / zone A";
        default:
            return platform::KeyName(keys.vkDown) + L" / zone B";
    }
}

void KeyConfigPage::DrawOverlay(CGapiSurface& surface) {
    // The list borrows the level choice page's font. Without that page neither the band nor the
    // text is drawn.
    const LevelChoicePage* choice = SiblingPage<LevelChoicePage>(*this);
    if (choice == nullptr) {
        return;
    }
    const GapiBltEffects shade{0x000000, kBindingsShade};
    surface.FillRect(&kBindingsBand, 0x000000, FILLRECT_OPACITY, &shade);
    for (int control = 0; control < kControls; ++control) {
        const LONG y = kBindingsTop + kBindingsLine * control;
        // Names end at x = 150 and bindings start at 156, so the gap stays the same however long
        // the texts are.
        surface.DrawTextW(kBindingsColumn, y, kControlNames[control], &choice->levelFont, TEXT_ALIGN_RIGHT);
        surface.DrawTextW(kBindingsColumn + kBindingsGap, y, BindingText(control).c_str(), &choice->levelFont,
                          TEXT_ALIGN_LEFT);
    }
}
