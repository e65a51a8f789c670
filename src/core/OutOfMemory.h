#pragma once
// What the object lists do when they cannot grow: no list of the program can go on half-updated, so the
// calling thread tells the player and ends.

// Shows "out of memory" in a message box and ends the calling thread with exit code 1.
[[noreturn]] void FailOutOfMemory();

// Runs grow(); if it throws std::bad_alloc the calling thread ends through FailOutOfMemory.
template <typename Grow>
void GrowOrFail(Grow&& grow);

#include <new>

template <typename Grow>
void GrowOrFail(Grow&& grow) {
    try {
        grow();
    } catch (const std::bad_alloc&) {
        FailOutOfMemory();
    }
}
