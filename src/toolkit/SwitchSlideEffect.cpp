#include "toolkit/SwitchSlideEffect.h"

#include "drawkit/CGapiSurface.h"
#include "toolkit/MenuSounds.h"
#include "toolkit/QRV_GuiSwitch.h"

SwitchSlideEffect::SwitchSlideEffect(int accelX0, int accelY0) : startAccelX(accelX0), startAccelY(accelY0) {}

void SwitchSlideEffect::Appear() {
    counter = 0;
    state = 1;
}

void SwitchSlideEffect::Disappear() {
    state = 5;
    counter = 0;
}

void SwitchSlideEffect::DisappearAfter(int frames) {
    exitDelay = frames;
    counter = 0;
    state = 5;
}

bool SwitchSlideEffect::IsDone() {
    return state == 7 && counter == 0;
}

// Runs the slide backwards from the switch to the screen edge, so that a slide decelerating by the
// same amount comes to rest exactly under the switch.
void SwitchSlideEffect::PrepareSlideIn() {
    // An axis that does not move keeps the tab level with the switch.
    tabX = owner->bounds.left;
    tabY = owner->bounds.top;
    if (startAccelX != 0) {
        accelX = startAccelX;
        speedX = 0;
        while (tabX < 320 && tabX >= 1) {
            speedX += startAccelX;
            tabX += speedX;
        }
        speedX = -speedX;
    }
    if (startAccelY != 0) {
        accelY = startAccelY;
        speedY = 0;
        if (tabY < 240) {
            while (tabY > 0) {
                speedY += startAccelY;
                tabY += speedY;
                if (tabY > 239) {
                    break;
                }
            }
        }
        speedY = -speedY;
    }
}

void SwitchSlideEffect::Blend(CGapiSurface& target) {
    auto* sw = static_cast<QRV_GuiSwitch*>(owner);
    tab.Draw(target, tabX, sw->bounds.top);
    GapiBltEffects fx{};
    fx.opacity = static_cast<DWORD>(counter);
    sw->DrawFrame(target, BLTFAST_OPACITY, &fx);
}

void SwitchSlideEffect::Draw(CGapiSurface& target, DWORD) {
    switch (state) {
        case 1:
            ++counter;
            if (counter <= enterDelay) {
                break;
            }
            PrepareSlideIn();
            state = 2;
            break;
        case 2:
            tab.Draw(target, tabX, tabY);
            tabX += speedX;
            speedX += accelX;
            tabY += speedY;
            speedY += accelY;
            if (owner->bounds.left >= tabX) {
                accelX = 0;
                speedX = 0;
            }
            if (owner->bounds.top >= tabY) {
                accelY = 0;
                speedY = 0;
            }
            if (accelX == 0 && accelY == 0) {
                accelX = startAccelX;
                accelY = startAccelY;
                menuClickSound.Play(0);
                counter = 0;  // the fade-in counts from here
                state = 3;
            }
            break;
        case 3:
            Blend(target);
            counter += 20;
            if (counter > 255) {
                state = 4;
            }
            break;
        case 4:
            DrawOwner(target);
            break;
        case 5:
            DrawOwner(target);
            ++counter;
            if (counter > exitDelay) {
                state = 6;
                counter = 255;
            }
            break;
        case 6:
            Blend(target);
            counter -= 40;
            if (counter < 0) {
                menuWhooshSound.Play(0);
                state = 7;
                counter = static_cast<int>(static_cast<QRV_GuiSwitch*>(owner)->picture.GetWidth());
            }
            break;
        case 7:
            tab.Draw(target, tabX, tabY);
            speedX += accelX;
            tabX += speedX;
            speedY += accelY;
            tabY += speedY;
            if (tabX > 320 || tabX < 0) {
                speedX = 0;
                accelX = 0;
            }
            if (tabY > 240 || tabY < 0) {
                speedY = 0;
                accelY = 0;
            }
            if (accelX == 0 && accelY == 0) {
                counter = 0;
            }
            break;
        default:
            break;
    }
}
