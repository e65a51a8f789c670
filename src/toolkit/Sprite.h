#pragma once
// One picture of the interface or the game: a surface, optionally colour-keyed (magenta is transparent) or
// carrying its own alpha mask in the lower half of the file, drawn whole or in part at a position.

#include "drawkit/CGapiSurface.h"
#include "platform/Types.h"

class SpriteFrame;

class Sprite {
  public:

    Sprite();
    virtual ~Sprite();

    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // Loads the picture (never dithered); hasAlpha: colour above, alpha mask of the same size below.
    virtual HRESULT Load(const wchar_t* path, bool hasAlpha, bool colourKeyed);
    // Releases the picture; the sprite keeps an empty surface.
    virtual HRESULT Free();
    // Draws sourceRect (or the whole picture) with its top-left corner at (x, y); returns the blit's result.
    virtual HRESULT Draw(CGapiSurface& target, int x, int y, const RECT* sourceRect);
    // Moves (x, y) and trims rect so that the blit stays inside the logical screen.
    virtual void ClipToScreen(int& x, int& y, RECT& rect);

    // Frame index of a strip of count frames stacked vertically (of the colour half for an alpha sprite).
    SpriteFrame MakeFrame(int index, int count);

    CGapiSurface& Surface() { return surface; }
    const CGapiSurface& Surface() const { return surface; }
    bool ColourKeyed() const { return colourKeyed; }

  private:
    CGapiSurface surface;
    bool hasAlpha = false;
    bool colourKeyed = false;
};
