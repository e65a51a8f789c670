#pragma once
// How to ride: free ride, championship, the bike adjustments or the extra tracks, four tabs rising from the
// bottom edge under a sliding title, and an animated bike that, tapped ten times, turns the blood on or off.

#include "menus/MenuTabButton.h"
#include "menus/SlidingHeader.h"
#include "toolkit/GuiMenuScreen.h"
#include "toolkit/QRV_GuiButton.h"
#include "toolkit/Sprite.h"
#include "toolkit/SpriteFrame.h"

class PlayMenuPage : public GuiMenuScreen {
  public:
    static constexpr int kBikeTapsToToggle = 10;
    static constexpr RECT kBikeArea{169, 61, 301, 139};  // inclusive on all sides

    PlayMenuPage();

    void Load() override;
    void Unload() override;
    void BeginEnter() override;
    void BeginLeave() override;
    void DrawOverlay(CGapiSurface& surface) override;
    void StylusUp(int x, int y) override;
    GuiElement* BackTarget() override { return &backButton; }

    SlidingHeader header{90};
    MenuTabButton freeRideTab{64, 144, 2, 0, 5};
    MenuTabButton championshipTab{64, 164, 2, 0, 5};
    MenuTabButton bikeAdjustmentTab{64, 184, 2, 0, 5};
    MenuTabButton extraTracksTab{64, 204, 3, 0, 5};  // the only tab that is ever disabled
    QRV_GuiButton backButton{0, 211, 2};
    Sprite tabStrip;            // four tab pictures stacked vertically
    SpriteFrame bikeAnimation;  // 25 frames stacked vertically
    int bikeTaps = 0;           // main thread only

  private:
    void OnFreeRide();
    void OnChampionship();
    void OnBikeAdjustment();
    void OnExtraTracks();
    void OnBack();
};
