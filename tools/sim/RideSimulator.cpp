/*
 * Rides a bike over a track without a screen or sound and reports how the ride ended.
 * ParseSimArguments turns the command line into options. RunRide then has PrepareRide load the
 * settings and the collision mask, and RideOn step the world until the recording ends, the end
 * fade is over or the frame limit is reached. FormatResult makes the closing line of the result,
 * while SimWorld counts the steps and can write a trace line for each. The settings and gravity
 * are globals, so a ride changes them for the whole process.
 */
#include "RideSimulator.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cinttypes>
#include <cstring>
#include <vector>

#include "core/ConfigFile.h"
#include "drawkit/GapiTypes.h"
#include "game/GameHud.h"
#include "game/GameWorld.h"
#include "game/Replay.h"
#include "game/RideSounds.h"
#include "game/Settings.h"
#include "physics/MassPoint.h"
#include "physics/Track.h"
#include "platform/ImageCodec.h"
#include "platform/Paths.h"
#include "platform/SafeFiles.h"
#include "platform/System.h"

// The program's settings, defined with its other global objects.
extern Settings settings;

namespace {

// Accepts a number only when it takes up the whole text: for "12x" the conversion stops at the x,
// ptr differs from end and the result is false. Leading blanks and a plus sign are refused as
// well, since from_chars does not skip them.
template <typename T>
bool ParseNumber(const char* text, T* value) {
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, *value);
    return ec == std::errc() && ptr == end && ptr != text;
}

// A regular file that can be opened for reading; a folder, a FIFO or a device is not (the ride would run
// with nothing read, or wait for ever).
bool Readable(const std::filesystem::path& file) {
    std::string first;
    return platform::ReadRegularFile(file, 1, &first) == platform::ReadResult::kRead;
}

// The collision mask as the drawing kit would hold it, turned into the track's column table.
bool LoadMask(const std::filesystem::path& file, TrackColumns& columns) {
    platform::DecodedImage image;
    if (platform::DecodeImageFile(file, &image) != platform::DecodeResult::Ok || image.width <= 0 ||
        image.height <= 0) {
        return false;
    }
    std::vector<std::uint16_t> pixels(static_cast<std::size_t>(image.width) * image.height);
    // The decoded image has four bytes a pixel, red first. A COLORREF keeps red in its lowest
    // byte, hence the shifts; the alpha byte is dropped.
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint8_t* p = &image.rgba[i * 4];
        pixels[i] = GapiRgbTo565(static_cast<COLORREF>(p[0]) | (static_cast<COLORREF>(p[1]) << 8) |
                                 (static_cast<COLORREF>(p[2]) << 16));
    }
    // The last argument is the length of a row in bytes, at two bytes a pixel: 640 for a mask 320
    // wide.
    columns.Build(pixels.data(), image.width, image.height, image.width * 2);
    return true;
}

// The bike adjustments of a main.cfg, read exactly as the game reads its own (a missing key reads as 0).
void ApplyBikeAdjustments(const std::filesystem::path& file) {
    ConfigFile config;
    config.LoadFile(file);
    settings.Load(config);
}

// The default bike as every player rides it once the game has saved its settings (and as the shipped
// main.cfg holds it): the store keeps reals with six decimals, so the lean speed slider is 0.714286, not the
// 5/7 that the bike setup's Default button sets.
void ApplySavedDefaults() {
    settings.ResetBikeAdjustments();
    ConfigFile saved;
    settings.Save(saved);
    settings.Load(saved);
}

// Writes the bit pattern instead of a decimal, so two traces match only where the floats are
// identical to the last bit: 1.0f becomes " 3f800000". The buffer holds just the blank, eight
// digits and the terminator.
void AppendHex(std::string& line, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char text[10];
    std::snprintf(text, sizeof text, " %08" PRIx32, bits);
    line += text;
}

void AppendPoint(std::string& line, const MassPoint& p) {
    AppendHex(line, p.position.x);
    AppendHex(line, p.position.y);
    AppendHex(line, p.velocity.x);
    AppendHex(line, p.velocity.y);
}

// A world that reports each step as it returns.
class SimWorld : public GameWorld {
  public:
    // The track, the hud and the output stream are borrowed and must outlive the world.
    SimWorld(Track* track, GameHud* hud, std::FILE* out_, bool trace_)
        : GameWorld(track, hud), out(out_), trace(trace_) {}

    std::int64_t steps = 0;

  protected:
    void StepReturned() override {
        // Counted with or without a trace, because RideOn reports this number in its result.
        ++steps;
        if (!trace) {
            return;
        }
        line.clear();
        char head[96];
        std::snprintf(head, sizeof head, "S %" PRId64 " %d %d %d %d %d", steps, crashed ? 1 : 0,
                      finished ? 1 : 0, static_cast<int>(hud->crashCount), static_cast<int>(hud->retries),
                      static_cast<int>(track->RestartX()));
        line += head;
        // The order of the points is the order of the columns. A trace line has six integers after
        // the S, then four values for each of the 11 points and seven single ones, 51 hex fields
        // in all; reordering anything here breaks comparison with earlier traces.
        const std::array<const MassPoint*, 11> points = {
            &rearWheel,  &frontWheel, &centrePoint, &frontFramePoint, &rearFramePoint, &frontAnchor,
            &rearAnchor, &headPoint,  &hipPoint,    &footPoint,       &handPoint};
        for (const MassPoint* p : points) {
            AppendPoint(line, *p);
        }
        AppendHex(line, rearWheel.spin);
        AppendHex(line, frontWheel.spin);
        AppendHex(line, rearWheel.angle);
        AppendHex(line, frontWheel.angle);
        AppendHex(line, posture.value);
        AppendHex(line, throttle.value);
        AppendHex(line, lean.value);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), out);
    }

  private:
    std::FILE* out;
    bool trace;
    std::string line;
};

}  // namespace

// Reads the arguments from left to right and stops at the first mistake, with its text in error.
// Help and version return at once, so whatever follows them is not checked. Rules that join
// several options wait until after the loop, which lets the options come in any order.
ParsedArguments ParseSimArguments(int argc, const char* const* argv) {
    ParsedArguments parsed;
    SimOptions options;
    int trackSources = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Moves i on to the value it returns, so the loop does not take that value for the next
        // option.
        const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const auto fail = [&](const std::string& what) {
            parsed.error = what;
            return parsed;
        };
        if (flag == "--help" || flag == "-h") {
            parsed.help = true;
            return parsed;
        }
        if (flag == "--version") {
            parsed.version = true;
            return parsed;
        }
        if (flag == "--trace") {
            options.trace = true;
            continue;
        }
        static constexpr const char* kValued[] = {"--track",   "--lev",        "--mask",
                                                  "--replay",  "--config",     "--mode",
                                                  "--gravity", "--max-frames", "--video"};
        // Checked before a value is taken, so that a misspelt last option is reported as unknown
        // and not as lacking a value.
        if (std::find(std::begin(kValued), std::end(kValued), flag) == std::end(kValued)) {
            return fail("unknown option " + flag);
        }
        const char* arg = value();
        if (arg == nullptr) {
            return fail(flag + " needs a value");
        }
        if (flag == "--track") {
            ++trackSources;
            // Numbers below 1 are refused here because PrepareRide takes a trackNumber above 0 as
            // the sign that --track was given.
            if (!ParseNumber(arg, &options.trackNumber) || options.trackNumber < 1) {
                return fail("--track needs a track number from 1 on");
            }
        } else if (flag == "--lev") {
            ++trackSources;
            options.levFile = arg;
        } else if (flag == "--mask") {
            ++trackSources;
            options.maskFile = arg;
        } else if (flag == "--replay") {
            options.replayFile = arg;
        } else if (flag == "--config") {
            options.configFile = arg;
        } else if (flag == "--mode") {
            if (!ParseNumber(arg, &options.mode)) {
                return fail("--mode needs an integer");
            }
        } else if (flag == "--gravity") {
            if (!ParseNumber(arg, &options.gravity)) {
                return fail("--gravity needs a number");
            }
        } else if (flag == "--max-frames") {
            if (!ParseNumber(arg, &options.maxFrames) || options.maxFrames < 0) {
                return fail("--max-frames needs a count of 0 or more");
            }
        } else if (flag == "--video") {
            // An empty name would look the same as no --video at all in the checks below.
            if (*arg == '\0') {
                return fail("--video needs a file name");
            }
            options.videoFile = arg;
        }
    }
    // The count covers repeats as well: --track 1 --track 2 makes 2 and is refused, just like
    // giving no source, which makes 0.
    if (trackSources != 1) {
        parsed.error = "give exactly one of --track, --lev and --mask";
        return parsed;
    }
    if (!options.videoFile.empty()) {
        if (options.replayFile.empty()) {
            parsed.error = "--video films a ride: give its replay with --replay FILE";
            return parsed;
        }
        if (!options.maskFile.empty()) {
            parsed.error = "--video needs --track or --lev: a collision mask alone has no pictures to show";
            return parsed;
        }
        if (options.trace) {
            parsed.error = "--trace and --video do not go together";
            return parsed;
        }
    }
    // The options are handed over only when every check has passed; with an error, help or version
    // the caller gets parsed.options untouched.
    parsed.options = options;
    return parsed;
}

// Finds the mask, loads the settings and fills the track, in that order. Each failure leaves its
// reason in error and returns false. The settings may already have changed by then, but the track
// is filled last, after the other inputs have been checked.
bool PrepareRide(const SimOptions& options, Track& track, std::string* error) {
    // The mask to load.
    std::filesystem::path mask = options.maskFile;
    if (options.trackNumber > 0) {
        mask = platform::ResolveDevicePath(L"tracks/track" + std::to_wstring(options.trackNumber) +
                                           L"_alpha.png");
    } else if (!options.levFile.empty()) {
        if (!Readable(options.levFile)) {
            *error =
                "cannot read the track description " + options.levFile.string() + " (not a readable file)";
            return false;
        }
        ConfigFile description;
        description.LoadFile(options.levFile);
        const char* alpha = description.Get("alpha");
        if (alpha == nullptr) {
            *error = options.levFile.string() + " names no collision mask (alpha)";
            return false;
        }
        std::string name = alpha;
        // A description may name its mask with backslashes, which are no separators on Linux:
        // "gfx\a.png" becomes "gfx/a.png", looked up from the description's own folder.
        for (char& c : name) {
            if (c == '\\') {
                c = '/';
            }
        }
        mask = options.levFile.parent_path() / name;
    }

    if (!options.configFile.empty()) {
        if (!Readable(options.configFile)) {
            *error =
                "cannot read the configuration " + options.configFile.string() + " (not a readable file)";
            return false;
        }
        ApplyBikeAdjustments(options.configFile);
    } else {
        ApplySavedDefaults();
    }
    // Set after the adjustments are loaded, so that it holds whatever they contained.
    settings.blood = false;
    if (!options.replayFile.empty() && !Readable(options.replayFile)) {
        *error = "cannot read the replay " + options.replayFile.string() + " (not a readable file)";
        return false;
    }
    if (!LoadMask(mask, track)) {
        *error = "cannot read the collision mask " + mask.string();
        return false;
    }
    return true;
}

// Expects a track filled by PrepareRide and settings already loaded. Runs the ride to one of three
// ends, "replay-end", "fade" or "max-frames", and collects the result before the ride is closed.
SimResult RideOn(const SimOptions& options, Track& track, std::FILE* out) {
    gravity = options.gravity;
    track.ResetRestart();  // as after a fresh load

    // The hud and the silent sounds are declared before the world that uses them, so they are
    // destroyed after it.
    GameHud hud;
    SilentRideSounds silence;
    SimWorld world(&track, &hud, out, options.trace);
    world.UseSounds(silence);
    // Without a recording to play, the ride is recorded into nothing: no control is ever held, and the
    // game's own replay file is left alone.
    const bool playback = !options.replayFile.empty();
    Replay recorder(options.replayFile);
    if (!playback) {
        recorder.KeepRecordingsInMemory();
    }
    world.UseReplay(recorder);

    SimResult result;
    world.BeginRide(options.mode, playback);
    while (true) {
        // Looked at before the frame limit and before any stepping, since BeginRide itself can
        // already have asked to leave.
        if (world.leaveRequested) {
            result.end = "replay-end";  // the recording ended while the bike was being placed
            break;
        }
        // Tested before the frame is run, so a limit of 0 runs no frame and reports frames=0.
        if (result.frames >= options.maxFrames) {
            result.end = "max-frames";
            break;
        }
        // One frame is two physics steps: a limit of 100 frames makes at most 200 of these calls.
        world.Step(false);
        world.Step(false);
        ++result.frames;
        // Kept before the fade advances, because the fade can raise the same flag. Without this
        // copy the end of a recording and the end of the fade could not be told apart.
        const bool replayEnded = world.leaveRequested;
        if (world.finished) {
            world.AdvanceEndFade();
        }
        if (world.leaveRequested) {
            result.end = replayEnded ? "replay-end" : "fade";
            break;
        }
    }
    // Everything is read out while the ride is still open, ahead of EndRide.
    result.steps = world.steps;
    result.finished = world.finished;
    result.crashCount = hud.crashCount;
    result.retries = hud.retries;
    result.verdict = world.RideVerdict();
    world.EndRide();
    return result;
}

// Gives no result, with the reason in error, when the ride could not be prepared; nothing has been
// written to out in that case. The track lives only as long as this call.
std::optional<SimResult> RunRide(const SimOptions& options, std::FILE* out, std::string* error) {
    Track track;
    if (!PrepareRide(options, track, error)) {
        return std::nullopt;
    }
    return RideOn(options, track, out);
}

// Makes one line of name=value pairs without a line break at its end, with truth values written as
// 0 or 1.
std::string FormatResult(const SimResult& r) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "R frames=%" PRId64 " steps=%" PRId64
                  " finished=%d crashCount=%d retries=%d verdict=%d end=%s",
                  r.frames, r.steps, r.finished ? 1 : 0, r.crashCount, r.retries, r.verdict ? 1 : 0, r.end);
    return text;
}
