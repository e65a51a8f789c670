/*
 * Reads regular files up to a size limit, and replaces files by writing a temporary neighbour and
 * renaming it over the target. ReplaceFile ties the helpers together: resolve the link, create the
 * temporary, write, copy the mode, sync, close, rename, and unlink the temporary if a step failed.
 * The temporary sits in the target's own folder because a rename cannot cross filesystems.
 */
#include "platform/SafeFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>

namespace platform {

Descriptor::~Descriptor() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool Descriptor::Close() {
    if (fd_ < 0) {
        return true;
    }
    const int closing = fd_;
    // Cleared before the close, so that the destructor cannot close the same number again after
    // another open has reused it.
    fd_ = -1;
    return ::close(closing) == 0;
}

ReadResult ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string* bytes) {
    bytes->clear();
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) {
        return errno == ENOENT ? ReadResult::kMissing : ReadResult::kUnreadable;
    }
    struct stat info {};
    // fstat asks about the open descriptor, so the file checked is the one read, even if the name
    // is pointed elsewhere meanwhile.
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return ReadResult::kUnreadable;
    }
    char buffer[16384];
    // A longer file is cut at maxBytes and still counts as kRead. With maxBytes 20000 the first
    // read asks for 16384 bytes and, if that is filled, the next for 3616.
    while (bytes->size() < maxBytes) {
        const ssize_t n = ::read(fd.Get(), buffer, std::min(sizeof buffer, maxBytes - bytes->size()));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            bytes->clear();
            return ReadResult::kUnreadable;
        }
        if (n == 0) {
            break;
        }
        bytes->append(buffer, static_cast<std::size_t>(n));
    }
    return ReadResult::kRead;
}

std::filesystem::path ReplacementTarget(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_symlink(file, error)) {
        return file;
    }
    const std::filesystem::path target = std::filesystem::weakly_canonical(file, error);
    return error ? file : target;
}

int CreateTemporaryBeside(const std::filesystem::path& target, std::filesystem::path* temporary) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path name = target;
        // The process id keeps processes apart and the counter keeps calls and threads within one
        // apart. A leftover file of the same name gives EEXIST, and the next number is tried.
        name += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            *temporary = name;
            return fd;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    // write may take only part of the data, so each round goes on from done.
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path target = ReplacementTarget(file);
    // The file is replaced by a rename, which the folder allows even when the file itself is read-only: a
    // file the player may not write is left alone, as opening it for writing would.
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        return false;
    }
    std::filesystem::path temporary;
    Descriptor fd(CreateTemporaryBeside(target, &temporary));
    if (fd.Get() < 0) {
        return false;
    }
    bool ok = WriteAll(fd.Get(), bytes.data(), bytes.size());
    if (exists) {
        ok = ok && ::fchmod(fd.Get(), old.st_mode & 07777) == 0;  // the player's file keeps its mode
    }
    // The data must reach the disk before the rename, or a crash could leave the file's name on
    // incomplete contents.
    ok = ok && ::fsync(fd.Get()) == 0;
    // Close stands first so that it runs even after an earlier failure; its own error also stops
    // the rename.
    ok = fd.Close() && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
    }
    return ok;
}

}  // namespace platform
