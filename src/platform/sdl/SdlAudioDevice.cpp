// The sound device through SDL's audio: SDL picks the sound system (PipeWire, PulseAudio, ALSA, ... or the
// one SDL_AUDIODRIVER names), converts to what the device wants and plays the queue in a thread of its own,
// with silence whenever the queue runs dry.
#include <SDL.h>

#include "platform/AudioDevice.h"

// Anchor the linker is told to resolve, like the backend's own: the sound layer may come after this backend
// on the link line.
extern "C" {
int kavrok_platform_audio_sdl = 0;
}

namespace platform {

namespace {

class SdlAudioDevice final : public AudioDevice {
  public:
    SdlAudioDevice(SDL_AudioDeviceID id, std::size_t bufferBytes) : id_(id), bufferBytes_(bufferBytes) {}

    ~SdlAudioDevice() override {
        SDL_CloseAudioDevice(id_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    std::size_t QueuedBytes() const override { return SDL_GetQueuedAudioSize(id_); }

    bool Queue(const void* bytes, std::size_t count) override {
        return SDL_QueueAudio(id_, bytes, static_cast<Uint32>(count)) == 0;
    }

    void Clear() override { SDL_ClearQueuedAudio(id_); }
    void SetPaused(bool paused) override { SDL_PauseAudioDevice(id_, paused ? 1 : 0); }
    std::size_t BufferBytes() const override { return bufferBytes_; }

    std::string DriverName() const override {
        const char* name = SDL_GetCurrentAudioDriver();
        return name != nullptr ? name : "";
    }

  private:
    SDL_AudioDeviceID id_;
    std::size_t bufferBytes_;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenAudioDevice(const AudioFormat& format, std::string* why) {
    // Counted by SDL: every open device holds the subsystem once.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *why = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = format.rate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(format.channels);
    want.samples = static_cast<Uint16>(format.bufferFrames);
    want.callback = nullptr;  // the queue feeds the device
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our format to the device's.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        *why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const std::size_t bufferBytes = static_cast<std::size_t>(have.samples) * format.channels * 2;
    return std::make_unique<SdlAudioDevice>(id, bufferBytes);
}

}  // namespace platform
