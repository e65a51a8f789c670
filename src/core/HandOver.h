#pragma once
// A value handed from one thread to another as a whole. The sender posts it; the receiver takes it in one
// step, which empties the hand-over. A value posted while an earlier one waits replaces it, and one posted
// while the receiver acts on the value it took waits for the receiver's next look: nothing is lost, and
// nothing is read half old, half new.

#include <mutex>
#include <optional>
#include <utility>

template <typename T>
class HandOver {
  public:
    void Post(T value) {
        std::lock_guard hold(mutex_);
        value_ = std::move(value);
    }

    // Changes the value waiting (a new T{} when none waits) in one step: for a sender whose posts add up,
    // such as keys pressed between two takes.
    template <typename Change>
    void Amend(Change change) {
        std::lock_guard hold(mutex_);
        if (!value_) {
            // Not emplace(): clang's tools cannot default-construct a class nested in one still being read.
            value_ = T{};
        }
        change(*value_);
    }

    std::optional<T> Take() {
        std::lock_guard hold(mutex_);
        return std::exchange(value_, std::nullopt);
    }

    bool Pending() const {
        std::lock_guard hold(mutex_);
        return value_.has_value();
    }

  private:
    mutable std::mutex mutex_;
    std::optional<T> value_;
};
