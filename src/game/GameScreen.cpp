#include "game/GameScreen.h"

#include "drawkit/CGapiSurface.h"
#include "game/Replay.h"
#include "game/Settings.h"
#include "game/TrackRecord.h"
#include "toolkit/ImageLoader.h"

HRESULT GameScreen::TrackImages::LoadImage(CGapiSurface& surface, const wchar_t* path, bool ditherAllowed,
                                           DWORD width, DWORD height) {
    return imageLoader.LoadImage(surface, path, ditherAllowed, width, height);
}

HRESULT GameScreen::TrackImages::LoadImage(TiledSurface& layer, const wchar_t* path) {
    return imageLoader.LoadImage(layer, path);
}

HRESULT GameScreen::TrackImages::ReadRows(const wchar_t* path, const platform::RowsFor565& rows) {
    return imageLoader.ReadRows(path, rows);
}

HRESULT GameScreen::TrackImages::FreeImage(CGapiSurface& surface, const wchar_t* label) {
    return imageLoader.FreeImage(surface, label);
}

HRESULT GameScreen::TrackImages::FreeImage(TiledSurface& layer, const wchar_t* label) {
    return imageLoader.FreeImage(layer, label);
}

GameScreen::GameScreen() : world(&track, &hud) {
    track.SetImageLoader(&trackImages);
    hud.menuOpenedEvent.Bind(this, &GameScreen::OnMenuOpened);
    hud.menu.continueEvent.Bind(this, &GameScreen::OnContinue);
    hud.menu.quitEvent.Bind(this, &GameScreen::OnQuit);
    hud.menu.spareEvent.Bind(this, &GameScreen::OnSpare);
    hud.menu.restartEvent.Bind(this, &GameScreen::OnRestart);
}

GameScreen::~GameScreen() {
    track.SetImageLoader(nullptr);  // trackImages goes before the track does
}

void GameScreen::RequestRide(const TrackRecord* record, int mode, bool playback) {
    rideRequest.Post({record, mode, playback});
}

void GameScreen::Enter() {
    world.LoadImages();
    hud.Load();
    replayIcon.LoadOwn(L"gui/replay.png", false, true);
    replayIcon.StartAnimation(2, 10);
}

void GameScreen::Leave() {
    track.Unload();
    ghost.End();
    world.EndRide();
    world.FreeImages();
    hud.Free();
    replayIcon.FreeOwn();
    riding = false;
}

void GameScreen::Frame(CGapiSurface& backBuffer, DWORD) {
    if (const std::optional<RideRequest> request = rideRequest.Take(); request && request->record) {
        track.Load(*request->record);
        world.BeginRide(request->mode, request->playback);
        rideRecord = request->record;
        rideMode = request->mode;
        watching = request->playback;
        lastRide = RideTimes{};
        riding = true;
        BeginGhost();
    }
    if (!riding) {
        backBuffer.FillRect(nullptr, 0, 0, nullptr);  // entered without a ride: nothing to show
        return;
    }
    if (world.leaveRequested) {
        TakeRideTime();
        // The main application asks for the verdict inside the firing, while leaveRequested still holds.
        rideEndedEvent.Fire(hud.retries);
        world.leaveRequested = false;
        return;
    }
    StepRide();
    StepRide();
    track.Draw(backBuffer);
    if (ghostsShown) {
        ghost.Draw(world.renderer, backBuffer);  // behind the player's bike, under the pause shade and fade
    }
    world.Draw(backBuffer);
    world.FollowCamera();
    hud.Draw(backBuffer);
    if (!world.Recorder().recording) {
        replayIcon.Draw(backBuffer, 280, 0);
    }
}

void GameScreen::BeginGhost() {
    ghost.End();
    if (watching || rideRecord == nullptr) {
        return;
    }
    ghostsShown = records.GhostsOn();
    if (std::optional<BestRide> best = records.Ghost(records.KeyOf(*rideRecord))) {
        ghost.Begin(track, std::move(*best));
    }
}

void GameScreen::StepRide() {
    const std::int32_t steps = world.rideSteps;
    const std::int32_t attempts = world.attempts;
    world.Step(false);
    if (world.attempts != attempts) {
        ghost.Restart();  // the player starts over: so does the ghost
    } else if (world.rideSteps != steps) {
        ghost.Step();
    }
}

void GameScreen::TakeRideTime() {
    lastRide = RideTimes{};
    lastRide.steps = world.finishSteps;
    const TrackRecord* record = rideRecord;
    if (record == nullptr) {
        return;
    }
    const std::string key = records.KeyOf(*record);
    if (lastRide.steps != GameWorld::kNotFinished && world.Recorder().recording) {
        lastRide.newBest = records.Offer(key, lastRide.steps);
        if (lastRide.newBest) {
            BestRide best;
            best.steps = lastRide.steps;
            best.mode = rideMode;
            best.TakeAdjustments(settings);
            best.replay = world.Recorder().Recorded();
            static_cast<void>(records.KeepGhost(key, best));  // a ghost not kept is simply not ridden
        }
    }
    lastRide.best = records.BestSteps(key);
}

void GameScreen::StylusDown(int x, int y) {
    hud.StylusDown(x, y);
}

void GameScreen::StylusUp(int x, int y) {
    hud.StylusUp(x, y);
}

void GameScreen::KeyDown(int key) {
    if (key == kGhostKey && !GameHud::SteersTheRide(key)) {
        ghostsShown = !records.GhostsOn();
        records.SetGhostsOn(ghostsShown);
        return;
    }
    hud.KeyDown(key);
}

bool GameScreen::RideVerdict() {
    return world.RideVerdict();
}

void GameScreen::OnMenuOpened() {
    world.SetPaused(true);
    world.StopEngine();
}

void GameScreen::OnContinue() {
    hud.menuVisible = false;
    world.SetPaused(false);
    world.StartEngine();
}

void GameScreen::OnQuit() {
    lastRide = RideTimes{};  // a ride given up has no time
    world.Recorder().End();
    rideEndedEvent.Fire(hud.retries);
}

void GameScreen::OnRestart() {
    if (world.limitedRetries && hud.retries < 1) {
        return;  // no retry left to spend: retries never go below zero
    }
    world.restartRequested = true;
}
