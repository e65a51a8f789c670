/*
 * Shows a picture as the page's background with the sliding title drawn over it. The picture comes
 * from SetPicture, not from Load, which brings in only the header. The header is no child of the
 * page, so it is drawn and slid by hand.
 */
#include "menus/HelpPage.h"

HelpPage::HelpPage() = default;

void HelpPage::SetPicture(const wchar_t* path) {
    LoadBackground(path, false);
}

void HelpPage::Load() {
    header.LoadHeader(L"gui/help_header.png");
}

void HelpPage::Unload() {
    header.UnloadHeader();
}

void HelpPage::DrawOverlay(CGapiSurface& surface) {
    header.Draw(surface, 0);
}

void HelpPage::BeginEnter() {
    GuiMenuScreen::BeginEnter();
    header.BeginSlideIn();
}

void HelpPage::BeginLeave() {
    header.BeginSlideOut();
    GuiMenuScreen::BeginLeave();
}

void HelpPage::KeyDown(int key) {
    GuiMenuScreen::KeyDown(key);  // a menu key shows the highlight on the pages that follow
    StylusUp(0, 0);
}

void HelpPage::StylusUp(int, int) {
    // Without a next page a tap or key does nothing here.
    if (next != nullptr) {
        GoTo(next);
    }
}
