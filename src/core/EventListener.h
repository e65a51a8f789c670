#pragma once
// Base of every object whose member functions can be bound to events. It remembers which sources hold
// bindings to it, so that destroying it removes those bindings and no event reaches a destroyed object.

#include <cstddef>
#include <set>

#include "core/Lockable.h"

class EventSourceBase;

class EventListener : public Lockable {
  public:
    EventListener() = default;
    // Removes every binding to this listener from every source still holding one.
    ~EventListener() override;

    // Called by a source's Bind while it holds its own lock; a second attach of the same source changes
    // nothing.
    void AttachSource(EventSourceBase* source);
    // Called by a source's ReleaseAll while it holds its own lock.
    void DetachSource(EventSourceBase* source);
    // Asks every source, in address order, to drop its bindings to this listener; then forgets them all.
    void DetachAll();

    bool IsAttachedTo(const EventSourceBase* source);
    std::size_t SourceCount();

  private:
    std::set<EventSourceBase*> sources;  // ordered by address; not owned
};
