/*
 * Keeps one held flag per direction, changed when a key's code matches that direction's code in
 * the key list passed with the event.
 */
#include "game/KeyListState.h"

void KeyListState::KeyDown(int code, const GapiKeyList& keyList) {
    Set(code, keyList, true);
}

void KeyListState::KeyUp(int code, const GapiKeyList& keyList) {
    Set(code, keyList, false);
}

void KeyListState::Set(int code, const GapiKeyList& keyList, bool held) {
    // The four tests are independent, so a code listed for two directions changes both.
    if (keyList.vkUp == code) {
        up.store(held, std::memory_order_relaxed);
    }
    if (keyList.vkDown == code) {
        down.store(held, std::memory_order_relaxed);
    }
    if (keyList.vkLeft == code) {
        left.store(held, std::memory_order_relaxed);
    }
    if (keyList.vkRight == code) {
        right.store(held, std::memory_order_relaxed);
    }
}
