#include "game/GameHud.h"

#include "drawkit/CGapiInput.h"
#include "game/InputState.h"
#include "game/Settings.h"
#include "platform/Types.h"
#include "toolkit/ImageLoader.h"
#include "toolkit/MenuKeys.h"

namespace {

constexpr const wchar_t* kCrashImagePaths[5] = {
    L"gfx/game/info/score_0.png", L"gfx/game/info/score_1.png", L"gfx/game/info/score_2.png",
    L"gfx/game/info/score_3.png", L"gfx/game/info/score_5.png",
};

}  // namespace

void GameHud::Load() {
    for (std::size_t i = 0; i < crashImages.size(); ++i) {
        imageLoader.LoadImage(crashImages[i], kCrashImagePaths[i], false);
        crashImages[i].SetColorKey(GAPI_COLORKEY);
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
    // Two conditions open the menu, one on each hand's side of the screen, with the left-hand steering side
    // between them.
    // NOLINTNEXTLINE(bugprone-branch-clone)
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

bool GameHud::SteersTheRide(int key) {
    const GapiKeyList keys = CGapiInput::DefaultKeyList();
    const int defaults[4] = {keys.vkLeft, keys.vkRight, keys.vkUp, keys.vkDown};
    for (std::size_t control = 0; control < inputState.codes.size(); ++control) {
        const int code = inputState.codes[control];
        if (code == key || (code == InputState::kNothing && defaults[control] == key)) {
            return true;
        }
    }
    return false;
}

void GameHud::KeyDown(int key) {
    if (!menuVisible) {
        if ((key == VK_ESCAPE || key == VK_RETURN) && !SteersTheRide(key)) {
            OpenMenu();
            menu.highlight = InGameMenu::kContinue;
        }
        return;
    }
    // The ride is paused while the menu is open: every menu key is the menu's.
    switch (MenuKeyOf(key)) {
        case MenuKey::kUp:
            menu.MoveHighlight(-1);
            break;
        case MenuKey::kDown:
            menu.MoveHighlight(1);
            break;
        case MenuKey::kChoose:
            if (menu.highlight == InGameMenu::kNone) {
                menu.MoveHighlight(1);
            } else {
                menu.ChooseHighlighted();
            }
            break;
        case MenuKey::kBack:
            menu.highlight = InGameMenu::kContinue;
            menu.ChooseHighlighted();
            break;
        default:
            break;
    }
}
