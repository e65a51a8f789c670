/*
 * Parses key = value text into an ordered list of entries and writes that list back. Load and Save
 * only turn a device path into a host path; LoadFile splits the text into pieces, and ParseLine
 * makes at most one entry of each. Text is the one stored form: the number getters and setters all
 * go through Get and Set. Both search from the front, which is why the first of several equal keys
 * counts.
 */
#include "core/ConfigFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "platform/Paths.h"
#include "platform/SafeFiles.h"

namespace {

constexpr char kWhiteSpace[] = " \t\r\n\v\f";
constexpr int kPieceBuffer = 128;  // at most 127 characters per read

// The result points into s, so it must not outlive that text. Text of white space alone gives an
// empty view.
std::string_view Trim(std::string_view s) {
    const std::size_t first = s.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = s.find_last_not_of(kWhiteSpace);
    return s.substr(first, last - first + 1);
}

std::string Cut(std::string_view s) {
    return std::string(s.substr(0, ConfigFile::kMaxTextLength));
}

}  // namespace

ConfigFile::LoadResult ConfigFile::Load(std::wstring_view path) {
    return LoadFile(platform::ResolveDevicePath(path));
}

bool ConfigFile::Save(std::wstring_view path) const {
    return SaveFile(platform::ResolveDevicePath(path));
}

ConfigFile::LoadResult ConfigFile::LoadFile(const std::filesystem::path& file) {
    std::string text;
    switch (platform::ReadRegularFile(file, kMaxFileSize, &text)) {
        case platform::ReadResult::kRead:
            break;
        case platform::ReadResult::kMissing:
            return LoadResult::kMissing;
        case platform::ReadResult::kUnreadable:
            return LoadResult::kUnreadable;
    }
    // Pieces as a line-reading call with a buffer of kPieceBuffer gives them: up to and with the line feed,
    // at most kPieceBuffer - 1 characters, each ending at its first NUL.
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t length = std::min<std::size_t>(kPieceBuffer - 1, text.size() - at);
        const std::size_t feed = text.find('\n', at);
        // A line of 200 characters plus its line feed is read as 127 and then 74. The second piece
        // is parsed as a line of its own and is lost if it has no "=".
        if (feed != std::string::npos && feed - at < length) {
            length = feed - at + 1;
        }
        std::string piece = text.substr(at, length);
        // Without a NUL, find gives npos, the largest size, so min keeps the whole piece.
        piece.resize(std::min(piece.size(), piece.find('\0')));
        ParseLine(std::move(piece));
        // Advances by the length taken, not the shortened one, so whatever follows a NUL within
        // the piece is skipped.
        at += length;
    }
    return LoadResult::kRead;
}

void ConfigFile::ParseLine(std::string line) {
    // The comment goes first, so an "=" behind "#" does not count: "a = 1 # b=2" gives a the value
    // "1".
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) {
        line.resize(hash);
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
        return;
    }
    const std::string_view text(line);
    // "a=b=c" gives key "a" and value "b=c"; "=a=b" gives key "a" and value "a=b".
    const std::string_view value = Trim(text.substr(equals + 1));
    // The key is the first run of characters other than "=": leading "=" are skipped.
    const std::size_t keyStart = text.find_first_not_of('=');
    std::string_view key;
    if (keyStart != std::string_view::npos) {
        const std::size_t keyEnd = text.find('=', keyStart);
        key = Trim(text.substr(
            keyStart, keyEnd == std::string_view::npos ? std::string_view::npos : keyEnd - keyStart));
    }
    // Added without a search, so duplicates stay in the list and are saved again. The key may be
    // empty, as for a line holding just "=".
    entries_.push_back(Entry{Cut(key), Cut(value)});
}

// The whole text is built in memory before the file is touched.
bool ConfigFile::SaveFile(const std::filesystem::path& file) const {
    std::string text;
    for (const Entry& e : entries_) {
        text += e.key + " = " + e.value + "\n";
    }
    return platform::ReplaceFile(file, text);
}

const char* ConfigFile::Get(std::string_view key) const {
    // Keys are stored cut, so a long key finds what Set stored under it.
    key = key.substr(0, kMaxTextLength);
    for (const Entry& e : entries_) {
        if (e.key == key) {
            // The pointer belongs to the entry: a later Set or load may invalidate it, so copy the
            // text to keep it.
            return e.value.c_str();
        }
    }
    return nullptr;
}

std::int32_t ConfigFile::GetInt(std::string_view key) const {
    const char* text = Get(key);
    if (text == nullptr) {
        return 0;
    }
    // The handheld's long was 32 bits: out-of-range values saturate there.
    const long long n = std::strtoll(text, nullptr, 0);
    // strtoll itself stops at the 64-bit ends, so longer numbers also land here: "3000000000"
    // gives 2147483647. Base 0 reads "010" as 8.
    if (n > INT32_MAX) {
        return INT32_MAX;
    }
    if (n < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<std::int32_t>(n);
}

double ConfigFile::GetFloat(std::string_view key) const {
    const char* text = Get(key);
    return text == nullptr ? 0.0 : std::strtod(text, nullptr);
}

void ConfigFile::Set(std::string_view key, std::string_view text) {
    // Cut before the search, or a key over 63 characters would never match its stored form and
    // would be appended each time.
    const std::string k = Cut(key);
    for (Entry& e : entries_) {
        if (e.key == k) {
            e.value = Cut(text);
            return;
        }
    }
    entries_.push_back(Entry{k, Cut(text)});
}

void ConfigFile::SetInt(std::string_view key, std::int32_t n) {
    // Room enough: the longest value, "-2147483648", takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    Set(key, text);
}

void ConfigFile::SetFloat(std::string_view key, double x) {
    char text[400];  // "%f" of the largest double has 309 digits before the point
    // Rounds to six places: 0.1234567 is stored as "0.123457".
    std::snprintf(text, sizeof text, "%f", x);
    Set(key, text);
}
