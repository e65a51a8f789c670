#pragma once
// The player's preferences and bike adjustments, kept in main.cfg. Fields are named after their keys and are
// public: the settings pages change them directly and then call Save.

#include <cstdint>
#include <string>

#include "physics/BikeTuning.h"

class ConfigFile;

class Settings {
  public:
    // Reads the file; blood starts off. A missing file is first made a copy of the shipped settings in
    // defaultsPath (which stay read from there when the copy cannot be written); a file that exists reads
    // every key it lacks as 0, as do both files missing.
    explicit Settings(std::wstring configPath = L"main.cfg",
                      std::wstring defaultsPath = L"defaults/main.cfg");
    virtual ~Settings() = default;

    // Reads the fifteen keys. Flags keep the low byte of the integer read. A main.cfg that is there but
    // cannot be read (no permission, not a regular file) is said on standard error, and no save replaces it
    // until a later Load reads it.
    void Load();
    // The same from a store already read (the ride simulator's --config file).
    void Load(const ConfigFile& file);
    // Points the settings at another file and reads it, as a start with that file would (tests and tools
    // that keep their own).
    void UseFile(std::wstring path);
    // Writes the fifteen keys into the file, keeping every other key (the championship's "level" and "moon")
    // with its value and position. Reals are written with six decimals. A save that fails (a read-only
    // folder, a full disk) is said on standard error once a run; the values stay here for the next save.
    void Save() const;
    // The same into a store already read; the caller writes it.
    void Save(ConfigFile& file) const;

    // The default bike adjustments; touches nothing else and does not save.
    void ResetBikeAdjustments();

    // The physical constants the sliders select, each lo + (hi - lo) * slider in single precision.
    float RearWheelMass() const { return Tuning().rearWheelMass; }
    float FrontWheelMass() const { return Tuning().frontWheelMass; }
    float FrameCentreMass() const { return Tuning().frameCentreMass; }
    float FrontFrameMass() const { return Tuning().frontFrameMass; }
    float RearFrameMass() const { return Tuning().rearFrameMass; }
    float HeadMass() const { return Tuning().headMass; }
    float HipMass() const { return Tuning().hipMass; }
    float RearSuspensionStiffness() const { return Tuning().rearSuspensionStiffness; }
    float FrontSuspensionStiffness() const { return Tuning().frontSuspensionStiffness; }
    float EnginePower() const { return Tuning().enginePower; }
    float RiderLeanSpeed() const { return Tuning().riderLeanSpeed; }

    // All of them and the balance aid, as the bike model takes them at each placement.
    BikeTuning Tuning() const {
        return BikeTuning::FromAdjustments(rear_pressure, front_pressure, rear_spring, front_spring, engine,
                                           driver_speed, cheat);
    }

    float rear_pressure = 0.0f;
    float front_pressure = 0.0f;
    float rear_spring = 0.0f;
    float front_spring = 0.0f;
    float engine = 0.0f;
    float driver_speed = 0.0f;
    bool cheat = false;
    bool right_handed = false;
    bool dither = false;
    bool blood = false;  // never stored: off at every start
    bool sound_enabled = false;
    // Key codes: 0 the default key, -1 stylus zone A, -2 stylus zone B, otherwise a virtual-key code.
    std::int32_t lean_backward_code = 0;
    std::int32_t lean_forward_code = 0;
    std::int32_t accelerate_code = 0;
    std::int32_t brake_code = 0;
    std::int32_t music_volume = 0;  // 0 silent to 128 full

    std::wstring configPath;    // device path of the file, "main.cfg" beside the executable
    std::wstring defaultsPath;  // the pristine settings shipped with the data, which the installer copies too

  private:
    // True when there is no file at all under configPath (not even a link).
    bool ConfigMissing() const;

    bool keepFile = false;  // main.cfg could not be read: the values held are not the player's
    mutable bool saveFailureSaid = false;
};

// The program's settings, one for the whole run (defined with the program's other global objects).
extern Settings settings;
