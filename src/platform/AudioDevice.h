#pragma once
// The sound device: a queue of 16-bit signed audio in the machine's byte order that the device plays in real
// time, taking a buffer of its own from the front of the queue whenever it needs one. The desktop backend
// opens it through SDL's audio (PulseAudio, PipeWire, ALSA, ...); the headless backend has none.

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

struct AudioFormat {
    int rate = 44100;
    int channels = 2;
    // Sample frames the device takes from the queue at once. Larger buffers ride out a busy machine better;
    // smaller ones make a sound heard sooner.
    int bufferFrames = 1024;
};

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    // Bytes queued that the device has not taken yet. What the device has taken is not counted: at most
    // BufferBytes() more are on their way to the speakers.
    virtual std::size_t QueuedBytes() const = 0;
    // Appends to the queue; false when the device refused the bytes.
    virtual bool Queue(const void* bytes, std::size_t count) = 0;
    // Drops what is queued and not yet taken.
    virtual void Clear() = 0;
    // A paused device takes nothing from the queue and plays silence. A device opens paused.
    virtual void SetPaused(bool paused) = 0;
    virtual std::size_t BufferBytes() const = 0;
    // The sound system behind the device ("pulseaudio", "pipewire", "alsa", "dummy", ...).
    virtual std::string DriverName() const = 0;
};

// The default output device for the format; nullptr and the reason in *why when there is none.
std::unique_ptr<AudioDevice> OpenAudioDevice(const AudioFormat& format, std::string* why);

}  // namespace platform
