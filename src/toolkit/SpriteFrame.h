#pragma once
// A rectangle of a sprite: one frame of a strip of frames stacked vertically, optionally stepping through
// the frames as an animation.

#include "platform/Types.h"
#include "toolkit/Sprite.h"

class SpriteFrame {
  public:
    SpriteFrame();
    SpriteFrame(Sprite* sprite, const RECT& rect);
    virtual ~SpriteFrame();

    // A copy shows the same sprite and rectangle with the same animation state. It never copies the picture
    // of ownSprite: a copy of a frame that loaded its own picture shows the original's picture.
    SpriteFrame(const SpriteFrame& other);
    SpriteFrame& operator=(const SpriteFrame& other);

    // Loads a picture into the frame's own sprite and shows all of it.
    HRESULT LoadOwn(const wchar_t* path, bool hasAlpha, bool colourKeyed);
    // Releases the picture of the sprite shown.
    HRESULT FreeOwn();

    // Steps through count frames of the whole surface height, each shown for delay + 1 draws.
    void StartAnimation(int count, int delay);

    // Draws the current rectangle at (x, y); while animating, advances the animation afterwards.
    HRESULT Draw(CGapiSurface& target, int x, int y);
    // The animation as draws more draws would leave it, without drawing.
    void SkipDraws(int draws);

    Sprite* GetSprite() const { return sprite; }
    const RECT& Rect() const { return rect; }
    int Step() const { return step; }
    void SetStep(int frames) { step = frames; }
    bool Animating() const { return animating; }
    int CurrentFrame() const { return frame; }

  private:
    // One draw's step of the animation.
    void Advance();

    Sprite* sprite = nullptr;
    int step = 1;
    RECT rect{};
    Sprite ownSprite;
    bool animating = false;
    int frame = 0;
    int frameCount = 0;
    int frameHeight = 0;
    int delay = 0;
    int counter = 0;
};
