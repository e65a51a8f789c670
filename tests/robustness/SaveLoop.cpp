// Saves the settings and the championship progress into a main.cfg over and over until it is killed: the
// program the kill test stops at random moments. Each pass counts up brake_code and moves the other values,
// so every save writes a file that differs from the one before. Prints one line after its first pass.
#include <cstdio>
#include <string>

#include "app/ErrorReporter.h"
#include "game/LevelList.h"
#include "game/Settings.h"
#include "platform/System.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kavrok_save_loop <device path of main.cfg>\n");
        return 2;
    }
    const std::wstring path = platform::Widen(argv[1]);
    Settings settings(path);
    LevelList levels;
    levels.configPath = path;
    for (long pass = 0;; ++pass) {
        settings.Load();
        settings.brake_code += 1;
        settings.music_volume = settings.brake_code % 129;
        settings.engine = static_cast<float>(settings.brake_code % 1000) / 1000.0f;
        settings.sound_enabled = (settings.brake_code & 1) != 0;
        settings.Save();
        levels.level = settings.brake_code % 5;
        levels.moon = settings.brake_code & 1;
        levels.Save();
        if (pass == 0) {
            std::printf("saving\n");
            std::fflush(stdout);
        }
    }
}
