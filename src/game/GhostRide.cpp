/*
 * Plays a stored best ride in a private world whose controls come from a replay. Begin copies the
 * track and starts the ride through Restart, Step moves it on until the fade after the finish is
 * over, and Draw shows it at the opacity which that fade leaves.
 */
#include "game/GhostRide.h"

#include <utility>

#include "game/RideRenderer.h"

void GhostRide::Rider::OnCrash(MassPoint&) {
    crashed = true;
    hud->AddCrash();
}

GhostRide::GhostRide() : world(&track, &hud) {
    world.UseReplay(recording);
    world.UseSounds(silence);
}

void GhostRide::Begin(const TrackColumns& playerTrack, BestRide best) {
    End();
    track.columns = playerTrack.columns;
    track.markers = playerTrack.markers;
    track.finishX = playerTrack.finishX;
    mode = best.mode;
    // Must be set before Restart: BeginRide places the bike at once, and the placement builds it
    // from this tuning.
    world.rideTuning = best.Tuning();
    recording.PlayFromMemory(std::move(best.replay));
    hasRide = true;
    Restart();
}

void GhostRide::End() {
    Stop();
    hasRide = false;
}

void GhostRide::Stop() {
    if (active) {
        world.EndRide();
    }
    active = false;
}

void GhostRide::Restart() {
    if (!hasRide) {
        return;
    }
    Stop();
    track.ResetRestart();
    hud.ResetCrashCount();
    hud.menuVisible = false;
    world.BeginRide(mode, true);
    fadeSteps = 0;
    active = true;
}

void GhostRide::Step() {
    if (!active) {
        return;
    }
    if (world.finished) {
        if (++fadeSteps >= kFadeSteps) {
            Stop();
            return;
        }
    }
    world.Step(false);
}

DWORD GhostRide::Opacity() const {
    if (!active) {
        return 0;
    }
    // Multiplying first keeps the integer division from losing the fraction: 20 fade steps give
    // 120 * 20 / 40 = 60.
    return kOpacity * static_cast<DWORD>(kFadeSteps - fadeSteps) / kFadeSteps;
}

void GhostRide::Draw(RideRenderer& renderer, CGapiSurface& backBuffer) {
    const DWORD opacity = Opacity();
    if (opacity > 0) {
        renderer.DrawGhost(world, backBuffer, opacity);
    }
}
