/*
 * Runs threads that can start held, carry a priority and end early with an exit code, and provides
 * auto-reset events and a per-thread error code. Create gives the new thread a shared State, and
 * both sides meet through its mutex and condition variable: first to publish the thread id, then
 * to release the body, and last to record the exit code. Wait and ExitCode read that State from
 * the owner's side. A Thread that has been created must be closed before Create can succeed on it
 * again.
 */
#include "platform/Threading.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>

namespace platform {

namespace {

// Each thread has its own code. A successful Create does not reset it, so it means something only
// after a reported failure.
thread_local DWORD lastError = 0;

// Thrown by ExitCurrentThread inside a platform thread; caught by the thread's entry.
struct ThreadExit {
    DWORD code;
};

// Tells ExitCurrentThread whether a catch for ThreadExit waits further up the stack; without one
// the throw would terminate the process.
thread_local bool insidePlatformThread = false;

// Linux has no per-thread priority classes for ordinary processes; the nice value of the thread is the
// closest thing. Lowering always works, raising needs privileges and is skipped quietly when refused.
int NiceFor(int priority) {
    switch (priority) {
        case THREAD_PRIORITY_TIME_CRITICAL:
            return -15;
        case THREAD_PRIORITY_HIGHEST:
            return -10;
        case THREAD_PRIORITY_ABOVE_NORMAL:
            return -5;
        case THREAD_PRIORITY_NORMAL:
            return 0;
        case THREAD_PRIORITY_BELOW_NORMAL:
            return 5;
        case THREAD_PRIORITY_LOWEST:
            return 10;
        case THREAD_PRIORITY_ABOVE_IDLE:
            return 15;
        // THREAD_PRIORITY_IDLE and values outside the list get 19, the weakest nice value.
        default:
            return 19;
    }
}

}  // namespace

void AutoResetEvent::Set() {
    std::function<void()> waker;
    {
        std::lock_guard lock(mutex_);
        signalled_ = true;
        // Copied under the lock but called after it, so the waker may itself use this event
        // without deadlocking.
        waker = waker_;
    }
    changed_.notify_one();
    if (waker) {
        waker();
    }
}

void AutoResetEvent::SetWaker(std::function<void()> waker) {
    std::lock_guard lock(mutex_);
    waker_ = std::move(waker);
}

void AutoResetEvent::Reset() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

bool AutoResetEvent::Wait(DWORD timeoutMs) {
    std::unique_lock lock(mutex_);
    if (timeoutMs == INFINITE) {
        // Testing the flag covers both spurious wake-ups and a Set that came before the wait.
        changed_.wait(lock, [this] { return signalled_; });
    } else if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [this] { return signalled_; })) {
        return false;
    }
    // Cleared while the lock is still held, so one signal releases one waiter. Two Sets before a
    // Wait count as a single signal.
    signalled_ = false;
    return true;
}

// Held through a shared_ptr by both the Thread object and the thread's entry function, so it lasts
// until neither needs it.
struct Thread::State {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;  // Resume was called
    bool ended = false;
    DWORD exitCode = STILL_ACTIVE;
    int priority = THREAD_PRIORITY_NORMAL;
    pid_t tid = 0;
    std::function<DWORD()> body;
};

Thread::Thread() = default;

Thread::~Thread() {
    Close();
}

HRESULT Thread::Create(std::function<DWORD()> body, bool suspended) {
    // A Thread that already has a state is refused, even if its body has ended.
    if (state_ || !body) {
        SetLastError(EINVAL);
        return E_INVALIDARG;
    }
    auto state = std::make_shared<State>();
    state->body = std::move(body);
    state->released = !suspended;
    try {
        thread_ = std::thread([state] {
            insidePlatformThread = true;
            {
                std::unique_lock lock(state->mutex);
                // setpriority needs the kernel's thread id, which the thread looks up for itself
                // before it waits to be released.
                state->tid = static_cast<pid_t>(syscall(SYS_gettid));
                state->changed.notify_all();
                state->changed.wait(lock, [&] { return state->released; });
            }
            // The priority may have been set while the thread was held.
            setpriority(PRIO_PROCESS, static_cast<id_t>(state->tid), NiceFor(state->priority));
            DWORD code = 0;
            try {
                code = state->body();
            } catch (const ThreadExit& exit) {
                code = exit.code;
            }
            std::lock_guard lock(state->mutex);
            state->exitCode = code;
            state->ended = true;
            state->changed.notify_all();
        });
    } catch (const std::system_error& error) {
        // Reached when no thread could be started. state_ is still empty, so a later Create is
        // allowed.
        SetLastError(static_cast<DWORD>(error.code().value()));
        return E_FAIL;
    }
    std::unique_lock lock(state->mutex);
    // Waits even for a suspended thread, which publishes its id before it is held. SetPriority
    // relies on this: an id of 0 would mean the calling thread.
    state->changed.wait(lock, [&] { return state->tid != 0; });
    state_ = std::move(state);
    return S_OK;
}

void Thread::Resume() {
    if (!state_) {
        return;
    }
    std::lock_guard lock(state_->mutex);
    // The flag stays true, so a second Resume changes nothing, and one that comes before the
    // thread starts waiting is not lost.
    state_->released = true;
    state_->changed.notify_all();
}

bool Thread::SetPriority(int priority) {
    if (!state_) {
        return false;
    }
    std::lock_guard lock(state_->mutex);
    state_->priority = priority;
    // Refusal (no privilege to raise) is not an error here: the priority is a wish.
    setpriority(PRIO_PROCESS, static_cast<id_t>(state_->tid), NiceFor(priority));
    return true;
}

int Thread::GetPriority() const {
    if (!state_) {
        return THREAD_PRIORITY_NORMAL;
    }
    std::lock_guard lock(state_->mutex);
    return state_->priority;
}

bool Thread::Wait(DWORD timeoutMs) {
    if (!state_) {
        return true;
    }
    std::unique_lock lock(state_->mutex);
    if (timeoutMs == INFINITE) {
        state_->changed.wait(lock, [&] { return state_->ended; });
        return true;
    }
    // With a timeout of 0 this only reports whether the thread has already ended.
    return state_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [&] { return state_->ended; });
}

DWORD Thread::ExitCode() const {
    if (!state_) {
        return 0;
    }
    std::lock_guard lock(state_->mutex);
    return state_->exitCode;
}

void Thread::Close() {
    if (!state_) {
        return;
    }
    Resume();  // a thread never resumed would otherwise wait forever
    if (thread_.joinable()) {
        // Close must be called from another thread, since a thread cannot join itself.
        thread_.join();
    }
    state_.reset();
}

void ExitCurrentThread(DWORD code) {
    if (insidePlatformThread) {
        // Unwinding runs the destructors of the body's locals. A catch (...) in the body must
        // rethrow, or the thread does not end here.
        throw ThreadExit{code};
    }
    std::exit(static_cast<int>(code));
}

DWORD GetLastError() {
    return lastError;
}

void SetLastError(DWORD code) {
    lastError = code;
}

}  // namespace platform
