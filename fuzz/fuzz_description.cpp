// The track description reader: any bytes as a "_KV.LEV" file, through the scan's checks of a stranger's
// track and read into a track record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>

#include <unistd.h>

#include "fuzz/FuzzFiles.h"
#include "game/LevelList.h"
#include "platform/System.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = fuzz::WriteInput("fuzz_kv.lev", data, size);
    // The scan's checks first, as a stranger's file meets them: a folder of the input's own to scan.
    const std::string folder = "fuzz_scan." + std::to_string(::getpid());
    std::filesystem::create_directories(platform::ExecutableFolder() / folder);
    std::filesystem::copy_file(file, platform::ExecutableFolder() / folder / "fuzz_kv.lev",
                               std::filesystem::copy_options::overwrite_existing);
    LevelList scanned;
    scanned.Scan(platform::Widen(folder));
    if (scanned.extraTracks.size() > 1) {
        std::abort();
    }
    LevelList levels;
    levels.AddTrack(L"", platform::Widen(file.filename().string()));
    const TrackRecord& record = levels.extraTracks.at(0);
    for (const wchar_t* field :
         {record.alphaPath, record.forePath, record.backPath, record.previewPath, record.tip1, record.tip2}) {
        if (std::wcslen(field) >= TrackFiles::kTextLength) {
            std::abort();
        }
    }
    return 0;
}
