#include "game/GameWorld.h"

#include <cwchar>
#include <iterator>

#include "drawkit/CGapiSurface.h"
#include "game/BloodStains.h"
#include "game/GameHud.h"
#include "game/Replay.h"
#include "game/Settings.h"
#include "physics/Camera.h"
#include "physics/Track.h"
#include "platform/System.h"

namespace {

// The retries line: right-aligned about its x (the 0x100 bit means nothing to the kit's text).
constexpr DWORD kRetriesTextFlags = TEXT_ALIGN_RIGHT | 0x100;

constexpr COLORREF kBlood = 200;

}  // namespace

GameWorld::GameWorld(Track* track_, GameHud* hud_)
    : BikeModel(*track_), track(track_), hud(hud_), recorder(&replay) {}

GameWorld::~GameWorld() = default;

void GameWorld::StartEngine() {
    soundSink->StartEngine();
}

void GameWorld::StopEngine() {
    soundSink->StopEngine();
}

void GameWorld::BeginRide(int mode, bool playback) {
    recorder->Start(playback);
    paused = false;
    limitedRetries = mode >= 0;
    leaveRequested = false;
    // A restart tapped while the last ride was ending belonged to that ride: it must not cost this one a
    // retry.
    restartRequested = false;
    hud->retries = mode;
    finished = false;
    fadeLevel = 0;
    rideSteps = 0;
    finishSteps = kNotFinished;
    attempts = 0;
    StartEngine();
    PlaceAt(track->StartX());
}

void GameWorld::EndRide() {
    StopEngine();
    recorder->Close();
}

BikeTuning GameWorld::PlacementTuning() const {
    return settings.Tuning();
}

void GameWorld::PlaceAt(int x) {
    tuning = PlacementTuning();
    ResetModel(x);
    owedSettling.push_back(kSettlingSteps);
    if (owedSettling.size() == 1) {
        Settle();
    }
    // Otherwise this placement came from a settling step of another one: Settle, running that step, runs
    // this placement's steps next.
}

// The settling steps of every pending placement, in the order nested calls would run them: a placement made
// during a settling step (a restart taken there) runs all of its own steps before that step returns, and
// the placement it interrupted goes on with the steps it still owes. The step that made a placement
// returns when that placement has settled.
void GameWorld::Settle() {
    while (!owedSettling.empty()) {
        if (owedSettling.back() == 0) {
            owedSettling.pop_back();
            if (!owedSettling.empty()) {
                StepReturned();  // the settling step whose placement has now settled
            }
            continue;
        }
        --owedSettling.back();
        const std::size_t pending = owedSettling.size();
        StepOnce(true);
        if (owedSettling.size() == pending) {
            StepReturned();
        }
    }
}

void GameWorld::RestartAttempt() {
    hud->menuVisible = false;
    hud->ResetCrashCount();
    track->ResetRestart();
    // An expired crash timer puts the bike back at the next step: at the start, since the crash count
    // is 0 and the restart column is the start again.
    crashed = true;
    crashTimer = 99999;
    if (limitedRetries) {
        hud->retries = hud->retries - 1;
    }
    ++attempts;
    recorder->MarkRestart();
    SetPaused(false);
    StartEngine();
}

void GameWorld::Step(bool force) {
    StepOnce(force);
    StepReturned();
}

void GameWorld::StepOnce(bool force) {
    if (restartRequested.exchange(false)) {
        if (!recorder->recording) {
            recorder->Rewind();
        }
        RestartAttempt();
    }
    if (recorder->restartMarker) {
        RestartAttempt();
    }
    if (paused && !force) {
        return;
    }
    if (!force) {
        ++rideSteps;
    }
    if (!crashed) {
        recorder->Advance();
        if (recorder->ended) {
            leaveRequested = true;
        }
        const bool accelerate = recorder->accelerate;
        const bool brake = recorder->brake;
        if (accelerate) {
            soundSink->SetTargetHigh();
        } else {
            soundSink->SetTargetIdle();
        }
        if (brake && !brakeHeld) {
            soundSink->BrakePressed();
        }
        brakeHeld = brake;
        ApplyControls(accelerate, brake, recorder->leanForward, recorder->leanBackward);
    }
    PhysicsStep();
    const std::int32_t x = xInt(centrePoint.position);
    if (!crashed) {
        track->PassCheckpoints(x);
        if (x > track->FinishX()) {
            if (!finished) {
                finishSteps = rideSteps;
            }
            finished = true;
        }
    }
    if (!crashed) {
        return;
    }
    ++crashTimer;
    if (crashTimer <= kCrashDelay) {
        return;
    }
    if (!limitedRetries || hud->crashCount < GameHud::kMaxCrashes) {
        PlaceAt(track->RestartX());
    } else if (hud->retries < 1) {
        // Lost: the bike stays down and this branch runs at every later step until the screen leaves.
        finished = true;
        recorder->End();
    } else {
        soundSink->Horn();
        ++attempts;
        recorder->MarkRestart();
        hud->retries = hud->retries - 1;
        hud->ResetCrashCount();
        track->ResetRestart();
        PlaceAt(track->StartX());
    }
}

void GameWorld::OnCrash(MassPoint& point) {
    soundSink->SetTargetIdle();
    crashed = true;
    if (&point == &headPoint && settings.blood) {
        SplashBlood(xInt(point.position), yInt(point.position), 15);
    }
    hud->AddCrash();
    soundSink->Groan();
}

void GameWorld::SplashBlood(int x, int y, int radius) {
    TiledSurface& picture = track->visibleLayer;
    if (stains != nullptr && stains->Repaint(rideSteps, picture)) {
        return;  // a watched replay ridden again: the splash is painted as it was the first time
    }
    for (int r = 1; r < radius; ++r) {
        for (int i = 0; i < 8; ++i) {
            const int px = x - r + static_cast<int>(static_cast<unsigned>(platform::Random()) % (2u * r));
            const int py =
                y - r / 2 + static_cast<int>(static_cast<unsigned>(platform::Random()) % unsigned(r));
            COLORREF colour = 0;
            if (FAILED(picture.GetPixel(px, py, &colour))) {
                continue;  // off the picture
            }
            if ((colour & 0xFFFFFF) != GAPI_COLORKEY_READ) {
                if (stains != nullptr) {
                    stains->Painted(px, py, colour, kBlood);
                }
                picture.SetPixel(px, py, kBlood);
            }
        }
    }
}

bool GameWorld::RideVerdict() const {
    if (!limitedRetries) {
        return true;
    }
    return hud->crashCount < GameHud::kMaxCrashes && leaveRequested;
}

void GameWorld::AdvanceEndFade() {
    if (fadeLevel > kFadeLimit) {
        leaveRequested = true;
    } else {
        fadeLevel += kFadeStep;
    }
}

void GameWorld::LoadImages() {
    renderer.LoadImages();
    soundSink->Load();
}

void GameWorld::FreeImages() {
    renderer.FreeImages();
    soundSink->Free();
}

void GameWorld::Draw(CGapiSurface& backBuffer) {
    renderer.DrawBikeAndRider(*this, backBuffer);
    if (paused) {
        GapiBltEffects shade;
        shade.color = 0;
        shade.opacity = 0x40;
        backBuffer.BltFast(0, 0, &backBuffer, nullptr, BLTFAST_COLORFILL | BLTFAST_OPACITY, &shade);
    }
    if (finished) {
        if (drawAdvancesFade) {
            AdvanceEndFade();
        }
        GapiBltEffects fade;
        fade.opacity = static_cast<DWORD>(fadeLevel);
        backBuffer.FillRect(nullptr, 0, FILLRECT_OPACITY, &fade);
    }
    if (limitedRetries) {
        const int left = hud->retries;
        wchar_t text[48];
        std::swprintf(text, std::size(text), left == 1 ? L"%d retry left" : L"%d retries left", left);
        backBuffer.DrawTextW(315, 10, text, 0xffffff, kRetriesTextFlags);
    }
    soundSink->Update();
}

void GameWorld::FollowCamera() {
    // The rider's hip is shown 80 pixels left of the centre: the track ahead matters more.
    camera.Follow(hipPoint.position + Vector2(80.0f, 0.0f));
}
