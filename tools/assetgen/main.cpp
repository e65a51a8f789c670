// Generates every data file of the game into the game folder from the sources in assets/.
//
//   kavrok-assetgen --assets DIR --out DIR [--thumbs DIR] [--ffmpeg PATH] [--sheets DIR] [--only STEP]
//                   [--icons DIR]
//
// --icons writes the desktop's icon theme folders (hicolor/...) into DIR, beside the game folder: they are
// installed for the desktop, not loaded by the game.

#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "Context.h"
#include "GameIcon.h"

int main(int argc, char** argv) {
    std::string assets, out, thumbs, ffmpeg = "ffmpeg", sheets, only, icons;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i];
        std::string v = argv[i + 1];
        if (k == "--assets")
            assets = v;
        else if (k == "--out")
            out = v;
        else if (k == "--thumbs")
            thumbs = v;
        else if (k == "--ffmpeg")
            ffmpeg = v;
        else if (k == "--sheets")
            sheets = v;
        else if (k == "--only")
            only = v;
        else if (k == "--icons")
            icons = v;
        else {
            std::cerr << "assetgen: unknown option " << k << "\n";
            return 2;
        }
    }
    if (assets.empty() || out.empty()) {
        std::cerr << "usage: kavrok-assetgen --assets DIR --out DIR [--thumbs DIR] [--ffmpeg PATH] [--sheets "
                     "DIR] [--icons DIR]\n";
        return 2;
    }
    try {
        assetgen::Context ctx(assets, out, thumbs, ffmpeg);
        const std::vector<std::pair<std::string, std::function<void(assetgen::Context&)>>> steps = {
            {"fonts", assetgen::generateFonts},     {"gui", assetgen::generateGui},
            {"parts", assetgen::generateGameParts}, {"help", assetgen::generateHelp},
            {"sounds", assetgen::generateSounds},   {"music", assetgen::generateMusic},
            {"movie", assetgen::generateMovie},     {"files", assetgen::generateGameFiles},
        };
        for (const auto& [name, step] : steps) {
            if (!only.empty() && only != name)
                continue;
            step(ctx);
        }
        if (!icons.empty())
            assetgen::writeDesktopIcons(ctx.theme(), icons, "org.kavrok.Kavrok");
        if (!sheets.empty())
            assetgen::generateContactSheets(ctx, sheets);
        std::cout << "assetgen: wrote " << ctx.written().size() << " files into " << out << "\n";
    } catch (const std::exception& e) {
        std::cerr << "assetgen: error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
