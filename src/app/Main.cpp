// The program's entry. The global objects, the settings among them, exist before it runs (Globals.cpp).

#include "app/GameApplication.h"
#include "game/Settings.h"
#include "platform/CommandLine.h"
#include "platform/Window.h"

int main(int argc, char** argv) {
    if (const int exitCode = platform::HandleCommandLine(argc, argv); exitCode >= 0) {
        return exitCode;
    }
    FrameConfig config;
    config.instance = platform::GetInstanceHandle();
    config.title = L"Kavrok";
    config.framesPerSecond = GameApplication::kIntroFramesPerSecond;
    config.displayOpenFlags = 2;
    config.displayMode = settings.right_handed ? DISPLAY_MODE_RIGHT_HAND : DISPLAY_MODE_LEFT_HAND;
    config.wantsDoubleClicks = 0;
    config.iconId = 101;
    HRESULT result = S_OK;
    {
        GameApplication application(config);
        result = application.Run();
    }
    return static_cast<int>(result);
}
