#pragma once
// The program's one connection to the sound library: start-up, the per-frame mixing that also loops the
// music, the music volume and the sound-effects switch. Music is one MusicModule at a time; effects are
// SoundSamples on the library's eight effect voices.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class MusicModule;

class SoundManager {
  public:
    static constexpr int kMusicVoices = 8;
    static constexpr int kEffectVoices = 8;

    SoundManager();
    virtual ~SoundManager();

    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Where the mix goes, chosen before Start. The game plays on the platform's sound device (on the desktop
    // SDL's audio: PipeWire, PulseAudio, ALSA, ...), else into silence, so a machine without sound still
    // runs. Tests and tools may write the mix into a WAV file instead, or capture it in memory one frame
    // period per Update (TakeCapturedAudio), in step with frames made faster or slower than real time.
    void UseAudioDevice();
    void UseWaveFile(const std::filesystem::path& file);
    void UseCapture();
    // Captured samples (16-bit, stereo interleaved) mixed since the last call.
    std::vector<std::int16_t> TakeCapturedAudio();

    // Sets the library up; failures go to the error reporter (the first one wins, later steps still run).
    void Start();
    // Once per frame: mixes the next stretch of audio, and starts the music over when it has ended. On the
    // sound device the stretch is what keeps the device's queue two frame periods deep.
    void Update();
    // The frame rate Update is called at (20 until told), which sets how deep the device's queue is kept.
    void SetFramesPerSecond(int framesPerSecond);
    // The next frame will take long (it switches screens and loads pictures): the next Update mixes enough
    // to last through it, and the Update after it drops what the old screen left queued.
    void CoverLongFrame();

    // -1 re-applies the last volume; any other value is kept and applied (the player limits it to 0..128).
    void SetMusicVolume(int volume);
    int MusicVolume() const { return musicVolume; }

    // Takes effect at the next effect played; effects already sounding and the music keep their volume.
    void SetSoundEnabled(bool flag) { soundEnabled.store(flag, std::memory_order_relaxed); }
    bool IsSoundEnabled() const { return soundEnabled.load(std::memory_order_relaxed); }

    void StopVoice(int voice);

    // How many times Update has mixed. A voice started since the last mix has not been looked at by the mixer
    // yet, which then still calls it stopped.
    std::uint32_t UpdateCount() const { return updates.load(std::memory_order_acquire); }

    // The module that is playing, set by MusicModule::Play and cleared by its Stop.
    MusicModule* CurrentMusic() const { return currentMusic; }
    void SetCurrentMusic(MusicModule* music) { currentMusic = music; }

    // Ends the library's output. The game never calls it (sound ends with the process); a WAV file is only
    // complete, with its sizes in the header, once this has run. Start may follow again.
    void Shutdown();

    // Started, and the library took its driver and voices: samples and modules can be loaded. After a failed
    // start the library has no driver to load them into.
    bool IsReady() const { return ready; }
    // The output driver in use ("" before Start): "device" for the sound device, "nosound" on a machine
    // without one, "wav" for a WAV file, "capture" for the capture into memory.
    const char* DriverName() const;

  private:
    MusicModule* currentMusic = nullptr;
    std::atomic<bool> soundEnabled{true};  // written by the options page, read by plays on either thread
    int musicVolume = 128;
    std::string initParameters;      // handed to the library's initialisation; empty for the audio device
    std::filesystem::path waveFile;  // empty: the audio device, unless capturing
    bool capture = false;
    bool started = false;
    bool ready = false;
    std::atomic<std::uint32_t> updates{0};
};

// The program's sound manager.
extern SoundManager soundManager;
