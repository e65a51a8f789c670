#include "sound/SoundSample.h"

#include <mikmod.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/ErrorReporter.h"
#include "sound/SoundFiles.h"
#include "sound/SoundManager.h"

namespace {

constexpr UWORD kFullVolume = 255;

// The library's voice numbers are signed bytes; it checks them against its current voice count itself (a
// module load changes that count to the module's channels plus the effect voices).
bool IsVoiceNumber(int voice) {
    return voice >= 0 && voice <= 127;
}

}  // namespace

SoundSample::SoundSample(std::string_view path) {
    Load(path);
}

SoundSample::~SoundSample() {
    Unload();
}

void SoundSample::Load(std::string_view path) {
    Unload();
    // The library loads into the driver it was started on: there is none before Start, nor after a start that
    // failed (that failure is reported already).
    if (!soundManager.IsReady()) {
        return;
    }
    std::vector<char> bytes;
    if (ReadSoundFile(SoundFilePath(path), &bytes) && !bytes.empty() && bytes.size() <= INT32_MAX) {
        sample = Sample_LoadMem(bytes.data(), static_cast<int>(bytes.size()));
    }
    if (sample == nullptr) {
        errorReporter.SetError(L"Soundfile not found", L"Please reinstall the software");
    }
}

void SoundSample::Unload() {
    if (sample != nullptr) {
        Sample_Free(sample);
        sample = nullptr;
    }
    voice = -1;
    startedAt = -1;
}

void SoundSample::PrepareLoop(int loop) {
    if (loop != 0) {
        sample->flags |= SF_LOOP;
        sample->loopstart = 0;
        sample->loopend = sample->length;
    }
}

int SoundSample::Started(int newVoice) {
    startedAt = soundManager.UpdateCount();
    voice = newVoice;
    Voice_SetVolume(static_cast<SBYTE>(newVoice), soundManager.IsSoundEnabled() ? kFullVolume : 0);
    return newVoice;
}

int SoundSample::Play(int loop) {
    if (sample == nullptr) {
        return -1;
    }
    PrepareLoop(loop);
    const SBYTE newVoice = Sample_Play(sample, 0, 0);
    if (newVoice < 0) {
        return -1;
    }
    return Started(newVoice);
}

int SoundSample::PlayOnVoice(int loop, int onVoice) {
    if (sample == nullptr || !IsVoiceNumber(onVoice)) {
        return -1;
    }
    PrepareLoop(loop);
    const SBYTE target = static_cast<SBYTE>(onVoice);
    Voice_Play(target, sample, 0);
    // As the library's own effect play does: the voice takes this sample's rate and panning, which may differ
    // from those of the sample it played before.
    Voice_SetFrequency(target, sample->speed);
    Voice_SetPanning(target, static_cast<ULONG>(sample->panning));
    return Started(onVoice);
}

std::optional<int> SoundSample::Voice() const {
    const int current = voice;
    return current >= 0 ? std::optional<int>(current) : std::nullopt;
}

void SoundSample::Stop() {
    const int current = voice;
    if (current >= 0) {
        Voice_Stop(static_cast<SBYTE>(current));
    }
    startedAt = -1;
}

bool SoundSample::IsPlaying() const {
    const int current = voice;
    if (current < 0) {
        return false;
    }
    return startedAt == soundManager.UpdateCount() || !Voice_Stopped(static_cast<SBYTE>(current));
}
