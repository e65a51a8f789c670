#include "core/EventSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every call lands in one shared log as "name:args", so the order across listeners shows.
using Log = std::vector<std::string>;

class Recorder : public EventListener {
  public:
    Recorder(Log& log_, std::string name_) : log(log_), name(std::move(name_)) {}

    void OnPlain() { log.push_back(name); }
    void OnValue(int value) { log.push_back(name + ":" + std::to_string(value)); }
    void OnDouble(double value) { log.push_back(name + ":" + std::to_string(value)); }
    void OnThree(int a, const char* b, bool c) {
        log.push_back(name + ":" + std::to_string(a) + "," + b + "," + (c ? "1" : "0"));
    }
    int OnWithResult() {
        log.push_back(name + "=");
        return 7;
    }

    Log& log;
    std::string name;
};

// A second class of listener, so that copying bindings across classes can be checked.
class Other : public EventListener {
  public:
    void OnPlain() { ++calls; }
    int calls = 0;
};

TEST(EventSource, FiresInBindingOrderWithArgumentsPassedOn) {
    Log log;
    Recorder a(log, "a"), b(log, "b"), c(log, "c");

    EventSource<> plain;
    plain.Bind(&b, &Recorder::OnPlain);
    plain.Bind(&a, &Recorder::OnPlain);
    plain.Bind(&c, &Recorder::OnPlain);
    plain.Bind(&a, &Recorder::OnWithResult);  // a result is ignored
    plain.Fire();
    EXPECT_EQ(log, (Log{"b", "a", "c", "a="}));

    log.clear();
    EventSource<int> one;
    one.Bind(&c, &Recorder::OnValue);
    one.Bind(&a, &Recorder::OnValue);
    one.Fire(-5);
    EXPECT_EQ(log, (Log{"c:-5", "a:-5"}));

    log.clear();
    EventSource<double> slider;
    slider.Bind(&a, &Recorder::OnDouble);
    slider.Fire(0.25);
    EXPECT_EQ(log, (Log{"a:" + std::to_string(0.25)}));

    log.clear();
    EventSource<int, const char*, bool> three;
    three.Bind(&b, &Recorder::OnThree);
    three.Fire(3, "x", true);
    EXPECT_EQ(log, (Log{"b:3,x,1"}));
}

TEST(EventSource, SourceWithoutBindingsFiresNothing) {
    EventSource<int> source;
    source.Fire(1);
    EXPECT_EQ(source.BindingCount(), 0u);
}

TEST(EventSource, BindingTwiceCallsTwiceAndListenerKnowsTheSourceOnce) {
    Log log;
    EventSource<> source;
    {
        Recorder a(log, "a");
        source.Bind(&a, &Recorder::OnPlain);
        source.Bind(&a, &Recorder::OnPlain);
        EXPECT_EQ(a.SourceCount(), 1u);
        source.Fire();
        EXPECT_EQ(log, (Log{"a", "a"}));
    }
    // Destroying the listener removed both bindings.
    EXPECT_EQ(source.BindingCount(), 0u);
    source.Fire();
    EXPECT_EQ(log.size(), 2u);
}

TEST(EventSource, DestroyedListenerIsNoLongerCalled) {
    Log log;
    Recorder a(log, "a"), c(log, "c");
    EventSource<> first;
    EventSource<int> second;
    auto b = std::make_unique<Recorder>(log, "b");
    first.Bind(&a, &Recorder::OnPlain);
    first.Bind(b.get(), &Recorder::OnPlain);
    first.Bind(&c, &Recorder::OnPlain);
    second.Bind(b.get(), &Recorder::OnValue);
    second.Bind(&a, &Recorder::OnValue);
    EXPECT_EQ(b->SourceCount(), 2u);

    b.reset();
    first.Fire();
    second.Fire(1);
    EXPECT_EQ(log, (Log{"a", "c", "a:1"}));
}

TEST(EventSource, DestroyedSourceIsForgottenByItsListeners) {
    Log log;
    EventSource<> kept;
    auto listener = std::make_unique<Recorder>(log, "a");
    {
        EventSource<> source;
        source.Bind(listener.get(), &Recorder::OnPlain);
        kept.Bind(listener.get(), &Recorder::OnPlain);
        EXPECT_TRUE(listener->IsAttachedTo(&source));
    }
    EXPECT_EQ(listener->SourceCount(), 1u);
    EXPECT_TRUE(listener->IsAttachedTo(&kept));
    // Under the sanitizer build a stale pointer to the destroyed source would be caught here.
    listener.reset();
    EXPECT_EQ(kept.BindingCount(), 0u);
}

TEST(EventSource, RemovingOneListenerKeepsTheOthersInOrder) {
    Log log;
    Recorder a(log, "a"), b(log, "b"), c(log, "c");
    EventSource<int> source;
    source.Bind(&a, &Recorder::OnValue);
    source.Bind(&b, &Recorder::OnValue);
    source.Bind(&c, &Recorder::OnValue);
    source.Bind(&b, &Recorder::OnValue);
    source.Bind(&a, &Recorder::OnValue);

    source.RemoveBindingsTo(&b);
    EXPECT_FALSE(b.IsAttachedTo(&source));
    source.Fire(2);
    EXPECT_EQ(log, (Log{"a:2", "c:2", "a:2"}));
}

// A listener whose handler takes its own binding out while the source is firing.
class SelfRemover : public EventListener {
  public:
    SelfRemover(Log& log_, EventSource<>& source_) : log(log_), source(source_) {}
    void OnFire() {
        log.push_back("self");
        source.RemoveBindingsTo(this);
    }
    Log& log;
    EventSource<>& source;
};

TEST(EventSource, HandlerRemovingItsOwnBinding) {
    Log log;
    EventSource<> source;
    Recorder a(log, "a"), c(log, "c");
    SelfRemover self(log, source);
    source.Bind(&a, &Recorder::OnPlain);
    source.Bind(&self, &SelfRemover::OnFire);
    source.Bind(&c, &Recorder::OnPlain);

    source.Fire();
    EXPECT_EQ(log, (Log{"a", "self", "c"}));
    EXPECT_EQ(source.BindingCount(), 2u);
    EXPECT_FALSE(self.IsAttachedTo(&source));

    log.clear();
    source.Fire();
    EXPECT_EQ(log, (Log{"a", "c"}));
}

// A heap listener that destroys itself from its handler; its destructor detaches it during the firing.
class SelfDestroyer : public EventListener {
  public:
    explicit SelfDestroyer(Log& log_) : log(log_) {}
    void OnFire() {
        log.push_back("gone");
        delete this;
    }
    Log& log;
};

TEST(EventSource, HandlerDestroyingItsListenerDuringTheFiring) {
    Log log;
    EventSource<> source;
    Recorder a(log, "a");
    source.Bind(new SelfDestroyer(log), &SelfDestroyer::OnFire);
    source.Bind(&a, &Recorder::OnPlain);
    source.Fire();
    source.Fire();
    EXPECT_EQ(log, (Log{"gone", "a", "a"}));
}

// A handler that takes out a later binding: that one is skipped in the same firing, and nothing freed is
// touched.
class LaterRemover : public EventListener {
  public:
    LaterRemover(EventSource<>& source_, EventListener& victim_) : source(source_), victim(victim_) {}
    void OnFire() { source.RemoveBindingsTo(&victim); }
    EventSource<>& source;
    EventListener& victim;
};

TEST(EventSource, HandlerRemovingALaterBindingSkipsIt) {
    Log log;
    EventSource<> source;
    Recorder b(log, "b"), c(log, "c");
    LaterRemover remover(source, b);
    source.Bind(&remover, &LaterRemover::OnFire);
    source.Bind(&b, &Recorder::OnPlain);
    source.Bind(&c, &Recorder::OnPlain);
    source.Fire();
    EXPECT_EQ(log, (Log{"c"}));
}

// Fires its own source again from inside the handler, once.
class Refirer : public EventListener {
  public:
    Refirer(Log& log_, EventSource<int>& source_) : log(log_), source(source_) {}
    void OnValue(int depth) {
        log.push_back("r:" + std::to_string(depth));
        if (depth == 0) {
            source.Fire(1);
        }
    }
    Log& log;
    EventSource<int>& source;
};

TEST(EventSource, HandlerMayFireTheSameSourceAgain) {
    Log log;
    EventSource<int> source;
    Refirer refirer(log, source);
    Recorder a(log, "a");
    source.Bind(&refirer, &Refirer::OnValue);
    source.Bind(&a, &Recorder::OnValue);
    source.Fire(0);
    EXPECT_EQ(log, (Log{"r:0", "r:1", "a:1", "a:0"}));
}

TEST(EventSource, NestedFiringWhereTheInnerHandlerRemovesItself) {
    // Outer walk holds the second binding as its next node while the inner firing removes it.
    Log log;
    EventSource<> source;
    struct Outer : EventListener {
        EventSource<>* source;
        bool fired = false;
        void OnFire() {
            if (!fired) {
                fired = true;
                source->Fire();
            }
        }
    } outer;
    outer.source = &source;
    SelfRemover self(log, source);
    Recorder c(log, "c");
    source.Bind(&outer, &Outer::OnFire);
    source.Bind(&self, &SelfRemover::OnFire);
    source.Bind(&c, &Recorder::OnPlain);
    source.Fire();
    EXPECT_EQ(log, (Log{"self", "c", "c"}));
}

// A page-like object: a listener holding its own member source bound to itself, as widgets and pages are.
class Page : public EventListener {
  public:
    explicit Page(Log& log_) : log(log_) { clicked.Bind(this, &Page::OnClicked); }
    void OnClicked() { log.push_back("page"); }
    Log& log;
    EventSource<> clicked;
};

TEST(EventSource, ObjectBoundToItsOwnMemberSourceTearsDownOnce) {
    Log log;
    Recorder outside(log, "o");
    {
        Page page(log);
        page.clicked.Bind(&outside, &Recorder::OnPlain);
        page.clicked.Fire();
        EXPECT_EQ(outside.SourceCount(), 1u);
    }
    EXPECT_EQ(outside.SourceCount(), 0u);
    EXPECT_EQ(log, (Log{"page", "o"}));
}

TEST(EventSource, DuplicatedBindingsFollowTheNewListener) {
    Log log;
    EventSource<int> source;
    Recorder a(log, "a");
    Other other;
    source.Bind(&a, &Recorder::OnValue);
    {
        Recorder copy(log, "copy");
        source.DuplicateBindings(&a, &copy);
        EXPECT_TRUE(copy.IsAttachedTo(&source));
        source.Fire(1);
        EXPECT_EQ(log, (Log{"a:1", "copy:1"}));
    }
    // The copy's destruction took its binding along.
    log.clear();
    source.Fire(2);
    EXPECT_EQ(log, (Log{"a:2"}));

    // A listener of another class gets a binding to none, which calls nothing.
    source.DuplicateBindings(&a, &other);
    log.clear();
    source.Fire(3);
    EXPECT_EQ(log, (Log{"a:3"}));
    EXPECT_FALSE(other.IsAttachedTo(&source));
}

// Firing from two threads: the source's lock keeps the deliveries from overlapping.
class OverlapDetector : public EventListener {
  public:
    void OnFire() {
        if (inside.exchange(true)) {
            overlapped = true;
        }
        ++calls;
        inside = false;
    }
    std::atomic<bool> inside{false};
    std::atomic<bool> overlapped{false};
    int calls = 0;  // guarded by the source's lock
};

TEST(EventSource, FiringsFromTwoThreadsDoNotOverlap) {
    EventSource<> source;
    OverlapDetector detector;
    source.Bind(&detector, &OverlapDetector::OnFire);
    constexpr int kFirings = 20000;
    auto fire = [&] {
        for (int i = 0; i < kFirings; ++i) {
            source.Fire();
        }
    };
    std::thread other(fire);
    fire();
    other.join();
    EXPECT_FALSE(detector.overlapped);
    EXPECT_EQ(detector.calls, 2 * kFirings);
}

}  // namespace
