#pragma once
// Which of the drawing kit's four direction entries (up, down, left, right) are held: the default keys of the
// controls that have no key of their own.

#include <atomic>

#include "drawkit/GapiTypes.h"

class KeyListState {
  public:
    KeyListState() = default;
    virtual ~KeyListState() = default;

    KeyListState(const KeyListState&) = delete;
    KeyListState& operator=(const KeyListState&) = delete;

    // Sets, or clears, every direction entry whose virtual-key code in keyList is code.
    void KeyDown(int code, const GapiKeyList& keyList);
    void KeyUp(int code, const GapiKeyList& keyList);

    bool Up() const { return up.load(std::memory_order_relaxed); }
    bool Down() const { return down.load(std::memory_order_relaxed); }
    bool Left() const { return left.load(std::memory_order_relaxed); }
    bool Right() const { return right.load(std::memory_order_relaxed); }

  private:
    void Set(int code, const GapiKeyList& keyList, bool held);

    // Written by the key handlers on the main thread, read by the replay recorder on the frame thread.
    std::atomic<bool> up{false};
    std::atomic<bool> down{false};
    std::atomic<bool> left{false};
    std::atomic<bool> right{false};
};

// The program's key-list state.
extern KeyListState keyListState;
