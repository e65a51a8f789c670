#pragma once
// Threads with priorities, auto-reset events and re-entrant critical sections.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Types.h"

namespace platform {

// Thread priorities, smaller is more urgent; NORMAL is every thread's start value.
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 0;
constexpr int THREAD_PRIORITY_HIGHEST = 1;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 2;
constexpr int THREAD_PRIORITY_NORMAL = 3;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = 4;
constexpr int THREAD_PRIORITY_LOWEST = 5;
constexpr int THREAD_PRIORITY_ABOVE_IDLE = 6;
constexpr int THREAD_PRIORITY_IDLE = 7;

class AutoResetEvent {
  public:
    explicit AutoResetEvent(bool signalled = false) : signalled_(signalled) {}
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    // Wakes one waiter, or the next one to wait.
    void Set();
    void Reset();
    // true when the event was signalled within timeoutMs (INFINITE waits forever); the signal is consumed.
    bool Wait(DWORD timeoutMs = INFINITE);
    // Consumes the signal if there is one, without waiting.
    bool TryWait() { return Wait(0); }
    // Called by every Set after the signal is raised (an empty function for none): how a wait that sleeps on
    // something else, such as the window system's wait for messages, hears of the signal.
    void SetWaker(std::function<void()> waker);

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_;
    std::function<void()> waker_;
};

// Re-entrant: the owning thread may enter again; it must leave as often as it entered.
class CriticalSection {
  public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { mutex_.lock(); }
    void Leave() { mutex_.unlock(); }
    bool TryEnter() { return mutex_.try_lock(); }
    // BasicLockable, for std::lock_guard / std::scoped_lock.
    void lock() { Enter(); }
    void unlock() { Leave(); }

  private:
    std::recursive_mutex mutex_;
};

class Thread {
  public:
    Thread();
    ~Thread();  // waits for a running thread to end
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts body on a new thread, held before its first instruction when suspended until Resume.
    // The body's result is the exit code. S_OK, or a failure code (also kept for GetLastError).
    HRESULT Create(std::function<DWORD()> body, bool suspended);
    bool IsCreated() const { return state_ != nullptr; }
    void Resume();
    // Best effort: raising above normal may need privileges the process lacks; the value is kept anyway.
    bool SetPriority(int priority);
    int GetPriority() const;
    // true when the thread has ended within timeoutMs.
    bool Wait(DWORD timeoutMs = INFINITE);
    // The body's result (or ExitCurrentThread's code); STILL_ACTIVE while running.
    DWORD ExitCode() const;
    // Waits for the end and releases the thread.
    void Close();

    static constexpr DWORD STILL_ACTIVE = 259;

  private:
    struct State;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

// Ends the calling thread with code: a platform Thread's body unwinds and ends; on any other thread (the main
// thread) the process exits with code.
[[noreturn]] void ExitCurrentThread(DWORD code);

// The code of the last failure of a platform call on this thread (errno-based), 0 when none.
DWORD GetLastError();
void SetLastError(DWORD code);

}  // namespace platform
