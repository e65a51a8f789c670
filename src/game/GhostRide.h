#pragma once
// The best ride of a track ridden again beside the player's and drawn as a translucent bike and rider: a
// bike, ride rules, checkpoints and crash count of its own, fed from the best ride's replay and stepped once
// for every step of the player's ride. It plays no sound, leaves no blood and changes nothing of the
// player's ride.

#include <cstdint>

#include "game/GameHud.h"
#include "game/GameWorld.h"
#include "game/Replay.h"
#include "game/RideRecords.h"
#include "game/RideSounds.h"
#include "physics/Track.h"

class CGapiSurface;
class RideRenderer;

class GhostRide {
  public:
    static constexpr DWORD kOpacity = 120;  // of 255
    // After its finish the ghost fades out over this many steps, then is gone.
    static constexpr int kFadeSteps = 40;

    GhostRide();
    GhostRide(const GhostRide&) = delete;
    GhostRide& operator=(const GhostRide&) = delete;

    // Begins the ghost on the track the player rides, loaded: the ghost takes a copy of its columns and
    // markers, so that the checkpoints it passes are its own.
    void Begin(const TrackColumns& playerTrack, BestRide best);
    // Ends the ghost and forgets its ride.
    void End();
    // Riding, or fading out after its finish.
    bool Active() const { return active; }

    // One step of the ghost's ride, for one step of the player's.
    void Step();
    // The ghost's ride from its start again, as the player's attempt starts over (nothing without a ride).
    void Restart();

    // The opacity the ghost is drawn at now, 0 when it is not drawn.
    DWORD Opacity() const;
    // Through the player's renderer, whose pictures the player's bike and rider are composed into after.
    void Draw(RideRenderer& renderer, CGapiSurface& backBuffer);

    const GameWorld& World() const { return world; }

  private:
    // The ride rules as the player's, with the best ride's bike and a crash that only counts.
    class Rider final : public GameWorld {
      public:
        Rider(Track* track, GameHud* hud) : GameWorld(track, hud) {}
        void OnCrash(MassPoint& point) override;
        BikeTuning rideTuning;

      protected:
        BikeTuning PlacementTuning() const override { return rideTuning; }
    };

    Track track;
    GameHud hud;
    SilentRideSounds silence;
    Replay recording;
    Rider world;
    // Stops riding; the ride is kept for a restart.
    void Stop();

    int mode = -1;
    bool hasRide = false;
    bool active = false;
    int fadeSteps = 0;  // steps since the ghost finished
};
