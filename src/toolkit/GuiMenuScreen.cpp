/*
 * Draws a menu page, fades it in, runs its buttons' entrances and exits, and turns keys into
 * highlight moves and taps. BeginEnter sets the opacity to 0, each Draw blends the page one step
 * further, and the last step calls OnFadedIn; BeginLeave starts the exits that IsLeft waits for.
 * The highlight is kept as a tree number, not a pointer: the targets are collected afresh for each
 * menu key and each highlighted frame, and the number is looked up among them. Keys reach widgets
 * as StylusDown and StylusUp, just as taps do.
 */
#include "toolkit/GuiMenuScreen.h"

#include "app/ErrorReporter.h"
#include "platform/LogicalScreen.h"
#include "toolkit/ImageLoader.h"
#include "toolkit/PageSwitcher.h"
#include "toolkit/QRV_GuiButton.h"
#include "toolkit/QRV_GuiSlider.h"
#include "toolkit/QRV_GuiSwitch.h"

namespace {

// Only buttons carry exit animations; any other element in the animated list has none to run.
QRV_GuiButton* AsButton(GuiElement* element) {
    return dynamic_cast<QRV_GuiButton*>(element);
}

// A slider step: sixteen steps from empty to full.
constexpr double kSliderStep = 1.0 / 16.0;

bool TakesFocus(GuiElement* element) {
    return AsButton(element) != nullptr || dynamic_cast<QRV_GuiSwitch*>(element) != nullptr ||
           dynamic_cast<QRV_GuiSlider*>(element) != nullptr;
}

// Numbers the tree below element depth first from next on; collects the widgets that can take the highlight.
void CollectTargets(GuiElement& element, bool reachable, int& next, std::vector<FocusTarget>& targets) {
    for (GuiElement* child : element.children) {
        // Hidden and disabled children take a number too, so showing or hiding a widget does not
        // renumber the others.
        const int id = next++;
        const bool shown = reachable && child->enabled && child->visible;
        const RECT& r = child->bounds;
        if (shown && TakesFocus(child) && r.right > r.left && r.bottom > r.top) {
            targets.push_back(FocusTarget{id, r, MiddleOf(r), child});
        }
        // Descends even below a hidden child, to keep the count going; shown being false keeps its
        // descendants out of the list.
        CollectTargets(*child, shown, next, targets);
    }
}

// Must count exactly as CollectTargets does. With children A and B, where A holds A1, the numbers
// are A 0, A1 1, B 2. Returns -1 when wanted is not in the tree.
int IdIn(const GuiElement& element, const GuiElement* wanted, int& next) {
    for (const GuiElement* child : element.children) {
        const int id = next++;
        if (child == wanted) {
            return id;
        }
        if (const int found = IdIn(*child, wanted, next); found >= 0) {
            return found;
        }
    }
    return -1;
}

}  // namespace

HRESULT GuiMenuScreen::LoadBackground(const wchar_t* path, bool ditherAllowed) {
    return imageLoader.LoadImage(background, path, ditherAllowed);
}

void GuiMenuScreen::Unload() {
    imageLoader.FreeImage(background, L"GuiMenuScreen");
    GuiElement::Unload();
}

void GuiMenuScreen::DrawContents(CGapiSurface& target, DWORD flags) {
    target.BltFast(0, 0, &background, nullptr, 0, nullptr);
    GuiElement::Draw(target, flags);
    DrawOverlay(target);
    // Drawn last so that nothing on the page covers it; a disabled page shows none.
    if (enabled && KeyHighlightShown()) {
        DrawKeyHighlight(target);
    }
}

void GuiMenuScreen::DrawKeyHighlight(CGapiSurface& target) {
    std::vector<FocusTarget> targets;
    FocusTargets(targets);
    if (const FocusTarget* shown = FocusedTarget(targets)) {
        DrawFocusFrame(target, shown->rect);
    }
}

void GuiMenuScreen::Draw(CGapiSurface& target, DWORD flags) {
    const int shown = opacity;
    if (shown >= kOpaque) {
        DrawContents(target, flags);
        return;
    }
    // The blend surface lives for this one frame only.
    CGapiSurface blend;
    errorReporter.ReportLoad(blend.CreateSurface(0, platform::kScreenWidth, platform::kScreenHeight),
                             L"<blend>");
    DrawContents(blend, flags);
    GapiBltEffects fx{};
    fx.opacity = static_cast<DWORD>(shown);
    target.BltFast(0, 0, &blend, nullptr, BLTFAST_OPACITY, &fx);
    opacity = shown + kFadeStep;
    // True only on the step that reaches full opacity, so the entrances start once per fade. A
    // page already leaving skips them.
    if (shown + kFadeStep >= kOpaque && !leaving) {
        OnFadedIn();
    }
}

void GuiMenuScreen::DrawOverlay(CGapiSurface&) {}

bool GuiMenuScreen::IsFadingIn() {
    return opacity < kOpaque;
}

void GuiMenuScreen::BeginLeave() {
    // Set before the exits begin, so that a fade still running does not start entrances over them.
    leaving = true;
    for (GuiElement* element : animated) {
        if (QRV_GuiButton* button = AsButton(element)) {
            button->BeginExit();
        }
    }
    StartDisappearing();
}

bool GuiMenuScreen::IsLeft() {
    bool left = true;
    for (GuiElement* element : animated) {
        if (QRV_GuiButton* button = AsButton(element)) {
            // The button is asked first, so every one is polled even after another answered no.
            left = button->IsExitDone() && left;
        }
    }
    return IsLeaveDone() && left;
}

void GuiMenuScreen::BeginEnter() {
    leaving = false;
    opacity = 0;
    // With -1 stored, the highlight falls back to DefaultFocus; clearing the pressed key makes a
    // release left over from the last visit do nothing.
    focus = -1;
    pressedKey = 0;
}

void GuiMenuScreen::OnFadedIn() {
    for (GuiElement* element : animated) {
        if (QRV_GuiButton* button = AsButton(element)) {
            button->BeginEntrance();
        }
    }
    StartAppearing();
}

void GuiMenuScreen::GoTo(GuiMenuScreen* page) {
    if (switcher != nullptr) {
        switcher->GoTo(page);
    }
}

std::atomic<bool>& GuiMenuScreen::HighlightFlag() {
    // Pages under one switcher share its flag, so a highlight switched on in one is still on in
    // the next.
    return switcher != nullptr ? switcher->keyHighlight : ownHighlight;
}

bool GuiMenuScreen::KeyHighlightShown() const {
    return switcher != nullptr ? switcher->keyHighlight.load() : ownHighlight.load();
}

void GuiMenuScreen::FocusTargets(std::vector<FocusTarget>& targets) {
    int next = 0;
    CollectTargets(*this, true, next, targets);
}

int GuiMenuScreen::DefaultFocus(const std::vector<FocusTarget>& targets) {
    if (GuiElement* start = StartTarget()) {
        const int id = FocusIdOf(start);
        // The start widget counts only while it can take the highlight; otherwise the first target
        // in tree order is used, or -1 when there is none.
        if (FindTarget(targets, id) != nullptr) {
            return id;
        }
    }
    return targets.empty() ? -1 : targets.front().id;
}

bool GuiMenuScreen::Adjust(const FocusTarget& target, int direction) {
    auto* slider = dynamic_cast<QRV_GuiSlider*>(target.element);
    if (slider == nullptr) {
        return false;
    }
    double value = slider->value + direction * kSliderStep;
    // Held within 0 to 1: a step right from 0.5 gives 0.5625, and from 0.98 gives 1.
    value = value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value;
    slider->value = value;
    slider->moved.Fire(value);
    // True even at either end, so KeyDown does not move the highlight off a slider that is already
    // full or empty.
    return true;
}

// The stored number may name a widget since hidden or disabled; the default then stands in. The
// result refers to targets, which must stay unchanged while it is used.
const FocusTarget* GuiMenuScreen::FocusedTarget(const std::vector<FocusTarget>& targets) {
    if (const FocusTarget* focused = FindTarget(targets, focus)) {
        return focused;
    }
    return FindTarget(targets, DefaultFocus(targets));
}

int GuiMenuScreen::FocusIdOf(const GuiElement* element) const {
    int next = 0;
    return IdIn(*this, element, next);
}

void GuiMenuScreen::PressAt(int key, POINT at) {
    // Key and place are kept so that KeyUp releases at the same point, even if the highlight has
    // moved since.
    pressedKey = key;
    pressedAt = at;
    StylusDown(at.x, at.y);
}

void GuiMenuScreen::KeyDown(int key) {
    const MenuKey meaning = MenuKeyOf(key);
    if (meaning == MenuKey::kNone) {
        return;
    }
    // The exchange also tells whether the highlight was showing: the first menu key only brings it
    // up, except Back, which acts at once.
    const bool wasShown = HighlightFlag().exchange(true);
    std::vector<FocusTarget> targets;
    FocusTargets(targets);
    const FocusTarget* current = FocusedTarget(targets);
    focus = current != nullptr ? current->id : -1;
    if (meaning == MenuKey::kBack) {
        GuiElement* back = BackTarget();
        if (back != nullptr && back->enabled && back->visible) {
            PressAt(key, MiddleOf(back->bounds));
        }
        return;
    }
    if (!wasShown || current == nullptr) {
        return;
    }
    if (meaning == MenuKey::kChoose) {
        PressAt(key, current->tap);
        return;
    }
    // Up and down give 0 and always move the highlight; left and right do so only when the target
    // is not a slider.
    const int direction = meaning == MenuKey::kLeft ? -1 : meaning == MenuKey::kRight ? 1 : 0;
    if (direction != 0 && Adjust(*current, direction)) {
        return;
    }
    focus = NextFocus(targets, current->id, meaning);
}

void GuiMenuScreen::KeyUp(int key) {
    int pressed = key;
    // 0 marks that no press is pending, so it is turned away first. The exchange succeeds only for
    // the key that pressed, and clears it in the same step, so a press is released once at most;
    // letting go of another key leaves it pending.
    if (key == 0 || !pressedKey.compare_exchange_strong(pressed, 0)) {
        return;
    }
    // A tap since the press has pressed and released the widgets itself; this release would be a second one.
    if (KeyHighlightShown()) {
        StylusUp(pressedAt.x, pressedAt.y);
    }
}
