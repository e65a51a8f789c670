/*
 * Fades a slider in and out by counting frames: each Draw paints what the phase shows, then Step
 * moves on by one frame. The value field is a frame count in the waiting phases and an opacity in
 * the fading ones, so a change between the two has to reset it.
 */
#include "toolkit/SliderFadeEffect.h"

#include "drawkit/CGapiSurface.h"
#include "toolkit/QRV_GuiSlider.h"

void SliderFadeEffect::Appear() {
    value = 0;
    state = TabPhase::WaitingToEnter;
}

void SliderFadeEffect::Disappear() {
    state = TabPhase::WaitingToLeave;
    value = 0;
}

void SliderFadeEffect::DisappearAfter(int frames) {
    showTime = frames;
    Disappear();
}

bool SliderFadeEffect::IsDone() {
    // The fade starts at 255 and value is held at 0 once a step goes below it (15 - 40 = -25), so
    // 0 marks the end.
    return state == TabPhase::FadingOut && value == 0;
}

void SliderFadeEffect::Draw(CGapiSurface& target, DWORD) {
    // Read once, so that the picture and the step belong to the same phase even if Appear or
    // Disappear intervenes.
    const TabPhase now = state;
    switch (LookOf(now)) {
        case TabLook::Nothing:
        case TabLook::Tab:
            break;
        case TabLook::FadingWidget: {
            GapiBltEffects fx{};
            fx.opacity = static_cast<DWORD>(value);
            // The cast is unchecked: the owner must be a QRV_GuiSlider.
            static_cast<QRV_GuiSlider*>(owner)->DrawRows(target, BLTFAST_OPACITY, &fx);
            break;
        }
        case TabLook::Widget:
            DrawOwner(target);
            break;
    }
    Step(now);
}

void SliderFadeEffect::Step(TabPhase now) {
    switch (now) {
        case TabPhase::WaitingToEnter:
            if (++value > delay) {
                state = TabPhase::FadingIn;
                value = 0;
            }
            break;
        case TabPhase::FadingIn:
            if ((value += kFadeInStep) > kOpaque) {
                state = TabPhase::Shown;
            }
            break;
        case TabPhase::WaitingToLeave:
            if (++value > showTime) {
                state = TabPhase::FadingOut;
                value = kOpaque;
            }
            break;
        case TabPhase::FadingOut:
            // It stays faded out: done.
            if ((value -= kFadeOutStep) < 0) {
                value = 0;
            }
            break;
        case TabPhase::Hidden:
        case TabPhase::SlidingIn:
        case TabPhase::Shown:
        case TabPhase::SlidingOut:
            break;
    }
}
