#include "game/GameScreen.h"

#include <algorithm>
#include <cwchar>
#include <optional>

#include "drawkit/CGapiSurface.h"
#include "game/Replay.h"
#include "game/Settings.h"
#include "game/TrackRecord.h"
#include "toolkit/ImageLoader.h"

namespace {

// What a key does to a watched replay, or nothing.
std::optional<ReplayKeys> ReplayKeysOf(int key) {
    ReplayKeys keys;
    switch (key) {
        case VK_SPACE:
        case 'Z':
            keys.pauses = 1;
            return keys;
        case VK_LEFT:
            keys.jump = -GameScreen::kJumpSteps;
            return keys;
        case VK_RIGHT:
            keys.jump = GameScreen::kJumpSteps;
            return keys;
        case VK_UP:
            keys.faster = 1;
            return keys;
        case VK_DOWN:
            keys.faster = -1;
            return keys;
        default:
            return std::nullopt;
    }
}

// The replay bar, in the colours of the replay icon's plate: a shaded groove along the bottom edge, filled
// from the left up to where the replay stands, with a light tip; the speed or "paused" on a small plate
// above its right end.
constexpr COLORREF kPlate = 0x220D17;
constexpr COLORREF kBarFill = 0x3E4BFF;   // the icon's red dot
constexpr COLORREF kBarLight = 0x8A8FFF;  // its lit top row
constexpr COLORREF kCream = 0xDCF3FF;     // the icon's letters
constexpr DWORD kGrooveOpacity = 190;
constexpr LONG kLabelHeight = 13;
constexpr LONG kLabelCharWidth = 6;

}  // namespace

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
        world.drawAdvancesFade = !request->playback;
        world.stains = request->playback ? &stains : nullptr;
        replayPaused = false;
        if (request->playback) {
            BeginWatching();
        }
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
    if (watching) {
        WatchFrame();
        shownCamera = camera;
    } else {
        StepRide();
        StepRide();
    }
    track.Draw(backBuffer);
    if (ghostsShown) {
        ghost.Draw(world.renderer, backBuffer);  // behind the player's bike, under the pause shade and fade
    }
    world.Draw(backBuffer);
    if (!watching || !replayPaused) {
        world.FollowCamera();  // a paused replay keeps the view it was drawn with
    }
    if (watching) {
        DrawReplayBar(backBuffer);
    }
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

void GameScreen::BeginWatching() {
    startCamera = camera;
    replaySpeed = kNormalSpeed;
    quarterSteps = 0;
    replayKeys.Take();  // keys pressed before this replay began belong to none
    stains.Clear();
    RideReplayFromStart(kMaxMeasuredSteps);
    replayLength = world.leaveRequested ? world.rideSteps : 0;
    stains.WashAfter(0, track.visibleLayer);
    RideReplayFromStart(0);
}

void GameScreen::WatchFrame() {
    if (world.restartRequested.exchange(false)) {
        // Restart in the in-game menu: the replay from its start, as a jump there, with its time and its bar.
        hud.menuVisible = false;
        world.SetPaused(false);
        JumpTo(0);
        return;
    }
    if (!hud.menuVisible) {
        if (const std::optional<ReplayKeys> keys = replayKeys.Take()) {
            TakeReplayKeys(*keys);
            if (keys->jump != 0) {
                JumpTo(world.rideSteps + keys->jump);
                return;  // the jump ran this frame's steps
            }
        }
    }
    if (!replayPaused) {
        RunReplaySteps(kSpeeds[static_cast<std::size_t>(replaySpeed.load())]);
    }
}

void GameScreen::TakeReplayKeys(const ReplayKeys& keys) {
    replaySpeed = std::clamp(replaySpeed + keys.faster, 0, static_cast<int>(kSpeeds.size()) - 1);
    if (keys.pauses % 2 == 0) {
        return;
    }
    replayPaused = !replayPaused;
    if (replayPaused) {
        world.StopEngine();
        camera = shownCamera;  // the view stays as the last frame showed it
    } else {
        world.StartEngine();
        world.FollowCamera();  // where the view would have gone after that frame
    }
}

void GameScreen::RunReplaySteps(int quarters) {
    quarterSteps += quarters;
    while (quarterSteps >= 4 && !world.leaveRequested) {
        quarterSteps -= 4;
        const std::int32_t before = world.rideSteps;
        world.Step(false);
        // Once a frame of two steps, as the fade goes while a ride is drawn.
        if (world.finished && world.rideSteps != before && world.rideSteps % 2 == 0) {
            world.AdvanceEndFade();
        }
    }
}

void GameScreen::RideReplayFromStart(std::int32_t steps) {
    RideSounds& heard = world.Sounds();
    world.UseSounds(silence);
    camera = startCamera;
    hud.ResetCrashCount();
    track.ResetRestart();
    stains.Rewind();
    world.BeginRide(rideMode, true);
    quarterSteps = 0;
    replayIcon.StartAnimation(2, 10);
    int frames = 0;
    while (world.rideSteps < steps && !world.leaveRequested) {
        RunReplaySteps(kSpeeds[kNormalSpeed]);
        world.FollowCamera();
        ++frames;
    }
    replayIcon.SkipDraws(frames);
    world.UseSounds(heard);
}

void GameScreen::JumpTo(std::int32_t steps) {
    const std::int32_t length = replayLength;
    const std::int32_t last = length > 0 ? length : kMaxMeasuredSteps;
    std::int32_t target = std::clamp<std::int32_t>(steps, 2, std::max<std::int32_t>(last, 2));
    target -= target % 2;  // the unbroken replay shows whole frames of two steps
    stains.WashAfter(target, track.visibleLayer);
    RideReplayFromStart(target - 2);
    RideSounds& heard = world.Sounds();
    world.UseSounds(silence);
    RunReplaySteps(kSpeeds[kNormalSpeed]);  // the frame jumped to
    world.UseSounds(heard);
    if (replayPaused) {
        world.StopEngine();
    } else {
        world.StartEngine();
    }
}

void GameScreen::DrawReplayBar(CGapiSurface& backBuffer) {
    constexpr LONG kWidth = 320;
    constexpr LONG kBottom = 240;
    const LONG top = kBottom - kBarHeight;
    const RECT groove{0, top, kWidth, kBottom};
    GapiBltEffects shade;
    shade.opacity = kGrooveOpacity;
    backBuffer.FillRect(&groove, kPlate, FILLRECT_OPACITY, &shade);
    const std::int32_t length = replayLength;
    if (length > 0) {
        const std::int64_t done = std::clamp<std::int32_t>(world.rideSteps, 0, length);
        const auto edge = static_cast<LONG>(done * kWidth / length);
        if (edge > 0) {
            const RECT lit{0, top, edge, top + 1};
            const RECT fill{0, top + 1, edge, kBottom};
            const RECT tip{std::max<LONG>(edge - 2, 0), top, edge, kBottom};
            backBuffer.FillRect(&lit, kBarLight, 0, nullptr);
            backBuffer.FillRect(&fill, kBarFill, 0, nullptr);
            backBuffer.FillRect(&tip, kCream, 0, nullptr);
        }
    }
    const wchar_t* label = nullptr;
    if (replayPaused) {
        label = L"paused";
    } else {
        constexpr const wchar_t* kSpeedLabels[] = {L"1/4x", L"1/2x", nullptr, L"2x", L"4x"};
        label = kSpeedLabels[static_cast<std::size_t>(replaySpeed.load())];
    }
    if (label == nullptr) {
        return;
    }
    // A plate with its top left corner cut, as the icon's plate is rounded.
    const LONG plateWidth = static_cast<LONG>(std::wcslen(label)) * kLabelCharWidth + 8;
    const LONG plateTop = top - kLabelHeight - 1;
    const RECT plate{kWidth - plateWidth, plateTop + 1, kWidth, top};
    const RECT plateTopRow{kWidth - plateWidth + 1, plateTop, kWidth, plateTop + 1};
    backBuffer.FillRect(&plate, kPlate, 0, nullptr);
    backBuffer.FillRect(&plateTopRow, kPlate, 0, nullptr);
    backBuffer.DrawTextW(kWidth - 4, plateTop + 2, label, kCream, TEXT_ALIGN_RIGHT);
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
    if (watching && !hud.menuVisible) {
        if (const std::optional<ReplayKeys> keys = ReplayKeysOf(key)) {
            replayKeys.Amend([&](ReplayKeys& waiting) {
                waiting.pauses += keys->pauses;
                waiting.jump += keys->jump;
                waiting.faster += keys->faster;
            });
            return;
        }
    }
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
    if (!replayPaused) {
        world.StartEngine();
    }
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
