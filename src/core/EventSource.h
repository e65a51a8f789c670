#pragma once
// Events bound to member functions of listeners. A source declared for 0 to 3 arguments calls every bound
// member function, in the order of binding, each time it is fired:
//
//     EventSource<> clicked;                    // in the widget
//     clicked.Bind(this, &OptionsPage::OnBack);  // in the listener, usually its constructor
//     clicked.Fire();                           // when the stylus is lifted over the widget
//
//     EventSource<double> moved;                     EventSource<const TrackRecord*, int, bool> rideStart;
//     moved.Bind(this, &OptionsPage::OnMusicMoved);  rideStart.Fire(&record, retries, false);
//
// A binding never outlives its target: destroying the listener removes its bindings from every source, and
// destroying the source releases its bindings and tells each listener. Handlers run on the firing thread
// inside the source's lock, which is re-entrant, so a handler may fire the same source again.

#include <cstddef>
#include <iterator>
#include <list>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/EventListener.h"
#include "core/Lockable.h"
#include "core/OutOfMemory.h"

// The part of every event source that listeners call, whatever its argument list.
class EventSourceBase : public Lockable {
  public:
    // Removes and destroys every binding whose target is listener.
    virtual void RemoveBindingsTo(EventListener* listener) = 0;
    // Appends, for every binding to oldListener, the same handler bound to newListener (the same object seen
    // as the handler's class). For use right after a listener has been copied.
    virtual void DuplicateBindings(EventListener* oldListener, EventListener* newListener) = 0;
};

// One bound handler; the source owns it.
template <typename... Args>
class Binding {
  public:
    virtual ~Binding() = default;
    // The target's listener part, or none.
    virtual EventListener* Target() const = 0;
    virtual void Invoke(Args... args) = 0;
    virtual std::unique_ptr<Binding> Copy() const = 0;
    // The same handler on the object that contains listener; a binding to none when listener is none or is
    // not an object of the handler's class.
    virtual std::unique_ptr<Binding> CopyFor(EventListener* listener) const = 0;
};

// The binding class of one target class and argument list.
template <typename T, typename R, typename... Args>
class MemberBinding final : public Binding<Args...> {
  public:
    using Handler = R (T::*)(Args...);

    // The listener part is taken here, while the target is alive: after its destructor has run, the
    // conversion would no longer be allowed, and the listener part is what teardown compares.
    MemberBinding(T* target_, Handler handler_)
        : target(target_),
          listener(target_ ? static_cast<EventListener*>(target_) : nullptr),
          handler(handler_) {}

    EventListener* Target() const override { return listener; }

    void Invoke(Args... args) override {
        if (target) {
            (target->*handler)(args...);
        }
    }

    std::unique_ptr<Binding<Args...>> Copy() const override {
        return std::unique_ptr<Binding<Args...>>(new (std::nothrow) MemberBinding(target, handler));
    }

    std::unique_ptr<Binding<Args...>> CopyFor(EventListener* other) const override {
        T* newTarget = other ? dynamic_cast<T*>(other) : nullptr;
        return std::unique_ptr<Binding<Args...>>(new (std::nothrow) MemberBinding(newTarget, handler));
    }

  private:
    T* target;
    EventListener* listener;
    Handler handler;
};

template <typename... Args>
class EventSource final : public EventSourceBase {
    static_assert(sizeof...(Args) <= 3, "events carry at most three arguments");

  public:
    EventSource() = default;
    ~EventSource() override { ReleaseAll(); }

    // Binds handler of target. Binding the same pair twice gives two calls per firing. When the binding
    // cannot be allocated nothing is bound.
    template <typename T, typename R>
    void Bind(std::type_identity_t<T>* target, R (T::*handler)(Args...)) {
        static_assert(std::is_base_of_v<EventListener, T>, "event targets are EventListeners");
        if (!target) {
            return;
        }
        LockHolder hold(*this);
        std::unique_ptr<Binding<Args...>> binding(new (std::nothrow)
                                                      MemberBinding<T, R, Args...>(target, handler));
        if (!binding) {
            return;
        }
        EventListener* listener = binding->Target();
        GrowOrFail([&] { bindings.push_back(Node{std::move(binding)}); });
        listener->AttachSource(this);
    }

    // Calls every binding in the order of binding. A handler may remove bindings (its own or others') or
    // destroy its own listener: removed bindings are skipped and freed once the outermost firing is over.
    void Fire(Args... args) {
        LockHolder hold(*this);
        FiringScope scope(*this);
        for (auto it = bindings.begin(); it != bindings.end();) {
            const auto next = std::next(it);
            if (!it->removed) {
                it->binding->Invoke(args...);
            }
            it = next;
        }
    }

    // Tells each target and destroys every binding. Called by the destructor.
    void ReleaseAll() {
        LockHolder hold(*this);
        for (Node& node : bindings) {
            if (!node.removed) {
                node.removed = true;
                if (EventListener* listener = node.binding->Target()) {
                    listener->DetachSource(this);
                }
            }
        }
        Sweep();
    }

    void RemoveBindingsTo(EventListener* listener) override {
        LockHolder hold(*this);
        bool removedAny = false;
        for (Node& node : bindings) {
            if (!node.removed && node.binding->Target() == listener) {
                node.removed = true;
                removedAny = true;
            }
        }
        // The listener no longer has a binding here, so it must not come back to this source later: this
        // source may be destroyed first.
        if (removedAny && listener) {
            listener->DetachSource(this);
        }
        Sweep();
    }

    void DuplicateBindings(EventListener* oldListener, EventListener* newListener) override {
        LockHolder hold(*this);
        std::list<Node> copies;
        for (Node& node : bindings) {
            if (!node.removed && node.binding->Target() == oldListener) {
                std::unique_ptr<Binding<Args...>> copy = node.binding->CopyFor(newListener);
                if (copy) {
                    GrowOrFail([&] { copies.push_back(Node{std::move(copy)}); });
                }
            }
        }
        bool attach = false;
        for (const Node& node : copies) {
            attach = attach || node.binding->Target() != nullptr;
        }
        bindings.splice(bindings.end(), copies);
        // Without this the new listener would not know the source, and its destruction would leave bindings
        // to a destroyed object behind.
        if (attach) {
            newListener->AttachSource(this);
        }
    }

    // Bindings in force (those removed during a firing no longer count).
    std::size_t BindingCount() {
        LockHolder hold(*this);
        std::size_t count = 0;
        for (const Node& node : bindings) {
            count += node.removed ? 0 : 1;
        }
        return count;
    }

  private:
    struct Node {
        std::unique_ptr<Binding<Args...>> binding;
        bool removed = false;
    };

    // Counts the firings in progress on the holding thread, so that nothing a walk still holds is freed.
    class FiringScope {
      public:
        explicit FiringScope(EventSource& source_) : source(source_) { ++source.firing; }
        ~FiringScope() {
            if (--source.firing == 0) {
                source.Sweep();
            }
        }
        FiringScope(const FiringScope&) = delete;
        FiringScope& operator=(const FiringScope&) = delete;

      private:
        EventSource& source;
    };

    void Sweep() {
        if (firing == 0) {
            bindings.remove_if([](const Node& node) { return node.removed; });
        }
    }

    std::list<Node> bindings;  // in the order of binding; owned
    int firing = 0;
};
