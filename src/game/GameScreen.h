#pragma once
// The screen on which a ride is played or a replay watched: loads the requested track, steps the world
// twice per frame, draws track, bike, rider and overlay, and fires rideEndedEvent when the ride is over.

#include <atomic>

#include "app/Screen.h"
#include "core/EventListener.h"
#include "core/EventSource.h"
#include "game/GameHud.h"
#include "game/GameWorld.h"
#include "physics/Track.h"
#include "toolkit/SpriteFrame.h"

class TrackRecord;

class GameScreen : public Screen, public EventListener {
  public:
    GameScreen();
    ~GameScreen() override;

    void Enter() override;
    void Leave() override;
    void Frame(CGapiSurface& backBuffer, DWORD flags) override;
    void StylusDown(int x, int y) override;
    void StylusUp(int x, int y) override;
    // The in-game menu's keys (the hud's); the ride's own controls reach it through the input state.
    void KeyDown(int key) override;
    virtual bool RideVerdict();

    // The menus' ride request: taken at the next frame. mode: retries left, -1 free ride, -2 extra track.
    void RequestRide(const TrackRecord* record, int mode, bool playback);

    void OnMenuOpened();
    void OnContinue();
    void OnQuit();
    void OnSpare() {}
    // A restart costs a retry in the championship; with none left it is refused and the menu stays open.
    void OnRestart();

    EventSource<int> rideEndedEvent;  // the retries left
    Track track;
    GameWorld world;
    GameHud hud;
    SpriteFrame replayIcon;
    std::atomic<bool> ridePlayback{false};
    std::atomic<bool> rideRequested{false};
    std::atomic<const TrackRecord*> rideRecord{nullptr};
    std::atomic<int> rideMode{-1};

  private:
    // The track's pictures go through the program's image loader, which dithers when asked to.
    class TrackImages final : public TrackImageLoader {
      public:
        HRESULT LoadImage(CGapiSurface& surface, const wchar_t* path, bool ditherAllowed) override;
        HRESULT FreeImage(CGapiSurface& surface, const wchar_t* label) override;
    };

    TrackImages trackImages;
    bool riding = false;  // a ride was begun since the screen was entered
};
