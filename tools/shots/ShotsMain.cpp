// kavrok-shots OUTDIR [SOLUTION]
//
// Plays through the game the way a player would, in the headless backend, and writes a picture of every
// menu page, of the bike on a ride, of the in-game menu and of the intro movie into OUTDIR (PNG, twice the
// size, nearest neighbours). The game runs in a private copy of its folder, so the player's settings,
// progress and replay stay as they were. The championship race is won by riding a recorded solution of the
// first track (SOLUTION, a replay file; the tests' solution by default) with the arrow keys, frame by frame.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "GameDriver.h"
#include "platform/Paths.h"
#include "sound/SoundManager.h"

extern SoundManager soundManager;

namespace fs = std::filesystem;

namespace {

constexpr const char* kInsideVariable = "KAVROK_SHOTS_INSIDE";
// Frames that the tab buttons, headers and effects of a page take to arrive after its fade-in.
constexpr int kEntranceFrames = 45;
constexpr int kPageTimeout = 200;

// The data folders of the game, linked into the private copy, which gets its own main.cfg. The extra tracks
// are copied: the search for track descriptions does not follow links.
const char* const kLinkedFolders[] = {"gui", "gfx", "sfx", "music", "tracks"};
const char* const kCopiedFolders[] = {"extra_tracks"};

// The default settings, with the secret track unlocked so that the extra-track browser has a track to show.
// The reals have six decimals, as the game saves them and as the solution replays were found with.
constexpr const char* kConfig =
    "rear_pressure = 0.000000\nfront_pressure = 0.000000\nrear_spring = 1.000000\nfront_spring = 1.000000\n"
    "engine = 0.800000\ndriver_speed = 0.714286\ncheat = 0\nright_handed = 0\ndither = 0\n"
    "lean_backward_code = 0\nlean_forward_code = 0\naccelerate_code = 0\nbrake_code = 0\n"
    "sound_enabled = 1\nmusic_volume = 96\nlevel = 0\nmoon = 1\n";

// Virtual-key codes of the arrows, the desktop's direction pad.
constexpr int kLeft = 0x25;
constexpr int kUp = 0x26;
constexpr int kRight = 0x27;
constexpr int kDown = 0x28;
constexpr int kSystemKey = 91;

struct ControlChange {
    int step;  // the ride's physics step, the settling steps included, counted from 1
    int code;  // the replay's event codes: 1 accelerate, 2 brake, 3 lean forward, 4 lean backward
};

std::vector<ControlChange> ReadSolution(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<ControlChange> changes;
    int step = 0;
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
        step += bytes[i] * 256 + bytes[i + 1];
        if (bytes[i + 2] >= 1 && bytes[i + 2] <= 4) {
            changes.push_back({step, bytes[i + 2]});
        }
    }
    return changes;
}

class ShotSession {
  public:
    ShotSession(fs::path out, std::vector<ControlChange> solution)
        : out(std::move(out)), solution(std::move(solution)) {}

    int Run();

  private:
    void Shot(const std::string& name);
    void Missing(const std::string& name, const std::string& why);
    // Taps and waits until another page is shown and has arrived; false when none came.
    bool TapToPage(int x, int y, const std::string& name);
    bool TapTo(int x, int y, const GuiMenuScreen* page);
    bool Arrive();
    // A championship race on the first track, from the play menu up to the game screen.
    bool StartFirstRace();
    bool RideStarted();
    bool Crash();
    bool PlacedOnAFrameBoundary();
    bool RideTheSolution();
    void LosingRace();
    void WinningRace();
    void RaceBesideTheGhost();
    void OptionsPages();
    void HelpAndCredits();

    fs::path out;
    std::vector<ControlChange> solution;
    GameDriver driver;
    int failures = 0;
};

void ShotSession::Shot(const std::string& name) {
    const fs::path file = out / (name + ".png");
    if (driver.SaveFrame(file)) {
        std::printf("wrote %s\n", file.c_str());
    } else {
        Missing(name, "the frame could not be saved");
    }
}

void ShotSession::Missing(const std::string& name, const std::string& why) {
    std::fprintf(stderr, "kavrok-shots: no %s: %s\n", name.c_str(), why.c_str());
    ++failures;
}

bool ShotSession::Arrive() {
    if (!driver.StepUntil([&] { return driver.MenuSettled(); }, kPageTimeout)) {
        return false;
    }
    return driver.Steps(kEntranceFrames);
}

bool ShotSession::TapToPage(int x, int y, const std::string& name) {
    const GuiMenuScreen* before = driver.Menus().Current();
    driver.Tap(x, y);
    const bool changed = driver.StepUntil(
        [&] { return driver.MenuSettled() && driver.Menus().Current() != before; }, kPageTimeout);
    if (!changed) {
        Missing(name, "the tap at " + std::to_string(x) + ", " + std::to_string(y) + " led to no page");
        return false;
    }
    driver.Steps(kEntranceFrames);
    return true;
}

bool ShotSession::TapTo(int x, int y, const GuiMenuScreen* page) {
    driver.Tap(x, y);
    if (!driver.StepUntil([&] { return driver.MenuSettledOn(page); }, kPageTimeout)) {
        return false;
    }
    return driver.Steps(kEntranceFrames);
}

bool ShotSession::StartFirstRace() {
    MenuSwitcher& menus = driver.Menus();
    if (!TapTo(110, 173, &menus.levelChoice) || !TapTo(165, 76, &menus.levelIntro)) {
        return false;
    }
    driver.Tap(280, 220);  // go
    return RideStarted();
}

bool ShotSession::RideStarted() {
    GameScreen& game = driver.Game();
    return driver.StepUntil(
        [&] {
            return driver.App().CurrentScreen() == &game && !driver.App().SwitchInProgress() &&
                   !game.RideRequested();
        },
        kPageTimeout);
}

// Speed, then the brake with the weight forward: the rider goes over the bars.
bool ShotSession::Crash() {
    GameWorld& world = driver.Game().world;
    driver.Key(kUp, true);
    driver.Steps(25);
    driver.Key(kUp, false);
    driver.Key(kDown, true);
    driver.Key(kRight, true);
    const bool crashed = driver.StepUntil([&] { return world.crashed; }, 300);
    driver.Key(kDown, false);
    driver.Key(kRight, false);
    return crashed;
}

// A crashed rider lies for a fixed number of steps before the bike is placed at the start again and settles
// there. A crash on the second step of a frame puts the placement on a second step too, and the ride after
// it then begins with the first step of a frame, where a key change between frames takes effect: the
// solution, recorded from a fresh start, can be ridden key by key from there.
bool ShotSession::PlacedOnAFrameBoundary() {
    GameWorld& world = driver.Game().world;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool secondStep = world.crashTimer % 2 == 1;
        if (!driver.StepUntil([&] { return !world.crashed; }, 300)) {
            return false;
        }
        if (secondStep) {
            return true;
        }
        driver.Steps(1);  // one frame later moves the next crash by one step
        if (!Crash()) {
            return false;
        }
    }
    return false;
}

bool ShotSession::RideTheSolution() {
    GameWorld& world = driver.Game().world;
    constexpr int kFirstStep = GameWorld::kSettlingSteps + 1;
    std::map<int, std::vector<int>> byFrame;
    for (const ControlChange& change : solution) {
        if (change.step < kFirstStep || (change.step - kFirstStep) % 2 != 0) {
            return false;  // a change inside a frame cannot be keyed
        }
        byFrame[(change.step - kFirstStep) / 2].push_back(change.code);
    }
    static const int kKeys[] = {0, kUp, kDown, kRight, kLeft};
    bool held[5] = {};
    const int lastFrame = byFrame.empty() ? -1 : byFrame.rbegin()->first;
    bool clean = true;
    for (int frame = 0; frame <= lastFrame && clean; ++frame) {
        if (auto found = byFrame.find(frame); found != byFrame.end()) {
            for (int code : found->second) {
                held[code] = !held[code];
                driver.Key(kKeys[code], held[code]);
            }
        }
        clean = driver.Step() && !world.crashed;
    }
    for (int code = 1; code <= 4; ++code) {
        if (held[code]) {
            driver.Key(kKeys[code], false);
        }
    }
    return clean;
}

// Given up from the in-game menu: the level end with the lose picture.
void ShotSession::LosingRace() {
    MenuSwitcher& menus = driver.Menus();
    if (!StartFirstRace()) {
        Missing("levelend_lose", "the race did not start");
        return;
    }
    driver.Steps(4);
    driver.Tap(60, 150);  // the menu side of the screen
    driver.Steps(12);
    driver.Tap(40, 120);  // quit
    if (driver.StepUntil([&] { return driver.MenuSettledOn(&menus.levelEnd); }, kPageTimeout) &&
        menus.levelEnd.rideResult >= 0 && !menus.levelEnd.rideWon) {
        driver.Steps(kEntranceFrames);
        Shot("levelend_lose");
        TapTo(270, 220, &menus.playMenu);  // ok after a lost race: the play menu
    } else {
        Missing("levelend_lose", "the race could not be given up");
    }
}

// The ride pictures, then a crash and the solution ridden to the finish: the level end with the win picture.
void ShotSession::WinningRace() {
    MenuSwitcher& menus = driver.Menus();
    if (!StartFirstRace()) {
        Missing("ride_standing", "the race did not start");
        return;
    }
    GameScreen& game = driver.Game();
    driver.Steps(8);
    Shot("ride_standing");
    driver.Tap(60, 150);
    driver.Steps(12);
    Shot("ingame_menu");
    driver.Tap(40, 60);  // continue
    driver.StepUntil([&] { return !game.hud.menuVisible; }, 40);
    driver.Key(kRight, true);
    driver.Steps(5);
    Shot("ride_lean_forward");
    driver.Key(kRight, false);
    driver.Steps(15);
    driver.Key(kLeft, true);
    driver.Steps(5);
    Shot("ride_lean_back");
    driver.Key(kLeft, false);
    driver.Steps(15);
    if (!Crash()) {
        Missing("ride_crashed", "the rider never came off");
        return;
    }
    driver.Steps(12);
    Shot("ride_crashed");
    if (!PlacedOnAFrameBoundary() || !RideTheSolution()) {
        Missing("levelend_win", "the solution could not be ridden to the finish");
        return;
    }
    if (!driver.StepUntil([&] { return driver.MenuSettledOn(&menus.levelEnd); }, 400) ||
        !menus.levelEnd.rideWon) {
        Missing("levelend_win", "the finished race was not won");
        return;
    }
    driver.Steps(kEntranceFrames);
    Shot("levelend_win");
    TapTo(270, 220, &menus.levelChoice);  // ok after a won race: the next race
    TapTo(12, 225, &menus.playMenu);
}

// The won race again: its best ride rides along as the ghost and is pictured well ahead of the waiting rider,
// then the race is given up.
void ShotSession::RaceBesideTheGhost() {
    MenuSwitcher& menus = driver.Menus();
    if (!StartFirstRace()) {
        Missing("ride_ghost", "the race did not start");
        return;
    }
    GameScreen& game = driver.Game();
    const bool ahead = driver.StepUntil(
        [&] {
            return game.ghost.Active() &&
                   game.ghost.World().rearWheel.position.x > game.world.frontWheel.position.x + 50.0f;
        },
        200);
    if (ahead) {
        Shot("ride_ghost");
    } else {
        Missing("ride_ghost", "no ghost rode ahead");
    }
    driver.Tap(60, 150);  // the in-game menu
    driver.Steps(12);
    driver.Tap(40, 120);  // quit
    if (driver.StepUntil([&] { return driver.MenuSettledOn(&menus.levelEnd); }, 400)) {
        driver.Steps(kEntranceFrames);
        TapTo(270, 220, &menus.playMenu);
    }
}

void ShotSession::OptionsPages() {
    MenuSwitcher& menus = driver.Menus();
    if (!TapToPage(230, 153, "options")) {
        return;
    }
    Shot("options");
    GuiMenuScreen* options = menus.Current();
    if (TapToPage(110, 133, "keyconfig_lefthanded")) {
        Shot("keyconfig_lefthanded");
        driver.Tap(172, 103);  // lean backward: marked, waiting for a key
        driver.Steps(4);
        Shot("keyconfig_choosing");
        driver.Key(kSystemKey, true);  // a key that is never bound ends the marking
        driver.Key(kSystemKey, false);
        driver.Steps(2);
        TapTo(75, 164, options);
    }
    // The hand switch rebuilds the menus and shows the options again.
    driver.Tap(75, 152);
    if (driver.StepUntil([&] { return driver.App().SwitchInProgress(); }, 60) && Arrive() &&
        menus.Current() == options) {
        if (TapToPage(110, 133, "keyconfig_righthanded")) {
            Shot("keyconfig_righthanded");
            TapTo(75, 164, options);
        }
        driver.Tap(75, 152);
        driver.StepUntil([&] { return driver.App().SwitchInProgress(); }, 60);
        Arrive();
    } else {
        Missing("keyconfig_righthanded", "the hand switch did not rebuild the menus");
    }
    TapTo(12, 225, &menus.mainMenu);
}

void ShotSession::HelpAndCredits() {
    MenuSwitcher& menus = driver.Menus();
    if (TapToPage(230, 173, "help_1")) {
        Shot("help_1");
        if (TapToPage(160, 120, "help_2")) {
            Shot("help_2");
            if (TapToPage(160, 120, "help_3")) {
                Shot("help_3");
                TapTo(160, 120, &menus.mainMenu);
            }
        }
    }
    if (driver.MenuSettledOn(&menus.mainMenu) && TapToPage(230, 193, "credits")) {
        driver.Steps(300);  // the list has scrolled up into the window
        Shot("credits");
        TapTo(160, 120, &menus.mainMenu);
    }
}

int ShotSession::Run() {
    soundManager.UseWaveFile(platform::ExecutableFolder() / "sound.wav");
    driver.Start();
    MenuSwitcher& menus = driver.Menus();

    // The title sequence a few seconds in, then a tap skips the rest.
    driver.Steps(84);  // the title has landed over the riding bike
    Shot("intro_frame");
    driver.Tap(160, 120);
    if (!driver.StepUntil([&] { return driver.MenuSettledOn(&menus.mainMenu); }, 400)) {
        Missing("mainmenu", "the menus never came after the intro");
        return 1;
    }
    driver.Steps(kEntranceFrames);
    Shot("mainmenu");

    if (!TapTo(230, 133, &menus.playMenu)) {
        Missing("playmenu", "the play tab led nowhere");
        return 1;
    }
    Shot("playmenu");

    if (TapTo(110, 173, &menus.levelChoice)) {
        Shot("levelchoice_championship");
        if (TapTo(165, 76, &menus.levelIntro)) {
            Shot("levelintro");
            TapTo(12, 225, &menus.playMenu);  // back: the play menu in the championship
        }
    }
    if (!driver.MenuSettledOn(&menus.playMenu)) {
        Missing("levelintro", "the play menu did not come back");
        return 1;
    }

    if (TapTo(110, 153, &menus.levelChoice)) {
        Shot("levelchoice_freeride");
        TapTo(12, 225, &menus.playMenu);
    }
    if (TapTo(110, 213, &menus.extraTracks)) {
        Shot("extratracks");
        TapTo(12, 225, &menus.playMenu);
    } else {
        Missing("extratracks", "the extra-tracks tab led nowhere");
    }

    // The races come before the bike adjustments page, whose visit saves the settings again.
    LosingRace();
    if (driver.MenuSettledOn(&menus.playMenu)) {
        WinningRace();
    }
    if (driver.MenuSettledOn(&menus.playMenu)) {
        RaceBesideTheGhost();
    }
    if (driver.MenuSettledOn(&menus.playMenu) && TapToPage(110, 193, "bikeadjustments")) {
        Shot("bikeadjustments");
        GuiMenuScreen* adjustments = menus.Current();
        driver.Tap(35, 58);  // default: the question pops up
        driver.Steps(12);
        Shot("bikeadjustments_popup");
        driver.Tap(212, 124);  // no
        driver.Steps(4);
        driver.Tap(172, 149);  // the engine: its dial opens beside it
        driver.Steps(6);
        Shot("bikeadjustments_dial");
        driver.Tap(160, 30);  // a tap beside the dial closes it
        driver.Steps(4);
        if (menus.Current() == adjustments) {
            TapTo(12, 225, &menus.playMenu);
        }
    }

    // Back to the main menu for the remaining pages.
    if (driver.MenuSettled() && menus.Current() != &menus.playMenu && menus.Current() != &menus.mainMenu) {
        TapTo(12, 225, &menus.playMenu);
    }
    if (driver.MenuSettledOn(&menus.playMenu)) {
        TapTo(12, 225, &menus.mainMenu);
    }
    if (!driver.MenuSettledOn(&menus.mainMenu)) {
        Missing("options", "the main menu could not be reached again");
        return 1;
    }
    OptionsPages();
    if (driver.MenuSettledOn(&menus.mainMenu)) {
        HelpAndCredits();
    }
    driver.Stop();
    return failures == 0 ? 0 : 1;
}

// The game writes its settings and replay beside its executable: give it a folder of its own.
fs::path MakePrivateFolder() {
    std::string pattern = (fs::temp_directory_path() / "kavrok-shots-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    fs::path folder = pattern;
    const fs::path& game = platform::ExecutableFolder();
    fs::copy_file(fs::read_symlink("/proc/self/exe"), folder / "kavrok-shots");
    for (const char* name : kLinkedFolders) {
        if (fs::exists(game / name)) {
            fs::create_directory_symlink(game / name, folder / name);
        }
    }
    for (const char* name : kCopiedFolders) {
        if (fs::exists(game / name)) {
            fs::copy(game / name, folder / name, fs::copy_options::recursive);
        }
    }
    std::ofstream(folder / "main.cfg") << kConfig;
    return folder;
}

int RunInPrivateFolder(const fs::path& out, const fs::path& solution) {
    const fs::path folder = MakePrivateFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "kavrok-shots: no temporary folder\n");
        return 1;
    }
    const pid_t child = fork();
    if (child == 0) {
        setenv(kInsideVariable, "1", 1);
        const std::string exe = (folder / "kavrok-shots").string();
        execl(exe.c_str(), exe.c_str(), out.c_str(), solution.c_str(), nullptr);
        _exit(127);
    }
    int status = 1;
    waitpid(child, &status, 0);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: kavrok-shots OUTDIR [SOLUTION]\n");
        return 2;
    }
    const fs::path out = fs::absolute(argv[1]);
    const fs::path solution = fs::absolute(argc == 3 ? fs::path(argv[2]) : fs::path(KAVROK_SHOTS_SOLUTION));
    std::error_code error;
    fs::create_directories(out, error);
    if (error) {
        std::fprintf(stderr, "kavrok-shots: cannot make %s\n", out.c_str());
        return 1;
    }
    if (std::getenv(kInsideVariable) == nullptr) {
        return RunInPrivateFolder(out, solution);
    }
    ShotSession session(out, ReadSolution(solution));
    return session.Run();
}
