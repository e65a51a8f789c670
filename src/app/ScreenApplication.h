#pragma once
// The application frame with a current screen: it switches screens between two frames, showing the loading
// icon over the last picture of the old screen while the new one prepares.

#include <atomic>

#include "app/ApplicationFrame.h"
#include "core/EventListener.h"
#include "drawkit/CGapiSurface.h"

class Screen;

class ScreenApplication : public ApplicationFrame, public EventListener {
  public:
    static constexpr const wchar_t* kLoadingIconPath = L"gui/loadingicon.png";

    explicit ScreenApplication(const FrameConfig& config);
    ~ScreenApplication() override;

    // The two-frame switch: a pending screen first loads the loading icon (switchInProgress is set for that
    // frame); on the next frame the current screen is left and the pending one entered.
    HRESULT RenderFrame(CGapiSurface& backBuffer, DWORD flags) override;

    Screen* CurrentScreen() const { return currentScreen.load(std::memory_order_acquire); }
    Screen* PendingScreen() const { return pendingScreen.load(std::memory_order_acquire); }
    // Any thread: the screen to show from the frame after next; the last request before a switch wins.
    void SetPendingScreen(Screen* screen) { pendingScreen.store(screen, std::memory_order_release); }
    // Set on the frame that shows the loading icon.
    bool SwitchInProgress() const { return switchInProgress.load(std::memory_order_acquire); }

    CGapiSurface& LoadingIcon() { return loadingIcon; }

  private:
    std::atomic<Screen*> currentScreen{nullptr};
    std::atomic<Screen*> pendingScreen{nullptr};
    std::atomic<bool> switchInProgress{false};
    CGapiSurface loadingIcon;
};
