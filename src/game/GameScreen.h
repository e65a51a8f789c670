#pragma once
// The screen on which a ride is played or a replay watched: loads the requested track, steps the world
// twice per frame, draws track, bike, rider and overlay, and fires rideEndedEvent when the ride is over.

#include <array>
#include <atomic>
#include <cstdint>

#include "app/Screen.h"
#include "core/EventListener.h"
#include "core/EventSource.h"
#include "core/HandOver.h"
#include "game/BloodStains.h"
#include "game/GameHud.h"
#include "game/GameWorld.h"
#include "game/GhostRide.h"
#include "game/RideRecords.h"
#include "game/RideSounds.h"
#include "game/RideTime.h"
#include "physics/Camera.h"
#include "physics/Track.h"
#include "toolkit/SpriteFrame.h"

class TrackRecord;

// The keys of a watched replay pressed between two frames, added up into one value that the frame takes
// whole; it waits while the in-game menu is open.
struct ReplayKeys {
    int pauses = 0;         // presses of the pause key: an odd number turns it over
    std::int32_t jump = 0;  // steps forward (back when negative)
    int faster = 0;         // speeds up (down when negative)
};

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
    // While a replay is watched and the in-game menu is closed, the replay's keys (ReplayKeysOf); G, which
    // turns the ghosts off and on unless it steers the ride; every other key goes to the hud (the in-game
    // menu's keys). The ride's own controls reach it through the input state.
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

    // The replay's keys (ReplayKeys): Space or Z (a gamepad's A) pauses and resumes, Left and Right jump
    // kJumpSteps back and forward, Up and Down play faster and slower (kSpeeds; a gamepad's d-pad gives the
    // arrows).
    static constexpr std::int32_t kJumpSteps = 5 * kStepsPerSecond;
    // Quarter steps per frame at 1/4, 1/2, 1, 2 and 4 times the speed (a ride runs 2 steps a frame).
    static constexpr std::array<int, 5> kSpeeds = {2, 4, 8, 16, 32};
    static constexpr int kNormalSpeed = 2;
    // The longest replay measured for its bar and its jumps: an hour.
    static constexpr std::int32_t kMaxMeasuredSteps = 3600 * kStepsPerSecond;
    // The bar along the bottom edge that shows where a watched replay stands.
    static constexpr LONG kBarHeight = 4;

    // What a watched replay is doing, for the frame thread and for tests between frames.
    bool Watching() const { return watching; }
    bool ReplayPaused() const { return replayPaused; }
    int ReplaySpeed() const { return replaySpeed; }
    // The steps the watched replay runs to its end (0: longer than kMaxMeasuredSteps).
    std::int32_t ReplayLength() const { return replayLength; }

    EventSource<int> rideEndedEvent;  // the retries left
    Track track;
    GameWorld world;
    GameHud hud;
    RideRecords records;  // the best times, kept beside the settings
    GhostRide ghost;      // the track's best ride beside the player's, when it has one and it is ridden
    SpriteFrame replayIcon;
    HandOver<RideRequest> rideRequest;
    HandOver<ReplayKeys> replayKeys;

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

    // A watched replay. Its first frame measures its length; a jump rides it again from its start, silently
    // and without drawing, by whole frames as they are shown, so the frame after a jump is the one the
    // unbroken replay shows at that step.
    void BeginWatching();
    void WatchFrame();
    void TakeReplayKeys(const ReplayKeys& keys);
    // One frame's steps at the given speed (quarter steps), the end fade going with them.
    void RunReplaySteps(int quarterSteps);
    void RideReplayFromStart(std::int32_t steps);
    void JumpTo(std::int32_t steps);
    void DrawReplayBar(CGapiSurface& backBuffer);

    TrackImages trackImages;
    // The ride begun last: its track, its mode, and whether it is a replay watched.
    const TrackRecord* rideRecord = nullptr;
    int rideMode = -1;
    std::atomic<bool> watching{false};
    RideTimes lastRide;
    // The watched replay, owned by the frame thread (the main thread only reads replayPaused).
    std::atomic<bool> replayPaused{false};
    std::atomic<int> replaySpeed{kNormalSpeed};
    std::atomic<std::int32_t> replayLength{0};
    int quarterSteps = 0;      // of a step, carried to the next frame at the slow speeds
    Camera startCamera;        // the view as the replay began
    Camera shownCamera;        // the view the last frame was drawn with
    SilentRideSounds silence;  // for a replay ridden again without being heard
    BloodStains stains;        // the watched replay's blood on the track
    bool riding = false;       // a ride was begun since the screen was entered
    bool ghostsShown = true;   // the records' choice, read at each ride's beginning
};
