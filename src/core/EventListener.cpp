#include "core/EventListener.h"

#include "core/EventSource.h"
#include "core/OutOfMemory.h"

EventListener::~EventListener() {
    DetachAll();
}

void EventListener::AttachSource(EventSourceBase* source) {
    Lock();
    GrowOrFail([&] { sources.insert(source); });
    Unlock();
}

void EventListener::DetachSource(EventSourceBase* source) {
    Lock();
    sources.erase(source);
    Unlock();
}

void EventListener::DetachAll() {
    LockHolder hold(*this);
    // Each source is taken out of the set before it is asked: RemoveBindingsTo detaches it from this listener
    // itself, which must not disturb the walk. The order stays that of the set.
    while (!sources.empty()) {
        EventSourceBase* source = *sources.begin();
        sources.erase(sources.begin());
        source->RemoveBindingsTo(this);
    }
}

bool EventListener::IsAttachedTo(const EventSourceBase* source) {
    Lock();
    const bool attached = sources.count(const_cast<EventSourceBase*>(source)) != 0;
    Unlock();
    return attached;
}

std::size_t EventListener::SourceCount() {
    Lock();
    const std::size_t count = sources.size();
    Unlock();
    return count;
}
