/*
 * Fills in one MikMod driver record from two sources: the caller's OutputCalls supply the names
 * and the output side, and the library's VC_* functions supply samples, voices and mixing.
 */
#include "sound/SoftwareMixerDriver.h"

namespace {

void NoCommandLine(const CHAR*) {}

}  // namespace

// The values are positional and must keep the order of MDRIVER's fields. The name pointers are
// passed on uncopied, so their strings must outlive the record.
MDRIVER SoftwareMixerDriver(const OutputCalls& calls) {
    return MDRIVER{
        nullptr,
        calls.name,
        calls.version,
        0,
        255,
        calls.alias,
        "",
        NoCommandLine,
        calls.isPresent,
        VC_SampleLoad,
        VC_SampleUnload,
        VC_SampleSpace,
        VC_SampleLength,
        calls.init,
        calls.exit,
        nullptr,
        VC_SetNumVoices,
        calls.playStart,
        calls.playStop,
        calls.update,
        calls.pause,
        VC_VoiceSetVolume,
        VC_VoiceGetVolume,
        VC_VoiceSetFrequency,
        VC_VoiceGetFrequency,
        VC_VoiceSetPanning,
        VC_VoiceGetPanning,
        VC_VoicePlay,
        VC_VoiceStop,
        VC_VoiceStopped,
        VC_VoiceGetPosition,
        VC_VoiceRealVolume,
    };
}
