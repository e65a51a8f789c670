#include "game/Settings.h"

#include <utility>

#include "core/ConfigFile.h"

namespace {

bool LowByte(std::int32_t n) {
    return (n & 0xFF) != 0;
}

}  // namespace

Settings::Settings(std::wstring configPath_) : configPath(std::move(configPath_)) {
    Load();
    blood = false;
}

void Settings::Load() {
    ConfigFile file;
    file.Load(configPath);
    rear_pressure = static_cast<float>(file.GetFloat("rear_pressure"));
    front_pressure = static_cast<float>(file.GetFloat("front_pressure"));
    rear_spring = static_cast<float>(file.GetFloat("rear_spring"));
    front_spring = static_cast<float>(file.GetFloat("front_spring"));
    engine = static_cast<float>(file.GetFloat("engine"));
    driver_speed = static_cast<float>(file.GetFloat("driver_speed"));
    cheat = LowByte(file.GetInt("cheat"));
    right_handed = LowByte(file.GetInt("right_handed"));
    dither = LowByte(file.GetInt("dither"));
    lean_backward_code = file.GetInt("lean_backward_code");
    lean_forward_code = file.GetInt("lean_forward_code");
    accelerate_code = file.GetInt("accelerate_code");
    brake_code = file.GetInt("brake_code");
    sound_enabled = LowByte(file.GetInt("sound_enabled"));
    music_volume = file.GetInt("music_volume");
}

void Settings::Save() const {
    ConfigFile file;
    file.Load(configPath);
    file.SetFloat("rear_pressure", rear_pressure);
    file.SetFloat("front_pressure", front_pressure);
    file.SetFloat("rear_spring", rear_spring);
    file.SetFloat("front_spring", front_spring);
    file.SetFloat("engine", engine);
    file.SetFloat("driver_speed", driver_speed);
    file.SetInt("cheat", cheat ? 1 : 0);
    file.SetInt("right_handed", right_handed ? 1 : 0);
    file.SetInt("dither", dither ? 1 : 0);
    file.SetInt("lean_backward_code", lean_backward_code);
    file.SetInt("lean_forward_code", lean_forward_code);
    file.SetInt("accelerate_code", accelerate_code);
    file.SetInt("brake_code", brake_code);
    file.SetInt("sound_enabled", sound_enabled ? 1 : 0);
    file.SetInt("music_volume", music_volume);
    file.Save(configPath);
}

void Settings::ResetBikeAdjustments() {
    rear_pressure = 0.0f;
    front_pressure = 0.0f;
    rear_spring = 1.0f;
    front_spring = 1.0f;
    engine = 0.8f;
    driver_speed = 5.0f / 7.0f;  // 0.71428573, 0x3F36DB6E
    cheat = false;
}
