/*
 * Moves the player's settings between the fields of Settings and a store of keys on disk. One
 * table pairs each key with a pointer to its field; loading and saving both walk it, and the
 * field's type picks the Read or Write overload. The constructor fills in a missing file from the
 * shipped settings. Save reads the file afresh and sets only the table's keys in it, so that what
 * others keep there survives.
 */
#include "game/Settings.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <variant>

#include "core/ConfigFile.h"
#include "core/Warning.h"
#include "platform/Paths.h"

namespace {

// Only the low 8 bits count: 2 and 257 are on, 256 is off.
bool LowByte(std::int32_t n) {
    return (n & 0xFF) != 0;
}

// A field of one of these three types is stored by adding a row to the table; another type also
// needs its own Read and Write.
struct StoredField {
    const char* key;
    std::variant<float Settings::*, bool Settings::*, std::int32_t Settings::*> member;
};

// The fifteen stored keys, in the order a new file gets them.
const StoredField kStoredFields[] = {
    {"rear_pressure", &Settings::rear_pressure},
    {"front_pressure", &Settings::front_pressure},
    {"rear_spring", &Settings::rear_spring},
    {"front_spring", &Settings::front_spring},
    {"engine", &Settings::engine},
    {"driver_speed", &Settings::driver_speed},
    {"cheat", &Settings::cheat},
    {"right_handed", &Settings::right_handed},
    {"dither", &Settings::dither},
    {"lean_backward_code", &Settings::lean_backward_code},
    {"lean_forward_code", &Settings::lean_forward_code},
    {"accelerate_code", &Settings::accelerate_code},
    {"brake_code", &Settings::brake_code},
    {"sound_enabled", &Settings::sound_enabled},
    {"music_volume", &Settings::music_volume},
};

void Read(const ConfigFile& file, const char* key, float& field) {
    field = static_cast<float>(file.GetFloat(key));
}

void Read(const ConfigFile& file, const char* key, bool& field) {
    field = LowByte(file.GetInt(key));
}

void Read(const ConfigFile& file, const char* key, std::int32_t& field) {
    field = file.GetInt(key);
}

void Write(ConfigFile& file, const char* key, float field) {
    file.SetFloat(key, field);
}

void Write(ConfigFile& file, const char* key, bool field) {
    // A flag read as 2 goes back as 1.
    file.SetInt(key, field ? 1 : 0);
}

void Write(ConfigFile& file, const char* key, std::int32_t field) {
    file.SetInt(key, field);
}

}  // namespace

Settings::Settings(std::wstring configPath_, std::wstring defaultsPath_)
    : configPath(std::move(configPath_)), defaultsPath(std::move(defaultsPath_)) {
    blood = false;
    if (ConfigMissing() && !defaultsPath.empty()) {
        // A first start, or a player starting afresh: the shipped settings, not a silent game with a bike
        // that has no engine. The copy holds the championship's keys too, so every later save keeps them.
        ConfigFile shipped;
        shipped.Load(defaultsPath);
        // With no entries there is nothing to copy, and the plain Load below reads the missing
        // file as zeros.
        if (!shipped.Entries().empty()) {
            // A copy that cannot be written leaves the shipped settings read from where they are.
            [[maybe_unused]] const bool copied = shipped.Save(configPath);
            Load(shipped);
            return;
        }
    }
    Load();
}

bool Settings::ConfigMissing() const {
    std::error_code error;
    // The link itself is looked at, not its target, so a dangling link counts as a file. A status
    // that fails for another reason, such as no permission, is not not_found either, and no copy
    // is attempted.
    const auto status = std::filesystem::symlink_status(platform::ResolveDevicePath(configPath), error);
    return status.type() == std::filesystem::file_type::not_found;
}

void Settings::UseFile(std::wstring path) {
    configPath = std::move(path);
    Load();
    blood = false;
}

void Settings::Load() {
    ConfigFile file;
    // Set anew by each read, so a later Load that succeeds lets Save write again.
    keepFile = file.Load(configPath) == ConfigFile::LoadResult::kUnreadable;
    if (keepFile) {
        Warn("cannot read " + platform::ResolveDevicePath(configPath).string() +
             "; the settings and the championship progress will not be saved in this run");
    }
    Load(file);
}

void Settings::Load(const ConfigFile& file) {
    for (const StoredField& stored : kStoredFields) {
        std::visit([&](auto member) { Read(file, stored.key, this->*member); }, stored.member);
    }
}

void Settings::Save() const {
    if (keepFile) {
        return;
    }
    ConfigFile file;
    // Unreadable now: writing the store would lose the keys it could not read.
    bool saved = file.Load(configPath) != ConfigFile::LoadResult::kUnreadable;
    if (saved) {
        Save(file);
        saved = file.Save(configPath);
    }
    if (!saved && !saveFailureSaid) {
        // Stays set for the object's life, which limits the warning to one; it is mutable because
        // Save is const.
        saveFailureSaid = true;
        Warn("cannot save the settings in " + platform::ResolveDevicePath(configPath).string() +
             "; they are kept for the next try");
    }
}

void Settings::Save(ConfigFile& file) const {
    for (const StoredField& stored : kStoredFields) {
        std::visit([&](auto member) { Write(file, stored.key, this->*member); }, stored.member);
    }
}

// These are not the zeros that missing keys read as: the springs go to 1 and the engine to 0.8.
void Settings::ResetBikeAdjustments() {
    rear_pressure = 0.0f;
    front_pressure = 0.0f;
    rear_spring = 1.0f;
    front_spring = 1.0f;
    engine = 0.8f;
    driver_speed = 5.0f / 7.0f;  // 0.71428573, 0x3F36DB6E
    cheat = false;
}
