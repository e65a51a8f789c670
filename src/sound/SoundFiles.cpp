#include "sound/SoundFiles.h"

#include "platform/Paths.h"

std::string SoundFilePath(std::string_view devicePath) {
    return platform::ResolveDevicePath(devicePath).string();
}

std::string WaveWriterParameters(const std::filesystem::path& file) {
    return "file=" + file.string();
}
