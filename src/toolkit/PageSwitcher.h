#pragma once
// Holds a set of menu pages, shows one at a time and hands over from one to the next: the old page runs its
// exit animations, the new one fades in over the old page's last picture, and only then takes input.

#include <atomic>
#include <mutex>

#include "toolkit/GuiElement.h"

class GuiMenuScreen;

class PageSwitcher : public GuiElement {
  public:
    enum HandOver { kPreviousLeaving = 0, kCurrentFadingIn = 1, kSettled = 2 };

    PageSwitcher() = default;
    ~PageSwitcher() override = default;

    void Draw(CGapiSurface& target, DWORD flags) override;
    // The first page added is shown first; every later one starts disabled and hidden.
    virtual void AddPage(GuiMenuScreen* page);

    // The animated hand-over from the current page to page. Any thread.
    void GoTo(GuiMenuScreen* page);
    // page becomes the shown page at once (fading in from transparent), without a hand-over.
    void ShowNow(GuiMenuScreen* page);
    // Back to the page left last; nothing when there is none.
    void GoBack();

    // Every tap hides the keyboard's highlight (the pages show it from the first menu key on).
    void StylusDown(int x, int y) override;

    GuiMenuScreen* Current() const { return current; }
    GuiMenuScreen* Previous() const { return previous; }
    int State() const { return handOver; }

    // Whether the pages show the highlight of their focused control. Set by the main thread's keys and
    // taps, read by the frame thread's drawing.
    std::atomic<bool> keyHighlight{false};

  protected:
    // Held by every hand-over step; a subclass that starts a page's leave from a tap takes it too.
    std::recursive_mutex& HandOverLock() { return lock; }

  private:
    // A GoTo from a tap on the main thread must not land in the middle of the frame thread's hand-over step,
    // or the page half taken over would be hidden and the new one enabled without ever being shown.
    std::recursive_mutex lock;
    std::atomic<GuiMenuScreen*> current{nullptr};
    std::atomic<GuiMenuScreen*> previous{nullptr};
    std::atomic<int> handOver{kSettled};
};
