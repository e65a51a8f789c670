#include "menus/LevelEndPage.h"

#include "game/RideTime.h"
#include "menus/ExtraTracksPage.h"
#include "menus/LevelChoicePage.h"
#include "menus/LevelIntroPage.h"
#include "menus/PlayMenuPage.h"
#include "menus/SiblingPage.h"
#include "menus/TimePanel.h"
#include "physics/MassPoint.h"
#include "toolkit/ImageLoader.h"

namespace {

constexpr LONG kTimeCentreX = 240;  // right of the rider, under the verdict's box
constexpr LONG kTimeTop = 108;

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
    // A finished ride shows its time, in the championship and in free ride alike.
    const int steps = rideSteps;
    const LevelChoicePage* choice = SiblingPage<LevelChoicePage>(*this);
    if (steps < 0 || choice == nullptr) {
        return;
    }
    std::vector<std::wstring> lines{L"Time " + FormatRideTime(steps)};
    if (newBest) {
        lines.emplace_back(L"New best");
    } else if (const int best = bestSteps; best >= 0) {
        lines.push_back(L"Best " + FormatRideTime(best));
    }
    DrawTimePanel(surface, choice->levelFont, kTimeCentreX, kTimeTop, lines);
}

void LevelEndPage::OnViewReplay() {
    replayPending = true;
    // The extra track just ridden, if the ride started in the browser; otherwise the built-in track.
    ExtraTracksPage* extraTracks = SiblingPage<ExtraTracksPage>(*this);
    TrackRecord* record = extraTracks != nullptr ? extraTracks->selectedRecord.load() : nullptr;
    if (record != nullptr) {
        if (record->lowGravity) {
            gravity = ExtraTracksPage::kLowGravity;
        }
    } else if (LevelIntroPage* intro = SiblingPage<LevelIntroPage>(*this)) {
        record = &intro->track;
    } else {
        return;
    }
    rideEvent.Fire(record, -1, 1);
}

void LevelEndPage::OnOk() {
    replayPending = false;
    LevelChoicePage* choice = SiblingPage<LevelChoicePage>(*this);
    ExtraTracksPage* extraTracks = SiblingPage<ExtraTracksPage>(*this);
    const int result = rideResult;
    GuiMenuScreen* target = SiblingPage<PlayMenuPage>(*this);
    if (rideWon) {
        if (result >= 0 && choice != nullptr) {
            choice->retries = result;
            choice->SetMode(true, choice->stage + 1);
            target = choice;
        } else if (result == -1) {
            target = choice;
        } else if (result == -2) {
            target = extraTracks;
        }
    }
    if (target != nullptr) {
        GoTo(target);
    }
    if (extraTracks != nullptr) {
        extraTracks->selectedRecord = nullptr;
    }
}
