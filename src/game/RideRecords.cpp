/*
 * Keeps the best step count of each track in a text file, and the ride that set it (the ghost) in
 * two files beside that one. KeyOf turns a track into the key under which both are stored. The
 * records file is read on first use and then shared under one lock by the bests and the ghost
 * switch. A new best goes through Offer first and KeepGhost second, because KeepGhost refuses a
 * ride whose steps are not the stored best. Ghost hands a ride back only when its step count and
 * replay hash both still match.
 */
#include "game/RideRecords.h"

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <iterator>

#include "core/Warning.h"
#include "game/Replay.h"
#include "game/Settings.h"
#include "game/TrackRecord.h"
#include "platform/Paths.h"
#include "platform/SafeFiles.h"
#include "platform/System.h"

namespace {

constexpr std::size_t kMaxNameLength = ConfigFile::kMaxTextLength - 17;  // room for ".<16 digits>"

// FNV-1a, 64 bits.
struct Hash {
    std::uint64_t value = 0xcbf29ce484222325ull;
    void Add(const char* bytes, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            // The cast matters where char is signed: a byte of 0x80 or more would be sign-extended
            // and change the upper bits of the hash too.
            value = (value ^ static_cast<unsigned char>(bytes[i])) * 0x100000001b3ull;
        }
    }
    void AddFile(const std::wstring& devicePath) {
        std::ifstream in(platform::ResolveDevicePath(devicePath), std::ios::binary);
        char buffer[16384];
        // The last read of a file usually comes up short and fails, yet gcount still holds its
        // bytes; without the second test the tail of each picture would be left out of the hash.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            Add(buffer, static_cast<std::size_t>(in.gcount()));
        }
        const char separator = 0;  // a missing picture still counts apart from an empty one
        // The zero byte also marks where one picture ends, so bytes moved from the end of one to
        // the start of the next give another hash.
        Add(&separator, 1);
    }
};

// Lives in the same file as the bests; it cannot clash with a track's key, since those end in a
// dot and 16 digits.
constexpr const char* kGhostsKey = "ghosts";

// 16 hexadecimal digits of the FNV-1a hash of the bytes.
std::string HashText(const std::vector<unsigned char>& bytes) {
    Hash hash;
    hash.Add(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    char digits[20];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash.value));
    return digits;
}

// Nine significant digits: read back into a float, the same float.
std::string FloatText(float x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(x));
    return text;
}

// The part of a path after its last folder separator.
std::wstring FileName(const wchar_t* path) {
    // Either slash separates folders, so "a\b/c.lev" gives "c.lev"; a path without one is returned
    // whole.
    const std::wstring text(path);
    const std::size_t slash = text.find_last_of(L"\\/");
    return slash == std::wstring::npos ? text : text.substr(slash + 1);
}

}  // namespace

RideRecords::RideRecords(std::wstring path_) : path(std::move(path_)) {}

// Clearing loaded makes the next access read the new file. The cached keys stay, as they depend on
// the tracks and not on this file.
void RideRecords::UseFile(std::wstring other) {
    const std::lock_guard<std::mutex> hold(lock);
    path = std::move(other);
    loaded = false;
    file = ConfigFile();
    ++version;
}

// The caller must hold the lock already; std::mutex cannot be taken twice by one thread.
void RideRecords::LoadOnce() {
    if (!loaded) {
        // Something there that cannot be read may still hold the player's bests: it is never written over.
        keepFile = file.Load(path) == ConfigFile::LoadResult::kUnreadable;
        if (keepFile) {
            Warn("cannot read the ride records in " + platform::ResolveDevicePath(path).string() +
                 "; this run's bests are kept in memory only");
        }
        loaded = true;
    }
}

void RideRecords::SaveFile() {
    // The order counts: an unreadable file is never saved to, while after a failed save each later
    // call still tries again and only the warning is dropped.
    if (keepFile || file.Save(path) || saveFailureSaid) {
        return;
    }
    saveFailureSaid = true;
    Warn("cannot save the ride records in " + platform::ResolveDevicePath(path).string() +
         "; they are kept for the next try");
}

// The key is the readable name plus a hash of name and pictures, so a track whose pictures change
// starts without a best. Keys are cached for the run: pictures replaced after the first call do
// not alter the key.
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
        // The lock is let go before the pictures are read, so other callers need not wait for the
        // disk. Two threads may then work out the same key; emplace keeps the first.
        const std::lock_guard<std::mutex> hold(lock);
        if (const auto found = keys.find(known); found != keys.end()) {
            return found->second;
        }
    }
    Hash hash;
    const std::string narrowName = platform::Narrow(name);
    // The whole name is hashed, before it is cut and cleaned below: "a b" and "a_b" both become
    // "a_b" but get different digits.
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
    // A stored zero or negative count is treated as no best at all.
    return steps > 0 ? steps : kNoBest;
}

bool RideRecords::Offer(const std::string& key, std::int32_t steps) {
    const std::lock_guard<std::mutex> hold(lock);
    LoadOnce();
    const std::int32_t best = file.Get(key) != nullptr ? file.GetInt(key) : 0;
    // An equal time does not replace the best: against 1200, a ride of 1200 is refused and 1199 is
    // taken.
    if (steps <= 0 || (best > 0 && steps >= best)) {
        return false;
    }
    file.SetInt(key, steps);
    SaveFile();
    ++version;
    // True even when the file could not be saved, since the new best holds in memory.
    return true;
}

std::uint32_t RideRecords::Version() {
    const std::lock_guard<std::mutex> hold(lock);
    return version;
}

// A replay holds only control changes, so these values must be kept with it for the ride to run
// the same way again.
void BestRide::TakeAdjustments(const Settings& from) {
    rearPressure = from.rear_pressure;
    frontPressure = from.front_pressure;
    rearSpring = from.rear_spring;
    frontSpring = from.front_spring;
    engine = from.engine;
    driverSpeed = from.driver_speed;
    cheat = from.cheat;
}

std::pair<std::filesystem::path, std::filesystem::path> RideRecords::GhostFiles(const std::string& key) {
    std::wstring devicePath;
    {
        // Only the copy of the path needs the lock, as UseFile may replace it.
        const std::lock_guard<std::mutex> hold(lock);
        devicePath = path;
    }
    const std::filesystem::path folder = platform::ResolveDevicePath(devicePath).parent_path();
    return {folder / ("ghost-" + key + ".replay"), folder / ("ghost-" + key + ".cfg")};
}

bool RideRecords::KeepGhost(const std::string& key, const BestRide& ride) {
    // BestSteps takes the lock itself, so this must not be called with it held. A ride beaten in
    // the meantime is refused here.
    if (ride.steps <= 0 || ride.replay.empty() || BestSteps(key) != ride.steps) {
        return false;
    }
    const auto [replayFile, detailsFile] = GhostFiles(key);
    ConfigFile details;
    details.SetInt("steps", ride.steps);
    details.SetInt("mode", ride.mode);
    details.Set("replay", HashText(ride.replay));
    details.Set("rear_pressure", FloatText(ride.rearPressure));
    details.Set("front_pressure", FloatText(ride.frontPressure));
    details.Set("rear_spring", FloatText(ride.rearSpring));
    details.Set("front_spring", FloatText(ride.frontSpring));
    details.Set("engine", FloatText(ride.engine));
    details.Set("driver_speed", FloatText(ride.driverSpeed));
    details.SetInt("cheat", ride.cheat ? 1 : 0);
    const std::string_view bytes(reinterpret_cast<const char*>(ride.replay.data()), ride.replay.size());
    // The replay first: until the details name its hash, the ghost of the old best does not match.
    return platform::ReplaceFile(replayFile, bytes) && details.SaveFile(detailsFile);
}

std::optional<BestRide> RideRecords::Ghost(const std::string& key) {
    const std::int32_t best = BestSteps(key);
    if (best == kNoBest) {
        return std::nullopt;
    }
    const auto [replayFile, detailsFile] = GhostFiles(key);
    ConfigFile details;
    // Offer stores a new best before its ghost is written; with a best of 1150 and details still
    // saying 1200, there is no ghost.
    if (details.LoadFile(detailsFile) != ConfigFile::LoadResult::kRead || details.GetInt("steps") != best) {
        return std::nullopt;
    }
    std::string bytes;
    if (platform::ReadRegularFile(replayFile, Replay::kMaxFileSize, &bytes) != platform::ReadResult::kRead) {
        return std::nullopt;
    }
    BestRide ride;
    ride.replay.assign(bytes.begin(), bytes.end());
    const char* hash = details.Get("replay");
    if (ride.replay.empty() || hash == nullptr || HashText(ride.replay) != hash) {
        return std::nullopt;
    }
    ride.steps = best;
    ride.mode = details.GetInt("mode");
    ride.rearPressure = static_cast<float>(details.GetFloat("rear_pressure"));
    ride.frontPressure = static_cast<float>(details.GetFloat("front_pressure"));
    ride.rearSpring = static_cast<float>(details.GetFloat("rear_spring"));
    ride.frontSpring = static_cast<float>(details.GetFloat("front_spring"));
    ride.engine = static_cast<float>(details.GetFloat("engine"));
    ride.driverSpeed = static_cast<float>(details.GetFloat("driver_speed"));
    ride.cheat = details.GetInt("cheat") != 0;
    return ride;
}

bool RideRecords::GhostsOn() {
    const std::lock_guard<std::mutex> hold(lock);
    LoadOnce();
    // Ghosts are on until the player's file says 0.
    return file.Get(kGhostsKey) == nullptr || file.GetInt(kGhostsKey) != 0;
}

void RideRecords::SetGhostsOn(bool on) {
    const std::lock_guard<std::mutex> hold(lock);
    LoadOnce();
    file.SetInt(kGhostsKey, on ? 1 : 0);
    SaveFile();  // not saved, the choice still holds for the run
    ++version;
}
