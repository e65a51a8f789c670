#pragma once
// What the player sees at a stop of the journey, compared with a stored reference picture. With
// KAVROK_E2E_REGENERATE set in the environment the references are written instead. A failing comparison saves
// the picture seen and a diff (differences in red over a faded copy of the reference) as PNG files.

#include <filesystem>
#include <string>

#include "platform/headless/HeadlessHost.h"

class ScreenCheck {
  public:
    ScreenCheck(std::filesystem::path referenceFolder, std::filesystem::path outputFolder);

    struct Result {
        bool matches = true;
        std::string message;  // what differs and where the pictures went, or that a reference was written
    };
    // A stop without a reference yet is recorded (the picture saved beside the diffs) and not failed.
    Result Compare(const std::string& name, const platform::headless::Frame& frame) const;

    static bool Regenerating();

  private:
    std::filesystem::path references;
    std::filesystem::path output;
};

// The share of a picture file's pixels (rows top to top + height - 1, magenta ones left out as the colour
// key) that the frame shows unchanged with the picture's row top at (x, y); 0 when the file cannot be read.
double PictureShown(const platform::headless::Frame& frame, const std::filesystem::path& file, int x, int y,
                    int top = 0, int height = -1);
