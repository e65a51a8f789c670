// The program's entry. The global objects, the settings among them, exist before it runs (Globals.cpp).

#include "app/GameApplication.h"
#include "game/Settings.h"
#include "platform/CommandLine.h"
#include "platform/Window.h"

int main(int argc, char** argv) {
    if (const int exitCode = platform::HandleCommandLine(argc, argv); exitCode >= 0) {
        return exitCode;
    }
    const FrameConfig config = GameApplication::StartUpConfig();
    HRESULT result = S_OK;
    {
        GameApplication application(config);
        result = application.Run();
    }
    return static_cast<int>(result);
}
