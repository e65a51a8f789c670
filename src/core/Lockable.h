#pragma once
// Every object that takes part in event binding carries its own re-entrant lock, so that binding, firing and
// teardown of one source or listener never interleave with another thread's.

#include "platform/Threading.h"

class Lockable {
  public:
    Lockable() = default;
    virtual ~Lockable() = default;

    // Listeners and sources are known by their address; a copy would be a different object with the same
    // bindings, which nothing in the program wants.
    Lockable(const Lockable&) = delete;
    Lockable& operator=(const Lockable&) = delete;

    // Re-entrant: the thread that holds the lock may take it again (each Lock needs its Unlock).
    virtual void Lock();
    virtual void Unlock();

  private:
    platform::CriticalSection lock;
};

// Holds a Lockable's lock for one scope, also when a handler throws through it.
class LockHolder {
  public:
    explicit LockHolder(Lockable& object_) : object(object_) { object.Lock(); }
    ~LockHolder() { object.Unlock(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

  private:
    Lockable& object;
};
