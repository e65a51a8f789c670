/*
 * Connects the shared tab slide to a switch: Draw hands the switch's position and picture width to
 * DrawSlide, which calls back DrawBlended or DrawPlain in the phases that show the switch. The
 * owner must be a QRV_GuiSwitch, as the cast is unchecked.
 */
#include "toolkit/SwitchSlideEffect.h"

#include "drawkit/CGapiSurface.h"
#include "toolkit/QRV_GuiSwitch.h"

SwitchSlideEffect::SwitchSlideEffect(int startAccelX, int startAccelY) : TabSlide(startAccelX, startAccelY) {}

QRV_GuiSwitch& SwitchSlideEffect::Switch() const {
    return *static_cast<QRV_GuiSwitch*>(owner);
}

void SwitchSlideEffect::Draw(CGapiSurface& target, DWORD flags) {
    const QRV_GuiSwitch& sw = Switch();
    DrawSlide(target, flags, tab, sw.bounds.left, sw.bounds.top, static_cast<int>(sw.picture.GetWidth()));
}

// The switch's current frame.
void SwitchSlideEffect::DrawBlended(CGapiSurface& target, const GapiBltEffects& fx) {
    Switch().DrawFrame(target, BLTFAST_OPACITY, &fx);
}

void SwitchSlideEffect::DrawPlain(CGapiSurface& target, DWORD) {
    DrawOwner(target);
}
