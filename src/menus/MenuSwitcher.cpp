#include "menus/MenuSwitcher.h"

#include "toolkit/MenuSounds.h"

MenuSwitcher::MenuSwitcher() {
    AddPage(&mainMenu);
    AddPage(&playMenu);
    AddPage(&levelChoice);
    AddPage(&levelIntro);
    AddPage(&levelEnd);
    AddPage(&extraTracks);
    mainMenu.exitEvent.Bind(this, &MenuSwitcher::OnExitChosen);
    levelIntro.rideEvent.Bind(this, &MenuSwitcher::OnRideStart);
    levelEnd.rideEvent.Bind(this, &MenuSwitcher::OnRideStart);
    extraTracks.rideEvent.Bind(this, &MenuSwitcher::OnRideStart);
}

MenuSwitcher::~MenuSwitcher() = default;

void MenuSwitcher::EnterMenus() {
    GuiElement::Load();
    music.Load("music\\menu.xm");
    music.Play();
    exiting = 0;
    menuClickSound.Load("sfx\\click.wav");
    menuWhooshSound.Load("sfx\\whoosh.wav");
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
    mainMenu.BeginLeave();
    exiting = kExiting;
}

void MenuSwitcher::OnReorient() {
    reorientEvent.Fire();
}

void MenuSwitcher::OnRideStart(TrackRecord* record, int mode, int replay) {
    rideStartEvent.Fire(record, mode, replay);
}
