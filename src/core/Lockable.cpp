/*
 * Lock and Unlock forward to the object's own critical section.
 */
#include "core/Lockable.h"

void Lockable::Lock() {
    lock.Enter();
}

void Lockable::Unlock() {
    lock.Leave();
}
