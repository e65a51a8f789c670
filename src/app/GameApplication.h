#pragma once
// The game itself: owns the intro, the menus and the ride screen for the whole run, starts the shared
// services on the frame thread, routes input to the screen shown, and replaces every screen by the error box
// once an error has been reported.

#include "app/ScreenApplication.h"
#include "game/GameScreen.h"
#include "menus/IntroScreen.h"
#include "menus/MenuSystem.h"

class TrackRecord;

class GameApplication : public ScreenApplication {
  public:
    static constexpr DWORD kIntroFramesPerSecond = 12;
    static constexpr DWORD kFramesPerSecond = 20;

    // The game's start-up configuration: its title, icon and intro frame rate, the display opened for the
    // hand the settings name. The entry, the screenshot tool and the scripted player all start with it.
    static FrameConfig StartUpConfig();

    explicit GameApplication(const FrameConfig& config);
    ~GameApplication() override;

    HRESULT OnFrameThreadStart() override;
    HRESULT RenderFrame(CGapiSurface& backBuffer, DWORD flags) override;
    HRESULT OnKeyDown(int key, const GapiKeyList& keyList) override;
    HRESULT OnKeyUp(int key, const GapiKeyList& keyList) override;
    HRESULT OnStylusDown(int x, int y) override;
    HRESULT OnStylusUp(int x, int y) override;
    HRESULT OnStylusDoubleClick(int x, int y) override;
    HRESULT OnStylusMove(int x, int y) override;

    // Bound to the screens' events at start-up.
    void RaiseFrameRate();
    void StartRide(TrackRecord* record, int mode, int replay);
    void Quit();
    void Reorient();
    void RideEnded(int result);

    // Destroyed in the reverse order: game, menus, intro.
    IntroScreen intro;
    MenuSystem menu;
    GameScreen game;
};
