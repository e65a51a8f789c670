#pragma once
// The result of a ride: the win or lose picture after a championship race, the replay of the ride, and ok,
// which sends the player on to the next race, the track lists or the play menu.

#include <atomic>

#include "core/EventSource.h"
#include "game/TrackRecord.h"
#include "menus/MenuTabButton.h"
#include "toolkit/GuiMenuScreen.h"
#include "toolkit/QRV_GuiButton.h"
#include "toolkit/Sprite.h"

class LevelEndPage : public GuiMenuScreen {
  public:
    LevelEndPage();

    void Load() override;
    void Unload() override;
    void DrawOverlay(CGapiSurface& surface) override;
    // The page has no back button: ok is its way back to the menus, and where the highlight starts.
    GuiElement* BackTarget() override { return &okTab; }
    GuiElement* StartTarget() override { return &okTab; }

    EventSource<TrackRecord*, int, int> rideEvent;  // (track, mode, replay flag)
    // Written by the main application when a ride ends: retries left after a championship race, -1 after
    // a free ride, -2 after an extra track; and whether the ride was won.
    std::atomic<int> rideResult{-1};
    std::atomic<bool> rideWon{false};
    // The ride's time in steps (-1: the finish line was not crossed), whether it beat the track's best,
    // and the best after the ride (-1: none). Written with the result.
    std::atomic<int> rideSteps{-1};
    std::atomic<bool> newBest{false};
    std::atomic<int> bestSteps{-1};
    // A replay started here is being watched: its end leaves the result above as it was.
    std::atomic<bool> replayPending{false};
    QRV_GuiButton viewReplayButton{91, 211, 2};
    Sprite tabStrip;
    CGapiSurface winPicture;
    CGapiSurface losePicture;
    MenuTabButton okTab{242, 205, 2, 4, 0};

  private:
    void OnViewReplay();
    void OnOk();
};
