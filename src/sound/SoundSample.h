#pragma once
// One loaded WAV sample and the mixer voice it played on last.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

struct SAMPLE;

class SoundSample {
  public:
    SoundSample() = default;
    // Loads path at once (see Load).
    explicit SoundSample(std::string_view path);
    virtual ~SoundSample();

    SoundSample(const SoundSample&) = delete;
    SoundSample& operator=(const SoundSample&) = delete;

    // path is a device path ("sfx\click.wav"), found from the executable's folder. What was held is released
    // first. A file that yields no sample is reported as "Soundfile not found".
    void Load(std::string_view path);
    void Unload();

    // Starts the sample from its beginning on an effect voice the library picks (a later effect may take the
    // voice over), looping over its whole length when loop is non-zero, at full volume when sound effects are
    // on and at volume 0 when they are off. The voice number, or -1 when no voice could be had.
    int Play(int loop);
    // The same on the given voice, which is restarted.
    int PlayOnVoice(int loop, int voice);
    // Stops the voice played on last.
    void Stop();
    // Whether the voice played on last is still sounding; false before the first play.
    bool IsPlaying() const;

    bool IsLoaded() const { return sample != nullptr; }
    std::optional<int> Voice() const;

  private:
    void PrepareLoop(int loop);
    int Started(int newVoice);

    SAMPLE* sample = nullptr;  // owned
    // Widgets play the menu sounds from both threads, so the two words are atomic. -1: none.
    std::atomic<int> voice{-1};
    // The sound manager's update count when the voice was started: until the next mix the library reports a
    // voice it has not started yet as stopped.
    std::atomic<std::int64_t> startedAt{-1};
};
