#pragma once
// Files that someone else may have planted or swapped: reading only regular files, without ever blocking on
// a FIFO or a device, and replacing a file through a temporary file of a unique name that cannot be a link.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ReadResult {
    kRead,        // the bytes are in (the first maxBytes of them)
    kMissing,     // no such file
    kUnreadable,  // something by that name, but not a regular file that could be read
};

// Reads at most maxBytes of file, which must be a regular file (a FIFO, a device or a folder is refused
// without blocking).
ReadResult ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string* bytes);

// The file a replacement writes: a symbolic link's final target, so that the link itself stays.
std::filesystem::path ReplacementTarget(const std::filesystem::path& file);

// A new file beside target, "<name>.tmp-<process>-<n>", created with O_CREAT | O_EXCL | O_NOFOLLOW so that
// nothing already there (a planted link included) is opened. Returns the descriptor, or -1.
int CreateTemporaryBeside(const std::filesystem::path& target, std::filesystem::path* temporary);

// Writes all of text to the descriptor; false on any error.
bool WriteAll(int fd, const void* data, std::size_t size);

// Replaces file as a whole with bytes: they go to a new temporary file beside it, which is flushed to disk
// and renamed over the file, so a failure part-way leaves the old file as it was. A symbolic link stays and
// its target is replaced; an existing file keeps its mode, and one the player may not write is left alone.
// False when the file could not be replaced.
[[nodiscard]] bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes);

// Closes a descriptor when it goes.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now; false when the close reports an error (a write that did not reach the disk).
    bool Close();

  private:
    int fd_;
};

}  // namespace platform
