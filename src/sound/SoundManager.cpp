#include "sound/SoundManager.h"

#include <mikmod.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "app/ErrorReporter.h"
#include "sound/AudioDeviceDriver.h"
#include "sound/CaptureDriver.h"
#include "sound/MusicModule.h"
#include "sound/SoundFiles.h"

namespace {

// The library keeps its drivers and loaders for the life of the process, and a loader registered twice
// corrupts its list, so each is registered once however often a manager starts. The sound device comes
// first; without one the no-sound driver keeps the game running silently.
void RegisterDriversAndLoaders() {
    static std::once_flag once;
    std::call_once(once, [] {
        MikMod_RegisterDriver(AudioDeviceDriver());
        MikMod_RegisterDriver(&drv_nos);
        MikMod_RegisterLoader(&load_xm);
        MikMod_RegisterLoader(&load_mod);
    });
}

// Registered behind the no-sound driver, so that finding a device never picks them.
void RegisterWaveWriter() {
    static std::once_flag once;
    std::call_once(once, [] { MikMod_RegisterDriver(&drv_wav); });
}

void RegisterCapture() {
    static std::once_flag once;
    std::call_once(once, [] { MikMod_RegisterDriver(CaptureDriver()); });
}

}  // namespace

SoundManager::SoundManager() = default;

// The library is not shut down here: sound ends with the process.
SoundManager::~SoundManager() = default;

void SoundManager::UseAudioDevice() {
    waveFile.clear();
    capture = false;
}

void SoundManager::UseWaveFile(const std::filesystem::path& file) {
    waveFile = file;
    capture = false;
}

void SoundManager::UseCapture() {
    waveFile.clear();
    capture = true;
}

std::vector<std::int16_t> SoundManager::TakeCapturedAudio() {
    return ::TakeCapturedAudio();
}

void SoundManager::Start() {
    RegisterDriversAndLoaders();
    if (capture) {
        RegisterCapture();
        md_device = static_cast<UWORD>(MikMod_DriverFromAlias("capture"));
        initParameters.clear();
    } else if (waveFile.empty()) {
        md_device = 0;  // the first registered driver that finds its device
        initParameters.clear();
    } else {
        RegisterWaveWriter();
        md_device = static_cast<UWORD>(MikMod_DriverFromAlias("wav"));
        initParameters = WaveWriterParameters(waveFile);
    }
    // Effects are mixed in software like the music; the other defaults stay (44100 Hz, 16-bit stereo).
    md_mode |= DMODE_SOFT_SNDFX;
    md_reverb = 0;

    const bool initialized = MikMod_Init(initParameters.c_str()) == 0;
    if (!initialized) {
        errorReporter.SetError(L"MikMod could not initialize", ErrorReporter::kSupportLine);
    }
    // A failure here also shuts the library down again.
    const bool voices = MikMod_SetNumVoices(kMusicVoices, kEffectVoices) == 0;
    if (!voices) {
        errorReporter.SetError(L"MikMod could not set voices", ErrorReporter::kSupportLine);
    }
    if (MikMod_EnableOutput() != 0) {
        errorReporter.SetError(L"MikMod could not enable output", ErrorReporter::kSupportLine);
    }
    started = true;
    ready = initialized && voices;
    if (!capture && waveFile.empty() && md_driver == &drv_nos) {
        std::fprintf(stderr, "No sound device (%s): the game plays without sound.\n",
                     AudioDeviceAbsence().c_str());
    }
}

void SoundManager::SetFramesPerSecond(int framesPerSecond) {
    SetAudioDeviceFramesPerSecond(framesPerSecond);
    SetCaptureFramesPerSecond(framesPerSecond);
}

void SoundManager::CoverLongFrame() {
    if (!capture && waveFile.empty()) {
        CoverLongAudioDeviceFrame();
    }
}

void SoundManager::Update() {
    MikMod_Update();
    updates.fetch_add(1, std::memory_order_acq_rel);
    if (currentMusic != nullptr && !currentMusic->IsPlaying()) {
        currentMusic->Rewind();
        currentMusic->Play();
    }
}

void SoundManager::SetMusicVolume(int volume) {
    if (volume != -1) {
        musicVolume = volume;
    }
    // Limited before the library's 16-bit argument so that large values do not wrap round.
    Player_SetVolume(static_cast<SWORD>(std::clamp(musicVolume, 0, 128)));
}

void SoundManager::StopVoice(int voice) {
    Voice_Stop(static_cast<SBYTE>(voice));
}

void SoundManager::Shutdown() {
    if (started) {
        MikMod_Exit();
        started = false;
        ready = false;
    }
}

const char* SoundManager::DriverName() const {
    if (!started || md_driver == nullptr) {
        return "";
    }
    return md_driver->Alias != nullptr ? md_driver->Alias : md_driver->Name;
}
