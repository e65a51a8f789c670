#pragma once
// A full-screen menu page: a background picture, the widgets on it and an overlay the page draws on top. It
// shows itself by fading in over what was on the display and leaves by running its widgets' exit animations.

#include <atomic>

#include "drawkit/CGapiSurface.h"
#include "toolkit/AnimatedGroup.h"

class PageSwitcher;

class GuiMenuScreen : public AnimatedGroup {
  public:
    static constexpr int kFadeStep = 20;
    static constexpr int kOpaque = 255;

    GuiMenuScreen() = default;
    ~GuiMenuScreen() override = default;

    // Releases the background, then each child's pictures.
    void Unload() override;
    // Solid once the fade is over; until then blended through a temporary full-screen surface.
    void Draw(CGapiSurface& target, DWORD flags) override;

    // Drawn over the widgets; a page without an overlay draws nothing.
    virtual void DrawOverlay(CGapiSurface& target);
    virtual bool IsFadingIn();
    // Starts the exit animation of every animated widget and the page's own effects.
    virtual void BeginLeave();
    // Every animated widget has finished its exit and every effect is done.
    virtual bool IsLeft();
    // Starts the fade-in from transparent.
    virtual void BeginEnter();
    // The fade is over: the animated widgets and effects begin their entrances.
    virtual void OnFadedIn();

    // Asks the switcher that holds this page to hand over to page.
    void GoTo(GuiMenuScreen* page);

    // The page's full-screen picture through the image loader.
    HRESULT LoadBackground(const wchar_t* path, bool ditherAllowed);

    PageSwitcher* switcher = nullptr;  // set when the page is added to a switcher
    CGapiSurface background;
    // Read by the frame thread's drawing, reset by a ShowNow that may come from either thread.
    std::atomic<int> opacity{0};
    // Set by BeginLeave until the next BeginEnter. A page shown with ShowNow takes taps while it fades in;
    // one that is left before its fade ends must not start its entrances afterwards, or its widgets would
    // come back in and the hand-over would wait for their exit for ever.
    std::atomic<bool> leaving{false};

  private:
    void DrawContents(CGapiSurface& target, DWORD flags);
};
