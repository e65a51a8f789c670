// kavrok-shots OUTDIR
//
// Plays through the game the way a player would, in the headless backend, and writes a picture of every
// menu page, of the bike on a ride, of the in-game menu and of the intro movie into OUTDIR (PNG, twice the
// size, nearest neighbours). The game runs in a private copy of its folder, so the player's settings,
// progress and replay stay as they were.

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
constexpr int kEntranceFrames = 30;
constexpr int kPageTimeout = 200;

// The data folders of the game; the private copy gets its own main.cfg.
const char* const kDataFolders[] = {"gui", "gfx", "sfx", "music", "tracks", "extra_tracks"};

// The shipped defaults, with the secret track unlocked so that the extra-track browser has a track to show.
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

class ShotSession {
  public:
    explicit ShotSession(fs::path out) : out(std::move(out)) {}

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
    void OptionsPages();
    void HelpAndCredits();

    fs::path out;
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
                   !game.rideRequested;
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

void ShotSession::OptionsPages() {
    MenuSwitcher& menus = driver.Menus();
    if (!TapToPage(230, 153, "options")) {
        return;
    }
    Shot("options");
    GuiMenuScreen* options = menus.Current();
    if (TapToPage(110, 133, "keyconfig_lefthanded")) {
        Shot("keyconfig_lefthanded");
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
        driver.Steps(60);  // a few rows scrolled in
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

    if (TapToPage(110, 193, "bikeadjustments")) {
        Shot("bikeadjustments");
        GuiMenuScreen* adjustments = menus.Current();
        driver.Tap(35, 58);  // default: the question pops up
        driver.Steps(12);
        Shot("bikeadjustments_popup");
        driver.Tap(212, 124);  // no
        driver.Steps(4);
        if (menus.Current() == adjustments) {
            TapTo(12, 225, &menus.playMenu);
        }
    }

    // The ride pictures on a championship race.
    if (!driver.MenuSettledOn(&menus.playMenu) || !StartFirstRace()) {
        Missing("ride_standing", "the race did not start");
        return 1;
    }
    GameScreen& game = driver.Game();
    driver.Steps(8);
    Shot("ride_standing");
    driver.Tap(60, 150);  // the menu side of the screen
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
    if (Crash()) {
        driver.Steps(12);
        Shot("ride_crashed");
    } else {
        Missing("ride_crashed", "the rider never came off");
    }

    // Given up from the in-game menu: the level end with the lose picture. The same page after a won race
    // differs only by the verdict the application writes into it, which is set here as it would be.
    driver.Tap(60, 150);
    driver.Steps(12);
    driver.Tap(40, 120);  // quit
    if (driver.StepUntil([&] { return driver.MenuSettledOn(&menus.levelEnd); }, kPageTimeout)) {
        driver.Steps(kEntranceFrames);
        Shot("levelend_lose");
        menus.levelEnd.rideWon = true;
        driver.Steps(2);
        Shot("levelend_win");
        menus.levelEnd.rideWon = false;
        TapTo(270, 220, &menus.playMenu);
    } else {
        Missing("levelend_lose", "the race could not be given up");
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
    const fs::path folder = pattern;
    const fs::path game = platform::ExecutableFolder();
    fs::copy_file(fs::read_symlink("/proc/self/exe"), folder / "kavrok-shots");
    for (const char* name : kDataFolders) {
        if (fs::exists(game / name)) {
            fs::copy(game / name, folder / name, fs::copy_options::recursive);
        }
    }
    std::ofstream(folder / "main.cfg") << kConfig;
    return folder;
}

int RunInPrivateFolder(const fs::path& out) {
    const fs::path folder = MakePrivateFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "kavrok-shots: no temporary folder\n");
        return 1;
    }
    const pid_t child = fork();
    if (child == 0) {
        setenv(kInsideVariable, "1", 1);
        const std::string exe = (folder / "kavrok-shots").string();
        execl(exe.c_str(), exe.c_str(), out.c_str(), nullptr);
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
    if (argc != 2) {
        std::fprintf(stderr, "usage: kavrok-shots OUTDIR\n");
        return 2;
    }
    const fs::path out = fs::absolute(argv[1]);
    std::error_code error;
    fs::create_directories(out, error);
    if (error) {
        std::fprintf(stderr, "kavrok-shots: cannot make %s\n", out.c_str());
        return 1;
    }
    if (std::getenv(kInsideVariable) == nullptr) {
        return RunInPrivateFolder(out);
    }
    ShotSession session(out);
    return session.Run();
}
