#pragma once
// The fuzzed readers take files: each input is written to a file of its own beside the executable (the
// device root) and read back from there.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Paths.h"

namespace fuzz {

// Writes the input to name (a file beside the executable, one per process) and answers its host path.
inline std::filesystem::path WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file =
        platform::ExecutableFolder() / (name + "." + std::to_string(::getpid()));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

}  // namespace fuzz
