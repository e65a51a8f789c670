#pragma once
// One line on standard error about something the player may want to know but that does not stop the game:
// a file that could not be saved, a track of someone else's that is left out.

#include <cstdio>
#include <string>

inline void Warn(const std::string& text) {
    std::fprintf(stderr, "kavrok: %s\n", text.c_str());
}
