// Tests and the simulator run without a sound device: the sound manager then mixes into nothing, or into a
// WAV file when asked to.
#include "platform/AudioDevice.h"

// Anchor the linker is told to resolve, like the backend's own: the sound layer may come after this backend
// on the link line.
extern "C" {
int kavrok_platform_audio_headless = 0;
}

namespace platform {

std::unique_ptr<AudioDevice> OpenAudioDevice(const AudioFormat&, std::string* why) {
    *why = "the headless backend has no sound device";
    return nullptr;
}

}  // namespace platform
