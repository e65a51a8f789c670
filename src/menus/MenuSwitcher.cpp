/*
 * Owns the menu pages and joins their events to the application's. Ride requests and the change of
 * hand are passed straight on, while exit is held back until the main menu has finished leaving.
 * EnterMenus and LeaveMenus pair up around each stay in the menus, loading and freeing pages,
 * music and sounds.
 */
#include "menus/MenuSwitcher.h"

#include <initializer_list>
#include <mutex>

#include "toolkit/MenuSounds.h"

MenuSwitcher::MenuSwitcher() {
    for (GuiMenuScreen* page : std::initializer_list<GuiMenuScreen*>{
             &mainMenu, &playMenu, &options, &keyConfig, &levelChoice, &credits, &levelIntro, &levelEnd,
             &help1, &help2, &help3, &bikeAdjustments, &extraTracks}) {
        AddPage(page);
    }
    mainMenu.exitEvent.Bind(this, &MenuSwitcher::OnExitChosen);
    options.handChanged.Bind(this, &MenuSwitcher::OnReorient);
    levelIntro.rideEvent.Bind(this, &MenuSwitcher::OnRideStart);
    levelEnd.rideEvent.Bind(this, &MenuSwitcher::OnRideStart);
    extraTracks.rideEvent.Bind(this, &MenuSwitcher::OnRideStart);
}

MenuSwitcher::~MenuSwitcher() = default;

void MenuSwitcher::EnterMenus() {
    GuiElement::Load();
    music.Load("music\\menu.xm");
    music.Play();
    // Clears the mark of an earlier exit, which would otherwise fire quitEvent again once the main
    // menu is left.
    exiting = 0;
    menuClickSound.Load("sfx\\click.wav");
    menuWhooshSound.Load("sfx\\whoosh.wav");
    help1.SetPicture(L"gui/help_1.jpg");
    help2.SetPicture(L"gui/help_2.jpg");
    help3.SetPicture(L"gui/help_3.jpg");
    help1.next = &help2;
    help2.next = &help3;
    help3.next = &mainMenu;
}

void MenuSwitcher::LeaveMenus() {
    music.Stop();
    music.Unload();
    GuiElement::Unload();
    menuClickSound.Unload();
    menuWhooshSound.Unload();
}

void MenuSwitcher::FrameMenus(CGapiSurface& surface, DWORD flags) {
    PageSwitcher::Draw(surface, flags);
    // Fired on every frame from then on; the application only raises its quit request.
    if (exiting == kExiting && mainMenu.IsLeft()) {
        quitEvent.Fire();
    }
}

void MenuSwitcher::OnExitChosen() {
    // The tap arrives on the main thread while the frame thread may be drawing the main menu's tabs.
    std::lock_guard hold(HandOverLock());
    mainMenu.BeginLeave();
    exiting = kExiting;
}

void MenuSwitcher::OnReorient() {
    reorientEvent.Fire();
}

void MenuSwitcher::OnRideStart(TrackRecord* record, int mode, int replay) {
    rideStartEvent.Fire(record, mode, replay);
}
