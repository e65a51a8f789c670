#include "game/RideRecords.h"

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <iterator>

#include "game/TrackRecord.h"
#include "platform/Paths.h"
#include "platform/System.h"

namespace {

constexpr std::size_t kMaxNameLength = ConfigFile::kMaxTextLength - 17;  // room for ".<16 digits>"

// FNV-1a, 64 bits.
struct Hash {
    std::uint64_t value = 0xcbf29ce484222325ull;
    void Add(const char* bytes, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            value = (value ^ static_cast<unsigned char>(bytes[i])) * 0x100000001b3ull;
        }
    }
    void AddFile(const std::wstring& devicePath) {
        std::ifstream in(platform::ResolveDevicePath(devicePath), std::ios::binary);
        char buffer[16384];
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            Add(buffer, static_cast<std::size_t>(in.gcount()));
        }
        const char separator = 0;  // a missing picture still counts apart from an empty one
        Add(&separator, 1);
    }
};

// The part of a path after its last folder separator.
std::wstring FileName(const wchar_t* path) {
    const std::wstring text(path);
    const std::size_t slash = text.find_last_of(L"\\/");
    return slash == std::wstring::npos ? text : text.substr(slash + 1);
}

}  // namespace

RideRecords::RideRecords(std::wstring path_) : path(std::move(path_)) {}

void RideRecords::UseFile(std::wstring other) {
    const std::lock_guard<std::mutex> hold(lock);
    path = std::move(other);
    loaded = false;
    file = ConfigFile();
    ++version;
}

void RideRecords::LoadOnce() {
    if (!loaded) {
        file.Load(path);
        loaded = true;
    }
}

std::string RideRecords::KeyOf(const TrackRecord& record) {
    std::wstring name;
    std::wstring pictures[3];
    if (record.trackNumber != -1) {
        wchar_t text[64];
        std::swprintf(text, std::size(text), L"track%d", record.trackNumber);
        name = text;
        const wchar_t* const patterns[3] = {L"tracks/track%d_alpha.png", L"tracks/track%d_fore.png",
                                            L"tracks/track%d_back.jpg"};
        for (int i = 0; i < 3; ++i) {
            std::swprintf(text, std::size(text), patterns[i], record.trackNumber);
            pictures[i] = text;
        }
    } else {
        name = FileName(record.sourcePath[0] != L'\0' ? record.sourcePath : record.alphaPath);
        pictures[0] = record.alphaPath;
        pictures[1] = record.forePath;
        pictures[2] = record.backPath;
    }
    const std::wstring known = name + L'\n' + pictures[0] + L'\n' + pictures[1] + L'\n' + pictures[2];
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (const auto found = keys.find(known); found != keys.end()) {
            return found->second;
        }
    }
    Hash hash;
    const std::string narrowName = platform::Narrow(name);
    hash.Add(narrowName.data(), narrowName.size());
    for (const std::wstring& picture : pictures) {
        hash.AddFile(picture);
    }
    // The name as a key can hold it: no comment sign, no "=", no blanks at its ends.
    std::string key = narrowName.substr(0, kMaxNameLength);
    for (char& c : key) {
        if (c == '#' || c == '=' || c == ' ' || c == '\t') {
            c = '_';
        }
    }
    char digits[20];
    std::snprintf(digits, sizeof digits, ".%016llx", static_cast<unsigned long long>(hash.value));
    key += digits;
    const std::lock_guard<std::mutex> hold(lock);
    keys.emplace(known, key);
    return key;
}

std::int32_t RideRecords::BestSteps(const std::string& key) {
    const std::lock_guard<std::mutex> hold(lock);
    LoadOnce();
    if (file.Get(key) == nullptr) {
        return kNoBest;
    }
    const std::int32_t steps = file.GetInt(key);
    return steps > 0 ? steps : kNoBest;
}

bool RideRecords::Offer(const std::string& key, std::int32_t steps) {
    const std::lock_guard<std::mutex> hold(lock);
    LoadOnce();
    const std::int32_t best = file.Get(key) != nullptr ? file.GetInt(key) : 0;
    if (steps <= 0 || (best > 0 && steps >= best)) {
        return false;
    }
    file.SetInt(key, steps);
    file.Save(path);
    ++version;
    return true;
}

std::uint32_t RideRecords::Version() {
    const std::lock_guard<std::mutex> hold(lock);
    return version;
}
