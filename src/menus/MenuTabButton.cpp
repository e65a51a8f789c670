#include "menus/MenuTabButton.h"

#include "drawkit/CGapiSurface.h"
#include "platform/LogicalScreen.h"
#include "toolkit/FrameStrip.h"
#include "toolkit/MenuSounds.h"

namespace {

// Runs the slide backwards from the button to just beyond the edge, so that a tab decelerating by the same
// amount every frame comes to rest exactly on the button.
void StartBeyondEdge(int position, int accel, int bound, int& step, int& speed, int& slide) {
    step = accel;
    speed = 0;
    slide = position;
    if (position < bound) {
        while (slide > 0) {
            speed += accel;
            slide += speed;
            if (slide >= bound) {
                break;
            }
        }
    }
    speed = -speed;
}

}  // namespace

MenuTabButton::MenuTabButton(int x, int y, int frames, int accelX_, int accelY_)
    : QRV_GuiButton(x, y, frames), accelX(accelX_), accelY(accelY_) {}

void MenuTabButton::LoadWithTab(const wchar_t* path, const SpriteFrame& tabFrame) {
    LoadImage(path);
    tabPicture = tabFrame;
}

void MenuTabButton::BeginEntrance() {
    counter = 0;
    phase = 1;
}

void MenuTabButton::BeginExit() {
    counter = 0;
    phase = 5;
}

void MenuTabButton::DisappearAfter(int frames) {
    exitDelay = frames;
    counter = 0;
    phase = 5;
}

bool MenuTabButton::IsExitDone() {
    return phase == 7 && counter == 0;
}

void MenuTabButton::PrepareSlideIn() {
    const int x = bounds.left;
    const int y = bounds.top;
    slideX = x;
    slideY = y;
    if (accelX != 0) {
        StartBeyondEdge(x, accelX, platform::kScreenWidth, stepX, speedX, slideX);
    }
    if (accelY != 0) {
        StartBeyondEdge(y, accelY, platform::kScreenHeight, stepY, speedY, slideY);
    }
}

void MenuTabButton::Blend(CGapiSurface& target) {
    const RECT source = StripFrameRect(picture, static_cast<std::uint32_t>(state), frameHeight);
    GapiBltEffects fx{};
    fx.opacity = static_cast<DWORD>(static_cast<int>(counter));
    target.BltFast(bounds.left, bounds.top, &picture, &source, BLTFAST_OPACITY, &fx);
}

void MenuTabButton::Draw(CGapiSurface& target, DWORD flags) {
    switch (phase) {
        case 1:
            ++counter;
            if (counter <= enterDelay) {
                break;
            }
            PrepareSlideIn();
            phase = 2;
            counter = 0;
            break;
        case 2:
            tabPicture.Draw(target, slideX, slideY);
            slideX += speedX;
            speedX += stepX;
            slideY += speedY;
            speedY += stepY;
            if (slideX <= bounds.left) {
                stepX = 0;
                speedX = 0;
            }
            if (slideY <= bounds.top) {
                stepY = 0;
                speedY = 0;
            }
            if (stepX == 0 && stepY == 0) {
                stepX = accelX;
                stepY = accelY;
                menuClickSound.Play(0);
                phase = 3;
                counter = 0;
            }
            break;
        case 3:
            tabPicture.Draw(target, slideX, bounds.top);
            Blend(target);
            counter += 20;
            if (counter >= 256) {
                phase = 4;
            }
            break;
        case 4:
            QRV_GuiButton::Draw(target, flags);
            break;
        case 5:
            QRV_GuiButton::Draw(target, flags);
            ++counter;
            if (counter > exitDelay) {
                phase = 6;
                counter = 255;
            }
            break;
        case 6:
            tabPicture.Draw(target, slideX, bounds.top);
            Blend(target);
            counter -= 40;
            if (counter < 0) {
                menuWhooshSound.Play(0);
                phase = 7;
                counter = static_cast<int>(picture.GetWidth());
            }
            break;
        case 7:
            tabPicture.Draw(target, slideX, slideY);
            speedX += stepX;
            slideX += speedX;
            speedY += stepY;
            slideY += speedY;
            if (slideX > platform::kScreenWidth || slideX < 0) {
                speedX = 0;
                stepX = 0;
            }
            if (slideY > platform::kScreenHeight || slideY < 0) {
                speedY = 0;
                stepY = 0;
            }
            if (stepX == 0 && stepY == 0) {
                counter = 0;
            }
            break;
        default:
            break;
    }
}
