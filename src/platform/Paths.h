#pragma once
// Device paths: "\" or "/" separated; a leading separator names the device root, which is the folder of the
// executable, and a relative path is taken from there too, so "\x\y" and "x\y" are the same file. ".." never
// climbs above the root. Each component is looked up case-insensitively (the first match in directory order
// when several differ only in case); a component that does not exist keeps its spelling, so new files can be
// created.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

namespace platform {

// The folder holding the running executable.
const std::filesystem::path& ExecutableFolder();

std::filesystem::path ResolveDevicePath(std::wstring_view devicePath);
std::filesystem::path ResolveDevicePath(std::string_view devicePath);
std::filesystem::path ResolveDevicePath(std::wstring_view devicePath, const std::filesystem::path& root);

struct FindData {
    std::wstring name;     // the entry's own name, no folder
    DWORD attributes = 0;  // FILE_ATTRIBUTE_DIRECTORY for folders, else FILE_ATTRIBUTE_NORMAL
    std::uint64_t size = 0;
};

// The entries of a folder matching a device-path pattern such as "\*.*" or "extra_tracks\*.lev": '*' and '?'
// wildcards in the last component, compared case-insensitively ("*.*" and "*" match every name). "." and ".."
// are never listed; symbolic links to folders are listed as files so a scan cannot loop. Sorted by name.
std::vector<FindData> FindFiles(std::wstring_view pattern);
std::vector<FindData> FindFiles(std::wstring_view pattern, const std::filesystem::path& root);

// The search in the shape of the first/next/close calls.
class FileSearch {
  public:
    // false when nothing matches.
    bool FindFirst(std::wstring_view pattern, FindData* data);
    bool FindNext(FindData* data);
    void Close();

  private:
    std::vector<FindData> entries_;
    std::size_t next_ = 0;
};

// Case-insensitive wildcard match ('*', '?'), the rule FindFiles uses.
bool WildcardMatch(std::wstring_view pattern, std::wstring_view name);

}  // namespace platform
