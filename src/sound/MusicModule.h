#pragma once
// One loaded music module (XM, or MOD with 31 instruments) and the player's control over it.

#include <string_view>

struct MODULE;

class MusicModule {
  public:
    static constexpr int kMaxChannels = 64;

    MusicModule() = default;
    // Releases the module, and stops the looping of the sound manager if this is its current music.
    virtual ~MusicModule();

    MusicModule(const MusicModule&) = delete;
    MusicModule& operator=(const MusicModule&) = delete;

    // path is a device path ("music\menu.xm"), found from the executable's folder. A module that cannot be
    // loaded leaves none, and is not reported. A module held before is released first.
    void Load(std::string_view path);
    void Unload();
    // Starts the player on the module (nothing when there is none), applies the music volume and makes this
    // the sound manager's current music, which its Update loops.
    void Play();
    // Mutes and silences every channel, releases the module, and clears the current music.
    void Stop();
    // Back to song position 0.
    void Rewind();
    // Whether the player is still inside this module's song.
    bool IsPlaying() const;

    bool IsLoaded() const { return module != nullptr; }

  private:
    MODULE* module = nullptr;  // owned
};
