#pragma once
// The page switcher of the menus: every menu page of the game in a fixed order, the menu music, and the
// three events through which the menus talk to the application (quit, re-orient, start a ride).

#include <atomic>

#include "core/EventSource.h"
#include "menus/BikeAdjustmentsPage.h"
#include "menus/CreditsPage.h"
#include "menus/ExtraTracksPage.h"
#include "menus/HelpPage.h"
#include "menus/KeyConfigPage.h"
#include "menus/LevelChoicePage.h"
#include "menus/LevelEndPage.h"
#include "menus/LevelIntroPage.h"
#include "menus/MainMenuPage.h"
#include "menus/OptionsPage.h"
#include "menus/PlayMenuPage.h"
#include "sound/MusicModule.h"
#include "toolkit/PageSwitcher.h"

class TrackRecord;

class MenuSwitcher : public PageSwitcher {
  public:
    static constexpr int kExiting = 2;

    MenuSwitcher();
    ~MenuSwitcher() override;

    // The menus are entered and left with the menu screen: every page loads or releases its pictures, the
    // music plays or stops, the two menu sounds are loaded or released.
    void EnterMenus();
    void LeaveMenus();
    // Draws the pages of the hand-over; fires quitEvent once the main menu has left after its exit tab.
    void FrameMenus(CGapiSurface& surface, DWORD flags);
    void Load() override { EnterMenus(); }
    void Unload() override { LeaveMenus(); }
    void Draw(CGapiSurface& target, DWORD flags) override { FrameMenus(target, flags); }

    void OnExitChosen();
    void OnReorient();
    void OnRideStart(TrackRecord* record, int mode, int replay);

    EventSource<> quitEvent;
    EventSource<> reorientEvent;
    // (track record, ride mode: retries left, -1 free ride, -2 extra track; replay flag)
    EventSource<TrackRecord*, int, int> rideStartEvent;

    // The pages in the order they join the switcher: the main menu first, so it is shown first.
    MainMenuPage mainMenu;
    PlayMenuPage playMenu;
    OptionsPage options;
    KeyConfigPage keyConfig;
    LevelChoicePage levelChoice;
    CreditsPage credits;
    LevelIntroPage levelIntro;
    LevelEndPage levelEnd;
    HelpPage help1;
    HelpPage help2;
    HelpPage help3;
    BikeAdjustmentsPage bikeAdjustments;
    ExtraTracksPage extraTracks;
    MusicModule music;
    std::atomic<int> exiting{0};
};
