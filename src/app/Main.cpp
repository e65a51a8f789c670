// The program's entry, until the game is assembled: the real application frame runs, and its only picture is
// the error box saying that the game is not there yet. Any key or tap ends the program, as it does whenever
// the error box is shown.

#include "app/ApplicationFrame.h"
#include "app/ErrorReporter.h"
#include "drawkit/GapiTypes.h"
#include "platform/Window.h"

namespace {

class UnassembledProgram : public ApplicationFrame {
  public:
    using ApplicationFrame::ApplicationFrame;

    HRESULT OnFrameThreadStart() override {
        errorReporter.SetError(L"The game is not assembled yet.", L"Press a key or tap to quit");
        return S_OK;
    }

    HRESULT RenderFrame(CGapiSurface& backBuffer, DWORD) override {
        errorReporter.DrawErrorBox(backBuffer);
        return S_OK;
    }

    HRESULT OnKeyDown(int, const GapiKeyList&) override { return QuitOnError(); }
    HRESULT OnStylusDown(int, int) override { return QuitOnError(); }

  private:
    HRESULT QuitOnError() {
        if (errorReporter.HasError()) {
            RequestQuit();
        }
        return S_OK;
    }
};

}  // namespace

int main() {
    FrameConfig config;
    config.instance = platform::GetInstanceHandle();
    config.title = L"Kavrok";
    config.framesPerSecond = 12;
    config.displayOpenFlags = 2;
    config.displayMode = DISPLAY_MODE_LEFT_HAND;  // the hand setting decides once the settings exist
    config.wantsDoubleClicks = 0;
    config.iconId = 101;
    UnassembledProgram program(config);
    return program.Run();
}
