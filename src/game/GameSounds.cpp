#include "game/GameSounds.h"

#include <mutex>

#include "platform/System.h"
#include "sound/SoundManager.h"

namespace {

using Hold = std::lock_guard<platform::CriticalSection>;

std::uint8_t AsVoice(int voice) {
    return voice < 0 ? GameSounds::kNoVoice : static_cast<std::uint8_t>(voice);
}

}  // namespace

GameSounds::~GameSounds() {
    Hold hold(lock);
    StopVoices();
}

void GameSounds::StopVoices() {
    for (std::uint8_t voice : {engineVoice, groanVoice, hornVoice}) {
        if (voice != kNoVoice) {
            soundManager.StopVoice(voice);
        }
    }
}

void GameSounds::Load() {
    Hold hold(lock);
    // No voice may go on playing a sample that is about to be released.
    StopVoices();
    idle.Load("sfx/idle.wav");
    high.Load("sfx/high.wav");
    revDown.Load("sfx/brake.wav");
    revUp.Load("sfx/accel.wav");
    brakeSqueal.Load("sfx/rem.wav");
    groan1.Load("sfx/ugh.wav");
    groan2.Load("sfx/ugh2.wav");
    horn.Load("sfx/airhorn.wav");
}

void GameSounds::Free() {
    Hold hold(lock);
    StopVoices();
    for (SoundSample* sample : {&idle, &high, &revDown, &revUp, &brakeSqueal, &groan1, &groan2, &horn}) {
        sample->Unload();
    }
}

void GameSounds::StartEngine() {
    Hold hold(lock);
    // Loaded once: a replay of many restarts starts the engine at every one of them.
    if (idle.IsLoaded()) {
        StopVoices();
    } else {
        Load();
    }
    engineState = kIdling;
    engineVoice = AsVoice(idle.Play(1));
}

void GameSounds::StopEngine() {
    Hold hold(lock);
    if (engineVoice != kNoVoice) {
        soundManager.StopVoice(engineVoice);
    }
    engineState = kEngineOff;
}

void GameSounds::SetTargetIdle() {
    Hold hold(lock);
    engineTarget = kIdling;
}

void GameSounds::SetTargetHigh() {
    Hold hold(lock);
    engineTarget = kRunningHigh;
}

// state        target  condition            plays on the engine voice   next state
// idling       high                         rev-up once                 revving up
// revving up   idle                         rev-down once               revving down
// revving up   high    rev-up has finished  high, looped                running high
// running high idle                         rev-down once               revving down
// revving down high                         rev-up once                 revving up
// revving down idle    rev-down finished    idle, looped                idling
// Otherwise (and always while off) nothing changes. A rev therefore plays to its end before the loop that
// follows it, and a change of throttle during a rev cuts it at once with the opposite rev.
void GameSounds::Update() {
    Hold hold(lock);
    const bool toHigh = engineTarget == kRunningHigh;
    const auto playNext = [this](SoundSample& sample, int loop, std::int32_t next) {
        sample.PlayOnVoice(loop, engineVoice);
        engineState = next;
    };
    switch (engineState) {
        case kIdling:
            if (toHigh) {
                playNext(revUp, 0, kRevvingUp);
            }
            break;
        case kRevvingUp:
            if (!toHigh) {
                playNext(revDown, 0, kRevvingDown);
            } else if (!revUp.IsPlaying()) {
                playNext(high, 1, kRunningHigh);
            }
            break;
        case kRunningHigh:
            if (!toHigh) {
                playNext(revDown, 0, kRevvingDown);
            }
            break;
        case kRevvingDown:
            if (toHigh) {
                playNext(revUp, 0, kRevvingUp);
            } else if (!revDown.IsPlaying()) {
                playNext(idle, 1, kIdling);
            }
            break;
        default:
            break;
    }
}

void GameSounds::PlayOnReservedVoice(SoundSample& sample, std::uint8_t& voice) {
    if (voice == kNoVoice) {
        voice = AsVoice(sample.Play(0));
    } else {
        sample.PlayOnVoice(0, voice);
    }
}

void GameSounds::Groan() {
    Hold hold(lock);
    const bool second = (platform::Random() & 0x20) != 0;
    PlayOnReservedVoice(second ? groan2 : groan1, groanVoice);
}

void GameSounds::Horn() {
    Hold hold(lock);
    PlayOnReservedVoice(horn, hornVoice);
}

std::int32_t GameSounds::State() {
    return Locked(engineState);
}

std::int32_t GameSounds::Target() {
    return Locked(engineTarget);
}

std::uint8_t GameSounds::EngineVoice() {
    return Locked(engineVoice);
}

std::uint8_t GameSounds::GroanVoice() {
    return Locked(groanVoice);
}

std::uint8_t GameSounds::HornVoice() {
    return Locked(hornVoice);
}
