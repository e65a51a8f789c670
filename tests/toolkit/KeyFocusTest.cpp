// Keyboard and gamepad in the menus: the highlight over a page's controls, moved by the arrows, taken by the
// choose keys as a tap, hidden again by the first tap.
#include "toolkit/KeyFocus.h"

#include <gtest/gtest.h>

#include "MenuPageFixtures.h"
#include "toolkit/GuiMenuScreen.h"
#include "toolkit/PageSwitcher.h"
#include "toolkit/QRV_GuiButton.h"
#include "toolkit/QRV_GuiSlider.h"
#include "toolkit/QRV_GuiSwitch.h"

namespace {

using menutest::PixelAt;

// Windows virtual-key codes. A letter key has the code of its capital, which is why the tests can
// write 'Z' or 'X'.
constexpr int kUp = 0x26, kDown = 0x28, kLeft = 0x25, kRight = 0x27, kReturn = 0x0D, kSpace = 0x20,
              kEscape = 0x1B;

// Right and bottom are exclusive: Box(100, 20, 80, 16) ends at 180 and 36.
RECT Box(int x, int y, int w, int h) {
    return RECT{x, y, x + w, y + h};
}

// A column of three, one to the right of the middle one, and one far down on the left.
//   0 (100, 20)
//   1 (100, 60)   3 (220, 64)
//   2 (100, 100)
//   4 (0, 200)
std::vector<FocusTarget> Layout() {
    std::vector<FocusTarget> targets;
    const RECT rects[] = {Box(100, 20, 80, 16), Box(100, 60, 80, 16), Box(100, 100, 80, 16),
                          Box(220, 64, 40, 20), Box(0, 200, 30, 30)};
    for (int id = 0; id < 5; ++id) {
        // The id equals the index, so the tables below can name targets by number. There is no
        // element behind them, as NextFocus chooses by position.
        targets.push_back(FocusTarget{id, rects[id], MiddleOf(rects[id]), nullptr});
    }
    return targets;
}

// When nothing lies in the arrow's direction, the answer is the starting id. Going down from 3,
// with its middle at (240, 74), target 2 is 34 down but 100 to the side and is refused, while
// target 4 is 141 down and 225 to the side and is taken.
TEST(KeyFocusTest, ArrowsLeadToTheNearestTargetThatWay) {
    const struct {
        int from;
        MenuKey arrow;
        int to;
    } cases[] = {
        {0, MenuKey::kDown, 1},  {1, MenuKey::kDown, 2},
        {2, MenuKey::kDown, 4},  {4, MenuKey::kUp, 2},
        {1, MenuKey::kUp, 0},    {0, MenuKey::kUp, 0},
        {1, MenuKey::kRight, 3}, {3, MenuKey::kLeft, 1},
        {3, MenuKey::kRight, 3}, {0, MenuKey::kLeft, 4},
        {2, MenuKey::kRight, 3}, {3, MenuKey::kDown, 4},  // 2 lies more to the left than down
        {4, MenuKey::kRight, 2}, {4, MenuKey::kUp, 2},
        {7, MenuKey::kDown, 7},  // a target that is gone leads nowhere
    };
    const std::vector<FocusTarget> targets = Layout();
    for (const auto& c : cases) {
        EXPECT_EQ(NextFocus(targets, c.from, c.arrow), c.to)
            << c.from << " arrow " << static_cast<int>(c.arrow);
    }
}

TEST(KeyFocusTest, MenuKeysOfTheKeyboardAndTheGamepad) {
    EXPECT_EQ(MenuKeyOf(kUp), MenuKey::kUp);
    EXPECT_EQ(MenuKeyOf(kLeft), MenuKey::kLeft);
    for (int key : {kReturn, kSpace, static_cast<int>('Z')})
        EXPECT_EQ(MenuKeyOf(key), MenuKey::kChoose) << key;
    for (int key : {kEscape, static_cast<int>('X')}) EXPECT_EQ(MenuKeyOf(key), MenuKey::kBack) << key;
    // Keys without a menu meaning, code 0 among them, must give kNone and not fall into a
    // neighbouring case.
    for (int key : {static_cast<int>('A'), 0x10, 0x7A, 0}) EXPECT_EQ(MenuKeyOf(key), MenuKey::kNone) << key;
}

// A button with a one-colour picture of its own that counts its clicks.
class Button : public QRV_GuiButton {
  public:
    Button(int x, int y) : QRV_GuiButton(x, y, 2) {
        picture.CreateSurface(0, 60, 20);
        picture.FillRect(nullptr, 0x00FC00, 0, nullptr);
        SetPosition(x, y);
        clicked.Bind(this, &Button::Count);
    }
    void Count() { ++clicks; }
    int clicks = 0;
};

// A page with one control of each kind. The order of adding matters, since the highlight starts on
// the first target, and so do the positions, since the arrows go by them: locked sits between
// second and toggle so that a step down has to pass over it.
class Page : public GuiMenuScreen {
  public:
    Page() {
        background.CreateSurface(0, 320, 240);
        background.FillRect(nullptr, 0x800000, 0, nullptr);
        AddAnimated(&first);
        AddAnimated(&second);
        AddAnimated(&locked);
        AddChild(&toggle);
        AddChild(&slider);
        AddAnimated(&back);
        locked.SetEnabled(false);
        // Set by hand, as the arrow steps and the highlight frame depend on these rectangles.
        toggle.bounds = Box(20, 120, 40, 20);
        slider.bounds = Box(120, 160, 100, 10);
        slider.moved.Bind(this, &Page::OnMoved);
    }
    // The button that Escape and X tap, wherever the highlight is.
    GuiElement* BackTarget() override { return &back; }
    void OnMoved(double value) { moves.push_back(value); }

    Button first{20, 20};
    Button second{20, 60};
    Button locked{20, 90};  // disabled: never highlighted
    QRV_GuiSwitch toggle{20, 120};
    QRV_GuiSlider slider{120, 160};
    Button back{0, 211};
    std::vector<double> moves;
};

class KeyNavigationTest : public ::testing::Test {
  protected:
    // Draws until the fade is over, so that each test starts on a solid page with no key pressed
    // yet.
    void SetUp() override {
        switcher.AddPage(&page);
        target.CreateSurface(0, 320, 240);
        while (page.IsFadingIn()) page.Draw(target, 0);
    }
    // A whole tap. Tests that look at the time between press and release call the switcher
    // directly.
    void Press(int key) {
        switcher.KeyDown(key);
        switcher.KeyUp(key);
    }
    // Collects the targets anew on each call, so a control disabled in the meantime is already
    // gone from the list. Gives null when no target has the focus.
    const GuiElement* Focused() {
        std::vector<FocusTarget> targets;
        page.FocusTargets(targets);
        const FocusTarget* t = page.FocusedTarget(targets);
        return t != nullptr ? t->element : nullptr;
    }
    // Whether the highlight frame is drawn just left of the element.
    bool FramedOnScreen(const GuiElement& element) {
        // Draws the page itself, so callers need no draw before asking.
        page.Draw(target, 0);
        // White is read back from a surface too, so both sides of the comparison have been through
        // the same 16-bit rounding.
        CGapiSurface white;
        white.CreateSurface(0, 1, 1);
        white.FillRect(nullptr, 0xffffff, 0, nullptr);
        return PixelAt(target, element.bounds.left - 1, (element.bounds.top + element.bounds.bottom) / 2) ==
               PixelAt(white, 0, 0);
    }

    PageSwitcher switcher;
    Page page;
    CGapiSurface target;
};

TEST_F(KeyNavigationTest, TheFirstArrowShowsTheHighlightAndTheNextOnesMoveIt) {
    EXPECT_FALSE(FramedOnScreen(page.first)) << "no highlight before a key";
    Press(kDown);
    EXPECT_TRUE(switcher.keyHighlight);
    EXPECT_EQ(Focused(), &page.first) << "the first key only shows where the highlight is";
    EXPECT_TRUE(FramedOnScreen(page.first));
    Press(kDown);
    EXPECT_EQ(Focused(), &page.second);
    EXPECT_TRUE(FramedOnScreen(page.second));
    EXPECT_FALSE(FramedOnScreen(page.first));
    Press(kDown);
    // From second at y 60 the next button down is locked at y 90, but the step lands on toggle at
    // y 120.
    EXPECT_EQ(Focused(), &page.toggle) << "the disabled button is passed over";
    Press(kUp);
    EXPECT_EQ(Focused(), &page.second);
    // Moving the highlight must not press anything.
    EXPECT_EQ(page.first.clicks + page.second.clicks, 0);
}

TEST_F(KeyNavigationTest, ChooseKeysPressOnTheirPressAndClickOnTheirRelease) {
    Press(kDown);
    Press(kDown);  // second
    for (int key : {kReturn, kSpace, static_cast<int>('Z')}) {
        SCOPED_TRACE(key);
        const int before = page.second.clicks;
        switcher.KeyDown(key);
        EXPECT_EQ(page.second.state, 1) << "shown pressed while the key is held";
        EXPECT_EQ(page.second.clicks, before);
        switcher.KeyUp(key);
        EXPECT_EQ(page.second.state, 0);
        EXPECT_EQ(page.second.clicks, before + 1);
    }
    // The count of 3 is one click for each key in the loop; this stray release must not add a
    // fourth.
    switcher.KeyUp(kReturn);
    EXPECT_EQ(page.second.clicks, 3) << "a release without its press on the page taps nothing";
    EXPECT_EQ(page.first.clicks, 0);
}

TEST_F(KeyNavigationTest, AChooseKeyBeforeTheHighlightShowsOnlyShowsIt) {
    // A first choose key behaves like a first arrow: it only brings up the highlight, so nobody
    // clicks a control they could not see was selected.
    Press(kReturn);
    EXPECT_EQ(page.first.clicks, 0);
    EXPECT_TRUE(switcher.keyHighlight);
    Press(kReturn);
    EXPECT_EQ(page.first.clicks, 1);
}

TEST_F(KeyNavigationTest, ATapHidesTheHighlightAndCancelsAHeldKey) {
    Press(kDown);
    ASSERT_TRUE(FramedOnScreen(page.first));
    switcher.KeyDown(kReturn);  // shown: presses the first button
    // The point (300, 5) is outside all the controls, so the tap clicks nothing itself and only
    // its effect on the highlight and the held key shows.
    switcher.StylusDown(300, 5);
    switcher.StylusUp(300, 5);
    EXPECT_FALSE(switcher.keyHighlight);
    EXPECT_FALSE(FramedOnScreen(page.first));
    switcher.KeyUp(kReturn);
    EXPECT_EQ(page.first.clicks, 0) << "the tap took over; the key's release clicks nothing";

    // The page looks as before any key.
    Page untouched;
    // A second page that never saw a key serves as the reference picture. A leftover frame or a
    // button still drawn pressed would make the two differ.
    PageSwitcher other;
    other.AddPage(&untouched);
    CGapiSurface shown;
    shown.CreateSurface(0, 320, 240);
    while (untouched.IsFadingIn()) untouched.Draw(shown, 0);
    untouched.Draw(shown, 0);
    page.Draw(target, 0);
    // Every third pixel both ways is enough to hit such traces and keeps the loop short.
    for (int y = 0; y < 240; y += 3) {
        for (int x = 0; x < 320; x += 3) {
            ASSERT_EQ(PixelAt(target, x, y), PixelAt(shown, x, y)) << x << ", " << y;
        }
    }
}

TEST_F(KeyNavigationTest, BackKeysTapTheBackTargetAtOnce) {
    for (int key : {kEscape, static_cast<int>('X')}) {
        Press(key);
    }
    // One click for each of the two keys.
    EXPECT_EQ(page.back.clicks, 2) << "no highlight needed to go back";
    page.back.SetEnabled(false);
    Press(kEscape);
    EXPECT_EQ(page.back.clicks, 2) << "a disabled back button takes no key either";
}

TEST_F(KeyNavigationTest, SwitchesFlipAndSlidersStepWithLeftAndRight) {
    Press(kDown);
    Press(kDown);
    // The first press shows the highlight on first, the next two move it to second and then to
    // toggle.
    Press(kDown);
    ASSERT_EQ(Focused(), &page.toggle);
    Press(kReturn);
    EXPECT_TRUE(page.toggle.on);
    Press(kRight);
    ASSERT_EQ(Focused(), &page.slider);
    page.slider.value = 0.5;
    Press(kRight);
    Press(kRight);
    Press(kLeft);
    // A step is 1/16, which a double holds exactly, so comparing with equality works: 0.5 + 0.0625
    // = 0.5625, then 0.625, then back to 0.5625.
    EXPECT_EQ(page.moves, (std::vector<double>{0.5625, 0.625, 0.5625}));
    EXPECT_EQ(Focused(), &page.slider) << "Left and Right belong to the slider";
    // A full step would give 1.0425, so the value has to stop at 1.0.
    page.slider.value = 0.98;
    Press(kRight);
    EXPECT_EQ(page.slider.value, 1.0);
    Press(kDown);
    EXPECT_EQ(Focused(), &page.back) << "Up and Down still lead away";
}

TEST_F(KeyNavigationTest, OtherKeysShowNothing) {
    Press('A');
    Press(0x10);
    EXPECT_FALSE(switcher.keyHighlight);
    EXPECT_EQ(page.first.clicks + page.back.clicks, 0);
}

TEST_F(KeyNavigationTest, TheHighlightStartsAgainOnTheFirstTargetWhenThePageEnters) {
    Press(kDown);
    Press(kDown);
    ASSERT_EQ(Focused(), &page.second);
    // The page keeps the place of the highlight and the switcher keeps whether it is shown, so
    // entering resets the first and leaves the second alone.
    page.BeginEnter();
    EXPECT_EQ(Focused(), &page.first);
    EXPECT_TRUE(switcher.keyHighlight) << "the highlight stays shown from page to page";
}

TEST_F(KeyNavigationTest, AHighlightedControlThatGoesAwayHandsItToTheFirst) {
    Press(kDown);
    Press(kDown);
    // The highlighted button drops out of the targets without any key being pressed, and the focus
    // falls back to the first one.
    page.second.SetEnabled(false);
    EXPECT_EQ(Focused(), &page.first);
    Press(kDown);
    // From first, both second and locked are now disabled, so one step down reaches toggle.
    EXPECT_EQ(Focused(), &page.toggle) << "moves on from where it is shown";
}

}  // namespace
