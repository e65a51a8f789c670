/*
 * Checks the options page and the key configuration page, with stylus taps and with keys alone.
 * Both pages work on the globals settings, inputState and soundManager, so the tests act on a
 * widget and then compare three places: the global in memory, the state of the widgets, and the
 * settings read back from the file. Much of what is checked is when the file is written, since
 * most changes stay in memory until a page is left. Events go straight to a page object, whichever
 * page the switcher shows.
 */
#include "menus/OptionsPage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/ErrorReporter.h"
#include "core/EventListener.h"
#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/LevelList.h"
#include "game/Settings.h"
#include "menus/KeyConfigPage.h"
#include "menus/MainMenuPage.h"
#include "platform/Paths.h"
#include "sound/SoundManager.h"
#include "support/OwnFiles.h"
#include "toolkit/ImageLoader.h"
#include "toolkit/MenuSounds.h"
#include "toolkit/PageSwitcher.h"

// This program's own files, read before the first case.
testing::Environment* const kOwnSettings = testing::AddGlobalTestEnvironment(
    new support::OwnSettingsFile(L"options-" + std::to_wstring(::getpid()) + L".cfg"));

namespace {

namespace fs = std::filesystem;

// Derives from EventListener so that its method can be bound to a page's event.
class Counter : public EventListener {
  public:
    void Count() { ++count; }
    int count = 0;
};

// The options and key configuration in a switcher with the main menu; widgets without pictures get sizes
// of their own.
class SettingsPagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        switcher.AddPage(&mainMenu);
        switcher.AddPage(&options);
        switcher.AddPage(&keyConfig);
        // Widgets without pictures get sizes of their own.
        SizeWidgets();
        options.handChanged.Bind(&handChanges, &Counter::Count);
        // Reading settings from the path gives the defaults here, because TearDown removed the
        // file of the test before. Only the path is carried over.
        settings = Settings{settings.configPath};
        // A code of 0 means that nothing is bound, which is what the binding tests start from.
        inputState.codes = {};
    }
    void TearDown() override { fs::remove(File()); }

    // Keeps the top left corner of a widget and gives it an area of 10 x 10, so that a tap 5
    // pixels inside hits it. The slider gets a width of 100, which makes its volumes easy to work
    // out.
    void SizeWidgets() {
        const std::initializer_list<GuiElement*> widgets = {
            &options.keyConfigTab,        &options.handSwitch,
            &options.ditherSwitch,        &options.soundSwitch,
            &options.backButton,          &keyConfig.leanBackwardButton,
            &keyConfig.leanForwardButton, &keyConfig.accelerateButton,
            &keyConfig.brakeButton,       &keyConfig.defaultButton,
            &keyConfig.backButton,        &keyConfig.zoneAButton,
            &keyConfig.zoneBButton,       &options.musicTab};
        for (GuiElement* widget : widgets) {
            widget->bounds.right = widget->bounds.left + 10;
            widget->bounds.bottom = widget->bounds.top + 10;
        }
        options.musicSlider.bounds.right = options.musicSlider.bounds.left + 100;
        options.musicSlider.bounds.bottom = options.musicSlider.bounds.top + 10;
    }

    static fs::path File() { return platform::ExecutableFolder() / fs::path(settings.configPath); }
    // Reads the file afresh, so a difference from the global settings shows what has not been
    // saved yet.
    Settings Stored() { return Settings{settings.configPath}; }

    // A key pressed and released on page, as the menus hand it on.
    static void Key(GuiMenuScreen& page, int key) {
        page.KeyDown(key);
        page.KeyUp(key);
    }
    // Gives null when no highlight is shown. It returns the element and not the FocusTarget, as
    // the list of targets ends with this call.
    static const GuiElement* Highlighted(GuiMenuScreen& page) {
        std::vector<FocusTarget> targets;
        page.FocusTargets(targets);
        const FocusTarget* shown = page.FocusedTarget(targets);
        return shown != nullptr ? shown->element : nullptr;
    }

    static void Tap(GuiMenuScreen& page, const GuiElement& widget) {
        page.StylusDown(widget.bounds.left + 5, widget.bounds.top + 5);
        page.StylusUp(widget.bounds.left + 5, widget.bounds.top + 5);
    }

    PageSwitcher switcher;
    MainMenuPage mainMenu;
    OptionsPage options;
    KeyConfigPage keyConfig;
    Counter handChanges;
};

// The volume is the place on the bar times 128, rounded down: 50 of 100 pixels give 64, and 99
// give 126 from 126.72. Presses a few pixels beyond either end still count and are held to 0 or
// 128.
TEST_F(SettingsPagesTest, MusicSliderSetsTheVolumeAndShowsItNextTime) {
    const RECT& bar = options.musicSlider.bounds;
    struct Case {
        int x;
        int volume;
    };
    const Case cases[] = {
        {bar.right + 3, 128}, {bar.right, 128}, {bar.left - 4, 0}, {bar.left + 50, 64}, {bar.left + 99, 126}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        options.StylusDown(c.x, bar.top + 5);
        EXPECT_EQ(settings.music_volume, c.volume);
        EXPECT_EQ(soundManager.MusicVolume(), c.volume);
    }
    settings.music_volume = 32;
    // A wrong value on purpose: entering the page must replace it with 32 / 128, which is exactly
    // 0.25.
    options.musicSlider.value = 0.9;
    options.BeginEnter();
    EXPECT_EQ(options.musicSlider.value, 0.25);
    EXPECT_FALSE(fs::exists(File()));  // saved only when the page is left
}

TEST_F(SettingsPagesTest, SwitchesSetTheirFieldsAndOnlyTheHandIsSavedAtOnce) {
    settings.right_handed = false;
    settings.dither = false;
    settings.sound_enabled = true;
    // Entering the page copies the settings into the switches; without it a tap would flip
    // whatever state they had before.
    options.BeginEnter();
    EXPECT_FALSE(options.handSwitch.on);
    EXPECT_TRUE(options.soundSwitch.on);

    Tap(options, options.ditherSwitch);
    EXPECT_TRUE(settings.dither);
    Tap(options, options.soundSwitch);
    EXPECT_FALSE(settings.sound_enabled);
    EXPECT_FALSE(soundManager.IsSoundEnabled());
    // Dither and sound have changed in memory by now, yet neither tap has written the file.
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_EQ(handChanges.count, 0);

    Tap(options, options.handSwitch);
    EXPECT_TRUE(settings.right_handed);
    EXPECT_EQ(handChanges.count, 1);
    // The hand is written at once, and its event fires once for each tap.
    EXPECT_TRUE(Stored().right_handed);
    Tap(options, options.handSwitch);
    EXPECT_FALSE(Stored().right_handed);
    EXPECT_EQ(handChanges.count, 2);

    Tap(options, options.soundSwitch);
    EXPECT_TRUE(settings.sound_enabled);
    EXPECT_TRUE(soundManager.IsSoundEnabled());
}

TEST_F(SettingsPagesTest, OptionsRiseTopFirstAndLeaveBottomFirst) {
    CGapiSurface screen;
    screen.CreateSurface(0, 320, 240);
    // The frame on which each widget stops waiting, in the order of the page from top to bottom.
    auto firstFrames = [&](auto waiting) {
        std::vector<int> frames(6, -1);
        for (int frame = 0; frame < 40; ++frame) {
            options.Draw(screen, 0);
            const bool still[6] = {waiting(options.keyConfigTab.phase), waiting(options.handEffect.phase),
                                   waiting(options.ditherEffect.phase), waiting(options.musicTab.phase),
                                   waiting(options.soundEffect.phase),  waiting(options.sliderEffect.state)};
            for (int i = 0; i < 6; ++i) {
                if (frames[i] == -1 && !still[i]) {
                    frames[i] = frame;
                }
            }
        }
        return frames;
    };
    // Puts the page at full opacity and reports the end of its fade, which is what starts the
    // widgets' entrance.
    options.opacity = 255;
    options.OnFadedIn();
    const std::vector<int> in = firstFrames([](TabPhase phase) { return phase == TabPhase::WaitingToEnter; });
    EXPECT_LT(in[0], in[1]);
    EXPECT_LT(in[1], in[2]);
    EXPECT_LT(in[2], in[3]);
    // Sound switch and slider both follow the music tab, but no order between the two is asked
    // for.
    EXPECT_LT(in[3], in[4]);
    EXPECT_LT(in[3], in[5]);

    options.BeginLeave();
    const std::vector<int> out =
        firstFrames([](TabPhase phase) { return phase == TabPhase::WaitingToLeave; });
    EXPECT_GT(out[0], out[1]);
    EXPECT_GT(out[1], out[2]);
    EXPECT_GT(out[2], out[3]);
    EXPECT_GT(out[3], out[4]);
    EXPECT_GT(out[3], out[5]);
    // Needed besides the comparisons, because a widget left at -1 could pass as the earliest one.
    EXPECT_EQ(std::count(in.begin(), in.end(), -1) + std::count(out.begin(), out.end(), -1), 0);
}

TEST_F(SettingsPagesTest, LeavingTheOptionsSaves) {
    settings.music_volume = 77;
    Tap(options, options.keyConfigTab);
    EXPECT_EQ(switcher.Current(), &keyConfig);
    EXPECT_EQ(Stored().music_volume, 77);
    settings.music_volume = 12;
    // The switcher already shows the key configuration, but the options page still saves and leads
    // to the main menu when its own button is tapped.
    Tap(options, options.backButton);
    EXPECT_EQ(switcher.Current(), &mainMenu);
    EXPECT_EQ(Stored().music_volume, 12);
}

TEST_F(SettingsPagesTest, ZonePicturesLieOnTheSideOfTheHand) {
    // The left hand comes twice to show that loading again moves the pictures back, not just once
    // across.
    for (bool rightHanded : {false, true, false}) {
        SCOPED_TRACE(rightHanded);
        settings.right_handed = rightHanded;
        keyConfig.Load();
        EXPECT_EQ(keyConfig.zoneAButton.bounds.left, rightHanded ? 3 : 257);
        EXPECT_EQ(keyConfig.zoneBButton.bounds.left, rightHanded ? 3 : 257);
        EXPECT_EQ(keyConfig.zoneAButton.bounds.top, 2);
        EXPECT_EQ(keyConfig.zoneBButton.bounds.top, 121);
    }
}

// One index, 0 to 3, names the same control in the buttons, the settings fields and
// inputState.codes. A binding must land in both the settings and the input state, and on the
// release of the key, not on its press.
TEST_F(SettingsPagesTest, ReleasedKeyBindsTheChosenControl) {
    QRV_GuiButton* const controls[] = {&keyConfig.leanBackwardButton, &keyConfig.leanForwardButton,
                                       &keyConfig.accelerateButton, &keyConfig.brakeButton};
    std::int32_t Settings::*const fields[] = {&Settings::lean_backward_code, &Settings::lean_forward_code,
                                              &Settings::accelerate_code, &Settings::brake_code};
    for (int control = 0; control < 4; ++control) {
        SCOPED_TRACE(control);
        Tap(keyConfig, *controls[control]);
        EXPECT_EQ(keyConfig.choosing, control);
        for (int other = 0; other < 4; ++other) {
            // While a control waits for its key, its button has state 3 and the others state 2,
            // and none of the four is enabled. After the binding they return to state 0.
            EXPECT_EQ(controls[other]->state, other == control ? 3 : 2);
            EXPECT_FALSE(controls[other]->enabled);
        }
        // While marked, the control buttons take no taps.
        Tap(keyConfig, *controls[(control + 1) % 4]);
        EXPECT_EQ(keyConfig.choosing, control);

        // Each control gets a different key, so a binding that lands in the wrong field shows up.
        keyConfig.KeyDown(0x41 + control);
        // The index applies before the member access, so this reads the setting that belongs to
        // the control.
        EXPECT_EQ(settings.*fields[control], 0);
        keyConfig.KeyUp(0x41 + control);
        EXPECT_EQ(settings.*fields[control], 0x41 + control);
        EXPECT_EQ(inputState.codes[control], 0x41 + control);
        for (QRV_GuiButton* button : controls) {
            EXPECT_EQ(button->state, 0);
            EXPECT_TRUE(button->enabled);
        }
        // The choice stays until another control is chosen.
        keyConfig.KeyUp(0x30);
        EXPECT_EQ(settings.*fields[control], 0x30);
    }
    EXPECT_EQ(inputState.codes, (std::array<std::int32_t, 4>{0x30, 0x30, 0x30, 0x30}));
    // Binding alone writes no file; the page saves when Back is tapped.
    EXPECT_FALSE(fs::exists(File()));
}

// Releasing one of these keys ends the waiting and enables the buttons again, but leaves both
// copies of the binding at 0. The loop relies on that, as the next tap needs an enabled button.
TEST_F(SettingsPagesTest, SystemKeysOnlyEndTheMarking) {
    for (int key : {91, 131, 132}) {
        SCOPED_TRACE(key);
        Tap(keyConfig, keyConfig.brakeButton);
        keyConfig.KeyUp(key);
        EXPECT_EQ(settings.brake_code, 0);
        EXPECT_EQ(inputState.codes[3], 0);
        EXPECT_EQ(keyConfig.brakeButton.state, 0);
        EXPECT_TRUE(keyConfig.accelerateButton.enabled);
    }
}

// Zones are stored as negative codes, -1 for zone A and -2 for zone B, which keeps them apart from
// key codes and from 0 for unbound.
TEST_F(SettingsPagesTest, ZonePicturesBindTheStylusZones) {
    struct Case {
        QRV_GuiButton* control;
        QRV_GuiButton* zone;
        std::int32_t Settings::*field;
        int index;
        int code;
    };
    const Case cases[] = {
        {&keyConfig.accelerateButton, &keyConfig.zoneBButton, &Settings::accelerate_code, 2, -2},
        {&keyConfig.leanForwardButton, &keyConfig.zoneAButton, &Settings::lean_forward_code, 1, -1},
    };
    for (const Case& c : cases) {
        Tap(keyConfig, *c.control);
        Tap(keyConfig, *c.zone);
        EXPECT_EQ(settings.*c.field, c.code);
        EXPECT_EQ(inputState.codes[c.index], c.code);
        // Unlike a key, a zone also drops the choice, so a key released later binds nothing.
        EXPECT_EQ(keyConfig.choosing, -1);
        EXPECT_TRUE(c.control->enabled);
    }
    // With no control chosen a zone only gives the controls back.
    const auto before = inputState.codes;
    Tap(keyConfig, keyConfig.zoneAButton);
    EXPECT_EQ(inputState.codes, before);
    keyConfig.KeyUp(0x42);
    EXPECT_EQ(inputState.codes, before);
}

// Back saves the bindings before it returns to the options. Default returns there too but only
// clears them in memory, so the file keeps the old codes until the next save. With all codes at 0
// the ride falls back on its built-in controls.
TEST_F(SettingsPagesTest, DefaultForgetsEveryBindingAndTheRideUsesArrowsAndZones) {
    Tap(keyConfig, keyConfig.leanBackwardButton);
    keyConfig.KeyUp(0x41);
    Tap(keyConfig, keyConfig.accelerateButton);
    Tap(keyConfig, keyConfig.zoneBButton);
    Tap(keyConfig, keyConfig.backButton);
    EXPECT_EQ(switcher.Current(), &options);
    EXPECT_EQ(Stored().lean_backward_code, 0x41);
    EXPECT_EQ(Stored().accelerate_code, -2);

    switcher.GoTo(&keyConfig);
    Tap(keyConfig, keyConfig.defaultButton);
    EXPECT_EQ(switcher.Current(), &options);
    EXPECT_EQ(inputState.codes, (std::array<std::int32_t, 4>{}));
    EXPECT_EQ(settings.lean_backward_code, 0);
    EXPECT_EQ(settings.accelerate_code, 0);
    EXPECT_EQ(Stored().lean_backward_code, 0x41);  // saved before the reset: the next save stores it

    // The key bound earlier must no longer lean the bike, while the stylus zone works without any
    // binding.
    inputState.KeyDown(0x41);
    EXPECT_FALSE(inputState.LeanBackward());
    inputState.StylusDown(300, 20);  // zone A, right-hand strip
    EXPECT_TRUE(inputState.Accelerate());
    inputState.StylusUp();
    inputState.KeyUp(0x41);
}

}  // namespace

namespace {

// These are the Windows virtual-key codes. Letters have the same codes as their capitals, so the
// tests below can write 'W' for a key.
constexpr int kUp = 0x26, kDown = 0x28, kLeft = 0x25, kRight = 0x27, kReturn = 0x0D, kEscape = 0x1B;

// The slider is no stop of its own: Down goes from the music tab to the sound switch. Left and
// Right change the volume by 8, a sixteenth of the range, so 64 goes to 72 and two steps back give
// 56.
TEST_F(SettingsPagesTest, TheMusicTabStandsForTheSliderAndLeftAndRightMoveIt) {
    settings.music_volume = 64;
    options.BeginEnter();
    Key(options, kDown);  // shows the highlight on the key configuration tab
    for (const GuiElement* expected : std::initializer_list<const GuiElement*>{
             &options.handSwitch, &options.ditherSwitch, &options.musicTab}) {
        Key(options, kDown);
        ASSERT_EQ(Highlighted(options), expected);
    }
    Key(options, kRight);
    EXPECT_EQ(settings.music_volume, 72);
    EXPECT_EQ(soundManager.MusicVolume(), 72);
    Key(options, kLeft);
    Key(options, kLeft);
    EXPECT_EQ(settings.music_volume, 56);
    // Left and Right were used up by the slider and did not move the highlight.
    EXPECT_EQ(Highlighted(options), &options.musicTab);
    Key(options, kDown);
    EXPECT_EQ(Highlighted(options), &options.soundSwitch);
    const bool sound = settings.sound_enabled;
    Key(options, kReturn);
    EXPECT_NE(settings.sound_enabled, sound) << "a choose key flips the switch as a tap does";
    Key(options, kEscape);
    EXPECT_EQ(switcher.Current(), &mainMenu);
    EXPECT_EQ(Stored().music_volume, 56) << "back saves, as its tap does";
}

// A keyboard player binds a control with keys alone: the release of the choosing key does not bind, every key
// released while the control waits does (the menu keys too), and afterwards the arrows lead on again.
TEST_F(SettingsPagesTest, KeysChooseAControlAndEveryKeyBindsIt) {
    // The first Down only shows the highlight, so three presses reach the third control,
    // accelerate.
    switcher.GoTo(&keyConfig);
    Key(keyConfig, kDown);  // shows the highlight on lean backward
    Key(keyConfig, kDown);
    Key(keyConfig, kDown);
    ASSERT_EQ(Highlighted(keyConfig), &keyConfig.accelerateButton);
    keyConfig.KeyDown(kReturn);
    EXPECT_EQ(keyConfig.accelerateButton.state, 1);
    keyConfig.KeyUp(kReturn);
    EXPECT_EQ(keyConfig.choosing, 2);
    EXPECT_TRUE(keyConfig.WaitingForKey());
    EXPECT_EQ(settings.accelerate_code, 0) << "the release that chose the control binds nothing";
    EXPECT_EQ(Highlighted(keyConfig), &keyConfig.accelerateButton)
        << "the waiting control keeps the highlight";
    EXPECT_EQ(keyConfig.BindingText(2), L"press a key");

    // Escape, Down and Return would otherwise leave the page, move the highlight or press a
    // button. While a control waits, they must bind like other keys and leave the page open.
    for (int key : {kEscape, kDown, kReturn}) {
        SCOPED_TRACE(key);
        keyConfig.KeyDown(key);
        EXPECT_TRUE(keyConfig.WaitingForKey()) << "a press waits for its release";
        keyConfig.KeyUp(key);
        EXPECT_EQ(settings.accelerate_code, key);
        EXPECT_EQ(inputState.codes[2], key);
        EXPECT_FALSE(keyConfig.WaitingForKey());
        EXPECT_EQ(switcher.Current(), &keyConfig);
        // Each pass ends with the control waiting again, which the next pass and the release of W
        // after the loop depend on.
        Key(keyConfig, kReturn);  // the highlight is still on accelerate: choose it again
        ASSERT_TRUE(keyConfig.WaitingForKey());
    }
    keyConfig.KeyUp('W');
    EXPECT_EQ(settings.accelerate_code, 'W');
    EXPECT_EQ(keyConfig.BindingText(2), L"W") << "the name changes at once";

    // Afterwards the arrows move on; other keys still bind the control chosen last, as ever.
    Key(keyConfig, kDown);
    EXPECT_EQ(Highlighted(keyConfig), &keyConfig.brakeButton);
    // Down was released while accelerate was still the control chosen last, yet it moved the
    // highlight and bound nothing. A key without a menu meaning, such as Q below, still binds.
    EXPECT_EQ(settings.accelerate_code, 'W');
    keyConfig.KeyUp('Q');
    EXPECT_EQ(settings.accelerate_code, 'Q');

    // No control waits any more, so Escape is a menu key again: it saves and goes back.
    Key(keyConfig, kEscape);
    EXPECT_EQ(switcher.Current(), &options);
    EXPECT_EQ(Stored().accelerate_code, 'Q');
}

// An unbound control, code 0, shows the keys and zones that work by default, and these can be two,
// as in "Down / zone B". A bound one shows only its own key or zone, so binding zone B to the
// brake removes "Down" from the text.
TEST_F(SettingsPagesTest, TheBindingsAreShownByTheNamesOfTheirKeys) {
    settings.lean_backward_code = 0;
    settings.lean_forward_code = -1;
    settings.accelerate_code = 0x68;  // the keypad's 8
    settings.brake_code = 0;
    keyConfig.Load();
    SizeWidgets();  // the pictures are not there to give them sizes
    EXPECT_EQ(keyConfig.BindingText(0), L"Left");
    EXPECT_EQ(keyConfig.BindingText(1), L"zone A");
    EXPECT_EQ(keyConfig.BindingText(2), L"Keypad 8");
    EXPECT_EQ(keyConfig.BindingText(3), L"Down / zone B");

    Tap(keyConfig, keyConfig.leanBackwardButton);
    keyConfig.KeyUp(kUp);
    EXPECT_EQ(keyConfig.BindingText(0), L"Up");
    Tap(keyConfig, keyConfig.brakeButton);
    Tap(keyConfig, keyConfig.zoneBButton);
    EXPECT_EQ(keyConfig.BindingText(3), L"zone B");
    // Clearing the bindings brings the default names back, also for accelerate, which had shown
    // the keypad key.
    Tap(keyConfig, keyConfig.defaultButton);
    EXPECT_EQ(keyConfig.BindingText(0), L"Left");
    EXPECT_EQ(keyConfig.BindingText(2), L"Up / zone A");
}

}  // namespace
