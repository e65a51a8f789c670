/*
 * Keeps the player's settings and the page's widgets in step. Each entrance copies the settings
 * into the switches and the slider; after that their events write back to the settings and, for
 * sound and music, to the sound manager at once. Only the hand switch saves straight away:
 * dithering, sound and volume changes stay in memory until that switch, the back button or the key
 * configuration tab calls Save.
 */
#include "menus/OptionsPage.h"

#include <algorithm>

#include "game/Settings.h"
#include "menus/KeyConfigPage.h"
#include "menus/MainMenuPage.h"
#include "menus/SiblingPage.h"
#include "sound/SoundManager.h"

namespace {

// Frames each widget waits: they rise top to bottom and leave bottom first.
constexpr int kKeyConfigEnter = 0, kKeyConfigExit = 12;
constexpr int kHandEnter = 3, kHandExit = 9;
constexpr int kDitherEnter = 6, kDitherExit = 6;
constexpr int kMusicEnter = 9, kMusicExit = 3;
constexpr int kSoundEnter = 12, kSoundExit = 0;
// The slider starts 3 frames after its music label on the way in (12 against 9) and goes 3 frames
// before it on the way out (0 against 3).
constexpr int kSliderEnter = 12, kSliderExit = 0;

constexpr double kVolumeScale = 128.0;

}  // namespace

OptionsPage::OptionsPage() {
    AddAnimated(&keyConfigTab);
    AddAnimated(&musicTab);
    AddAnimated(&backButton);
    AddChild(&handSwitch);
    AddChild(&ditherSwitch);
    AddChild(&soundSwitch);
    AddChild(&header);
    AddChild(&musicSlider);
    handSwitch.SetEffect(&handEffect);
    ditherSwitch.SetEffect(&ditherEffect);
    soundSwitch.SetEffect(&soundEffect);
    musicSlider.SetEffect(&sliderEffect);
    keyConfigTab.SetEnterDelay(kKeyConfigEnter);
    handEffect.SetEnterDelay(kHandEnter);
    ditherEffect.SetEnterDelay(kDitherEnter);
    musicTab.SetEnterDelay(kMusicEnter);
    soundEffect.SetEnterDelay(kSoundEnter);
    sliderEffect.SetDelay(kSliderEnter);

    keyConfigTab.clicked.Bind(this, &OptionsPage::OnKeyConfig);
    handSwitch.switchedOn.Bind(this, &OptionsPage::OnRightHanded);
    handSwitch.switchedOff.Bind(this, &OptionsPage::OnLeftHanded);
    ditherSwitch.switchedOn.Bind(this, &OptionsPage::OnDitherOn);
    ditherSwitch.switchedOff.Bind(this, &OptionsPage::OnDitherOff);
    soundSwitch.switchedOn.Bind(this, &OptionsPage::OnSoundOn);
    soundSwitch.switchedOff.Bind(this, &OptionsPage::OnSoundOff);
    musicSlider.moved.Bind(this, &OptionsPage::OnMusicMoved);
    backButton.clicked.Bind(this, &OptionsPage::OnBack);
}

void OptionsPage::Load() {
    LoadBackground(L"gui/playmenu.png", true);
    header.LoadHeader(L"gui/options_header.png");
    // This one picture serves both tabs and the three switch effects, so it is loaded before the
    // first MakeFrame below.
    tabStrip.Load(L"gui/menu_tab.png", true, false);
    keyConfigTab.LoadWithTab(L"gui/options_keyconfig.png", tabStrip.MakeFrame(0, 1));
    handSwitch.LoadImage(L"gui/options_hand.png");
    ditherSwitch.LoadImage(L"gui/options_12bit.png");
    musicTab.LoadWithTab(L"gui/options_music.png", tabStrip.MakeFrame(0, 1));
    soundSwitch.LoadImage(L"gui/options_soundfx.png");
    musicSlider.LoadImage(L"gui/options_music_slider.png");
    handEffect.SetTab(tabStrip.MakeFrame(0, 1));
    ditherEffect.SetTab(tabStrip.MakeFrame(0, 1));
    soundEffect.SetTab(tabStrip.MakeFrame(0, 1));
    backButton.LoadImage(L"gui/backbutton_hoekje.png");
    BeginEnter();
}

void OptionsPage::Unload() {
    tabStrip.Free();
    GuiMenuScreen::Unload();
}

void OptionsPage::BeginEnter() {
    GuiMenuScreen::BeginEnter();
    // The slide-in measures the header picture to find its starting point, so Load calls
    // BeginEnter only after loading the pictures.
    header.BeginSlideIn();
    // The widgets show the settings as they are; nothing is fired.
    handSwitch.SetOn(settings.right_handed);
    ditherSwitch.SetOn(settings.dither);
    soundSwitch.SetOn(settings.sound_enabled);
    // The inverse of OnMusicMoved: a stored volume of 64 puts the slider at 0.5.
    musicSlider.value = settings.music_volume * (1.0 / kVolumeScale);
}

void OptionsPage::BeginLeave() {
    keyConfigTab.DisappearAfter(kKeyConfigExit);
    handEffect.DisappearAfter(kHandExit);
    ditherEffect.DisappearAfter(kDitherExit);
    musicTab.DisappearAfter(kMusicExit);
    soundEffect.DisappearAfter(kSoundExit);
    sliderEffect.DisappearAfter(kSliderExit);
    header.BeginSlideOut();
    GuiMenuScreen::BeginLeave();
}

// Merges the slider's target into the music tab's, so the pair is one stop for the focus. The
// tab's rectangle grows to the smallest one holding both: (64, 184, 200, 200) and (206, 190, 300,
// 204) would give (64, 184, 300, 204). If either target is absent from the list, the list stays as
// the base class built it.
void OptionsPage::FocusTargets(std::vector<FocusTarget>& targets) {
    GuiMenuScreen::FocusTargets(targets);
    const auto of = [&targets](const GuiElement* element) {
        return std::find_if(targets.begin(), targets.end(),
                            [element](const FocusTarget& t) { return t.element == element; });
    };
    const auto slider = of(&musicSlider);
    const auto tab = of(&musicTab);
    if (slider == targets.end() || tab == targets.end()) {
        return;
    }
    const RECT bar = slider->rect;
    RECT& r = tab->rect;
    r = RECT{std::min(r.left, bar.left), std::min(r.top, bar.top), std::max(r.right, bar.right),
             std::max(r.bottom, bar.bottom)};
    // Erasing comes last because it invalidates iterators and references from the erased place
    // onward, which may include the tab's.
    targets.erase(slider);
}

// The counterpart of FocusTargets: the focus rests on the music tab, so the base class is given a
// copy of the target that names the slider instead. Other targets pass through unchanged.
bool OptionsPage::Adjust(const FocusTarget& target, int direction) {
    if (target.element != &musicTab) {
        return GuiMenuScreen::Adjust(target, direction);
    }
    FocusTarget slider = target;
    slider.element = &musicSlider;
    return GuiMenuScreen::Adjust(slider, direction);
}

// Save also writes out the dithering, sound and volume changes made on this page, whose own
// handlers do not save. It runs even when the switcher holds no key configuration page.
void OptionsPage::OnKeyConfig() {
    GoToSibling<KeyConfigPage>(*this);
    settings.Save();
}

void OptionsPage::OnRightHanded() {
    settings.right_handed = true;
    settings.Save();
    // Fired after the setting is changed and saved, so that listeners rebuilding the menus read
    // the new hand.
    handChanged.Fire();
}

void OptionsPage::OnLeftHanded() {
    settings.right_handed = false;
    settings.Save();
    handChanged.Fire();
}

// Dithering applies from the next start of the program, when the image loader is told.
void OptionsPage::OnDitherOn() {
    settings.dither = true;
}
void OptionsPage::OnDitherOff() {
    settings.dither = false;
}

void OptionsPage::OnSoundOn() {
    soundManager.SetSoundEnabled(true);
    settings.sound_enabled = true;
}

void OptionsPage::OnSoundOff() {
    soundManager.SetSoundEnabled(false);
    settings.sound_enabled = false;
}

// The product is cut to a whole number, so the slider may come back slightly lower on the next
// entrance: 0.3 gives 38.4, stored as 38, which shows as 0.296875.
void OptionsPage::OnMusicMoved(double value) {
    const int volume = static_cast<int>(value * kVolumeScale);
    soundManager.SetMusicVolume(volume);
    settings.music_volume = volume;
}

void OptionsPage::OnBack() {
    GoToSibling<MainMenuPage>(*this);
    settings.Save();
}
