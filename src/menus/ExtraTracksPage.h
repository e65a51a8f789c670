#pragma once
// Pages through the extra tracks found on the device, one preview and its two tips at a time, and starts a
// ride on the one shown.

#include <atomic>

#include "core/EventSource.h"
#include "game/RideRecords.h"
#include "game/TrackRecord.h"
#include "menus/MenuTabButton.h"
#include "toolkit/GuiMenuScreen.h"
#include "toolkit/QRV_GuiButton.h"
#include "toolkit/Sprite.h"

class ExtraTracksPage : public GuiMenuScreen {
  public:
    static constexpr float kGravity = 0.16f;
    static constexpr float kLowGravity = 0.06f;

    ExtraTracksPage();

    void Load() override;
    void Unload() override;
    void BeginEnter() override;
    void BeginLeave() override;
    void DrawOverlay(CGapiSurface& surface) override;
    GuiElement* BackTarget() override { return &backButton; }
    // Go: the page is there to start a ride.
    GuiElement* StartTarget() override { return &goTab; }

    // The best times, shown for the track in the top right corner; none shown without them.
    std::atomic<RideRecords*> records{nullptr};
    EventSource<TrackRecord*, int, int> rideEvent;  // (track, mode -2, replay flag)
    std::atomic<int> selected{-1};                  // index into the extra-track list, kept for the whole run
    // The track of the last ride started here, until the level end's ok; its replay needs it.
    std::atomic<TrackRecord*> selectedRecord{nullptr};
    QRV_GuiButton leftButton{67, 211, 2};
    QRV_GuiButton rightButton{209, 211, 2};
    QRV_GuiButton backButton{0, 211, 2};
    Sprite tabStrip;
    MenuTabButton goTab{242, 205, 2, 4, 0};

  private:
    void OnLeft();
    void OnRight();
    void OnBack();
    void OnGo();
    void ShowPreview(int index);
};
