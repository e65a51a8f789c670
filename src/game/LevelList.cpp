#include "game/LevelList.h"

#include <cwctype>

#include "core/ConfigFile.h"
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

// Texts longer than a record's field are cut to its 127 characters.
void SetText(wchar_t (&field)[TrackRecord::kTextLength], const std::wstring& text) {
    TrackFiles::CopyText(field, text);
}

}  // namespace

void LevelList::Load() {
    ConfigFile config;
    config.Load(configPath);
    level = config.GetInt("level");
    moon = config.GetInt("moon");
    if (moon != 0) {
        AddTrack(kSecretFolder, kSecretFile);
    }
    Scan(L"");
}

void LevelList::Save() {
    ConfigFile config;
    config.Load(configPath);
    config.SetInt("level", level);
    config.SetInt("moon", moon);
    config.Save(configPath);
}

void LevelList::Scan(const std::wstring& folder) {
    const std::wstring pattern = folder + L"\\*.*";
    const std::wstring prefix = folder + L"\\";
    if (pattern.size() > kMaxPattern) {
        return;  // deeper than a search pattern can name
    }
    platform::FileSearch search;
    platform::FindData entry;
    for (bool found = search.FindFirst(pattern, &entry); found; found = search.FindNext(&entry)) {
        if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            if (entry.name != L"." && entry.name != L"..") {
                Scan(folder + L"\\" + entry.name);
            }
            continue;
        }
        std::wstring upper = entry.name;
        for (wchar_t& c : upper) {
            c = static_cast<wchar_t>(std::towupper(c));
        }
        if (upper.find(L"_KV.LEV") != std::wstring::npos) {
            AddTrack(prefix, upper);
        }
    }
    search.Close();
}

void LevelList::AddTrack(const std::wstring& folder, const std::wstring& fileName) {
    TrackRecord record;
    ConfigFile description;
    description.Load(folder + fileName);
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
    extraTracks.push_back(std::move(record));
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
    AddTrack(kSecretFolder, kSecretFile);
    Save();
    TrackRecord& secret = extraTracks.back();
    imageLoader.LoadImage(secret.preview, secret.previewPath, false);
}

void LevelList::LoadPreviews() {
    for (TrackRecord& record : extraTracks) {
        imageLoader.LoadImage(record.preview, record.previewPath, false);
    }
}

void LevelList::FreePreviews() {
    for (TrackRecord& record : extraTracks) {
        imageLoader.FreeImage(record.preview, record.previewPath);
    }
}
