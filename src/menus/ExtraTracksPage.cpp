/*
 * Lets the player leaf through levelList.extraTracks and start a ride. The index in selected
 * drives everything: OnLeft and OnRight change it, ShowPreview paints that track's picture into
 * the background, DrawOverlay writes its tips and best time on top, and OnGo fires rideEvent with
 * its record. The list may be empty, so each use of the index is checked against its size first.
 */
#include "menus/ExtraTracksPage.h"

#include "game/LevelList.h"
#include "menus/LevelChoicePage.h"
#include "menus/PlayMenuPage.h"
#include "menus/SiblingPage.h"
#include "menus/TimePanel.h"
#include "physics/MassPoint.h"

ExtraTracksPage::ExtraTracksPage() {
    AddAnimated(&backButton);
    AddAnimated(&leftButton);
    AddAnimated(&rightButton);
    AddAnimated(&goTab);
    leftButton.clicked.Bind(this, &ExtraTracksPage::OnLeft);
    rightButton.clicked.Bind(this, &ExtraTracksPage::OnRight);
    backButton.clicked.Bind(this, &ExtraTracksPage::OnBack);
    goTab.clicked.Bind(this, &ExtraTracksPage::OnGo);
}

void ExtraTracksPage::Load() {
    // Back from a ride on the secret track: the other tracks ride with ordinary gravity again.
    gravity = kGravity;
    LoadBackground(L"gui/extralevels.png", false);
    leftButton.LoadImage(L"gui/extralevels_leftbutton.png");
    rightButton.LoadImage(L"gui/extralevels_rightbutton.png");
    backButton.LoadImage(L"gui/backbutton.png");
    tabStrip.Load(L"gui/extralevels_gobutton_tab.png", true, false);
    goTab.LoadWithTab(L"gui/extralevels_gobutton.png", tabStrip.MakeFrame(0, 1));
    // The background has just been loaded afresh, so the preview has to be painted into it again.
    // Before the first entry selected is still -1 and BeginEnter does this instead.
    if (selected != -1) {
        ShowPreview(selected);
    }
}

void ExtraTracksPage::Unload() {
    tabStrip.Free();
    GuiMenuScreen::Unload();
}

void ExtraTracksPage::BeginEnter() {
    GuiMenuScreen::BeginEnter();
    // The scan has to be finished before the list is used. With no tracks found, selected still
    // becomes 0 and the range checks keep it from being used as an index.
    levelList.FinishScan();
    if (selected == -1) {
        selected = 0;
        ShowPreview(0);
    }
}

void ExtraTracksPage::BeginLeave() {
    GuiMenuScreen::BeginLeave();
}

void ExtraTracksPage::ShowPreview(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= levelList.extraTracks.size()) {
        return;
    }
    const CGapiSurface& preview = levelList.Preview(static_cast<std::size_t>(index));
    // A track without a picture leaves the background as it was.
    if (!preview.IsEmpty()) {
        background.BltFast(0, 0, &preview, nullptr, 0, nullptr);
    }
}

void ExtraTracksPage::DrawOverlay(CGapiSurface& surface) {
    // One read of the atomic, so that the value checked is also the value used as index.
    const int index = selected;
    if (index < 0 || static_cast<std::size_t>(index) >= levelList.extraTracks.size()) {
        return;
    }
    // The text is drawn with the font of the level choice page; without that page there is no
    // text.
    const LevelChoicePage* choice = SiblingPage<LevelChoicePage>(*this);
    if (choice == nullptr) {
        return;
    }
    const TrackRecord& record = levelList.extraTracks[index];
    const CGapiBitmapFont* font = &choice->levelFont;
    surface.DrawTextW(20, 175, record.tip1, font, TEXT_ALIGN_LEFT);
    surface.DrawTextW(20, 185, record.tip2, font, TEXT_ALIGN_LEFT);
    DrawBestTime(surface, *font, records, record);
}

void ExtraTracksPage::OnLeft() {
    const int count = static_cast<int>(levelList.extraTracks.size());
    if (count == 0) {
        return;
    }
    // Wraps round: with 3 tracks, left from 0 goes to 2, and right from 2 goes to 0.
    selected = selected == 0 ? count - 1 : selected - 1;
    ShowPreview(selected);
}

void ExtraTracksPage::OnRight() {
    const int count = static_cast<int>(levelList.extraTracks.size());
    if (count == 0) {
        return;
    }
    selected = selected + 1 >= count ? 0 : selected + 1;
    ShowPreview(selected);
}

void ExtraTracksPage::OnBack() {
    GoToSibling<PlayMenuPage>(*this);
}

void ExtraTracksPage::OnGo() {
    const int index = selected;
    if (index < 0 || static_cast<std::size_t>(index) >= levelList.extraTracks.size()) {
        return;
    }
    goTab.Hide();
    // Points into the list itself, so the record must stay in place for as long as the ride or its
    // replay uses it.
    TrackRecord* record = &levelList.extraTracks[index];
    selectedRecord = record;
    // Gravity is set before the event starts the ride, and stays low until Load puts the ordinary
    // value back.
    if (record->lowGravity) {
        gravity = kLowGravity;
    }
    rideEvent.Fire(record, -2, 0);
}
