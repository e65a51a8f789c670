#pragma once
// Tests that read the generated game data skip with ctest's skip status, 77, when it is not there (a build
// configured with KAVROK_BUILD_DATA=OFF, or one that has not generated it yet), instead of failing case by
// case. Register one at namespace scope:
//   testing::Environment* const kNeedsData =
//       testing::AddGlobalTestEnvironment(new support::NeedsGameData(KAVROK_GAME_DATA_DIR));

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace support {

class NeedsGameData : public testing::Environment {
  public:
    explicit NeedsGameData(std::filesystem::path folder) : folder(std::move(folder)) {}

    void SetUp() override {
        std::error_code error;
        if (!std::filesystem::is_directory(folder / "gui", error) ||
            !std::filesystem::is_directory(folder / "tracks", error)) {
            std::printf("SKIPPED: the game data is not built in %s\n", folder.c_str());
            std::fflush(stdout);
            std::exit(kSkipped);
        }
    }

    static constexpr int kSkipped = 77;

  private:
    std::filesystem::path folder;
};

}  // namespace support
