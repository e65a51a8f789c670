#pragma once
// How far a long job has come, on standard error: a bar redrawn in place on a terminal, or a plain
// percentage line at every tenth when standard error goes to a file or a pipe.

#include <cstdint>
#include <cstdio>

class TerminalProgress {
  public:
    // total: the steps of the whole job (at least 1 is assumed).
    TerminalProgress(std::FILE* out, std::int64_t total);
    // done steps of total are done.
    void Show(std::int64_t done);
    // Ends the bar's line on a terminal.
    void End();

  private:
    std::FILE* out;
    std::int64_t total;
    bool terminal;
    int shownPercent = -1;
    int shownTenth = 0;
    bool drawn = false;
};
