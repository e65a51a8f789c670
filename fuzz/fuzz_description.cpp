// The track description reader: any bytes as a "_KV.LEV" file, read into a track record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "fuzz/FuzzFiles.h"
#include "game/LevelList.h"
#include "platform/System.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = fuzz::WriteInput("fuzz_kv.lev", data, size);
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
