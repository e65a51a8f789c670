/*
 * Edits six floats and one flag directly in the global settings. One table ties each adjust button
 * to its picture, the dial's position and the field, and the constructor, Load, Adjust and
 * ShowDial all work from it. A tap on an adjust button hands the dial a pointer to the field, so
 * later presses and key steps change the settings at once; OnBack writes them out. The popup for
 * the default values locks the rest of the page until it is answered.
 */
#include "menus/BikeAdjustmentsPage.h"

#include "game/Settings.h"
#include "menus/LevelIntroPage.h"
#include "menus/PlayMenuPage.h"
#include "menus/SiblingPage.h"
#include "toolkit/ImageLoader.h"

namespace {

// Each adjust button opens the dial beside itself on its field of the settings.
struct Adjustment {
    // Pointers to members let the table be a constant that exists before any page does; each use
    // joins them to this page or to the settings.
    QRV_GuiButton BikeAdjustmentsPage::*button;
    const wchar_t* picture;
    int dialX;
    int dialY;
    float Settings::*field;
};

// The row order matters: OnAdjust1 to OnAdjust6 pass 0 to 5 to ShowDial as an index into this
// table.
constexpr Adjustment kAdjustments[] = {
    {&BikeAdjustmentsPage::adjustButton1, L"gui/bikeadjustments_1.png", 30, 170, &Settings::rear_pressure},
    {&BikeAdjustmentsPage::adjustButton2, L"gui/bikeadjustments_2.png", 70, 140, &Settings::rear_spring},
    {&BikeAdjustmentsPage::adjustButton3, L"gui/bikeadjustments_3.png", 135, 116, &Settings::engine},
    {&BikeAdjustmentsPage::adjustButton4, L"gui/bikeadjustments_4.png", 203, 101, &Settings::front_spring},
    {&BikeAdjustmentsPage::adjustButton5, L"gui/bikeadjustments_5.png", 220, 170, &Settings::front_pressure},
    {&BikeAdjustmentsPage::adjustButton6, L"gui/bikeadjustments_6.png", 240, 59, &Settings::driver_speed},
};

constexpr const wchar_t* kBackground = L"gui/bikeadjustments.png";

// A key turns the dial by two of its pixels: twenty steps from 0 to 1.
constexpr float kDialStep = 0.05f;

}  // namespace

BikeAdjustmentsPage::BikeAdjustmentsPage() {
    AddAnimated(&backButton);
    AddAnimated(&defaultButton);
    for (const Adjustment& adjustment : kAdjustments) {
        AddAnimated(&(this->*adjustment.button));
    }
    AddChild(&dial);
    AddChild(&cheatSwitch);
    AddChild(&popup);
    popup.AddChild(&yesButton);
    popup.AddChild(&noButton);

    backButton.clicked.Bind(this, &BikeAdjustmentsPage::OnBack);
    adjustButton1.clicked.Bind(this, &BikeAdjustmentsPage::OnAdjust1);
    adjustButton2.clicked.Bind(this, &BikeAdjustmentsPage::OnAdjust2);
    adjustButton3.clicked.Bind(this, &BikeAdjustmentsPage::OnAdjust3);
    adjustButton4.clicked.Bind(this, &BikeAdjustmentsPage::OnAdjust4);
    adjustButton5.clicked.Bind(this, &BikeAdjustmentsPage::OnAdjust5);
    adjustButton6.clicked.Bind(this, &BikeAdjustmentsPage::OnAdjust6);
    dial.closeEvent.Bind(this, &BikeAdjustmentsPage::OnDialClosed);
    cheatSwitch.switchedOn.Bind(this, &BikeAdjustmentsPage::OnCheatOn);
    cheatSwitch.switchedOff.Bind(this, &BikeAdjustmentsPage::OnCheatOff);
    defaultButton.clicked.Bind(this, &BikeAdjustmentsPage::OnDefault);
    yesButton.clicked.Bind(this, &BikeAdjustmentsPage::OnYes);
    noButton.clicked.Bind(this, &BikeAdjustmentsPage::OnNo);
}

void BikeAdjustmentsPage::Load() {
    LoadBackground(kBackground, true);
    // The header is not added as a child, so this class has to load, draw, slide and unload it by
    // explicit calls.
    header.LoadHeader(L"gui/bikeadjustments_header.png");
    backButton.LoadImage(L"gui/bikeadjustments_backbutton.png");
    defaultButton.LoadImage(L"gui/bikeadjustments_default.png");
    for (const Adjustment& adjustment : kAdjustments) {
        (this->*adjustment.button).LoadImage(adjustment.picture);
    }
    cheatSwitch.LoadImage(L"gui/bikeadjustments_cheat_check.png");
    yesButton.LoadImage(L"gui/bikeadjustments_popup_yes.png");
    noButton.LoadImage(L"gui/bikeadjustments_popup_no.png");
    popup.LoadPicture(L"gui/bikeadjustments_popup.png");
    popup.SetPosition(66, 95);
    popup.SetEnabled(false);
    popup.SetVisible(false);
    GuiElement::Load();  // the dial's picture
}

void BikeAdjustmentsPage::Unload() {
    // Must name the same path that Load used for the background.
    imageLoader.FreeImage(background, kBackground);
    header.UnloadHeader();
    GuiMenuScreen::Unload();
}

void BikeAdjustmentsPage::Draw(CGapiSurface& surface, DWORD flags) {
    GuiMenuScreen::Draw(surface, flags);
    header.Draw(surface, flags);
}

void BikeAdjustmentsPage::BeginEnter() {
    GuiMenuScreen::BeginEnter();
    header.BeginSlideIn();
    // The switch is set from the settings on each entry, so that it does not show an older state
    // of the flag.
    cheatSwitch.SetOn(settings.cheat);
}

void BikeAdjustmentsPage::BeginLeave() {
    header.BeginSlideOut();
    GuiMenuScreen::BeginLeave();
}

GuiElement* BikeAdjustmentsPage::BackTarget() {
    return popup.visible ? static_cast<GuiElement*>(&noButton) : &backButton;
}

bool BikeAdjustmentsPage::Adjust(const FocusTarget& target, int direction) {
    for (const Adjustment& adjustment : kAdjustments) {
        float* value = &(settings.*adjustment.field);
        // All three tests are needed: a dial that was closed still points at its last field, and a
        // dial open on another field must not turn for this button. Anything else is left to the
        // base class.
        if (target.element == &(this->*adjustment.button) && dial.visible && dial.setting == value) {
            // The step is clamped to 0..1: 0.98 turned right gives 1.03 and is stored as 1.
            const float turned = *value + static_cast<float>(direction) * kDialStep;
            *value = turned < 0.0f ? 0.0f : turned > 1.0f ? 1.0f : turned;
            return true;
        }
    }
    return GuiMenuScreen::Adjust(target, direction);
}

void BikeAdjustmentsPage::OnBack() {
    settings.Save();
    // Reads and clears the flag in one step, so it counts for one return only; a later visit that
    // does not set it again goes back to the play menu.
    if (returnToIntro.exchange(false)) {
        GoToSibling<LevelIntroPage>(*this);
    } else {
        GoToSibling<PlayMenuPage>(*this);
    }
}

// The index is not checked; it must be 0 to 5.
void BikeAdjustmentsPage::ShowDial(int button) {
    const Adjustment& adjustment = kAdjustments[button];
    dial.Show(adjustment.dialX, adjustment.dialY, &(settings.*adjustment.field), true);
}

void BikeAdjustmentsPage::OnAdjust1() {
    ShowDial(0);
}
void BikeAdjustmentsPage::OnAdjust2() {
    ShowDial(1);
}
void BikeAdjustmentsPage::OnAdjust3() {
    ShowDial(2);
}
void BikeAdjustmentsPage::OnAdjust4() {
    ShowDial(3);
}
void BikeAdjustmentsPage::OnAdjust5() {
    ShowDial(4);
}
void BikeAdjustmentsPage::OnAdjust6() {
    ShowDial(5);
}

void BikeAdjustmentsPage::OnDialClosed() {
    // With show false the dial ignores the other arguments; its pointer stays on the last field.
    dial.Show(0, 0, nullptr, false);
}

void BikeAdjustmentsPage::OnCheatOn() {
    settings.cheat = true;
}
void BikeAdjustmentsPage::OnCheatOff() {
    settings.cheat = false;
}

void BikeAdjustmentsPage::OnDefault() {
    OpenPopup();
}

void BikeAdjustmentsPage::OnYes() {
    ClosePopup();
    settings.ResetBikeAdjustments();
    // The reset works on the settings, not on the switch, so the switch is set again to show what
    // the flag now holds.
    cheatSwitch.SetOn(settings.cheat);
}

void BikeAdjustmentsPage::OnNo() {
    ClosePopup();
}

// While the question is open only its two answers take taps.
void BikeAdjustmentsPage::OpenPopup() {
    // The popup is a child of the page too, so the page's children are switched first and the
    // popup's own state is set afterwards; the other order could undo it.
    SetChildrenEnabled(false);
    popup.SetEnabled(true);
    popup.SetVisible(true);
    popup.SetChildrenEnabled(true);
}

void BikeAdjustmentsPage::ClosePopup() {
    // Same order as in OpenPopup: the whole page first, then the popup and its two answers are put
    // away again.
    SetChildrenEnabled(true);
    popup.SetEnabled(false);
    popup.SetVisible(false);
    popup.SetChildrenEnabled(false);
}
