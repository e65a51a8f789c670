#include "game/LevelList.h"

#include <cwctype>
#include <filesystem>

#include "core/ConfigFile.h"
#include "core/Warning.h"
#include "physics/Track.h"
#include "platform/ImageCodec.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "toolkit/ImageLoader.h"

namespace {

constexpr const wchar_t* kSecretFolder = L"extra_tracks\\";
constexpr const wchar_t* kSecretFile = L"moon_x.tra";

// The description files are 8-bit text; a missing key reads as empty.
std::wstring Widen(const char* text) {
    return text == nullptr ? std::wstring() : platform::Widen(text);
}

// The host's name of a device path, for the lines on standard error.
std::string HostPath(const std::wstring& path) {
    return platform::ResolveDevicePath(path).string();
}

// A picture name that means the same on the host as on the device: no folder steps, no "..".
bool Plain(const char* name) {
    const std::string_view text(name);
    return text.find_first_of("\\/") == std::string_view::npos && text != "..";
}

// Texts longer than a record's field are cut to its 127 characters.
void SetText(wchar_t (&field)[TrackRecord::kTextLength], const std::wstring& text) {
    TrackFiles::CopyText(field, text);
}

}  // namespace

void LevelList::Load() {
    ConfigFile config;
    // Unreadable: Settings says so; the progress held here is not the player's and is never saved.
    keepFile = config.Load(configPath) == ConfigFile::LoadResult::kUnreadable;
    level = config.GetInt("level");
    moon = config.GetInt("moon");
    if (moon != 0) {
        AddTrack(kSecretFolder, kSecretFile);
    }
}

LevelList::~LevelList() {
    scanStopped = true;
    if (scanner.joinable()) {
        scanner.join();
    }
}

void LevelList::BeginScan(const std::wstring& folder) {
    std::lock_guard hold(scanLock);
    if (scanBegun) {
        return;
    }
    scanBegun = true;
    scanner = std::thread([this, folder] { ScanInto(folder, scanned); });
}

void LevelList::FinishScan() {
    std::lock_guard hold(scanLock);
    if (scanHandedOver) {
        return;
    }
    if (!scanBegun) {
        scanBegun = true;
        ScanInto(L"", scanned);
    } else if (scanner.joinable()) {
        scanner.join();
    }
    scanHandedOver = true;
    if (extraTracks.empty()) {
        extraTracks.swap(scanned);
        return;
    }
    // Appended at the end, the records already in the list stay where they are; each found record's room
    // goes as it is taken, so the two lists are never held whole at once.
    while (!scanned.empty()) {
        extraTracks.push_back(std::move(scanned.front()));
        scanned.pop_front();
    }
}

void LevelList::Save() {
    if (keepFile) {
        return;
    }
    ConfigFile config;
    bool saved = config.Load(configPath) != ConfigFile::LoadResult::kUnreadable;
    if (saved) {
        config.SetInt("level", level);
        config.SetInt("moon", moon);
        saved = config.Save(configPath);
    }
    if (!saved && !saveFailureSaid) {
        saveFailureSaid = true;
        Warn("cannot save the championship progress in " + platform::ResolveDevicePath(configPath).string() +
             "; it is kept for the next try");
    }
}

void LevelList::ScanInto(const std::wstring& folder, std::deque<TrackRecord>& found) {
    const std::wstring pattern = folder + L"\\*.*";
    const std::wstring prefix = folder + L"\\";
    if (pattern.size() > kMaxPattern) {
        return;  // deeper than a search pattern can name
    }
    platform::FileSearch search;
    platform::FindData entry;
    for (bool more = search.FindFirst(pattern, &entry); more && !scanStopped;
         more = search.FindNext(&entry)) {
        if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            if (entry.name != L"." && entry.name != L"..") {
                ScanInto(folder + L"\\" + entry.name, found);
            }
            continue;
        }
        std::wstring upper = entry.name;
        for (wchar_t& c : upper) {
            c = static_cast<wchar_t>(std::towupper(c));
        }
        if (upper.find(L"_KV.LEV") == std::wstring::npos) {
            continue;
        }
        // Read under the name listed: the upper-cased one would cost a second listing of the folder.
        ConfigFile description;
        const bool read = description.Load(prefix + entry.name) == ConfigFile::LoadResult::kRead;
        if (!read) {
            Warn(HostPath(prefix + upper) + ": cannot read the track description; the track is left out");
        } else if (Usable(prefix + upper, description, prefix)) {
            Append(prefix, upper, description, found);
        }
    }
    search.Close();
}

bool LevelList::Usable(const std::wstring& file, const ConfigFile& description,
                       const std::wstring& folder) const {
    struct Picture {
        const char* key;
        int maxWidth;
        int maxHeight;
    };
    const Picture pictures[] = {
        {"preview", kPreviewWidth, kPreviewHeight},
        {"fore", Track::kMaxWidth, Track::kMaxHeight},
        {"back", Track::kMaxWidth, Track::kMaxHeight},
        {"alpha", Track::kMaxWidth, Track::kMaxHeight},
    };
    // The folder is a real one (the scan listed it): its pictures are looked for there first, with one look
    // at the disk each, and through the device's case-blind look-up only when that misses.
    const std::filesystem::path base = platform::ResolveDevicePath(folder);
    for (const Picture& picture : pictures) {
        const char* name = description.Get(picture.key);
        std::string why;
        int width = 0;
        int height = 0;
        if (name == nullptr || *name == '\0') {
            why = std::string("names no ") + picture.key + " picture";
        } else if (!(Plain(name) && platform::ReadImageSize(base / name, &width, &height)) &&
                   !platform::ReadImageSize(platform::ResolveDevicePath(folder + Widen(name)), &width,
                                            &height)) {
            why = std::string("its ") + picture.key + " picture " + name + " is missing or not a picture";
        } else if (width > picture.maxWidth || height > picture.maxHeight) {
            why = std::string("its ") + picture.key + " picture " + name + " is " + std::to_string(width) +
                  " x " + std::to_string(height) + ", more than " + std::to_string(picture.maxWidth) + " x " +
                  std::to_string(picture.maxHeight);
        }
        if (!why.empty()) {
            Warn(HostPath(file) + ": " + why + "; the track is left out");
            return false;
        }
    }
    return true;
}

void LevelList::AddTrack(const std::wstring& folder, const std::wstring& fileName) {
    ConfigFile description;
    description.Load(folder + fileName);
    Append(folder, fileName, description, extraTracks);
}

void LevelList::Append(const std::wstring& folder, const std::wstring& fileName,
                       const ConfigFile& description, std::deque<TrackRecord>& list) {
    TrackRecord record;
    SetText(record.sourcePath, folder + fileName);
    SetText(record.alphaPath, folder + Widen(description.Get("alpha")));
    SetText(record.forePath, folder + Widen(description.Get("fore")));
    SetText(record.backPath, folder + Widen(description.Get("back")));
    SetText(record.previewPath, folder + Widen(description.Get("preview")));
    SetText(record.tip1, Widen(description.Get("tip1")));
    SetText(record.tip2, Widen(description.Get("tip2")));
    if (fileName == kSecretFile) {
        record.lowGravity = true;
    }
    list.push_back(std::move(record));
}

bool LevelList::IsAvailable(int row, int column, bool championship, int stage) const {
    if (!championship) {
        return row <= level;
    }
    if (stage >= 0) {
        return row == stage / 3;
    }
    return column == 0 && row <= level;
}

void LevelList::AdvanceProgress() {
    if (level < kLastStage) {
        ++level;
    }
    Save();
}

void LevelList::UnlockSecret() {
    if (moon != 0) {
        return;
    }
    moon = 1;
    FinishScan();  // the tracks found on the device stay before the secret track unlocked in the run
    AddTrack(kSecretFolder, kSecretFile);
    Save();
}

const CGapiSurface& LevelList::Preview(std::size_t index) {
    TrackRecord& record = extraTracks[index];
    if (previewFailed.size() < extraTracks.size()) {
        previewFailed.resize(extraTracks.size(), false);
    }
    if (record.preview.IsEmpty() && !previewFailed[index] && record.previewPath[0] != L'\0') {
        if (record.lowGravity) {
            imageLoader.LoadImage(record.preview, record.previewPath, false);  // the game's own
        } else if (FAILED(record.preview.CreateSurface(record.previewPath))) {
            Warn(HostPath(record.previewPath) + ": the preview cannot be decoded");
        }
        previewFailed[index] = record.preview.IsEmpty();
    }
    // The most recent last; the oldest beyond the cache's size goes.
    std::erase(decodedPreviews, index);
    if (!record.preview.IsEmpty()) {
        decodedPreviews.push_back(index);
    }
    if (decodedPreviews.size() > kPreviewCache) {
        TrackRecord& oldest = extraTracks[decodedPreviews.front()];
        imageLoader.FreeImage(oldest.preview, oldest.previewPath);
        decodedPreviews.erase(decodedPreviews.begin());
    }
    return record.preview;
}

void LevelList::FreePreviews() {
    for (TrackRecord& record : extraTracks) {
        if (!record.preview.IsEmpty()) {
            imageLoader.FreeImage(record.preview, record.previewPath);
        }
    }
    decodedPreviews.clear();
}
