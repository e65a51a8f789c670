#pragma once
// The chosen built-in track before the ride: its preview, a hint, the way to the bike adjustments, and go.

#include <atomic>

#include "core/EventSource.h"
#include "game/RideRecords.h"
#include "game/TrackRecord.h"
#include "menus/MenuTabButton.h"
#include "toolkit/GuiMenuScreen.h"
#include "toolkit/QRV_GuiButton.h"
#include "toolkit/Sprite.h"

class LevelIntroPage : public GuiMenuScreen {
  public:
    LevelIntroPage();

    void Load() override;
    void Unload() override;
    void DrawOverlay(CGapiSurface& surface) override;
    GuiElement* BackTarget() override { return &backButton; }
    // Go: the page is there to start the ride.
    GuiElement* StartTarget() override { return &goTab; }

    // Shows trackNumber (1 to 15) with its preview and hands mode to the ride: the retries left in a
    // championship race, -1 in free ride. Ends with the hand-over to this page.
    virtual void Setup(int trackNumber, int newMode);

    // The two hint lines of a built-in track; empty strings outside 1 to 15.
    static const wchar_t* HintLine(int trackNumber, int line);

    // The best times, shown for the track in the top right corner; none shown without them.
    std::atomic<RideRecords*> records{nullptr};
    EventSource<TrackRecord*, int, int> rideEvent;  // (track, mode, replay flag)
    TrackRecord track{-1};                          // only the number is set: built-in tracks are found by it
    std::atomic<int> mode{0};
    QRV_GuiButton bikeAdjustmentsButton{53, 209, 2};
    QRV_GuiButton backButton{0, 211, 2};
    Sprite tabStrip;
    MenuTabButton goTab{242, 205, 2, 4, 0};

  private:
    void OnBack();
    void OnBikeAdjustments();
    void OnGo();
};
