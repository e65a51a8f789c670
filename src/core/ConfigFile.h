#pragma once
// A small key = value text file held in memory: main.cfg and the track description files. A store lives for
// one load-change-save sequence.
//
// Format: the file is read in pieces of at most 127 characters (a longer line becomes several lines); "#"
// starts a comment; a line without "=" is ignored; the key is the first run of characters other than "=" and
// the value the text after the first "=", both trimmed of " \t\r\n\v\f". Keys and values longer than 63
// characters are cut to their first 63. Keys compare exactly; with duplicate keys the first one answers and
// changes. Saving writes "key = value" lines in order, without the comments and blank lines of the loaded
// file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class ConfigFile {
  public:
    static constexpr std::size_t kMaxTextLength = 63;  // of a key or a value

    ConfigFile() = default;
    virtual ~ConfigFile() = default;

    static constexpr std::size_t kMaxFileSize = 16 * 1024 * 1024;  // bytes read at most; the rest is ignored

    enum class LoadResult {
        kRead,        // read (it may have held no entry)
        kMissing,     // no such file
        kUnreadable,  // there is something by that name, but not a regular file that could be read
    };

    // Device paths: relative, or from the device root "\", both beside the executable. Loading appends to the
    // entries already held; a file that cannot be read changes nothing. Only a regular file is read (a FIFO,
    // a device or a folder is refused without blocking), and only its first kMaxFileSize bytes.
    LoadResult Load(std::wstring_view path);
    // Replaces the file as a whole: the entries go to a new temporary file of a unique name in the same
    // folder (created afresh: never an existing file or a link), which is flushed to disk and renamed over
    // the old file, so a failure part-way leaves the old file as it was. When the file is a symbolic link,
    // its target is replaced and the link stays. Returns false (and leaves the old file) when the file cannot
    // be written.
    [[nodiscard]] bool Save(std::wstring_view path) const;

    // The same on host paths.
    LoadResult LoadFile(const std::filesystem::path& file);
    [[nodiscard]] bool SaveFile(const std::filesystem::path& file) const;

    // The value of the first entry with this key, or nullptr.
    const char* Get(std::string_view key) const;
    // Base 0 (decimal, 0x hexadecimal, leading-0 octal, optional sign), parsing up to the first character
    // that does not fit; values beyond the 32-bit range give its ends. 0 when absent or not a number.
    std::int32_t GetInt(std::string_view key) const;
    // The C library's text-to-double conversion; 0 when absent or not a number.
    double GetFloat(std::string_view key) const;

    // Replaces the first entry's value, or appends a new entry at the end.
    void Set(std::string_view key, std::string_view text);
    void SetInt(std::string_view key, std::int32_t n);  // "%d"
    void SetFloat(std::string_view key, double x);      // "%f": six digits after the point

    struct Entry {
        std::string key;
        std::string value;
    };
    const std::vector<Entry>& Entries() const { return entries_; }

  private:
    void ParseLine(std::string line);

    std::vector<Entry> entries_;
};
