#include "menus/LevelEndPage.h"

#include "menus/ExtraTracksPage.h"
#include "menus/LevelChoicePage.h"
#include "menus/MenuSwitcher.h"
#include "physics/MassPoint.h"
#include "toolkit/ImageLoader.h"

namespace {

MenuSwitcher& Menus(GuiMenuScreen& page) {
    return *static_cast<MenuSwitcher*>(page.switcher);
}

}  // namespace

LevelEndPage::LevelEndPage() {
    AddAnimated(&viewReplayButton);
    AddAnimated(&okTab);
    viewReplayButton.clicked.Bind(this, &LevelEndPage::OnViewReplay);
    okTab.clicked.Bind(this, &LevelEndPage::OnOk);
}

void LevelEndPage::Load() {
    LoadBackground(L"gui/playmenu.png", true);
    imageLoader.LoadImage(winPicture, L"gui/levelend_win.jpg", true);
    imageLoader.LoadImage(losePicture, L"gui/levelend_lose.jpg", true);
    tabStrip.Load(L"gui/extralevels_gobutton_tab.png", true, false);
    viewReplayButton.LoadImage(L"gui/levelend_viewreplay.png");
    okTab.LoadWithTab(L"gui/levelend_ok.png", tabStrip.MakeFrame(0, 1));
    // No BeginEnter: after a ride the page is shown with ShowNow, which starts its fade.
}

void LevelEndPage::Unload() {
    tabStrip.Free();
    imageLoader.FreeImage(winPicture, L"gui/levelend_win.jpg");
    imageLoader.FreeImage(losePicture, L"gui/levelend_lose.jpg");
    GuiMenuScreen::Unload();
}

void LevelEndPage::DrawOverlay(CGapiSurface& surface) {
    // Only a championship race has a verdict picture; it covers whatever widget lies under it.
    if (rideResult >= 0) {
        surface.BltFast(0, 0, rideWon ? &winPicture : &losePicture, nullptr, 0, nullptr);
    }
}

void LevelEndPage::OnViewReplay() {
    MenuSwitcher& menus = Menus(*this);
    replayPending = true;
    TrackRecord* record = menus.extraTracks.selectedRecord;
    if (record != nullptr) {
        if (record->lowGravity) {
            gravity = ExtraTracksPage::kLowGravity;
        }
    } else {
        record = &menus.levelIntro.track;
    }
    rideEvent.Fire(record, -1, 1);
}

void LevelEndPage::OnOk() {
    MenuSwitcher& menus = Menus(*this);
    replayPending = false;
    const int result = rideResult;
    GuiMenuScreen* target = &menus.playMenu;
    if (rideWon) {
        if (result >= 0) {
            LevelChoicePage& choice = menus.levelChoice;
            choice.retries = result;
            choice.SetMode(true, choice.stage + 1);
            target = &choice;
        } else if (result == -1) {
            target = &menus.levelChoice;
        } else if (result == -2) {
            target = &menus.extraTracks;
        }
    }
    GoTo(target);
    menus.extraTracks.selectedRecord = nullptr;
}
