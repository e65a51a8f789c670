/*
 * Draws a popup with one child button onto a surface and reads back single pixels, then tries a
 * picture that does not exist.
 */
#include "toolkit/GuiPopup.h"

#include <gtest/gtest.h>

#include "app/ErrorReporter.h"
#include "drawkit/CGapiSurface.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"
#include "toolkit/QRV_GuiButton.h"

namespace {

COLORREF Pixel(const CGapiSurface& surface, int x, int y) {
    COLORREF c = 0;
    surface.GetPixel(x, y, &c);
    return c;
}

TEST(GuiPopupTest, DrawsItsPictureAndThenItsChildrenOverIt) {
    GuiPopup popup;
    // At (110, 90) a 100 x 60 picture covers x 110 to 209 and y 90 to 149, so (209, 149) is its
    // last pixel and (210, 150) the first outside.
    popup.picture.CreateSurface(0, 100, 60);
    popup.picture.FillRect(nullptr, 0x0000F8, 0, nullptr);
    popup.SetPosition(110, 90);
    QRV_GuiButton button(120, 100, 1);
    button.picture.CreateSurface(0, 10, 10);
    button.picture.FillRect(nullptr, 0x00FC00, 0, nullptr);
    // Child positions are screen coordinates, not offsets from the popup: the button shows at
    // (120, 100).
    button.SetPosition(120, 100);
    popup.AddAnimated(&button);

    CGapiSurface target;
    target.CreateSurface(0, 320, 240);
    popup.Draw(target, 0);
    EXPECT_EQ(Pixel(target, 110, 90), 0x0000F8u);
    EXPECT_EQ(Pixel(target, 209, 149), 0x0000F8u);
    EXPECT_EQ(Pixel(target, 210, 150), 0u);
    EXPECT_EQ(Pixel(target, 125, 105), 0x00FC00u) << "the child covers the picture";

    // Cleared first, or the earlier picture would still be there when the hidden popup draws
    // nothing.
    target.FillRect(nullptr, 0, 0, nullptr);
    popup.SetVisible(false);
    popup.Draw(target, 0);
    EXPECT_EQ(Pixel(target, 110, 90), 0u);
}

TEST(GuiPopupTest, MissingPictureStaysEmptyAndCentredOnNothing) {
    GuiPopup popup;
    popup.LoadPicture(L"gui/no_such_popup.png");
    // An empty picture has no size, so centring gives the middle of the 320 x 240 screen itself.
    EXPECT_EQ(popup.x, 160);
    EXPECT_EQ(popup.y, 120);
    EXPECT_TRUE(errorReporter.HasError()) << "the failed load is reported";
}

}  // namespace
