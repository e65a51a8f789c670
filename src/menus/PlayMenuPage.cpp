/*
 * Leads from the main menu to the ways of riding. One table drives the four tabs: the constructor
 * takes their entrance delays from it, Load their pictures and BeginLeave their exit delays, while
 * the click handlers hand over to other pages of the MenuSwitcher. The header and the bike are not
 * added as children, so the page draws and frees them itself. Taps on the bike flip its running
 * direction and the blood setting together.
 */
#include "menus/PlayMenuPage.h"

#include "game/LevelList.h"
#include "game/Settings.h"
#include "menus/MenuSwitcher.h"

namespace {

struct TabLayout {
    MenuTabButton PlayMenuPage::*tab;
    int enterDelay;
    int exitDelay;  // the reverse of the entrance: they rise top first and leave bottom first
    const wchar_t* image;
};

// The row number is also the tab's picture number in the strip, so the rows must keep the order of
// the pictures in playmenu_tabs.png.
constexpr TabLayout kTabs[] = {
    {&PlayMenuPage::freeRideTab, 0, 9, L"gui/playmenu_free_ride.png"},
    {&PlayMenuPage::championshipTab, 3, 6, L"gui/playmenu_championship.png"},
    {&PlayMenuPage::bikeAdjustmentTab, 6, 3, L"gui/playmenu_bike_adjustment.png"},
    {&PlayMenuPage::extraTracksTab, 9, 0, L"gui/playmenu_extra_tracks.png"},
};
constexpr int kTabCount = static_cast<int>(std::size(kTabs));

constexpr int kBikeFrames = 25;
constexpr int kBikeX = 168;
constexpr int kBikeY = 60;

// The cast is unchecked: the page must already be held by a switcher, and that switcher must be a
// MenuSwitcher.
MenuSwitcher& Menus(GuiMenuScreen& page) {
    return *static_cast<MenuSwitcher*>(page.switcher);
}

}  // namespace

PlayMenuPage::PlayMenuPage() {
    for (const TabLayout& layout : kTabs) {
        MenuTabButton& tab = this->*layout.tab;
        tab.SetEnterDelay(layout.enterDelay);
        AddAnimated(&tab);
    }
    AddAnimated(&backButton);
    freeRideTab.clicked.Bind(this, &PlayMenuPage::OnFreeRide);
    championshipTab.clicked.Bind(this, &PlayMenuPage::OnChampionship);
    bikeAdjustmentTab.clicked.Bind(this, &PlayMenuPage::OnBikeAdjustment);
    extraTracksTab.clicked.Bind(this, &PlayMenuPage::OnExtraTracks);
    backButton.clicked.Bind(this, &PlayMenuPage::OnBack);
}

void PlayMenuPage::Load() {
    LoadBackground(L"gui/playmenu.png", true);
    header.LoadHeader(L"gui/playmenu_header.png");
    tabStrip.Load(L"gui/playmenu_tabs.png", true, false);
    for (int i = 0; i < kTabCount; ++i) {
        (this->*kTabs[i].tab).LoadWithTab(kTabs[i].image, tabStrip.MakeFrame(i, kTabCount));
    }
    backButton.LoadImage(L"gui/backbutton_hoekje.png");
    bikeAnimation.LoadOwn(L"gui/bike_anim.png", false, false);
    bikeAnimation.StartAnimation(kBikeFrames, 0);
    // The bike runs backwards while the blood is on.
    bikeAnimation.SetStep(settings.blood ? -1 : 1);
    BeginEnter();
}

void PlayMenuPage::Unload() {
    tabStrip.Free();
    header.UnloadHeader();
    bikeAnimation.FreeOwn();
    GuiMenuScreen::Unload();
}

void PlayMenuPage::BeginEnter() {
    GuiMenuScreen::BeginEnter();
    header.BeginSlideIn();
    // The scan is finished before the list of extra tracks is read, since the tab is enabled only
    // when that list has entries.
    levelList.FinishScan();
    extraTracksTab.SetEnabled(!levelList.extraTracks.empty());
    bikeTaps = 0;
}

void PlayMenuPage::BeginLeave() {
    for (const TabLayout& layout : kTabs) {
        (this->*layout.tab).DisappearAfter(layout.exitDelay);
    }
    header.BeginSlideOut();
    GuiMenuScreen::BeginLeave();
}

// Drawing the header also moves it one step along its slide, so this must run once per frame.
void PlayMenuPage::DrawOverlay(CGapiSurface& surface) {
    header.Draw(surface, 0);
    bikeAnimation.Draw(surface, kBikeX, kBikeY);
}

// The base class handles the release first, then it counts as a bike tap if it lies in the area,
// edges included. Nine taps only count; the tenth toggles and starts the count afresh. Releases
// elsewhere do not reset the count, but a new entrance does.
void PlayMenuPage::StylusUp(int x, int y) {
    GuiMenuScreen::StylusUp(x, y);
    if (x < kBikeArea.left || x > kBikeArea.right || y < kBikeArea.top || y > kBikeArea.bottom) {
        return;
    }
    if (++bikeTaps < kBikeTapsToToggle) {
        return;
    }
    // From step 1 the tenth tap gives -1 and turns the blood on; ten more give 1 and turn it off.
    const int step = -bikeAnimation.Step();
    bikeAnimation.SetStep(step);
    settings.blood = step == -1;
    settings.Save();
    bikeTaps = 0;
}

// Free ride and championship share the level choice page and differ only in the first argument of
// SetMode.
void PlayMenuPage::OnFreeRide() {
    MenuSwitcher& menus = Menus(*this);
    GoTo(&menus.levelChoice);
    menus.levelChoice.SetMode(false, -1);
}

void PlayMenuPage::OnChampionship() {
    MenuSwitcher& menus = Menus(*this);
    GoTo(&menus.levelChoice);
    menus.levelChoice.SetMode(true, -1);
}

void PlayMenuPage::OnBikeAdjustment() {
    GoTo(&Menus(*this).bikeAdjustments);
}

void PlayMenuPage::OnExtraTracks() {
    GoTo(&Menus(*this).extraTracks);
}

void PlayMenuPage::OnBack() {
    GoTo(&Menus(*this).mainMenu);
}
