#pragma once
// The sounds of a ride: the engine, which idles, revs up while the rider accelerates, runs high while the
// throttle is held and revs down when it is let go; a groan at a crash; the air horn when a retry is used.

#include <cstdint>
#include <mutex>

#include "game/RideSounds.h"
#include "platform/Threading.h"
#include "sound/SoundSample.h"

class GameSounds : public RideSounds {
  public:
    enum EngineState : std::int32_t {
        kEngineOff = 0,
        kIdling = 2,
        kRunningHigh = 3,
        kRevvingDown = 4,
        kRevvingUp = 5,
    };

    // A voice number that names no voice.
    static constexpr std::uint8_t kNoVoice = 255;

    GameSounds() = default;
    ~GameSounds() override;

    GameSounds(const GameSounds&) = delete;
    GameSounds& operator=(const GameSounds&) = delete;

    // Loads the eight samples from "sfx" beside the executable; this object's voices are stopped first.
    void Load() override;
    // Stops this object's voices and releases the samples.
    void Free() override;
    // Stops this object's voices, loads the samples unless they are loaded, and starts the idle loop on a
    // new voice.
    void StartEngine() override;
    void StopEngine() override;
    // The throttle of the step: only the last one before a frame's Update counts.
    void SetTargetIdle() override;
    void SetTargetHigh() override;
    // Once per frame: moves the engine sound on (see the state table in the source).
    void Update() override;
    // One of the two groans, chosen at random, on the groan voice.
    void Groan() override;
    void Horn() override;
    // The brake sound is loaded but not played.
    void BrakePressed() override {}

    std::int32_t State();
    std::int32_t Target();
    std::uint8_t EngineVoice();
    std::uint8_t GroanVoice();
    std::uint8_t HornVoice();

  private:
    void StopVoices();
    // A field read under the lock.
    template <typename T>
    T Locked(const T& field) {
        std::lock_guard<platform::CriticalSection> hold(lock);
        return field;
    }
    // Plays sample once on voice, or on a new voice that then becomes voice.
    static void PlayOnReservedVoice(SoundSample& sample, std::uint8_t& voice);

    SoundSample idle;
    SoundSample high;
    SoundSample revDown;
    SoundSample revUp;
    SoundSample brakeSqueal;
    SoundSample groan1;
    SoundSample groan2;
    SoundSample horn;
    std::int32_t engineState = kEngineOff;
    std::int32_t engineTarget = kIdling;
    std::uint8_t engineVoice = kNoVoice;
    std::uint8_t groanVoice = kNoVoice;
    std::uint8_t hornVoice = kNoVoice;
    // The menu handlers stop and start the engine on the main thread while the frame thread updates it; the
    // lock keeps a reload of the samples from overlapping a play.
    platform::CriticalSection lock;
};
