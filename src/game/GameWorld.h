#pragma once
// A ride: the bike-and-rider model together with the rules that decide crashes, restarts at checkpoints,
// championship retries, the finish and the end of the ride, and the drawing of the bike and rider.

#include <atomic>
#include <cstdint>
#include <vector>

#include "game/GameSounds.h"
#include "game/RideRenderer.h"
#include "physics/BikeModel.h"

class BloodStains;
class CGapiSurface;
class GameHud;
class Replay;
class Track;

class GameWorld : public BikeModel {
  public:
    static constexpr int kCrashDelay = 100;    // steps the rider lies on the ground
    static constexpr int kSettlingSteps = 20;  // steps that let a placed bike come down onto the ground
    static constexpr int kFadeLimit = 128;
    static constexpr int kFadeStep = 10;

    GameWorld(Track* track, GameHud* hud);
    ~GameWorld() override;

    // mode: retries left (championship), -1 free ride, -2 extra track; playback: watch the last recording.
    void BeginRide(int mode, bool playback);
    void EndRide();
    void SetPaused(bool flag) { paused = flag; }
    void RestartAttempt();
    void PlaceAt(int x);
    void Step(bool force);
    void OnCrash(MassPoint& point) override;
    void SplashBlood(int x, int y, int radius);
    bool RideVerdict() const;

    // One frame of the end-of-ride fade: sets leaveRequested once the picture is dark enough.
    void AdvanceEndFade();

    // Drawing (the part pictures live in the renderer).
    void LoadImages();
    void FreeImages();
    void Draw(CGapiSurface& backBuffer);
    void FollowCamera();

    // The engine sound, from the ride and from the in-game menu's handlers.
    void StartEngine();
    void StopEngine();

    // The recorder the controls come through: the program's own unless a tool or a test gives another.
    Replay& Recorder() { return *recorder; }
    void UseReplay(Replay& other) { recorder = &other; }

    // The sounds the ride plays: the world's own unless a tool or a test gives others (SilentRideSounds for
    // a ride that stays silent). The other sounds must outlive the world.
    void UseSounds(RideSounds& other) { soundSink = &other; }
    RideSounds& Sounds() { return *soundSink; }

    std::atomic<bool> leaveRequested{false};
    bool limitedRetries = false;
    std::atomic<bool> restartRequested{false};
    Track* track;
    GameHud* hud;
    bool brakeHeld = false;
    std::int32_t fadeLevel = 0;
    // Draw takes the end fade a frame further each time; a watched replay, whose frames may hold still or
    // run several frames' steps, takes it further by its steps instead (AdvanceEndFade).
    bool drawAdvancesFade = true;
    // While a replay is watched, its blood splashes are kept there (nullptr: a ride ridden).
    BloodStains* stains = nullptr;
    std::atomic<bool> paused{false};
    // The ride's time: the steps the game screen has run since the ride began (not those a placement adds),
    // and their number when the finish line was crossed, kNotFinished before.
    static constexpr std::int32_t kNotFinished = -1;
    std::int32_t rideSteps = 0;
    std::int32_t finishSteps = kNotFinished;
    // Bumped each time the attempt starts over from the start (a restart, or a championship attempt lost).
    std::int32_t attempts = 0;
    GameSounds sounds;
    RideRenderer renderer;  // the part pictures of the bike and rider

  protected:
    // Called each time a call of Step returns, the settling steps of a placement included.
    virtual void StepReturned() {}
    // The bike each placement builds: the settings' adjustments.
    virtual BikeTuning PlacementTuning() const;

  private:
    void StepOnce(bool force);
    void Settle();

    // The settling steps each pending placement still owes, the latest placement last.
    std::vector<int> owedSettling;

    Replay* recorder;
    RideSounds* soundSink = &sounds;
};
