// The replay reader: any bytes as the replay file, played back for up to 4000 steps with the restarts taken.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzFiles.h"
#include "game/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Replay replay(fuzz::WriteInput("fuzz_replay", data, size));
    replay.Start(true);
    for (int step = 0; step < 4000 && !replay.ended; ++step) {
        replay.Advance();
        if (replay.restartMarker) {
            replay.MarkRestart();
        }
        if (step == 2000) {
            replay.Rewind();
        }
    }
    replay.Close();
    return 0;
}
