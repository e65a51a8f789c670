/*
 * Reports progress in whole percents, choosing once, at construction, between a redrawn bar and
 * plain lines. Show remembers what it last printed, so calling it for every frame costs little
 * output.
 */
#include "TerminalProgress.h"

#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <string>

namespace {

constexpr int kBarWidth = 40;

}  // namespace

TerminalProgress::TerminalProgress(std::FILE* out_, std::int64_t total_)
    : out(out_), total(std::max<std::int64_t>(total_, 1)), terminal(::isatty(::fileno(out_)) == 1) {}

void TerminalProgress::Show(std::int64_t done) {
    done = std::clamp<std::int64_t>(done, 0, total);
    const int percent = static_cast<int>(done * 100 / total);
    if (!terminal) {
        // A line at every whole tenth reached.
        while (shownTenth < percent / 10) {
            ++shownTenth;
            std::fprintf(out, "kavrok-sim: %d %%\n", shownTenth * 10);
        }
        std::fflush(out);
        return;
    }
    // With 1000 steps, 10 to 19 are all 1 %, so the bar is drawn once for them.
    if (percent == shownPercent && done != total) {
        return;
    }
    shownPercent = percent;
    const int filled = static_cast<int>(done * kBarWidth / total);
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(kBarWidth - filled), '-');
    std::fprintf(out, "\r[%s] %3d %% (%" PRId64 " of %" PRId64 " frames)", bar.c_str(), percent, done, total);
    std::fflush(out);
    drawn = true;
}

void TerminalProgress::End() {
    if (terminal && drawn) {
        std::fputc('\n', out);
        std::fflush(out);
        drawn = false;
    }
}
