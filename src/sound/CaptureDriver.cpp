#include "sound/CaptureDriver.h"

#include <mikmod.h>

#include <atomic>
#include <cstddef>

#include "sound/SoftwareMixerDriver.h"

namespace {

constexpr int kDefaultFramesPerSecond = 20;

// The library has one driver at a time and calls it through plain functions; its state lives here.
struct Capture {
    std::atomic<int> framesPerSecond{kDefaultFramesPerSecond};
    std::vector<std::int16_t> mixed;
    // What a period left over of a sample frame, in frames-per-second parts: rates that do not divide the
    // mixing rate evenly still add up to whole seconds.
    std::uint64_t carry = 0;
};

Capture& State() {
    static Capture capture;
    return capture;
}

int Channels() {
    return (md_mode & DMODE_STEREO) != 0 ? 2 : 1;
}

BOOL IsPresent() {
    return 1;
}

int Init() {
    md_mode |= DMODE_16BITS;
    md_mode &= ~DMODE_FLOAT;
    Capture& capture = State();
    capture.mixed.clear();
    capture.carry = 0;
    return VC_Init();
}

void Exit() {
    VC_Exit();
}

// Appends one frame period of what write produces.
template <typename Write>
void Mix(Write write) {
    Capture& capture = State();
    const auto fps = static_cast<std::uint64_t>(capture.framesPerSecond.load(std::memory_order_relaxed));
    const std::uint64_t parts = static_cast<std::uint64_t>(md_mixfreq) + capture.carry;
    const auto frames = static_cast<std::size_t>(parts / fps);
    capture.carry = parts % fps;
    const std::size_t samples = frames * static_cast<std::size_t>(Channels());
    const std::size_t at = capture.mixed.size();
    capture.mixed.resize(at + samples);
    const ULONG bytes = static_cast<ULONG>(samples * sizeof(std::int16_t));
    const ULONG written = write(reinterpret_cast<SBYTE*>(capture.mixed.data() + at), bytes);
    capture.mixed.resize(at + written / sizeof(std::int16_t));
}

void Update() {
    Mix(VC_WriteBytes);
}

void Pause() {
    Mix(VC_SilenceBytes);
}

MDRIVER driver =
    SoftwareMixerDriver({"Capture", "Kavrok capture into memory, one frame period per update", "capture",
                         IsPresent, Init, Exit, VC_PlayStart, VC_PlayStop, Update, Pause});

}  // namespace

MDRIVER* CaptureDriver() {
    return &driver;
}

void SetCaptureFramesPerSecond(int framesPerSecond) {
    if (framesPerSecond > 0) {
        State().framesPerSecond.store(framesPerSecond, std::memory_order_relaxed);
    }
}

std::vector<std::int16_t> TakeCapturedAudio() {
    std::vector<std::int16_t> taken;
    taken.swap(State().mixed);
    return taken;
}
