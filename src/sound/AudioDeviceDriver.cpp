#include "sound/AudioDeviceDriver.h"

#include <mikmod.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "platform/AudioDevice.h"
#include "sound/QueueDepth.h"
#include "sound/SoftwareMixerDriver.h"

namespace {

constexpr int kDefaultFramesPerSecond = 20;
// How long a frame that loads a screen's pictures may take before the device runs dry: a busy machine takes
// half a second for the ride's track, and well over a second to enter the menus.
constexpr int kLongFrameMilliseconds = 3000;

enum class Cover { kNone, kRequested, kCovering };

// The library has one driver at a time and calls it through plain functions; its state lives here.
struct DeviceOutput {
    std::unique_ptr<platform::AudioDevice> device;
    std::string absence;
    std::atomic<int> framesPerSecond{kDefaultFramesPerSecond};
    std::vector<SBYTE> mix;
    std::size_t frameBytes = 4;
    std::size_t updates = 0;
    std::size_t dryUpdates = 0;
    Cover cover = Cover::kNone;
    DepthMargin margin;
};

DeviceOutput& Output() {
    static DeviceOutput output;
    return output;
}

int Channels() {
    return (md_mode & DMODE_STEREO) != 0 ? 2 : 1;
}

int FramesPerSecond(const DeviceOutput& out) {
    return out.framesPerSecond.load(std::memory_order_relaxed);
}

std::size_t Target(const DeviceOutput& out) {
    return QueueTargetBytes(md_mixfreq, out.frameBytes, FramesPerSecond(out)) + out.margin.Bytes();
}

bool OpenDevice() {
    DeviceOutput& out = Output();
    if (out.device) {
        return true;
    }
    platform::AudioFormat format;
    format.rate = md_mixfreq;
    format.channels = Channels();
    out.device = platform::OpenAudioDevice(format, &out.absence);
    if (out.device) {
        out.absence.clear();
    }
    out.frameBytes = 2 * static_cast<std::size_t>(format.channels);
    return out.device != nullptr;
}

// Asked first when the library looks for a device: opening it is the only sure test. It stays open for
// Init.
BOOL IsPresent() {
    return OpenDevice() ? 1 : 0;
}

int Init() {
    // The device is given 16-bit samples; the library mixes in what md_mode asks for.
    md_mode |= DMODE_16BITS;
    md_mode &= ~DMODE_FLOAT;
    if (!OpenDevice()) {
        MikMod_errno = MMERR_OPENING_AUDIO;
        return 1;
    }
    DeviceOutput& out = Output();
    out.updates = 0;
    out.dryUpdates = 0;
    out.cover = Cover::kNone;
    out.margin.Reset();
    return VC_Init();
}

void Exit() {
    VC_Exit();
    Output().device.reset();
}

int PlayStart() {
    DeviceOutput& out = Output();
    out.device->SetPaused(false);
    return VC_PlayStart();
}

void PlayStop() {
    DeviceOutput& out = Output();
    out.device->SetPaused(true);
    out.device->Clear();
    VC_PlayStop();
}

// Tops the queue up to its target with what write produces.
template <typename Write>
void Refill(Write write) {
    DeviceOutput& out = Output();
    std::size_t queued = out.device->QueuedBytes();
    const bool dry = queued == 0 && out.updates > 0;
    if (dry) {
        ++out.dryUpdates;
    }
    ++out.updates;
    out.margin.Update(dry && out.cover == Cover::kNone,
                      FramePeriodBytes(md_mixfreq, out.frameBytes, FramesPerSecond(out)),
                      FramesPerSecond(out));
    std::size_t target = Target(out);
    if (out.cover == Cover::kRequested) {
        target = std::max(
            target, static_cast<std::size_t>(md_mixfreq) * out.frameBytes * kLongFrameMilliseconds / 1000);
        out.cover = Cover::kCovering;
    } else if (out.cover == Cover::kCovering) {
        // The long frame is over: what is left of the cover belongs to the screen that was left, and would
        // only delay the new one's sounds.
        out.device->Clear();
        queued = 0;
        out.cover = Cover::kNone;
    }
    const std::size_t bytes = BytesToMix(queued, target, out.frameBytes);
    if (bytes == 0) {
        return;
    }
    if (out.mix.size() < bytes) {
        out.mix.resize(bytes);
    }
    const ULONG written = write(out.mix.data(), static_cast<ULONG>(bytes));
    out.device->Queue(out.mix.data(), written);
}

void Update() {
    Refill(VC_WriteBytes);
}

// While the library is paused the device keeps playing: silence, at the same depth.
void Pause() {
    Refill(VC_SilenceBytes);
}

MDRIVER driver = SoftwareMixerDriver({"Audio device", "Kavrok audio device output", "device", IsPresent, Init,
                                      Exit, PlayStart, PlayStop, Update, Pause});

}  // namespace

MDRIVER* AudioDeviceDriver() {
    return &driver;
}

void SetAudioDeviceFramesPerSecond(int framesPerSecond) {
    if (framesPerSecond > 0) {
        Output().framesPerSecond.store(framesPerSecond, std::memory_order_relaxed);
    }
}

void CoverLongAudioDeviceFrame() {
    Output().cover = Cover::kRequested;
}

AudioDeviceQueue AudioDeviceState() {
    const DeviceOutput& out = Output();
    AudioDeviceQueue state;
    if (!out.device) {
        return state;
    }
    const int fps = FramesPerSecond(out);
    state.queuedBytes = out.device->QueuedBytes();
    state.targetBytes = Target(out);
    state.periodBytes = FramePeriodBytes(md_mixfreq, out.frameBytes, fps);
    state.bufferBytes = out.device->BufferBytes();
    state.bytesPerSecond = static_cast<std::size_t>(md_mixfreq) * out.frameBytes;
    state.dryUpdates = out.dryUpdates;
    return state;
}

std::string AudioDeviceSystem() {
    const DeviceOutput& out = Output();
    return out.device ? out.device->DriverName() : std::string();
}

std::string AudioDeviceAbsence() {
    return Output().absence;
}
