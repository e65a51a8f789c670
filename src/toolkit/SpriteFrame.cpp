/*
 * Draws one rectangle of a sprite and, while animating, moves it down or up a strip of frames.
 * Time is measured in draws, not by a clock. The sprite pointer refers either to a sprite held
 * elsewhere or to the frame's own, and it must stay valid while the frame is in use.
 */
#include "toolkit/SpriteFrame.h"

SpriteFrame::SpriteFrame() = default;

SpriteFrame::SpriteFrame(Sprite* sprite_, const RECT& rect_) : sprite(sprite_), rect(rect_) {}

SpriteFrame::~SpriteFrame() = default;

SpriteFrame::SpriteFrame(const SpriteFrame& other) {
    *this = other;
}

// ownSprite is left out because Sprite cannot be copied. If the pointer leads to the other frame's
// ownSprite, that frame must outlive this one.
SpriteFrame& SpriteFrame::operator=(const SpriteFrame& other) {
    if (this != &other) {
        sprite = other.sprite;
        step = other.step;
        rect = other.rect;
        animating = other.animating;
        frame = other.frame;
        frameCount = other.frameCount;
        frameHeight = other.frameHeight;
        delay = other.delay;
        counter = other.counter;
    }
    return *this;
}

HRESULT SpriteFrame::LoadOwn(const wchar_t* path, bool hasAlpha, bool colourKeyed) {
    const HRESULT result = ownSprite.Load(path, hasAlpha, colourKeyed);
    sprite = &ownSprite;
    const CGapiSurface& surface = ownSprite.Surface();
    rect = RECT{0, 0, static_cast<LONG>(surface.GetWidth()), static_cast<LONG>(surface.GetHeight())};
    return result;
}

HRESULT SpriteFrame::FreeOwn() {
    return sprite != nullptr ? sprite->Free() : S_OK;
}

void SpriteFrame::StartAnimation(int count, int delay_) {
    animating = true;
    frame = 0;
    counter = 0;
    frameCount = count;
    const DWORD height = sprite != nullptr ? sprite->Surface().GetHeight() : 0;
    frameHeight = count != 0 ? static_cast<int>(height / static_cast<DWORD>(count)) : 0;
    delay = delay_;
}

void SpriteFrame::Advance() {
    if (!animating) {
        return;
    }
    // The frame drawn now is the one before the step.
    rect.top = frame * frameHeight;
    rect.bottom = rect.top + frameHeight;
    // With a delay of 2 the counter reaches 3 on the third draw, so the frame changes after being
    // shown three times.
    if (++counter > delay) {
        counter = 0;
        frame += step;
        if (frame >= frameCount) {
            frame = 0;
        }
        // A negative step runs the strip backwards: from frame 0, a step of -1 wraps to the last
        // frame.
        if (frame < 0) {
            frame = frameCount - 1;
        }
    }
}

void SpriteFrame::SkipDraws(int draws) {
    for (int i = 0; i < draws && animating; ++i) {
        Advance();
    }
}

HRESULT SpriteFrame::Draw(CGapiSurface& target, int x, int y) {
    Advance();
    // Checked after Advance, so the animation keeps its pace even without a sprite.
    if (sprite == nullptr) {
        return S_OK;
    }
    return sprite->Draw(target, x, y, &rect);
}
