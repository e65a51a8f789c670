/*
 * Turns the text of a track source into a TrackLayout with one ground row per pixel column, and
 * rejects tracks that break the limits. LoadTrack reads the file and passes its text to
 * ParseTrack, which runs a Parser once. The Parser handles the text line by line: each command
 * changes a setting, appends columns at the current level, or pins a marker or decoration to the
 * next column. When the text ends, Finish checks the whole track and fills in the missing preview
 * position and name. The first fault stops the parse with a TrackError that carries file and line.
 */
#include "TrackLayout.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace trackgen {

const std::vector<SurfaceInfo>& Surfaces() {
    // Built on the first call and kept until the program ends, so the references that this
    // function and InfoOf hand out stay valid.
    static const std::vector<SurfaceInfo> table = {
        {Surface::Ground, "ground", 232},  // grip 0.910
        {Surface::Rock, "rock", 248},      // grip 0.973
        {Surface::Sand, "sand", 176},      // grip 0.690
        {Surface::Mud, "mud", 112},        // grip 0.439
        {Surface::Ice, "ice", 0},          // grip 0
        {Surface::Oil, "oil", 0},          // grip 0
    };
    return table;
}

const SurfaceInfo& InfoOf(Surface surface) {
    for (const SurfaceInfo& info : Surfaces()) {
        if (info.surface == surface) {
            return info;
        }
    }
    // A value without a table row falls back to the first entry, which is Ground.
    return Surfaces().front();
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// Holds the state of one parse and is good for a single Run, which moves the layout out. The text
// is held as a view, so the caller's buffer must outlive that call.
class Parser {
  public:
    Parser(std::string_view text, const std::string& fileName) : text_(text), file_(fileName) {}

    TrackLayout Run() {
        std::istringstream in{std::string(text_)};
        std::string raw;
        while (std::getline(in, raw)) {
            // Counted before the line is handled, so messages number lines from 1. After the loop
            // it stays on the last line, which whole-track faults without a line of their own
            // report.
            ++line_;
            std::string_view rest = raw;
            if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
                rest = rest.substr(0, hash);
            }
            std::vector<std::string> words = Split(rest);
            if (!words.empty()) {
                // The rest of the line is passed beside the split words because names, tips and
                // signs keep their inner spaces. Only blanks can precede the first word, so find
                // lands on its start.
                Command(words, Trim(rest.substr(rest.find(words[0]) + words[0].size())));
            }
        }
        Finish();
        return std::move(layout_);
    }

  private:
    [[noreturn]] void Fail(const std::string& message) const {
        throw TrackError(file_ + ":" + std::to_string(line_) + ": " + message);
    }

    static std::vector<std::string> Split(std::string_view s) {
        std::vector<std::string> words;
        std::istringstream in{std::string(s)};
        std::string w;
        while (in >> w) {
            words.push_back(w);
        }
        return words;
    }

    static std::string Trim(std::string_view s) {
        // The carriage return is trimmed too, since LoadTrack reads in binary mode and Windows
        // line ends arrive intact.
        size_t b = s.find_first_not_of(" \t\r");
        if (b == std::string_view::npos) {
            return {};
        }
        size_t e = s.find_last_not_of(" \t\r");
        return std::string(s.substr(b, e - b + 1));
    }

    // Reads argument i, where w[0] is the command word itself, so i is also the count of arguments
    // needed to reach it.
    double Number(const std::vector<std::string>& w, size_t i) const {
        if (i >= w.size()) {
            Fail("'" + w[0] + "' needs " + std::to_string(i) + " number(s)");
        }
        try {
            size_t used = 0;
            double v = std::stod(w[i], &used);
            // The whole word must be consumed: "12px" stops after 2 of 4 characters and is
            // refused. stod accepts "inf" and "nan", so those are caught here. The throw joins
            // stod's own exceptions in the handler below, giving one message for all of them.
            if (used != w[i].size() || !std::isfinite(v)) {
                throw std::invalid_argument(w[i]);
            }
            return v;
        } catch (const std::exception&) {
            Fail("'" + w[i] + "' is not a number");
        }
    }

    int Length(const std::vector<std::string>& w, size_t i) const {
        double v = Number(w, i);
        // The range is tested before the cast, so the conversion to int cannot overflow. A form
        // such as 1e3 passes as 1000.
        if (v < 1 || v > 100000 || v != std::floor(v)) {
            Fail("length must be a whole number of pixels from 1 to 100000");
        }
        return static_cast<int>(v);
    }

    void Arity(const std::vector<std::string>& w, size_t lo, size_t hi) const {
        // Run passes on only lines with at least one word, so the unsigned subtraction cannot
        // wrap.
        if (w.size() - 1 < lo || w.size() - 1 > hi) {
            Fail("'" + w[0] + "' takes " + std::to_string(lo) +
                 (lo == hi ? "" : " to " + std::to_string(hi)) + " argument(s)");
        }
    }

    // Guards settings that must be fixed before any column exists; Put sets started_ with the
    // first one.
    void Header(const std::string& key) const {
        if (started_) {
            Fail("'" + key + "' belongs before the first piece of ground");
        }
    }

    // Appends one column of ground at the given row.
    void Put(double row, bool pit = false) {
        started_ = true;
        // These four vectors grow together, so one column index is valid in all of them. Finish
        // relies on that to get from a bad column to its source line.
        layout_.ground.push_back(static_cast<int>(std::lround(row)));
        layout_.surface.push_back(surface_);
        layout_.pit.push_back(pit);
        lines_.push_back(line_);
    }

    // A piece that moves the ground by rise (up is positive) over len columns along shape(0..1).
    template <class Shape>
    void Piece(int len, double rise, Shape shape) {
        // Rows count downward, so a rise is subtracted. Counting from 1 puts the last column
        // exactly at the end height: "slope 4 8" from level 400 gives rows 398, 396, 394 and 392.
        // The level keeps its fraction and only the stored row is rounded, so rounding errors do
        // not build up from piece to piece.
        for (int k = 1; k <= len; ++k) {
            double t = static_cast<double>(k) / len;
            Put(level_ - rise * shape(t));
        }
        level_ -= rise * shape(1.0);
    }

    void Command(const std::vector<std::string>& w, const std::string& rest) {
        const std::string& c = w[0];
        if (c == "name") {
            Header(c);
            layout_.name = rest;
        } else if (c == "theme") {
            Header(c);
            Arity(w, 1, 1);
            layout_.theme = w[1];
        } else if (c == "tip1" || c == "tip2") {
            // The limit counts bytes, so a character that takes several bytes in UTF-8 uses up
            // more of it.
            if (rest.size() > 60) {
                Fail("a tip is at most 60 characters");
            }
            (c == "tip1" ? layout_.tip1 : layout_.tip2) = rest;
        } else if (c == "height") {
            Header(c);
            Arity(w, 1, 1);
            layout_.height = Length(w, 1);
            if (layout_.height < 240 || layout_.height > 4000) {
                Fail("height must be from 240 to 4000");
            }
        } else if (c == "level") {
            Header(c);
            Arity(w, 1, 1);
            level_ = Number(w, 1);
            levelSet_ = true;
        } else if (c == "scenery") {
            Arity(w, 1, 1);
            layout_.scenery = std::clamp(static_cast<int>(Number(w, 1)), 0, 10);
        } else if (c == "seed") {
            Arity(w, 1, 1);
            layout_.seed = static_cast<uint32_t>(Number(w, 1));
        } else if (c == "preview") {
            Arity(w, 0, 0);
            // Here is the number of columns so far, which is the index of the next one to be
            // added.
            layout_.previewX = Here();
        } else if (c == "surface") {
            Arity(w, 1, 1);
            auto it = std::find_if(Surfaces().begin(), Surfaces().end(),
                                   [&](const SurfaceInfo& s) { return w[1] == s.name; });
            if (it == Surfaces().end()) {
                Fail("unknown surface '" + w[1] + "'");
            }
            // Applies to columns added from now on; those already stored keep their surface.
            surface_ = it->surface;
        } else if (c == "flat") {
            Arity(w, 1, 1);
            Piece(Length(w, 1), 0, [](double) { return 0.0; });
        } else if (c == "slope") {
            Arity(w, 2, 2);
            Piece(Length(w, 1), Number(w, 2), [](double t) { return t; });
        } else if (c == "curve") {
            Arity(w, 2, 2);
            // Half a cosine wave, level at both ends and steepest in the middle.
            Piece(Length(w, 1), Number(w, 2), [](double t) { return (1 - std::cos(kPi * t)) / 2; });
        } else if (c == "ramp") {
            Arity(w, 2, 2);
            // Starts level and ends at twice the average slope, so "ramp 100 60" leaves at about
            // 1.2 rows per column. A landing is the mirror case, steep first and level at the end.
            Piece(Length(w, 1), Number(w, 2), [](double t) { return t * t; });
        } else if (c == "landing") {
            Arity(w, 2, 2);
            Piece(Length(w, 1), Number(w, 2), [](double t) { return 1 - (1 - t) * (1 - t); });
        } else if (c == "bump" || c == "bumps") {
            // The plural form has a count in front, which moves length and height one place along.
            size_t at = c == "bumps" ? 2 : 1;
            Arity(w, at + 1, at + 1);
            int count = c == "bumps" ? Length(w, 1) : 1;
            int len = Length(w, at);
            double h = Number(w, at + 1);
            for (int i = 0; i < count; ++i) {
                // The squared sine is level at both ends and returns to the starting height, so
                // repeated bumps join without a kink. A negative height makes a dip.
                Piece(len, h, [](double t) { return std::sin(kPi * t) * std::sin(kPi * t); });
            }
        } else if (c == "step") {
            Arity(w, 1, 1);
            double rise = Number(w, 1);
            // Only upward steps are limited here; a negative rise is a drop of any size.
            if (rise > kMaxStepUp) {
                Fail("a step up of more than " + std::to_string(kMaxStepUp) + " pixels stops the bike");
            }
            // No column is added: the level jumps and the next piece starts from there.
            level_ -= rise;
        } else if (c == "gap") {
            Arity(w, 2, 3);
            int len = Length(w, 1);
            double depth = Number(w, 2);
            if (depth < 30) {
                Fail("a gap is at least 30 pixels deep");
            }
            for (int k = 0; k < len; ++k) {
                // The floor is drawn below the level without changing it, so the ground resumes at
                // the old height unless a third argument shifts the far edge. At level 400, "gap
                // 80 60 10" gives 80 columns at row 460 and then ground from 390.
                Put(level_ + depth, true);
            }
            if (w.size() > 3) {
                level_ -= Number(w, 3);
            }
        } else if (c == "start" || c == "checkpoint" || c == "finish") {
            Arity(w, 0, 0);
            MarkerKind kind = c == "start"    ? MarkerKind::Start
                              : c == "finish" ? MarkerKind::Finish
                                              : MarkerKind::Checkpoint;
            // Together these three tests allow one start, in first place, and no marker after a
            // finish. Finish later requires the last marker to be the finish.
            if (kind == MarkerKind::Start && !layout_.markers.empty()) {
                Fail("the start comes before every other marker");
            }
            if (kind != MarkerKind::Start && layout_.markers.empty()) {
                Fail("the start must come first");
            }
            if (!layout_.markers.empty() && layout_.markers.back().kind == MarkerKind::Finish) {
                Fail("nothing but ground may follow the finish");
            }
            layout_.markers.push_back({Here(), kind, line_});
        } else if (c == "deco" || c == "sign") {
            // The upper bound is loose because a sign's text may run to several words; the length
            // test below is its real limit.
            Arity(w, 1, 1000);
            Decoration d;
            d.x = Here();
            d.line = line_;
            if (c == "sign") {
                if (rest.size() > 12) {
                    Fail("a sign holds at most 12 characters");
                }
                d.kind = "sign";
                d.text = rest;
            } else {
                d.kind = w[1];
                static const std::vector<std::string> kinds = {"tree", "pine",  "bush",  "cactus", "lamp",
                                                               "warn", "arrow", "fence", "post"};
                if (std::find(kinds.begin(), kinds.end(), d.kind) == kinds.end()) {
                    Fail("unknown decoration '" + d.kind + "'");
                }
            }
            layout_.decorations.push_back(d);
        } else {
            Fail("unknown word '" + c + "'");
        }
        // Tested after the command, so a first piece without a level is reported on its own line.
        // Header already bars a later 'level'.
        if (!levelSet_ && started_) {
            Fail("'level' (the ground row at the left edge) must come before the first piece");
        }
    }

    int Here() const { return static_cast<int>(layout_.ground.size()); }

    // Whole-track checks, each naming the source line that breaks it.
    void Finish() {
        TrackLayout& t = layout_;
        // The width is set first because the checks below read it.
        t.width = Here();
        if (t.width < 640) {
            Fail("a track is at least 640 pixels long");
        }
        if (t.width > kMaxWidth) {
            Fail("a track is at most " + std::to_string(kMaxWidth) + " pixels long (" +
                 std::to_string(t.width) + ")");
        }
        if (t.markers.empty() || t.markers.back().kind != MarkerKind::Finish) {
            Fail("the track has no finish");
        }
        if (t.MarkerCount() < 2 || t.MarkerCount() > kMaxMarkers) {
            Fail("a track has from 2 to " + std::to_string(kMaxMarkers) +
                 " markers (start and finish included)");
        }
        for (int x = 0; x < t.width; ++x) {
            if (t.ground[x] < kTopMargin || t.ground[x] > t.height - kBottomMargin) {
                // Fail reports line_, so it is pointed back at the line that made the column
                // before failing.
                line_ = lines_[x];
                Fail("ground at column " + std::to_string(x) + " (row " + std::to_string(t.ground[x]) +
                     ") is outside rows " + std::to_string(kTopMargin) + " to " +
                     std::to_string(t.height - kBottomMargin));
            }
        }
        for (const Marker& m : t.markers) {
            line_ = m.line;
            // This also keeps the indexes below inside the vectors: a marker placed after the last
            // column has x equal to the width, and the loop reaches 40 columns to each side.
            if (m.x < 60 || m.x + kMarkerFlat >= t.width) {
                Fail("a marker needs ground on both sides");
            }
            for (int x = m.x - kMarkerFlat; x <= m.x + kMarkerFlat; ++x) {
                if (t.pit[x] || std::abs(t.ground[x] - t.ground[m.x]) > 2) {
                    Fail("a marker must stand on level ground " + std::to_string(kMarkerFlat) +
                         " pixels to each side (column " + std::to_string(x) + " differs)");
                }
            }
        }
        if (t.width - t.markers.back().x < kFinishRunout) {
            line_ = t.markers.back().line;
            Fail("the finish needs " + std::to_string(kFinishRunout) + " pixels of ground after it");
        }
        // Climbs: the rise over 12 columns, leaving out the edges of gaps, which are jumped, not climbed.
        for (int x = 0; x + 12 < t.width; ++x) {
            if (t.pit[x] || t.pit[x + 12]) {
                continue;
            }
            double rise = t.ground[x] - t.ground[x + 12];
            // With a limit of 1.25 over 12 columns, a rise of 15 rows passes and 16 goes on to
            // StepAt. Descents give a negative rise and pass.
            if (rise / 12 > kMaxSlope && !StepAt(x)) {
                line_ = lines_[x + 12];
                Fail("the climb at column " + std::to_string(x) + " is too steep for the bike");
            }
        }
        if (t.previewX < 0) {
            // A preview left at -1 goes to the first checkpoint, or 200 columns past the start if
            // there is none. The run-out check above ensures that this column exists.
            t.previewX = t.MarkerCount() > 2 ? t.markers[1].x : t.markers[0].x + 200;
        }
        if (t.name.empty()) {
            t.name = "Untitled";
        }
    }

    // True when the climb at x is a single vertical step (already limited in height) on an incline that
    // is itself within the limit.
    bool StepAt(int x) const {
        const std::vector<int>& g = layout_.ground;
        int big = 0;
        for (int k = x; k < x + 12; ++k) {
            big = std::max(big, g[k] - g[k + 1]);
        }
        // Takes the largest single-column rise out of the total and holds the remainder to the
        // slope limit. One step of 20 on flat ground leaves 0 and passes; two such steps within 12
        // columns leave 20, or 1.67 per column, and fail.
        double rest = g[x] - g[x + 12] - big;
        return big <= kMaxStepUp && rest / 12 <= kMaxSlope;
    }

    std::string_view text_;
    std::string file_;
    int line_ = 0;
    TrackLayout layout_;
    // Current ground row, where a smaller value is higher. The initial 400 never reaches a
    // finished layout, because ground without a 'level' command is refused.
    double level_ = 400;
    bool levelSet_ = false;
    bool started_ = false;
    Surface surface_ = Surface::Ground;
    std::vector<int> lines_;
};

}  // namespace

TrackLayout ParseTrack(std::string_view text, const std::string& fileName) {
    return Parser(text, fileName).Run();
}

TrackLayout LoadTrack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw TrackError(path + ": cannot be read");
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return ParseTrack(buffer.str(), path);
}

}  // namespace trackgen
