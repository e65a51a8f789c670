/*
 * Drives the adjustments page and its dial with taps and keys and checks what reaches the global
 * settings, the settings file and the next ride. The dial cases run on a bare dial bound to a
 * local float. The page cases put the page in a switcher with the two pages it can return to. A
 * tap on a button binds the dial to one settings field, presses and keys then change that field in
 * memory, and going back writes the file. The settings are shared by the whole program, so the
 * fixture resets them before each page case and deletes the file afterwards.
 */
#include "menus/BikeAdjustmentsPage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ErrorReporter.h"
#include "core/EventListener.h"
#include "game/GameHud.h"
#include "game/GameWorld.h"
#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/LevelList.h"
#include "game/Replay.h"
#include "game/RideSounds.h"
#include "game/Settings.h"
#include "menus/AdjustDial.h"
#include "menus/LevelIntroPage.h"
#include "menus/PlayMenuPage.h"
#include "physics/Camera.h"
#include "physics/Track.h"
#include "platform/Paths.h"
#include "sound/SoundManager.h"
#include "support/OwnFiles.h"
#include "support/TrackFixture.h"
#include "toolkit/ImageLoader.h"
#include "toolkit/MenuSounds.h"
#include "toolkit/PageSwitcher.h"

// This program's own files, read before the first case.
testing::Environment* const kOwnSettings = testing::AddGlobalTestEnvironment(
    new support::OwnSettingsFile(L"bikeadjustments-" + std::to_wstring(::getpid()) + L".cfg"));

namespace {

namespace fs = std::filesystem;

class Closes : public EventListener {
  public:
    void OnClose() { ++count; }
    int count = 0;
};

// A dial with a 60 x 40 picture shown at (30, 170).
class AdjustDialTest : public ::testing::Test {
  protected:
    // The picture is created before Show because its size limits where the dial may stand. It is
    // filled with white so that the black needle can be told from the background.
    void SetUp() override {
        dial.picture.Surface().CreateSurface(0, 60, 40);
        dial.picture.Surface().FillRect(nullptr, 0xffffff, 0, nullptr);
        dial.closeEvent.Bind(&closes, &Closes::OnClose);
        dial.Show(30, 170, &value, true);
    }

    AdjustDial dial;
    Closes closes;
    // The dial keeps a pointer to this float, so a press shows up here directly.
    float value = 0.3f;
};

// The band runs from 9 to 49 pixels from the dial's left edge, and the value is (dx - 9) / 40 held
// to 0..1: dx 19 gives 10 / 40 = 0.25, dx 8 gives 0 and dx 60 gives 1. The height of the press
// does not matter.
TEST_F(AdjustDialTest, PressSetsTheValueAcrossTheBand) {
    struct Case {
        int dx;
        int dy;
        float value;
    };
    const Case cases[] = {{9, 20, 0.0f}, {29, 20, 0.5f}, {49, 20, 1.0f}, {50, 20, 1.0f},  {60, 0, 1.0f},
                          {8, 20, 0.0f}, {0, 40, 0.0f},  {19, 5, 0.25f}, {10, 20, 0.025f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        // Start each case from a value that none of them expects, so that a press that sets
        // nothing is noticed.
        value = 0.3f;
        dial.StylusDown(30 + c.dx, 170 + c.dy);
        EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(closes.count, 0);
}

TEST_F(AdjustDialTest, PressOutsideAsksToCloseAndAHiddenDialTakesNothing) {
    // The dial takes x 30 to 90 and y 170 to 210, both ends included; each point lies one pixel
    // beyond a different side.
    for (const POINT p : {POINT{29, 180}, POINT{91, 180}, POINT{40, 169}, POINT{40, 211}}) {
        dial.StylusDown(p.x, p.y);
    }
    EXPECT_EQ(closes.count, 4);
    EXPECT_EQ(value, 0.3f);

    dial.Show(0, 0, nullptr, false);
    EXPECT_FALSE(dial.visible);
    // Both points would lie on the dial if it stood at (0, 0). A visible dial would either set the
    // value or ask to close, so an unchanged value and count show that the presses were ignored.
    dial.StylusDown(0, 0);
    dial.StylusDown(59, 20);
    EXPECT_EQ(closes.count, 4);
    EXPECT_EQ(value, 0.3f);
}

TEST_F(AdjustDialTest, ShowKeepsTheDialOnTheScreenWidthBothWays) {
    dial.Show(300, 300, &value, true);
    // The picture is 60 x 40, so the furthest place is 320 - 60 = 260 across and 320 - 40 = 280
    // down.
    EXPECT_EQ(dial.x, 260);
    EXPECT_EQ(dial.y, 280);  // the bound below is 320 too
    dial.Show(12, 34, &value, true);
    EXPECT_EQ(dial.x, 12);
    EXPECT_EQ(dial.y, 34);
    // Hiding keeps the place and the field.
    dial.Show(100, 100, nullptr, false);
    EXPECT_EQ(dial.x, 12);
    EXPECT_EQ(dial.setting, &value);
}

// The pivot is at (29, 32) in the dial. At 0.5 the tip is at row 32 - 23 = 9. At 0 and 1 it is 20
// pixels aside, which leaves a rise of sqrt(23 * 23 - 20 * 20), about 11, and so row 21.
TEST_F(AdjustDialTest, NeedleSwingsAboutThePivot) {
    struct Case {
        float value;
        POINT tip;  // relative to the dial's corner
    };
    // 23 pixels long: straight up at 0.5, 20 pixels to either side at 0 and 1.
    const Case cases[] = {{0.5f, {29, 9}}, {0.0f, {9, 21}}, {1.0f, {49, 21}}, {0.75f, {39, 12}}};
    CGapiSurface screen;
    screen.CreateSurface(0, 320, 240);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        value = c.value;
        dial.Draw(screen, 0);
        // Starts as something other than black, so a GetPixel that stores nothing cannot pass for
        // the needle.
        COLORREF colour = 1;
        screen.GetPixel(30 + 29, 170 + 32, &colour);
        EXPECT_EQ(colour, 0u);
        screen.GetPixel(30 + c.tip.x, 170 + c.tip.y, &colour);
        EXPECT_EQ(colour, 0u);
    }
    // Straight up covers the column from the pivot to the tip and nothing above it.
    value = 0.5f;
    dial.Draw(screen, 0);
    for (int y = 9; y <= 32; ++y) {
        COLORREF colour = 1;
        screen.GetPixel(30 + 29, 170 + y, &colour);
        EXPECT_EQ(colour, 0u) << y;
    }
    // Starts as black for the opposite reason: here an unwritten colour has to fail.
    COLORREF above = 0;
    screen.GetPixel(30 + 29, 170 + 8, &above);
    EXPECT_NE(above, 0u);
}

// The page in a switcher with the two pages it returns to.
class BikeAdjustmentsTest : public ::testing::Test {
  protected:
    // The play menu is added first and is the current page until something switches. The cases
    // call the page's own input methods, so it need not be the current one.
    void SetUp() override {
        switcher.AddPage(&playMenu);
        switcher.AddPage(&levelIntro);
        switcher.AddPage(&page);
        // Without their pictures the widgets get a 10-pixel square each.
        const std::initializer_list<GuiElement*> widgets = {
            &page.backButton,    &page.defaultButton, &page.adjustButton1, &page.adjustButton2,
            &page.adjustButton3, &page.adjustButton4, &page.adjustButton5, &page.adjustButton6,
            &page.yesButton,     &page.noButton,      &page.cheatSwitch};
        for (GuiElement* widget : widgets) {
            widget->bounds.right = widget->bounds.left + 10;
            widget->bounds.bottom = widget->bounds.top + 10;
        }
        // The engine and the cheat switch are then moved off their defaults, 0.8 and off, so that
        // a reset to the defaults can be seen.
        settings.ResetBikeAdjustments();
        settings.engine = 0.3f;
        settings.cheat = true;
    }
    // Several cases check whether the file exists, so one left by an earlier case would mislead
    // them.
    void TearDown() override { fs::remove(ConfigFile()); }

    static fs::path ConfigFile() { return platform::ExecutableFolder() / fs::path(settings.configPath); }

    // A tap inside a widget.
    void Tap(const GuiElement& widget) {
        // Press and release are both needed: an open dial closes on the press, while a button
        // opens its dial on the release.
        page.StylusDown(widget.bounds.left + 5, widget.bounds.top + 5);
        page.StylusUp(widget.bounds.left + 5, widget.bounds.top + 5);
    }

    PageSwitcher switcher;
    PlayMenuPage playMenu;
    LevelIntroPage levelIntro;
    BikeAdjustmentsPage page;
};

TEST_F(BikeAdjustmentsTest, EachButtonOpensTheDialOnItsField) {
    struct Case {
        // Pointers to members let one loop pick the button on the page and the matching field in
        // the global settings.
        QRV_GuiButton BikeAdjustmentsPage::*button;
        int x, y;
        float Settings::*field;
    };
    const Case cases[] = {
        {&BikeAdjustmentsPage::adjustButton1, 30, 170, &Settings::rear_pressure},
        {&BikeAdjustmentsPage::adjustButton2, 70, 140, &Settings::rear_spring},
        {&BikeAdjustmentsPage::adjustButton3, 135, 116, &Settings::engine},
        {&BikeAdjustmentsPage::adjustButton4, 203, 101, &Settings::front_spring},
        {&BikeAdjustmentsPage::adjustButton5, 220, 170, &Settings::front_pressure},
        {&BikeAdjustmentsPage::adjustButton6, 240, 59, &Settings::driver_speed},
    };
    // Straight from one button to the next: the press closes the dial, the release opens it again.
    for (const Case& c : cases) {
        Tap(page.*c.button);
        EXPECT_TRUE(page.dial.visible);
        EXPECT_EQ(page.dial.x, c.x);
        EXPECT_EQ(page.dial.y, c.y);
        EXPECT_EQ(page.dial.setting, &(settings.*c.field));
    }
    // The last dial stands at (240, 59), so this press falls outside it and closes it.
    page.StylusDown(5, 5);
    EXPECT_FALSE(page.dial.visible);
}

TEST_F(BikeAdjustmentsTest, PopupTakesEveryTapUntilAnswered) {
    Tap(page.defaultButton);
    EXPECT_TRUE(page.popup.visible);
    // Nothing but the answers reacts now.
    Tap(page.adjustButton3);
    Tap(page.cheatSwitch);
    Tap(page.backButton);
    EXPECT_FALSE(page.dial.visible);
    EXPECT_TRUE(settings.cheat);
    EXPECT_EQ(switcher.Current(), &playMenu);
    // Back would have written the file, so its absence shows that the tap did not get through the
    // popup.
    EXPECT_FALSE(fs::exists(ConfigFile()));

    Tap(page.noButton);
    EXPECT_FALSE(page.popup.visible);
    EXPECT_EQ(settings.engine, 0.3f);
    EXPECT_TRUE(settings.cheat);
    Tap(page.adjustButton3);
    EXPECT_TRUE(page.dial.visible);  // the page's widgets take taps again

    Tap(page.defaultButton);
    Tap(page.yesButton);
    EXPECT_FALSE(page.popup.visible);
    EXPECT_EQ(settings.engine, 0.8f);
    EXPECT_EQ(settings.driver_speed, 0.71428573f);
    EXPECT_EQ(settings.rear_spring, 1.0f);
    EXPECT_EQ(settings.rear_pressure, 0.0f);
    EXPECT_FALSE(settings.cheat);
    EXPECT_FALSE(page.cheatSwitch.on);
    EXPECT_FALSE(fs::exists(ConfigFile()));  // written only by back
}

// Keys: a choose key opens the dial of the highlighted button, Left and Right turn it, and the back keys
// answer the popup's question with no before they leave the page.
TEST_F(BikeAdjustmentsTest, KeysTurnTheDialAndGoBack) {
    // These are the Windows virtual-key codes.
    constexpr int kLeft = 0x25, kRight = 0x27, kDown = 0x28, kReturn = 0x0D, kEscape = 0x1B;
    const auto key = [this](int code) {
        page.KeyDown(code);
        page.KeyUp(code);
    };
    page.popup.SetEnabled(false);  // as the page's load leaves it
    page.popup.SetVisible(false);
    switcher.keyHighlight = true;
    page.focus = page.FocusIdOf(&page.adjustButton3);
    key(kRight);
    EXPECT_EQ(page.focus, page.FocusIdOf(&page.adjustButton4)) << "no dial yet: Right leads on";
    // Returns the highlight to the third button, so that Return opens the dial on the engine
    // field.
    key(kLeft);
    key(kReturn);
    ASSERT_TRUE(page.dial.visible);
    ASSERT_EQ(page.dial.setting, &settings.engine);
    // One key press turns the dial by 0.05, so two take the engine from 0.3 to 0.4; the sum is
    // compared with a tolerance for float rounding.
    key(kRight);
    key(kRight);
    EXPECT_NEAR(settings.engine, 0.4f, 1e-6f);
    EXPECT_EQ(page.focus, page.FocusIdOf(&page.adjustButton3)) << "Left and Right belong to the dial";
    // Eight presses bring 0.4 down to 0; the other four check that the value stops there.
    for (int i = 0; i < 12; ++i) key(kLeft);
    EXPECT_EQ(settings.engine, 0.0f);

    key(kDown);  // the highlight moves on; the dial stays with its field
    ASSERT_NE(page.focus, page.FocusIdOf(&page.adjustButton3));
    const int away = page.focus;
    // With the highlight on another button, Right moves it on. Had it turned the dial, the engine
    // would now be 0.05.
    key(kRight);
    EXPECT_EQ(settings.engine, 0.0f);
    EXPECT_NE(page.focus, away);

    Tap(page.defaultButton);
    ASSERT_TRUE(page.popup.visible);
    key(kEscape);
    EXPECT_FALSE(page.popup.visible) << "back answers no";
    EXPECT_FALSE(fs::exists(ConfigFile())) << "and does not leave yet";
    EXPECT_EQ(settings.engine, 0.0f);
    key(kEscape);
    EXPECT_TRUE(fs::exists(ConfigFile())) << "back saves as the back button does";
    EXPECT_EQ(switcher.Current(), &playMenu);
}

TEST_F(BikeAdjustmentsTest, BackSavesAndReturnsWhereThePageWasOpened) {
    // From the level intro.
    levelIntro.bikeAdjustmentsButton.clicked.Fire();
    // Opening the page from the intro sets this flag, which decides where back leads. Back must
    // clear it, or the later visit from the play menu would end on the intro.
    EXPECT_TRUE(page.returnToIntro);
    EXPECT_EQ(switcher.Current(), &page);
    settings.engine = 0.55f;
    Tap(page.backButton);
    EXPECT_EQ(switcher.Current(), &levelIntro);
    EXPECT_FALSE(page.returnToIntro);
    // A second object is read from the file, since the global settings would hold 0.55 even if
    // nothing had been saved.
    Settings stored{settings.configPath};
    EXPECT_EQ(stored.engine, 0.55f);

    // From the play menu.
    switcher.GoTo(&page);
    Tap(page.backButton);
    EXPECT_EQ(switcher.Current(), &playMenu);
}

TEST_F(BikeAdjustmentsTest, CheatSwitchShowsAndSetsTheBalanceAid) {
    settings.cheat = true;
    // Entering the page is what copies the setting into the switch.
    page.BeginEnter();
    EXPECT_TRUE(page.cheatSwitch.on);
    Tap(page.cheatSwitch);
    EXPECT_FALSE(settings.cheat);
    Tap(page.cheatSwitch);
    EXPECT_TRUE(settings.cheat);
}

TEST_F(BikeAdjustmentsTest, NextRideIsBuiltFromTheNewValues) {
    // Without a picture the dial has no area for the presses below. They land at 49 and 29 pixels
    // across, which gives (49 - 9) / 40 = 1 for the engine and (29 - 9) / 40 = 0.5 for the front
    // pressure.
    page.dial.picture.Surface().CreateSurface(0, 60, 40);
    Tap(page.adjustButton3);  // engine
    page.StylusDown(page.dial.x + 49, page.dial.y + 20);
    Tap(page.adjustButton5);  // front tyre pressure
    page.StylusDown(page.dial.x + 29, page.dial.y + 20);
    Tap(page.backButton);
    EXPECT_EQ(Settings{settings.configPath}.engine, 1.0f);

    // A flat track and a silent world: the placement takes the masses and springs from the settings.
    Track track;
    fixture::BuildColumns(track, fixture::MakeFlatMask(800, 200, 150, 60, 700));
    track.visibleLayer.CreateSurface(0, 800, 200);
    GameHud hud;
    SilentRideSounds silence;
    GameWorld world{&track, &hud};
    world.UseSounds(silence);
    world.PlaceAt(100);
    // The second argument, 0.5, and the fifth, 1.0, are the two values set on the dial; the others
    // are the defaults, apart from the cheat switch, which the fixture turned on.
    const BikeTuning expected = BikeTuning::FromAdjustments(0.0f, 0.5f, 1.0f, 1.0f, 1.0f, 0.71428573f, true);
    EXPECT_EQ(world.tuning.enginePower, expected.enginePower);
    EXPECT_EQ(world.frontWheel.mass, expected.frontWheelMass);
    // Other adjustments give another wheel mass, so the match above depends on the values chosen
    // on the page.
    EXPECT_NE(expected.frontWheelMass,
              BikeTuning::FromAdjustments(0, 0, 1, 1, 0.8f, 0.71428573f, true).frontWheelMass);
    EXPECT_TRUE(world.tuning.cheat);
}

}  // namespace
