// The configuration parser: any bytes as main.cfg, then reads and changes; what was read, written out as a
// save writes it, reads back as the same entries. (The save itself flushes to disk: too slow to fuzz.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/ConfigFile.h"
#include "fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = fuzz::WriteInput("fuzz_config", data, size);
    ConfigFile config;
    config.LoadFile(file);
    for (const ConfigFile::Entry& e : config.Entries()) {
        if (e.key.size() > ConfigFile::kMaxTextLength || e.value.size() > ConfigFile::kMaxTextLength) {
            std::abort();
        }
        config.GetInt(e.key);
        config.GetFloat(e.key);
    }
    config.SetFloat("engine", config.GetFloat("engine"));
    config.SetInt("level", config.GetInt("level"));
    std::string saved;
    for (const ConfigFile::Entry& e : config.Entries()) {
        saved += e.key + " = " + e.value + "\n";
    }
    const std::filesystem::path copy = fuzz::WriteInput(
        "fuzz_config_saved", reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size());
    ConfigFile again;
    again.LoadFile(copy);
    // Keys with "=" or "#" or NUL in them cannot come back the same, nor texts cut to 63 characters (the cut
    // may end in a blank, trimmed on the next read), nor lines longer than one read of 127 characters; all
    // others do.
    std::size_t i = 0;
    for (const ConfigFile::Entry& e : config.Entries()) {
        if (e.key.find_first_of("=#") != std::string::npos || e.value.find('#') != std::string::npos ||
            e.key.find('\0') != std::string::npos || e.value.find('\0') != std::string::npos ||
            e.key.size() >= ConfigFile::kMaxTextLength || e.value.size() >= ConfigFile::kMaxTextLength) {
            return 0;
        }
        if (i >= again.Entries().size() || again.Entries()[i].key != e.key ||
            again.Entries()[i].value != e.value) {
            std::abort();
        }
        ++i;
    }
    return 0;
}
