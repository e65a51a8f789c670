#pragma once
// A full-screen menu page: a background picture, the widgets on it and an overlay the page draws on top. It
// shows itself by fading in over what was on the display and leaves by running its widgets' exit animations.

#include <atomic>
#include <vector>

#include "drawkit/CGapiSurface.h"
#include "toolkit/AnimatedGroup.h"
#include "toolkit/KeyFocus.h"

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

    // Keyboard and gamepad (MenuKeys.h). The arrows move the highlight over the page's focus targets, a
    // choose key presses and releases the highlighted one as a tap there would, a back key taps the page's
    // back target. The first of these keys only shows where the highlight is (a back key acts at once);
    // the next tap on the menus hides it again. The page's children get no keys.
    void KeyDown(int key) override;
    void KeyUp(int key) override;
    // Where the highlight can rest, in page order. Each element's id is its place in the page's tree (the
    // page's first child is 0), whether it can take the highlight now or not; the base offers every enabled,
    // shown button, switch and slider whose parents are enabled and shown.
    virtual void FocusTargets(std::vector<FocusTarget>& targets);
    // Where the highlight starts each time the page begins to enter: the start target when it can take the
    // highlight, else the first target.
    virtual int DefaultFocus(const std::vector<FocusTarget>& targets);
    virtual GuiElement* StartTarget() { return nullptr; }
    // Left (-1) or Right (+1) on the highlighted target; true when it took them (a slider moves a step).
    virtual bool Adjust(const FocusTarget& target, int direction);
    // What a back key taps: none on a page without a way back.
    virtual GuiElement* BackTarget() { return nullptr; }

    // The highlighted target among targets: the one focused, or the default when that one is gone.
    const FocusTarget* FocusedTarget(const std::vector<FocusTarget>& targets);
    // The id element has in FocusTargets; -1 when it is not in the page.
    int FocusIdOf(const GuiElement* element) const;
    // The highlight is shown (the switcher's, or the page's own outside a switcher).
    bool KeyHighlightShown() const;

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

    // The highlighted target's id; -1 (the default target) until a key places it, and again from each
    // entrance on. Keys set it on the main thread, the frame thread draws it.
    std::atomic<int> focus{-1};

  private:
    void DrawContents(CGapiSurface& target, DWORD flags);
    void DrawKeyHighlight(CGapiSurface& target);
    std::atomic<bool>& HighlightFlag();
    // A key press taps at: down now, up when the same key is released.
    void PressAt(int key, POINT at);

    std::atomic<bool> ownHighlight{false};
    // The key whose release ends the tap at pressedAt, 0 when none: keys set both on the main thread; an
    // entrance, on either thread, forgets a press made before the page was left.
    std::atomic<int> pressedKey{0};
    POINT pressedAt{};
};
