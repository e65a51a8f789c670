#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {

std::filesystem::path RuntimeFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        return runtime;
    }
    std::error_code error;
    auto folder = std::filesystem::temp_directory_path(error);
    if (error) {
        folder = "/tmp";
    }
    return folder / ("kavrok-" + std::to_string(getuid()));
}

std::filesystem::path LockPath(const std::string& name) {
    return RuntimeFolder() / (SingleInstance::Stem(name) + ".lock");
}

// Socket paths are limited to about 100 bytes; the stem keeps them short.
bool SocketAddress(const std::string& name, sockaddr_un* address) {
    const std::string path = (RuntimeFolder() / (SingleInstance::Stem(name) + ".sock")).string();
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof address->sun_path) {
        return false;
    }
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

int OpenLockFile(const std::string& name) {
    std::error_code error;
    const auto folder = RuntimeFolder();
    std::filesystem::create_directories(folder, error);
    ::chmod(folder.c_str(), 0700);
    return ::open(LockPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

int OpenFolderLock(const std::filesystem::path& file) {
    if (file.empty()) {
        return -1;
    }
    return ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// Whether the lock on the file open as fd is held by another open file (our own holder's included).
bool LockedElsewhere(int fd) {
    if (fd < 0) {
        return false;
    }
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

}  // namespace

SingleInstance::SingleInstance(std::string name, std::filesystem::path folderLock)
    : name_(std::move(name)), folderLock_(std::move(folderLock)) {}

SingleInstance::~SingleInstance() {
    Release();
}

std::string SingleInstance::Stem(const std::string& name) {
    // Letters and digits survive; everything else becomes '_'; a hash keeps different names apart.
    std::string stem;
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash = (hash ^ c) * 16777619u;
        if (stem.size() < 40) {
            stem.push_back(std::isalnum(c) ? static_cast<char>(c) : '_');
        }
    }
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%08x", hash);
    return stem + suffix;
}

bool SingleInstance::Acquire() {
    if (lockFd_ >= 0) {
        return true;
    }
    const int fd = OpenLockFile(name_);
    if (fd < 0) {
        return true;  // no runtime folder: run without the check rather than not at all
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    const int folderFd = OpenFolderLock(folderLock_);
    if (folderFd >= 0 && ::flock(folderFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(folderFd);
        ::close(fd);
        return false;  // a copy with another runtime folder plays from this game folder
    }
    lockFd_ = fd;
    folderFd_ = folderFd;
    sockaddr_un address;
    if (SocketAddress(name_, &address)) {
        ::unlink(address.sun_path);  // a socket left by a copy that crashed
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(s, 4) == 0) {
            listenFd_ = s;
        } else if (s >= 0) {
            ::close(s);
        }
    }
    return true;
}

bool SingleInstance::TakeRaiseRequest() {
    if (listenFd_ < 0) {
        return false;
    }
    bool raise = false;
    for (;;) {
        const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            break;
        }
        char buffer[8] = {};
        // The asking copy writes "raise" and closes; a short blocking read bounded by a timeout.
        timeval timeout{0, 200000};
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        const ssize_t n = ::recv(client, buffer, sizeof buffer - 1, 0);
        if (n >= 5 && std::memcmp(buffer, "raise", 5) == 0) {
            raise = true;
        }
        ::close(client);
    }
    return raise;
}

void SingleInstance::Release() {
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        sockaddr_un address;
        if (SocketAddress(name_, &address)) {
            ::unlink(address.sun_path);
        }
    }
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
    if (folderFd_ >= 0) {
        ::close(folderFd_);
        folderFd_ = -1;
    }
}

bool SingleInstance::IsHeldElsewhere(const std::string& name, const std::filesystem::path& folderLock) {
    // flock locks belong to the open file: our own holder's lock blocks a new descriptor too, so callers
    // check their own instance first.
    return LockedElsewhere(OpenLockFile(name)) || LockedElsewhere(OpenFolderLock(folderLock));
}

bool SingleInstance::AskHolderToRaise(const std::string& name) {
    sockaddr_un address;
    if (!SocketAddress(name, &address)) {
        return false;
    }
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        return false;
    }
    bool sent = false;
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        sent = ::send(s, "raise", 5, MSG_NOSIGNAL) == 5;
    }
    ::close(s);
    return sent;
}

}  // namespace platform
