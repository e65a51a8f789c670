#include "toolkit/SliderFadeEffect.h"

#include "drawkit/CGapiSurface.h"
#include "toolkit/QRV_GuiSlider.h"

void SliderFadeEffect::Appear() {
    value = 0;
    state = 1;
}

void SliderFadeEffect::Disappear() {
    state = 4;
    value = 0;
}

void SliderFadeEffect::DisappearAfter(int frames) {
    showTime = frames;
    value = 0;
    state = 4;
}

bool SliderFadeEffect::IsDone() {
    return state == 5 && value == 0;
}

void SliderFadeEffect::Blend(CGapiSurface& target) {
    auto* slider = static_cast<QRV_GuiSlider*>(owner);
    GapiBltEffects fx{};
    fx.opacity = static_cast<DWORD>(value);
    slider->DrawRows(target, BLTFAST_OPACITY, &fx);
}

void SliderFadeEffect::Draw(CGapiSurface& target, DWORD) {
    switch (state) {
        case 1:
            ++value;
            if (value > delay) {
                state = 2;
                value = 0;
            }
            break;
        case 2:
            Blend(target);
            value += 20;
            if (value > 255) {
                state = 3;
            }
            break;
        case 3:
            DrawOwner(target);
            break;
        case 4:
            DrawOwner(target);
            ++value;
            if (value > showTime) {
                state = 5;
                value = 255;
            }
            break;
        case 5:
            Blend(target);
            value -= 40;
            if (value < 0) {
                value = 0;
            }
            break;
        default:
            break;
    }
}
