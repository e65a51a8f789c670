/*
 * Presents one built-in track and starts its ride. Setup picks the track and mode, paints the
 * preview into the background and hands over to this page, so Load has to come first. DrawOverlay
 * then adds the hints and the best time, in the font that LevelChoicePage owns. Go fires rideEvent
 * with a pointer to this page's own track record, and LevelEndPage passes the same record again
 * for a replay.
 */
#include "menus/LevelIntroPage.h"

#include <cwchar>

#include "menus/BikeAdjustmentsPage.h"
#include "menus/LevelChoicePage.h"
#include "menus/PlayMenuPage.h"
#include "menus/SiblingPage.h"
#include "menus/TimePanel.h"
#include "toolkit/ImageLoader.h"

namespace {

// Has to agree with the cells of LevelChoicePage, which passes cell k as track k + 1.
constexpr int kTracks = 15;

// Two lines for each built-in track, drawn under the preview.
constexpr const wchar_t* kHints[kTracks][2] = {
    {L"this track should be a piece of cake.", L"hint: leave your bike adjustments at default."},
    {L"hint: be gentle with the acceleration.", L""},
    {L"hint: go to bike adjustments and set the", L"engine power to maximum."},
    {L"hint: look out for slippery places.", L""},
    {L"hint: Accelerate and lean along with your", L"bike to gain maximum speed."},
    {L"hint: If the biker leans too fast, tune the", L"biker agility in bike adjustments."},
    {L"hint: not confortable with the buttons?", L"Configure them in the options menu."},
    {L"hint: be gentle with excessive bike power or", L"you will trash your bike."},
    {L"hint: Use your brakes just before tight spots.", L""},
    {L"hint: increase the pressure of the tires to", L"be able to make high jumps."},
    {L"hint: one step at a time.", L""},
    {L"hint: left handed people can flip the screen", L"in the options menu."},
    {L"hint: set tire pressure to minimum and spring", L"toughness to maximum to increase stability."},
    {L"hint: increase the pressure of the tires to", L"make it over the cliff."},
    {L"hint: If you cannot finish this track, try it", L"with the balance cheat on."},
};

}  // namespace

LevelIntroPage::LevelIntroPage() {
    AddAnimated(&backButton);
    AddAnimated(&bikeAdjustmentsButton);
    AddAnimated(&goTab);
    backButton.clicked.Bind(this, &LevelIntroPage::OnBack);
    bikeAdjustmentsButton.clicked.Bind(this, &LevelIntroPage::OnBikeAdjustments);
    goTab.clicked.Bind(this, &LevelIntroPage::OnGo);
}

void LevelIntroPage::Load() {
    LoadBackground(L"gui/levelintro.png", false);
    backButton.LoadImage(L"gui/backbutton.png");
    tabStrip.Load(L"gui/extralevels_gobutton_tab.png", true, false);
    bikeAdjustmentsButton.LoadImage(L"gui/levelintro_bikeadjustments.png");
    // Needs tabStrip loaded first, as the tab's frame is made from it; the strip is used as a
    // single picture, hence frame 0 of 1.
    goTab.LoadWithTab(L"gui/extralevels_gobutton.png", tabStrip.MakeFrame(0, 1));
    // No BeginEnter: this page is only ever reached through a hand-over, which starts its fade.
}

void LevelIntroPage::Unload() {
    tabStrip.Free();
    GuiMenuScreen::Unload();
}

const wchar_t* LevelIntroPage::HintLine(int trackNumber, int line) {
    if (trackNumber < 1 || trackNumber > kTracks || line < 0 || line > 1) {
        return L"";
    }
    // Track numbers start at 1 and rows at 0, so track 7 reads kHints[6].
    return kHints[trackNumber - 1][line];
}

void LevelIntroPage::Setup(int trackNumber, int newMode) {
    // The number must stay in place after the ride has started, because a replay from LevelEndPage
    // finds the track by this same record.
    track.trackNumber = trackNumber;
    mode = newMode;
    wchar_t path[64];
    std::swprintf(path, 64, L"tracks/track%d_preview.jpg", trackNumber);
    // The preview is painted into the background itself; a missing one leaves the last preview there.
    CGapiSurface preview;
    imageLoader.LoadImage(preview, path, false);
    background.BltFast(0, 0, &preview, nullptr, 0, nullptr);
    // The background now has its own copy of the pixels, so the preview is not needed past this
    // point.
    imageLoader.FreeImage(preview, path);
    GoTo(this);
}

void LevelIntroPage::DrawOverlay(CGapiSurface& surface) {
    const LevelChoicePage* choice = SiblingPage<LevelChoicePage>(*this);
    // The number is -1 until the first Setup, so nothing is drawn before a track has been chosen.
    if (track.trackNumber < 1 || choice == nullptr) {
        return;
    }
    surface.DrawTextW(20, 175, HintLine(track.trackNumber, 0), &choice->levelFont, TEXT_ALIGN_LEFT);
    surface.DrawTextW(20, 185, HintLine(track.trackNumber, 1), &choice->levelFont, TEXT_ALIGN_LEFT);
    DrawBestTime(surface, choice->levelFont, records, track);
}

void LevelIntroPage::OnBack() {
    // Below 1 are free ride (-1) and a championship race with no retries left (0): both go back to
    // the grid. With 1 or more retries left the way back is the play menu.
    if (mode < 1) {
        GoToSibling<LevelChoicePage>(*this);
    } else {
        GoToSibling<PlayMenuPage>(*this);
    }
}

void LevelIntroPage::OnBikeAdjustments() {
    // The bike adjustments return here when they were opened from this page.
    if (BikeAdjustmentsPage* adjustments = SiblingPage<BikeAdjustmentsPage>(*this)) {
        // Set ahead of the hand-over, so that the flag is in place before the other page is shown.
        adjustments->returnToIntro = true;
        GoTo(adjustments);
    }
}

void LevelIntroPage::OnGo() {
    // The last argument, 0, asks for a ride by the player; LevelEndPage fires the same kind of
    // event with 1 for a replay.
    rideEvent.Fire(&track, mode, 0);
    goTab.Hide();
}
