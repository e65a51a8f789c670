// The default settings files and the window icon.
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Context.h"
#include "GameIcon.h"

namespace assetgen {

void generateGameFiles(Context& ctx) {
    // main.cfg is copied from its source after checking that it holds every key the game reads.
    std::ifstream in(ctx.assets() / "main.cfg");
    std::stringstream text;
    text << in.rdbuf();
    std::map<std::string, std::string> values = readKeyValues(ctx.assets() / "main.cfg");
    for (const char* key :
         {"rear_pressure", "front_pressure", "rear_spring", "front_spring", "engine", "driver_speed", "cheat",
          "right_handed", "dither", "lean_backward_code", "lean_forward_code", "accelerate_code",
          "brake_code", "sound_enabled", "music_volume", "level", "moon"}) {
        if (!values.count(key))
            throw std::runtime_error(std::string("assets/main.cfg lacks the key ") + key);
    }
    if (text.str().find(" = ") == std::string::npos)
        throw std::runtime_error("assets/main.cfg is not in 'key = value' form");
    // The pristine copy: the game starts from it when main.cfg is missing, and the installer gives it
    // to every player at the first start.
    ctx.text("defaults/main.cfg", text.str());
    // The game saves the player's settings and progress into this file: a rebuild keeps it.
    if (std::filesystem::exists(ctx.path("main.cfg")))
        ctx.record("main.cfg");
    else
        ctx.text("main.cfg", text.str());
    ctx.png("icon.png", gameIcon(ctx.theme(), 128), PngKind::Rgba);
}

}  // namespace assetgen
