/*
 * Loads one picture and draws it by one of two paths: a plain blit, optionally colour-keyed, or an
 * alpha blit that takes colour and mask from the same surface. The alpha path clips its rectangle
 * to the screen first. MakeFrame cuts the picture into frames that point back to this sprite, so
 * the sprite must outlive them.
 */
#include "toolkit/Sprite.h"

#include <algorithm>

#include "platform/LogicalScreen.h"
#include "toolkit/ImageLoader.h"
#include "toolkit/SpriteFrame.h"

Sprite::Sprite() = default;

Sprite::~Sprite() = default;

HRESULT Sprite::Load(const wchar_t* path, bool hasAlpha_, bool colourKeyed_) {
    hasAlpha = hasAlpha_;
    colourKeyed = colourKeyed_;
    const HRESULT result = imageLoader.LoadImage(surface, path, false);
    if (colourKeyed) {
        surface.SetColorKey(GAPI_COLORKEY);
    }
    return result;
}

HRESULT Sprite::Free() {
    return imageLoader.FreeImage(surface, L"Sprite");
}

HRESULT Sprite::Draw(CGapiSurface& target, int x, int y, const RECT* sourceRect) {
    const LONG width = static_cast<LONG>(surface.GetWidth());
    const LONG height = static_cast<LONG>(surface.GetHeight());
    if (!hasAlpha) {
        // The kit clips a plain blit itself.
        return target.BltFast(x, y, &surface, sourceRect, colourKeyed ? BLTFAST_KEYSRC : 0, nullptr);
    }
    const LONG half = height / 2;
    RECT colour = sourceRect != nullptr ? *sourceRect : RECT{0, 0, width, half};
    ClipToScreen(x, y, colour);
    // Derived after clipping, so that colour and mask are trimmed alike: for height 80, colour
    // rows 10 to 40 pair with mask rows 50 to 80.
    const RECT alpha{colour.left, colour.top + half, colour.right, colour.bottom + half};
    return target.AlphaBltFast(x, y, &surface, &colour, &surface, &alpha, 0, nullptr);
}

// Exact for any rectangle: the part pushed off the left or top edge is cut from
// the rectangle's own left or top, and a rectangle that lies wholly outside the
// screen comes out empty.
void Sprite::ClipToScreen(int& x, int& y, RECT& rect) {
    if (x < 0) {
        // x is negative here, so this moves left inwards: x = -10 turns a left of 0 into 10.
        rect.left -= x;
        x = 0;
    }
    if (x + (rect.right - rect.left) > platform::kScreenWidth) {
        rect.right = rect.left + (platform::kScreenWidth - x);
    }
    if (y < 0) {
        rect.top -= y;
        y = 0;
    }
    if (y + (rect.bottom - rect.top) > platform::kScreenHeight) {
        rect.bottom = rect.top + (platform::kScreenHeight - y);
    }
    // At x = 330 on a 320 pixel screen, right becomes left - 10; raising it to left gives zero
    // width instead of a negative one.
    rect.right = std::max(rect.right, rect.left);
    rect.bottom = std::max(rect.bottom, rect.top);
}

SpriteFrame Sprite::MakeFrame(int index, int count) {
    const LONG width = static_cast<LONG>(surface.GetWidth());
    const LONG height = static_cast<LONG>(surface.GetHeight());
    // Integer division leaves surplus rows at the bottom outside the frames, and a count of 0
    // gives an empty rectangle. An alpha sprite 240 high with 4 frames has 30 rows in each, so
    // index 2 covers 60 to 90.
    const LONG frameHeight = count != 0 ? (hasAlpha ? height / 2 : height) / count : 0;
    return SpriteFrame(this, RECT{0, index * frameHeight, width, index * frameHeight + frameHeight});
}
