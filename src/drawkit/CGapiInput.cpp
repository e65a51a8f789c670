/*
 * Keeps an open flag and hands out a fixed key table; the flag does not affect the table.
 */
#include "drawkit/CGapiInput.h"

HRESULT CGapiInput::OpenInput() {
    open_ = true;
    return S_OK;
}

HRESULT CGapiInput::CloseInput() {
    open_ = false;
    return S_OK;
}

GapiKeyList CGapiInput::DefaultKeyList() {
    GapiKeyList list;
    list.vkUp = VK_UP;
    list.vkDown = VK_DOWN;
    list.vkLeft = VK_LEFT;
    list.vkRight = VK_RIGHT;
    // Virtual-key codes of letters are their uppercase ASCII codes; a lowercase 'z' would be
    // another key.
    list.vkA = 'Z';
    list.vkB = 'X';
    list.vkC = 'C';
    list.vkStart = VK_RETURN;
    return list;
}

HRESULT CGapiInput::GetKeyList(GapiKeyList* list) const {
    if (!list) {
        return E_INVALIDARG;
    }
    *list = DefaultKeyList();
    return S_OK;
}
