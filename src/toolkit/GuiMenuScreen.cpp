#include "toolkit/GuiMenuScreen.h"

#include "app/ErrorReporter.h"
#include "platform/LogicalScreen.h"
#include "toolkit/ImageLoader.h"
#include "toolkit/PageSwitcher.h"
#include "toolkit/QRV_GuiButton.h"

namespace {

// Only buttons carry exit animations; any other element in the animated list has none to run.
QRV_GuiButton* AsButton(GuiElement* element) {
    return dynamic_cast<QRV_GuiButton*>(element);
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
    if (shown + kFadeStep >= kOpaque && !leaving) {
        OnFadedIn();
    }
}

void GuiMenuScreen::DrawOverlay(CGapiSurface&) {}

bool GuiMenuScreen::IsFadingIn() {
    return opacity < kOpaque;
}

void GuiMenuScreen::BeginLeave() {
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
            left = button->IsExitDone() && left;
        }
    }
    return IsLeaveDone() && left;
}

void GuiMenuScreen::BeginEnter() {
    leaving = false;
    opacity = 0;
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
