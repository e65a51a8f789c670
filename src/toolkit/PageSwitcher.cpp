/*
 * Runs the change of pages as a state machine. GoTo records both pages and starts the old one's
 * exit; after that Draw moves handOver on, from leaving through fading in to settled. Steps that
 * touch the page pointers hold one lock, which is recursive because GoBack calls GoTo while
 * holding it.
 */
#include "toolkit/PageSwitcher.h"

#include "toolkit/GuiMenuScreen.h"

void PageSwitcher::AddPage(GuiMenuScreen* page) {
    std::lock_guard hold(lock);
    if (current != nullptr) {
        page->SetEnabled(false);
        page->SetVisible(false);
    } else {
        current = page;
    }
    page->switcher = this;
    AddChild(page);
}

void PageSwitcher::GoTo(GuiMenuScreen* page) {
    if (page == nullptr) {
        return;
    }
    std::lock_guard hold(lock);
    GuiMenuScreen* leaving = current;
    previous = leaving;
    current = page;
    if (leaving != nullptr) {
        // Input stops here, while the page stays visible so that Draw can show its exit.
        leaving->SetEnabled(false);
        leaving->BeginLeave();
    }
    handOver = kPreviousLeaving;
}

void PageSwitcher::ShowNow(GuiMenuScreen* page) {
    if (page == nullptr) {
        return;
    }
    std::lock_guard hold(lock);
    if (GuiMenuScreen* old = current) {
        old->SetEnabled(false);
        old->SetVisible(false);
    }
    current = page;
    page->BeginEnter();
    page->SetEnabled(true);
    page->SetVisible(true);
    // With previous cleared, a later GoBack hands GoTo a null page and changes nothing.
    previous = nullptr;
    handOver = kSettled;
}

void PageSwitcher::StylusDown(int x, int y) {
    keyHighlight = false;
    GuiElement::StylusDown(x, y);
}

void PageSwitcher::GoBack() {
    std::lock_guard hold(lock);
    GoTo(previous);
}

void PageSwitcher::Draw(CGapiSurface& target, DWORD flags) {
    std::lock_guard hold(lock);
    GuiMenuScreen* shown = current;
    GuiMenuScreen* leaving = previous;
    switch (handOver) {
        case kPreviousLeaving:
            if (leaving == nullptr) {
                // Nothing to leave: the new page fades in over whatever the display holds.
                handOver = kCurrentFadingIn;
                shown->SetVisible(true);
                shown->BeginEnter();
                break;
            }
            leaving->Draw(target, flags);
            // Asked after drawing, so the frame that completes the exit still shows the old page.
            if (leaving->IsLeft()) {
                handOver = kCurrentFadingIn;
                shown->SetVisible(true);
                shown->BeginEnter();
            }
            break;
        case kCurrentFadingIn:
            if (leaving != nullptr) {
                // Goes first, because the new page is blended over it until its fade ends.
                leaving->Draw(target, flags);
            }
            shown->Draw(target, flags);
            if (!shown->IsFadingIn()) {
                handOver = kSettled;
                // A page handed over to itself is both leaving and shown; hiding it here would
                // blank the settled page.
                if (leaving != nullptr && leaving != shown) {
                    leaving->SetVisible(false);
                }
                shown->SetEnabled(true);
            }
            break;
        default:
            if (shown != nullptr) {
                shown->Draw(target, flags);
            }
            break;
    }
}
