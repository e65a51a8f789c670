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
