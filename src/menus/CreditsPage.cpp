#include "menus/CreditsPage.h"

#include "menus/MainMenuPage.h"
#include "menus/SiblingPage.h"
#include "toolkit/ImageLoader.h"

// Everything was made by the team and its tools: no name stands for anyone who is not.
const CreditsPage::Row CreditsPage::kCredits[kRows] = {
    {L"Coding", L"Kavrok team"},
    {L"Additional Coding", L"Kavrok team"},
    {L"", L""},
    {L"GUI / Video", L"Kavrok team"},
    {L"In-game Graphics", L"Kavrok team"},
    {L"3D Bike", L"Kavrok team"},
    {L"Level Design", L"Kavrok team"},
    {L"", L"with track tools"},
    {L"", L"and bike simulator"},
    {L"", L""},
    {L"Music", L"Kavrok team"},
    {L"Electric guitar", L"Kavrok team"},
    {L"Sound", L"Kavrok team"},
    {L"", L""},
    {L"Research and Advice", L"Kavrok team"},
    {L"", L""},
    {L"Biker", L"the one you ride"},
    {L"", L""},
    {L"Beta Testers", L"Kavrok team"},
    {L"", L"and everyone who rode"},
    {L"", L"the first hills"},
    {L"", L""},
    {L"", L""},
    {L"Thanks for", L"playing!"},
    {L"", L""},
};

int CreditsPage::pace = 0;

CreditsPage::CreditsPage() {
    AddChild(&header);
}

void CreditsPage::Load() {
    LoadBackground(L"gui/credits.jpg", true);
    imageLoader.LoadImage(alphaMask, L"gui/credits_alpha.png", false);
    imageLoader.LoadImage(creditsFont, L"gui/credits_font.png", false);
    header.LoadHeader(L"gui/credits_header.png");
    creditsFont.SetColorKey(GAPI_COLORKEY);
    const GapiFontEffects spacing{-2};
    creditsFont.CreateFont(0, &spacing);
}

void CreditsPage::Unload() {
    imageLoader.FreeImage(alphaMask, L"alpha");
    imageLoader.FreeImage(creditsFont, L"alpha");
    GuiMenuScreen::Unload();
}

void CreditsPage::Draw(CGapiSurface& surface, DWORD flags) {
    GuiMenuScreen::Draw(surface, flags);

    // The list is drawn over a copy of the page, and the copy blended back through the window's mask, so
    // that rows fade in at the bottom of the window and out at its top.
    const LONG width = static_cast<LONG>(surface.GetWidth());
    CGapiSurface list;
    list.CreateSurface(0, surface.GetWidth(), surface.GetHeight());
    list.BltFast(0, 0, &surface, nullptr, 0, nullptr);
    for (int i = 0; i < kRows; ++i) {
        const int y = RowY(i);
        if (y > kTopY && y < kFirstRowY) {
            list.DrawTextW(width / 2 - 10, y, kCredits[i].role, &creditsFont, TEXT_ALIGN_RIGHT);
            list.DrawTextW(width / 2, y, kCredits[i].name, &creditsFont, TEXT_ALIGN_LEFT);
        }
    }

    pace = pace - 1;
    if (pace < 0) {
        pace = 1;
        scroll = scroll + 1;
    }
    if (scroll > kLastScroll) {
        scroll = 0;
    }

    const RECT wholeMask{0, 0, static_cast<LONG>(alphaMask.GetWidth()),
                         static_cast<LONG>(alphaMask.GetHeight())};
    surface.AlphaBltFast(0, 0, &list, nullptr, &alphaMask, &wholeMask, 0, nullptr);
}

void CreditsPage::BeginEnter() {
    GuiMenuScreen::BeginEnter();
    header.BeginSlideIn();
}

void CreditsPage::BeginLeave() {
    header.BeginSlideOut();
    GuiMenuScreen::BeginLeave();
}

void CreditsPage::KeyDown(int key) {
    GuiMenuScreen::KeyDown(key);  // a menu key shows the highlight on the main menu
    StylusUp(0, 0);
}

void CreditsPage::StylusUp(int, int) {
    scroll = 0;
    GoToSibling<MainMenuPage>(*this);
}
