/*
 * Folds virtual-key codes into menu actions, so that several keys can share one.
 */
#include "toolkit/MenuKeys.h"

#include "platform/Types.h"

MenuKey MenuKeyOf(int key) {
    switch (key) {
        case VK_UP:
            return MenuKey::kUp;
        case VK_DOWN:
            return MenuKey::kDown;
        case VK_LEFT:
            return MenuKey::kLeft;
        case VK_RIGHT:
            return MenuKey::kRight;
        case VK_RETURN:
        case VK_SPACE:
        // A letter's virtual-key code is its capital ASCII code, with or without Shift.
        case 'Z':
            return MenuKey::kChoose;
        case VK_ESCAPE:
        case 'X':
            return MenuKey::kBack;
        default:
            return MenuKey::kNone;
    }
}
