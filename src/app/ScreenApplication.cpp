#include "app/ScreenApplication.h"

#include "app/Screen.h"
#include "toolkit/ImageLoader.h"

ScreenApplication::ScreenApplication(const FrameConfig& config) : ApplicationFrame(config) {}

ScreenApplication::~ScreenApplication() = default;

HRESULT ScreenApplication::RenderFrame(CGapiSurface&, DWORD) {
    Screen* next = PendingScreen();
    if (next == nullptr) {
        return S_OK;
    }
    if (!SwitchInProgress()) {
        // First frame: only the icon, drawn over the old screen's last picture.
        switchInProgress.store(true, std::memory_order_release);
        imageLoader.LoadImage(loadingIcon, kLoadingIconPath, false);
        if (!loadingIcon.IsEmpty()) {
            loadingIcon.SetColorKey(GAPI_COLORKEY);  // a fresh load forgets the key set at start-up
        }
        return S_OK;
    }
    // Second frame: the new screen's Enter may take long (it loads its pictures) while the icon stays up.
    if (Screen* old = currentScreen.exchange(nullptr, std::memory_order_acq_rel)) {
        old->Leave();
    }
    next = PendingScreen();  // a request between the two frames still wins
    if (next != nullptr) {
        next->Enter();
        currentScreen.store(next, std::memory_order_release);
        // A request made while the screen entered is kept for the next switch.
        pendingScreen.compare_exchange_strong(next, nullptr, std::memory_order_acq_rel);
    }
    switchInProgress.store(false, std::memory_order_release);
    return S_OK;
}
