#pragma once
// The screen on which a ride is played or a replay watched: loads the requested track, steps the world
// twice per frame, draws track, bike, rider and overlay, and fires rideEndedEvent when the ride is over.

#include "app/Screen.h"
#include "core/EventListener.h"
#include "core/EventSource.h"
#include "core/HandOver.h"
#include "game/GameHud.h"
#include "game/GameWorld.h"
#include "game/GhostRide.h"
#include "game/RideRecords.h"
#include "physics/Track.h"
#include "toolkit/SpriteFrame.h"

class TrackRecord;

class GameScreen : public Screen, public EventListener {
  public:
    static constexpr int kGhostKey = 'G';  // the gamepad's Y gives it too

    GameScreen();
    ~GameScreen() override;

    void Enter() override;
    void Leave() override;
    void Frame(CGapiSurface& backBuffer, DWORD flags) override;
    void StylusDown(int x, int y) override;
    void StylusUp(int x, int y) override;
    // The in-game menu's keys (the hud's), and G, which turns the ghosts off and on unless it steers the
    // ride; the ride's own controls reach it through the input state.
    void KeyDown(int key) override;
    virtual bool RideVerdict();

    // What the menus ask for: the track, the mode (retries left, -1 free ride, -2 extra track) and whether
    // the last ride is played back.
    struct RideRequest {
        const TrackRecord* record = nullptr;
        int mode = -1;
        bool playback = false;
    };

    // Any thread: the ride begun at the next frame. A request made while an earlier one is being begun is
    // begun at the frame after.
    void RequestRide(const TrackRecord* record, int mode, bool playback);
    bool RideRequested() const { return rideRequest.Pending(); }

    void OnMenuOpened();
    void OnContinue();
    void OnQuit();
    void OnSpare() {}
    // A restart costs a retry in the championship; with none left it is refused and the menu stays open.
    void OnRestart();

    // How the last ride went, set just before rideEndedEvent fires: the steps to the finish line
    // (GameWorld::kNotFinished when not crossed), whether they beat the track's best (only a ride ridden,
    // never one watched, can), and the track's best after the ride (RideRecords::kNoBest when none).
    struct RideTimes {
        std::int32_t steps = GameWorld::kNotFinished;
        bool newBest = false;
        std::int32_t best = RideRecords::kNoBest;
    };
    RideTimes LastRide() const { return lastRide; }

    EventSource<int> rideEndedEvent;  // the retries left
    Track track;
    GameWorld world;
    GameHud hud;
    RideRecords records;  // the best times, kept beside the settings
    GhostRide ghost;      // the track's best ride beside the player's, when it has one and it is ridden
    SpriteFrame replayIcon;
    HandOver<RideRequest> rideRequest;

  private:
    // The track's pictures go through the program's image loader, which dithers when asked to.
    class TrackImages final : public TrackImageLoader {
      public:
        HRESULT LoadImage(CGapiSurface& surface, const wchar_t* path, bool ditherAllowed, DWORD width,
                          DWORD height) override;
        HRESULT LoadImage(TiledSurface& layer, const wchar_t* path) override;
        HRESULT ReadRows(const wchar_t* path, const platform::RowsFor565& rows) override;
        HRESULT FreeImage(CGapiSurface& surface, const wchar_t* label) override;
        HRESULT FreeImage(TiledSurface& layer, const wchar_t* label) override;
    };

    // Takes the time of the ride that is ending into lastRide, and into the records (with its ghost) when
    // it is a best.
    void TakeRideTime();
    // The ghost of the track's best ride, for a ride ridden.
    void BeginGhost();
    // One step of the ride, and the ghost's step with it.
    void StepRide();

    TrackImages trackImages;
    // The ride begun last: its track, its mode, and whether it is a replay watched.
    const TrackRecord* rideRecord = nullptr;
    int rideMode = -1;
    std::atomic<bool> watching{false};
    RideTimes lastRide;
    bool riding = false;      // a ride was begun since the screen was entered
    bool ghostsShown = true;  // the records' choice, read at each ride's beginning
};
