#pragma once
// One running copy per name: the first copy holds a lock file and listens on a local socket in the runtime
// folder ($XDG_RUNTIME_DIR, else the temporary folder); a later copy finds the lock held and can ask the
// first one to raise its window.

#include <string>

namespace platform {

class SingleInstance {
  public:
    explicit SingleInstance(std::string name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // true when this process now holds the name (or held it already).
    bool Acquire();
    // true when a raise request from another copy is waiting (taken off). Never blocks.
    bool TakeRaiseRequest();
    void Release();

    // Whether another process holds the name.
    static bool IsHeldElsewhere(const std::string& name);
    // Asks the holder to raise its window; false when nobody listens.
    static bool AskHolderToRaise(const std::string& name);
    // The file-name-safe stem for a name (window class names may hold spaces and any character).
    static std::string Stem(const std::string& name);

  private:
    std::string name_;
    int lockFd_ = -1;
    int listenFd_ = -1;
};

}  // namespace platform
