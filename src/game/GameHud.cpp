#include "game/GameHud.h"

#include "game/Settings.h"
#include "toolkit/ImageLoader.h"

namespace {

constexpr const wchar_t* kCrashImagePaths[5] = {
    L"gfx/game/info/score_0.png", L"gfx/game/info/score_1.png", L"gfx/game/info/score_2.png",
    L"gfx/game/info/score_3.png", L"gfx/game/info/score_5.png",
};

}  // namespace

void GameHud::Load() {
    for (std::size_t i = 0; i < crashImages.size(); ++i) {
        imageLoader.LoadImage(crashImages[i], kCrashImagePaths[i], false);
        crashImages[i].SetColorKey(0xff00ff);
    }
    menu.Load();
    crashCount = 0;
    menuVisible = false;
}

void GameHud::Free() {
    for (std::size_t i = 0; i < crashImages.size(); ++i) {
        imageLoader.FreeImage(crashImages[i], kCrashImagePaths[i]);
    }
    menu.Unload();
}

void GameHud::Draw(CGapiSurface& backBuffer) {
    backBuffer.BltFast(0, 0, &crashImages[static_cast<std::size_t>(crashCount)], nullptr, BLTFAST_KEYSRC,
                       nullptr);
    if (menuVisible) {
        menu.DrawMenu(backBuffer);
    }
}

void GameHud::StylusDown(int x, int y) {
    if (x < 140 && menuVisible) {
        menu.StylusDown(x, y);
    }
}

void GameHud::StylusUp(int x, int y) {
    const bool rightHanded = settings.right_handed;
    if (rightHanded && x >= 141) {
        OpenMenu();
    } else if (!rightHanded && x >= 140) {
        // the steering side of the screen
    } else if (!rightHanded && !menuVisible) {
        OpenMenu();
    } else if (x < 140 && menuVisible) {
        menu.StylusUp(x, y);
    }
}

void GameHud::OpenMenu() {
    menuOpenedEvent.Fire();
    // Placed before it shows: a frame drawn in between would show it where it was last time.
    menu.Open();
    menuVisible = true;
}
