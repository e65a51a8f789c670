#pragma once
// A test program's own files for the program's settings and replay, taken before its first case (as the
// program reads main.cfg before its entry), so that tests running side by side never share them. Register
// one at namespace scope:
//   testing::Environment* const kOwnSettings =
//       testing::AddGlobalTestEnvironment(new support::OwnSettingsFile(L"mine.cfg"));

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "game/Replay.h"
#include "game/Settings.h"

namespace support {

class OwnSettingsFile : public testing::Environment {
  public:
    explicit OwnSettingsFile(std::wstring file) : file(std::move(file)) {}
    void SetUp() override { settings.UseFile(file); }

  private:
    std::wstring file;
};

class OwnReplayFile : public testing::Environment {
  public:
    explicit OwnReplayFile(std::filesystem::path file) : file(std::move(file)) {}
    void SetUp() override { replay.UseFile(file); }

  private:
    std::filesystem::path file;
};

}  // namespace support
