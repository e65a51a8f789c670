#pragma once
// One running copy per name: the first copy holds a lock file and listens on a local socket in the runtime
// folder ($XDG_RUNTIME_DIR, else the temporary folder); a later copy finds the lock held and can ask the
// first one to raise its window. A second lock file, in the game folder beside main.cfg, keeps copies
// started with different runtime folders off the same game folder; both are held for the life of the copy.

#include <filesystem>
#include <string>

namespace platform {

class SingleInstance {
  public:
    // folderLock: the lock file in the game folder; empty for none. A folder where it cannot be created
    // (read-only) runs without it, as a missing runtime folder does.
    explicit SingleInstance(std::string name, std::filesystem::path folderLock = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // true when this process now holds the name (or held it already).
    bool Acquire();
    // true when a raise request from another copy is waiting (taken off). Never blocks.
    bool TakeRaiseRequest();
    void Release();

    // Whether another process holds the name or the folder lock.
    static bool IsHeldElsewhere(const std::string& name, const std::filesystem::path& folderLock = {});
    // Asks the holder to raise its window; false when nobody listens.
    static bool AskHolderToRaise(const std::string& name);
    // The file-name-safe stem for a name (window class names may hold spaces and any character).
    static std::string Stem(const std::string& name);

  private:
    std::string name_;
    std::filesystem::path folderLock_;
    int lockFd_ = -1;
    int folderFd_ = -1;
    int listenFd_ = -1;
};

}  // namespace platform
