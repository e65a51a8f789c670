/*
 * Runs the main menu from one table of tabs: the constructor, Load and BeginLeave walk it to set
 * delays, pictures and the staggered exit. Each tab's handler then hands over to a page of the
 * MenuSwitcher, except exit, which fires an event for the switcher to act on.
 */
#include "menus/MainMenuPage.h"

#include "menus/MenuSwitcher.h"

namespace {

struct TabLayout {
    MenuTabButton MainMenuPage::*tab;
    int delay;  // enter and exit delay alike: the tabs arrive and leave top first
    const wchar_t* image;
};

// The position in this table is also the tab's frame in the strip image: the help tab, at index 2,
// takes picture 2 of 5. Reordering the rows therefore needs the strip reordered as well.
constexpr TabLayout kTabs[] = {
    {&MainMenuPage::playTab, 0, L"gui/mainmenu_play.png"},
    {&MainMenuPage::optionsTab, 2, L"gui/mainmenu_options.png"},
    {&MainMenuPage::helpTab, 4, L"gui/mainmenu_help.png"},
    {&MainMenuPage::creditsTab, 6, L"gui/mainmenu_credits.png"},
    {&MainMenuPage::exitTab, 8, L"gui/mainmenu_exit.png"},
};
constexpr int kTabCount = static_cast<int>(std::size(kTabs));

// The cast is unchecked, so page must belong to a MenuSwitcher and have its switcher set before a
// tap handler gets here.
MenuSwitcher& Menus(GuiMenuScreen& page) {
    return *static_cast<MenuSwitcher*>(page.switcher);
}

}  // namespace

MainMenuPage::MainMenuPage() {
    for (const TabLayout& layout : kTabs) {
        MenuTabButton& tab = this->*layout.tab;
        tab.SetEnterDelay(layout.delay);
        AddAnimated(&tab);
    }
    playTab.clicked.Bind(this, &MainMenuPage::OnPlay);
    optionsTab.clicked.Bind(this, &MainMenuPage::OnOptions);
    helpTab.clicked.Bind(this, &MainMenuPage::OnHelp);
    creditsTab.clicked.Bind(this, &MainMenuPage::OnCredits);
    exitTab.clicked.Bind(this, &MainMenuPage::OnExit);
}

void MainMenuPage::Load() {
    LoadBackground(L"gui/mainmenu.png", true);
    tabStrip.Load(L"gui/mainmenu_tabs.png", true, false);
    for (int i = 0; i < kTabCount; ++i) {
        (this->*kTabs[i].tab).LoadWithTab(kTabs[i].image, tabStrip.MakeFrame(i, kTabCount));
    }
    BeginEnter();
}

void MainMenuPage::Unload() {
    tabStrip.Free();
    GuiMenuScreen::Unload();
}

void MainMenuPage::BeginLeave() {
    for (const TabLayout& layout : kTabs) {
        (this->*layout.tab).DisappearAfter(layout.delay);
    }
    GuiMenuScreen::BeginLeave();
}

void MainMenuPage::OnPlay() {
    GoTo(&Menus(*this).playMenu);
}

void MainMenuPage::OnOptions() {
    GoTo(&Menus(*this).options);
}

void MainMenuPage::OnHelp() {
    GoTo(&Menus(*this).help1);
}

void MainMenuPage::OnCredits() {
    GoTo(&Menus(*this).credits);
}

void MainMenuPage::OnExit() {
    exitEvent.Fire();
}
