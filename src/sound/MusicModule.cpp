#include "sound/MusicModule.h"

#include <mikmod.h>

#include <string>

#include "sound/SoundFiles.h"
#include "sound/SoundManager.h"

MusicModule::~MusicModule() {
    if (soundManager.CurrentMusic() == this) {
        soundManager.SetCurrentMusic(nullptr);
    }
    Unload();
}

void MusicModule::Load(std::string_view path) {
    Unload();
    // The library loads into the driver it was started on: there is none before Start, nor after a start that
    // failed (that failure is reported already).
    if (!soundManager.IsReady()) {
        return;
    }
    const std::string file = SoundFilePath(path);
    module = Player_Load(file.c_str(), kMaxChannels, 0);
}

void MusicModule::Unload() {
    if (module != nullptr) {
        Player_Free(module);
        module = nullptr;
    }
}

void MusicModule::Play() {
    if (module != nullptr) {
        Player_Start(module);
    }
    soundManager.SetMusicVolume(-1);
    soundManager.SetCurrentMusic(this);
}

void MusicModule::Stop() {
    for (int channel = 0; channel < kMaxChannels; ++channel) {
        Player_Mute(channel);
        Voice_Stop(static_cast<SBYTE>(Player_GetChannelVoice(static_cast<UBYTE>(channel))));
    }
    Unload();
    soundManager.SetCurrentMusic(nullptr);
}

void MusicModule::Rewind() {
    Player_SetPosition(0);
}

bool MusicModule::IsPlaying() const {
    return module != nullptr && Player_GetModule() == module && Player_Active();
}
