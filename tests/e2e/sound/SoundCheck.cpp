// The measuring side of the real-sound-server test (kavrok_sound_server.sh).
//
//   kavrok_soundcheck render OUT_DIR
//     Renders, through MikMod's WAV writer and the game's own sound classes, what the recording is compared
//     with: the menu music from its start, the intro soundtrack, and the engine's samples. Span from a folder
//     whose sfx/ and music/ lead to the game's data (device paths are resolved beside the executable).
//   kavrok_soundcheck analyse REF_DIR RECORDING TIMES
//     RECORDING is raw 16-bit stereo at 44.1 kHz from the null sink's monitor; TIMES holds "name seconds"
//     lines in the recording's time (key_down, key_up, first_tap). Prints the figures of each phase and
//     ends with status 1 when one is out of bounds.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "app/ErrorReporter.h"
#include "e2e/sound/SoundAnalysis.h"
#include "sound/MusicModule.h"
#include "sound/SoundManager.h"
#include "sound/SoundSample.h"

namespace {

namespace fs = std::filesystem;
using namespace soundcheck;

// Each update of the WAV writer mixes 8192 sample frames.
constexpr double kSecondsPerWriterUpdate = 8192.0 / kRate;

void RenderUpdates(double seconds) {
    for (int i = 0; i < static_cast<int>(std::ceil(seconds / kSecondsPerWriterUpdate)); ++i) {
        soundManager.Update();
    }
}

bool RenderMusic(const fs::path& out, double seconds) {
    soundManager.UseWaveFile(out);
    soundManager.Start();
    MusicModule music;
    music.Load("music\\menu.xm");
    const bool loaded = music.IsLoaded();
    music.Play();
    RenderUpdates(seconds);
    music.Stop();
    soundManager.Shutdown();
    return loaded;
}

bool RenderSample(const fs::path& out, const char* path, int loop, double seconds) {
    soundManager.UseWaveFile(out);
    soundManager.Start();
    SoundSample sample(path);
    const bool loaded = sample.IsLoaded();
    sample.Play(loop);
    RenderUpdates(seconds);
    sample.Unload();
    soundManager.Shutdown();
    return loaded;
}

int Render(const fs::path& dir) {
    fs::create_directories(dir);
    const bool ok = RenderMusic(dir / "music.wav", 40) &&
                    RenderSample(dir / "intro.wav", "sfx\\introvideo.wav", 0, 9) &&
                    RenderSample(dir / "accel.wav", "sfx\\accel.wav", 0, 1) &&
                    RenderSample(dir / "idle.wav", "sfx\\idle.wav", 1, 3) &&
                    RenderSample(dir / "high.wav", "sfx\\high.wav", 1, 3);
    if (!ok || errorReporter.HasError()) {
        std::fprintf(stderr, "could not render the reference sounds (sfx/ and music/ beside %s?)\n",
                     dir.c_str());
        return 1;
    }
    return 0;
}

// Silence as the checks count it: a mean of both channels within one step of zero, for at least 5 ms.
constexpr float kQuiet = 1.0f;
constexpr std::size_t kMinSilence = kRate / 200;
constexpr std::size_t kLongSilence = kRate * 30 / 1000;
constexpr double kMinCoverage = 0.97;
constexpr double kTempoTolerance = 0.02;
// The aim is 150 ms from key to ear; the measurement's own error (when the recording began, X input, a
// busy machine) is allowed for on top.
constexpr double kThrottleBound = 0.25;

std::size_t At(double seconds) {
    return seconds <= 0 ? 0 : static_cast<std::size_t>(seconds * kRate);
}

double Seconds(std::size_t samples) {
    return static_cast<double>(samples) / kRate;
}

// Four samples averaged into one: a coarse signal to search long stretches quickly.
Signal Coarse(const Signal& s) {
    Signal c(s.size() / 4);
    for (std::size_t i = 0; i < c.size(); ++i) {
        c[i] = 0.25f * (s[4 * i] + s[4 * i + 1] + s[4 * i + 2] + s[4 * i + 3]);
    }
    return c;
}

// Where the window of needle at start lies in haystack within [from, to]: coarse first, then exact.
Match Locate(const Signal& needle, std::size_t start, std::size_t length, const Signal& haystack,
             std::size_t from, std::size_t to) {
    const Match coarse =
        FindWindow(Coarse(needle), start / 4, length / 4, Coarse(haystack), from / 4, to / 4);
    const std::size_t centre = coarse.offset * 4;
    return FindWindow(needle, start, length, haystack, centre > 16 ? centre - 16 : 0, centre + 16);
}

// A stretch of the recording and the stretch of a reference it should sound like.
struct Piece {
    double from, to;
    const Signal* reference;
    double referenceFrom, referenceTo;
};

class Checker {
  public:
    bool failed = false;

    void Check(bool ok, const std::string& what) {
        std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
        failed = failed || !ok;
    }

    // How much of the phase's wall time the recording fills, measured against how much of the references
    // sounds over the same stretches, and the gaps over 30 ms that the references do not have.
    void Coverage(const Signal& rec, const char* name, const std::vector<Piece>& pieces) {
        double sounding = 0;
        double expected = 0;
        std::vector<Span> recorded;
        std::vector<Span> own;
        for (const Piece& p : pieces) {
            if (p.to <= p.from) {
                continue;
            }
            const Signal& ref = *p.reference;
            sounding += (p.to - p.from) * SoundingFraction(rec, At(p.from), At(p.to), kQuiet, kMinSilence);
            expected += (p.to - p.from) *
                        SoundingFraction(ref, At(p.referenceFrom), At(p.referenceTo), kQuiet, kMinSilence);
            for (const Span& r : SilentRuns(rec, At(p.from), At(p.to), kQuiet, kLongSilence)) {
                recorded.push_back(r);
            }
            for (const Span& r :
                 SilentRuns(ref, At(p.referenceFrom), At(p.referenceTo), kQuiet, kLongSilence)) {
                own.push_back(r);
            }
        }
        const double coverage = expected > 0 ? sounding / expected : 0;
        char line[256];
        std::snprintf(line, sizeof line,
                      "%s (%.1f s to %.1f s of the recording): audio covers %.1f %% of the wall time "
                      "(at least %.0f %%)",
                      name, pieces.front().from, pieces.back().to, 100 * coverage, 100 * kMinCoverage);
        Check(coverage >= kMinCoverage, line);
        const std::vector<Span> gaps = UnexplainedRuns(recorded, own, kRate / 100);
        std::size_t longest = 0;
        for (const Span& g : gaps) {
            longest = std::max(longest, g.length);
        }
        std::snprintf(
            line, sizeof line,
            "%s: %zu silences over 30 ms that the sounds themselves do not have (longest %.0f ms%s)", name,
            gaps.size(), 1000 * Seconds(longest),
            gaps.empty() ? "" : (", first at " + std::to_string(Seconds(gaps[0].start)) + " s").c_str());
        Check(gaps.empty(), line);
    }
};

std::map<std::string, double> ReadTimes(const fs::path& file) {
    std::map<std::string, double> times;
    std::ifstream in(file);
    std::string name;
    double value;
    while (in >> name >> value) {
        times[name] = value;
    }
    return times;
}

int Analyse(const fs::path& refs, const fs::path& recording, const fs::path& timesFile) {
    const Signal rec = ReadRawStereo(recording);
    const Signal music = ReadWaveStereo(refs / "music.wav");
    const Signal intro = ReadWaveStereo(refs / "intro.wav");
    const Signal accel = ReadWaveStereo(refs / "accel.wav");
    const Signal idle = ReadWaveStereo(refs / "idle.wav");
    const Signal high = ReadWaveStereo(refs / "high.wav");
    std::map<std::string, double> t = ReadTimes(timesFile);
    for (const char* key : {"key_down", "key_up", "first_tap"}) {
        if (!t.count(key)) {
            std::printf("FAIL the times file has no %s\n", key);
            return 1;
        }
    }
    if (rec.empty() || music.empty() || intro.empty() || accel.empty() || idle.empty()) {
        std::printf("FAIL the recording (%zu samples) or a reference is empty\n", rec.size());
        return 1;
    }
    std::printf("recording: %.1f s\n", Seconds(rec.size()));
    Checker check;

    // The intro's soundtrack is the first thing the game plays.
    std::size_t first = 0;
    while (first < rec.size() && std::fabs(rec[first]) <= kQuiet) {
        ++first;
    }
    const double introStart = Seconds(first);
    check.Coverage(rec, "intro", {{introStart + 0.3, introStart + 6.5, &intro, 0.3, 6.5}});

    // The menu music: found by its opening in the recording after the intro.
    const Match opening =
        Locate(music, At(0.5), At(0.2), rec, At(introStart + 6), std::min(rec.size(), At(t["first_tap"])));
    const double musicStart = Seconds(opening.offset) - 0.5;
    char line[256];
    std::snprintf(line, sizeof line, "menu music starts at %.2f s of the recording (match %.3f)", musicStart,
                  opening.score);
    check.Check(opening.score > 0.9, line);
    const double menusEnd = musicStart + 11.5;
    std::snprintf(line, sizeof line, "11.5 s of the main menu undisturbed before the first tap at %.1f s",
                  t["first_tap"]);
    check.Check(menusEnd <= t["first_tap"], line);
    if (opening.score > 0.9 && menusEnd <= t["first_tap"]) {
        check.Coverage(rec, "menus", {{musicStart + 0.5, menusEnd, &music, 0.5, 11.5}});
        // Tempo: where two windows ten seconds apart in the recording lie in the music.
        const std::size_t p1 = At(musicStart + 1.0);
        const std::size_t p2 = p1 + At(10.0);
        const Match m1 = Locate(rec, p1, At(0.1), music, 0, At(20));
        const Match m2 = FindWindow(rec, p2, At(0.1), music, m1.offset + At(9.5), m1.offset + At(10.5));
        const double played = Seconds(m2.offset - m1.offset);
        std::snprintf(
            line, sizeof line,
            "tempo: in 10.000 s of wall time the music played %.3f s (within %.0f %%; matches %.3f, "
            "%.3f)",
            played, 100 * kTempoTolerance, m1.score, m2.score);
        check.Check(m1.score > 0.9 && m2.score > 0.9 && std::fabs(played / 10.0 - 1) <= kTempoTolerance,
                    line);
    }

    // The ride: the engine idles, then revs up when the throttle is pressed and runs high while it is held.
    const Match rev = Locate(accel, 0, At(0.1), rec, At(t["key_down"] - 0.3), At(t["key_down"] + 1.5));
    const double onset = Seconds(rev.offset);
    const double delay = onset - t["key_down"];
    std::snprintf(
        line, sizeof line,
        "throttle: the rev-up is heard %.0f ms after the key went down (at most %.0f ms; match %.3f)",
        1000 * delay, 1000 * kThrottleBound, rev.score);
    check.Check(rev.score > 0.8 && delay <= kThrottleBound, line);
    const double revLength = 0.7;  // of the 0.75 s rev-up sample
    check.Coverage(rec, "ride",
                   {{t["key_down"] - 1.5, onset - 0.02, &idle, 0, 3},
                    {onset, onset + revLength, &accel, 0, revLength},
                    {onset + revLength + 0.1, t["key_up"] - 0.1, &high, 0, 3}});
    return check.failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "render" && argc == 3) {
        return Render(argv[2]);
    }
    if (mode == "analyse" && argc == 5) {
        return Analyse(argv[2], argv[3], argv[4]);
    }
    std::fprintf(stderr, "usage: %s render OUT_DIR | analyse REF_DIR RECORDING TIMES\n", argv[0]);
    return 2;
}
