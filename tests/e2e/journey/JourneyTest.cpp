// A new player's first session, played through the program's own GameApplication in the headless backend:
// the edges of the menus' navigation taken by taps; a free ride controlled by keys with a crash, a restart,
// the pause menu and its Quit; the replay of that ride; an extra track; a championship race given up; every
// option changed and a control bound to a new key, then ridden with it, with the window minimised and
// restored on the way; the key configuration's default; and the exit tab. Each stop is checked twice: by the
// page the menus show (the program's own state) and by the picture on the back buffer against a stored
// reference (KAVROK_E2E_REGENERATE=1 rewrites the references).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "drawkit/GapiTypes.h"
#include "e2e/journey/ScreenCheck.h"
#include "e2e/journey/ScriptedPlayer.h"
#include "e2e/journey/TapPoints.h"
#include "game/LevelList.h"
#include "game/Settings.h"
#include "menus/BikeAdjustmentsPage.h"
#include "menus/CreditsPage.h"
#include "menus/HelpPage.h"
#include "menus/KeyConfigPage.h"
#include "menus/OptionsPage.h"
#include "menus/SiblingPage.h"
#include "physics/Camera.h"
#include "platform/Paths.h"
#include "support/GameData.h"

namespace fs = std::filesystem;

// Without the generated data there is nothing to test here.
testing::Environment* const kNeedsData =
    testing::AddGlobalTestEnvironment(new support::NeedsGameData(platform::ExecutableFolder()));

namespace {

using namespace taps;

constexpr int kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;

using PageOf = std::function<GuiMenuScreen*(MenuSwitcher&)>;

template <typename Page>
PageOf Sibling() {
    return [](MenuSwitcher& m) -> GuiMenuScreen* { return SiblingPage<Page>(m.mainMenu); };
}

// One stop of the journey: what the player does, and where the game must then be.
struct Step {
    std::string name;  // also the name of the stop's reference picture
    std::function<void(ScriptedPlayer&)> act;
    std::function<bool(ScriptedPlayer&)> arrived;
    std::function<void(ScriptedPlayer&)> check = nullptr;  // further expectations at the stop
    int settleLimit = 150;
    // false for the ride: its picture follows the physics bit for bit (pinned by the physics' own trace
    // tests), so a ride stop checks the overlay it draws instead of the whole screen.
    bool wholePicture = true;
};

std::function<void(ScriptedPlayer&)> TapAt(Point p) {
    return [p](ScriptedPlayer& player) { player.Tap(p.x, p.y); };
}

std::function<bool(ScriptedPlayer&)> OnPage(PageOf page) {
    return [page](ScriptedPlayer& p) {
        GuiMenuScreen* want = page(p.Menus());
        return want && p.App().CurrentScreen() == &p.App().menu && p.Page() == want && p.PageSettled() &&
               p.App().PendingScreen() == nullptr;
    };
}

bool Riding(ScriptedPlayer& p) {
    return p.App().CurrentScreen() == &p.App().game && p.App().PendingScreen() == nullptr;
}

PageOf Main() {
    return [](MenuSwitcher& m) -> GuiMenuScreen* { return &m.mainMenu; };
}
PageOf Play() {
    return [](MenuSwitcher& m) -> GuiMenuScreen* { return &m.playMenu; };
}
PageOf Choice() {
    return [](MenuSwitcher& m) -> GuiMenuScreen* { return &m.levelChoice; };
}
PageOf Intro() {
    return [](MenuSwitcher& m) -> GuiMenuScreen* { return &m.levelIntro; };
}
PageOf ExtraTracks() {
    return [](MenuSwitcher& m) -> GuiMenuScreen* { return &m.extraTracks; };
}
PageOf End() {
    return [](MenuSwitcher& m) -> GuiMenuScreen* { return &m.levelEnd; };
}

// Throttle, leaning and brakes in turns until the rider hits the ground; at most about two minutes of riding.
void RideUntilCrash(ScriptedPlayer& p) {
    struct Try {
        std::vector<int> keys;
        int frames;
    };
    const std::vector<Try> tries = {{{kUp, kRight}, 150}, {{kLeft}, 60},         {{kUp, kLeft}, 30},
                                    {{kRight}, 60},       {{kUp}, 60},           {{kDown, kRight}, 60},
                                    {{kUp, kLeft}, 100},  {{kRight, kDown}, 100}};
    const auto crashed = [&p] { return p.App().game.hud.crashCount > 0; };
    for (int round = 0; round < 3 && !crashed(); ++round) {
        for (const Try& t : tries) {
            for (int key : t.keys) p.Hold(key, true);
            const bool done = p.FramesUntil(crashed, t.frames);
            for (int key : t.keys) p.Hold(key, false);
            if (done)
                return;
        }
    }
}

// Opens the pause menu, waits for it to slide in, and chooses Quit.
void QuitFromPauseMenu(ScriptedPlayer& p) {
    p.Tap(kRideMenuSide.x, kRideMenuSide.y);
    p.Frames(20);
    p.Tap(kRideQuit.x, kRideQuit.y);
}

fs::path GameFolder();

// The share of pixels in columns [left, right) that two frames have in common.
double ColumnsAlike(const platform::headless::Frame& a, const platform::headless::Frame& b, int left,
                    int right) {
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty())
        return 0.0;
    std::size_t same = 0, all = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = left; x < right; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * a.width + x;
            same += a.pixels[i] == b.pixels[i];
            ++all;
        }
    }
    return static_cast<double>(same) / static_cast<double>(all);
}

// The overlay of a ride: the crash count picture in the top left corner, whatever the track behind it.
void ExpectCrashCountShown(ScriptedPlayer& p, int crashes) {
    static const wchar_t* const kFiles[] = {L"score_0.png", L"score_1.png", L"score_2.png", L"score_3.png",
                                            L"score_5.png"};
    const double shown =
        PictureShown(p.Screen(), GameFolder() / "gfx" / "game" / "info" / kFiles[crashes], 0, 0);
    EXPECT_EQ(shown, 1.0) << "the overlay shows " << crashes << " crashes";
}

fs::path GameFolder() {
    return platform::ExecutableFolder();
}

std::map<std::string, std::string> ReadConfig(const fs::path& file) {
    std::map<std::string, std::string> values;
    std::ifstream in(file);
    const std::regex line(R"(([a-z_]+) = (-?[0-9.]+))");
    std::string text;
    while (std::getline(in, text)) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(text, m, line)) << "main.cfg line \"" << text << "\"";
        values[m[1]] = m[2];
    }
    return values;
}

// The journey's steps. Pages that the menus do not hold yet are left out; Missing() names them.
std::vector<Step> Journey(MenuSwitcher& menus, std::vector<std::string>& missing) {
    std::vector<Step> steps;
    const auto add = [&steps](Step s) { steps.push_back(std::move(s)); };
    const auto has = [&](const char* what, GuiMenuScreen* page) {
        if (!page)
            missing.push_back(what);
        return page != nullptr;
    };

    add({"intro", [](ScriptedPlayer& p) { p.Frames(24); },
         [](ScriptedPlayer& p) { return p.App().CurrentScreen() == &p.App().intro; },
         [](ScriptedPlayer& p) {
             EXPECT_EQ(p.App().FramesPerSecond(), 12u) << "the intro runs at 12 frames a second";
         },
         0});
    add({"main_menu", TapAt(kScreenMiddle), OnPage(Main()), [](ScriptedPlayer& p) {
             EXPECT_EQ(p.App().FramesPerSecond(), 20u) << "the menus run at 20 frames a second";
         }});
    add({"play_menu", TapAt(kMainPlay), OnPage(Play())});
    add({"main_menu_from_play", TapAt(kBack), OnPage(Main())});
    // A tap while the main menu hands over is ignored: the play menu reacts only once it has faded in.
    add({"play_menu_tap_during_hand_over",
         [](ScriptedPlayer& p) {
             p.Tap(kMainPlay.x, kMainPlay.y);
             p.Tap(kBack.x, kBack.y);
         },
         OnPage(Play())});
    // The journey's folder holds one extra track, so the play menu offers the browser.
    add({"extra_tracks", TapAt(kPlayExtraTracks), OnPage(ExtraTracks()),
         [](ScriptedPlayer&) { EXPECT_EQ(levelList.extraTracks.size(), 1u); }});
    add({"play_menu_from_extra_tracks", TapAt(kBack), OnPage(Play())});
    add({"level_choice_free_ride", TapAt(kPlayFreeRide), OnPage(Choice())});
    add({"play_menu_from_choice", TapAt(kBack), OnPage(Play())});
    add({"level_choice_again", TapAt(kPlayFreeRide), OnPage(Choice())});
    add({"level_intro_track1", TapAt(TrackCell(0)), OnPage(Intro())});
    add({"level_choice_from_intro", TapAt(kBack), OnPage(Choice())});
    add({"level_intro_again", TapAt(TrackCell(0)), OnPage(Intro())});
    if (has("bike adjustments page", SiblingPage<BikeAdjustmentsPage>(menus.mainMenu))) {
        add({"bike_adjustments_from_intro", TapAt(kIntroBikeSetup), OnPage(Sibling<BikeAdjustmentsPage>())});
        add({"level_intro_from_bike_adjustments", TapAt(kBack), OnPage(Intro())});
    }

    // The ride: the bike settles at the start; throttle and leaning back flip it over.
    add({"ride_start", TapAt(kIntroGo), Riding,
         [](ScriptedPlayer& p) {
             EXPECT_EQ(p.App().game.hud.crashCount, 0);
             ExpectCrashCountShown(p, 0);
         },
         40, false});
    add({"ride_crash",
         [](ScriptedPlayer& p) {
             RideUntilCrash(p);
             p.Frames(10);
         },
         [](ScriptedPlayer& p) { return Riding(p) && p.App().game.hud.crashCount == 1; },
         [](ScriptedPlayer& p) { ExpectCrashCountShown(p, 1); }, 0, false});
    // The menu slides in over the left side; the paused world on the right stays as it was when it opened.
    auto menuOpened = std::make_shared<platform::headless::Frame>();
    add({"ride_in_game_menu",
         [menuOpened](ScriptedPlayer& p) {
             p.Tap(kRideMenuSide.x, kRideMenuSide.y);
             *menuOpened = p.Screen();
         },
         [](ScriptedPlayer& p) { return Riding(p) && p.App().game.hud.menuVisible; },
         [menuOpened](ScriptedPlayer& p) {
             EXPECT_TRUE(p.App().game.world.paused) << "the open menu pauses the ride";
             const auto now = p.Screen();
             EXPECT_LT(ColumnsAlike(now, *menuOpened, 0, 100), 0.5)
                 << "the menu has slid in over the left side";
             EXPECT_GT(ColumnsAlike(now, *menuOpened, 200, 320), 0.99) << "the paused world stands still";
         },
         30, false});
    add({"ride_restarted", TapAt(kRideRestart),
         [](ScriptedPlayer& p) { return Riding(p) && p.App().game.hud.crashCount == 0; },
         [](ScriptedPlayer& p) { ExpectCrashCountShown(p, 0); }, 0, false});
    add({"ride_continued",
         [](ScriptedPlayer& p) {
             if (!p.App().game.hud.menuVisible)
                 p.Tap(kRideMenuSide.x, kRideMenuSide.y);
             p.Frames(20);
             p.Tap(kRideContinue.x, kRideContinue.y);
             p.Hold(kUp, true);
             p.Frames(30);
             p.Hold(kUp, false);
         },
         [](ScriptedPlayer& p) {
             return Riding(p) && !p.App().game.hud.menuVisible && !p.App().game.world.paused;
         },
         nullptr, 0, false});
    add({"level_end_after_quit", QuitFromPauseMenu, OnPage(End()), [](ScriptedPlayer&) {
             const fs::path replay = GameFolder() / "replay";
             ASSERT_TRUE(fs::exists(replay)) << "the ride's replay is written beside the executable";
             EXPECT_GT(fs::file_size(replay), 0u);
             EXPECT_EQ(fs::file_size(replay) % 3, 0u) << "replay records are three bytes each";
         }});
    add({"replay_playing", TapAt(kEndViewReplay), Riding,
         [](ScriptedPlayer& p) {
             // The replay icon blinks in the top right corner: its two halves alternate every 11 frames.
             const auto corner = [&p] {
                 const auto f = p.Screen();
                 std::vector<std::uint16_t> c;
                 for (int y = 0; y < 16; ++y)
                     for (int x = 280; x < 320; ++x) c.push_back(f.pixels[y * f.width + x]);
                 return c;
             };
             const auto first = corner();
             bool changed = false;
             for (int i = 0; i < 12 && !changed; ++i) {
                 p.Frame();
                 changed = corner() != first;
             }
             EXPECT_TRUE(changed) << "the replay icon blinks";
             const fs::path icon = GameFolder() / "gui" / "replay.png";
             const double shown = std::max(PictureShown(p.Screen(), icon, 280, 0, 0, 16),
                                           PictureShown(p.Screen(), icon, 280, 0, 16, 16));
             EXPECT_EQ(shown, 1.0) << "one half of the replay icon is shown";
         },
         10, false});
    add({"level_end_after_replay",
         [](ScriptedPlayer& p) { p.FramesUntil([&p] { return OnPage(End())(p); }, 3000); }, OnPage(End())});
    add({"level_choice_after_ok", TapAt(kEndOk), OnPage(Choice())});
    add({"play_menu_after_ride", TapAt(kBack), OnPage(Play())});
    // An extra track: ridden from the browser, which the level end's ok leads back to.
    add({"extra_tracks_before_ride", TapAt(kPlayExtraTracks), OnPage(ExtraTracks())});
    add({"ride_extra_track", TapAt(kIntroGo), Riding, [](ScriptedPlayer& p) { ExpectCrashCountShown(p, 0); },
         40, false});
    add({"level_end_after_extra_track", QuitFromPauseMenu, OnPage(End())});
    add({"extra_tracks_after_ok", TapAt(kEndOk), OnPage(ExtraTracks())});
    add({"play_menu_after_extra_track", TapAt(kBack), OnPage(Play())});

    add({"level_choice_championship", TapAt(kPlayChampionship), OnPage(Choice()),
         [](ScriptedPlayer& p) { EXPECT_TRUE(p.Menus().levelChoice.championship); }});
    add({"level_intro_stage1_race1", TapAt(TrackCell(0)), OnPage(Intro()), [](ScriptedPlayer& p) {
             EXPECT_GE(p.Menus().levelIntro.mode, 0) << "a championship race has retries";
         }});
    add({"play_menu_from_championship_intro", TapAt(kBack), OnPage(Play())});
    // A championship race given up from the pause menu is lost: the level end's ok leads to the play menu.
    add({"level_choice_championship_again", TapAt(kPlayChampionship), OnPage(Choice())});
    add({"level_intro_race_in_progress", TapAt(TrackCell(0)), OnPage(Intro())});
    add({"ride_championship", TapAt(kIntroGo), Riding, [](ScriptedPlayer& p) { ExpectCrashCountShown(p, 0); },
         40, false});
    add({"level_end_championship_lost", QuitFromPauseMenu, OnPage(End()),
         [](ScriptedPlayer& p) { EXPECT_FALSE(p.Menus().levelEnd.rideWon); }});
    add({"play_menu_after_lost_race", TapAt(kEndOk), OnPage(Play())});
    if (has("bike adjustments page", SiblingPage<BikeAdjustmentsPage>(menus.mainMenu))) {
        add({"bike_adjustments", TapAt(kPlayBikeSetup), OnPage(Sibling<BikeAdjustmentsPage>())});
        add({"play_menu_from_bike_adjustments", TapAt(kBack), OnPage(Play())});
    }
    add({"main_menu_from_play_again", TapAt(kBack), OnPage(Main())});

    if (has("options page", SiblingPage<OptionsPage>(menus.mainMenu))) {
        add({"options", TapAt(kMainOptions), OnPage(Sibling<OptionsPage>())});
        if (has("key configuration page", SiblingPage<KeyConfigPage>(menus.mainMenu))) {
            add({"key_configuration", TapAt({100, 133}), OnPage(Sibling<KeyConfigPage>())});
            add({"options_from_key_configuration", TapAt({85, 166}), OnPage(Sibling<OptionsPage>())});
        }
        add({"main_menu_from_options", TapAt(kBack), OnPage(Main())});
    }
    if (has("help pages", SiblingPage<HelpPage>(menus.mainMenu))) {
        add({"help_1", TapAt(kMainHelp),
             OnPage([](MenuSwitcher& m) { return SiblingPage<HelpPage>(m.mainMenu); })});
        add({"help_2", TapAt(kScreenMiddle), [](ScriptedPlayer& p) {
                 auto* first = SiblingPage<HelpPage>(p.Menus().mainMenu);
                 return OnPage([first](MenuSwitcher&) -> GuiMenuScreen* { return first->next; })(p);
             }});
        add({"help_3", TapAt(kScreenMiddle), [](ScriptedPlayer& p) {
                 auto* first = SiblingPage<HelpPage>(p.Menus().mainMenu);
                 auto* second = dynamic_cast<HelpPage*>(first->next);
                 return second &&
                        OnPage([second](MenuSwitcher&) -> GuiMenuScreen* { return second->next; })(p);
             }});
        add({"main_menu_from_help", TapAt(kScreenMiddle), OnPage(Main())});
    }
    if (has("credits page", SiblingPage<CreditsPage>(menus.mainMenu))) {
        add({"credits", TapAt(kMainCredits), OnPage(Sibling<CreditsPage>())});
        add({"main_menu_from_credits", TapAt(kScreenMiddle), OnPage(Main())});
    }

    // Every option, then the controls: each change is in the settings at once and in main.cfg once saved.
    if (has("options page", SiblingPage<OptionsPage>(menus.mainMenu))) {
        add({"options_again", TapAt(kMainOptions), OnPage(Sibling<OptionsPage>())});
        add({"options_sound_off", TapAt(kOptionsSound), OnPage(Sibling<OptionsPage>()),
             [](ScriptedPlayer&) { EXPECT_FALSE(settings.sound_enabled); }});
        add({"options_dither_on", TapAt(kOptionsDither), OnPage(Sibling<OptionsPage>()),
             [](ScriptedPlayer&) { EXPECT_TRUE(settings.dither); }});
        add({"options_music_quiet", TapAt(kOptionsMusicLow), OnPage(Sibling<OptionsPage>()),
             [](ScriptedPlayer&) { EXPECT_LT(settings.music_volume, 32); }});
        // The hand switch rebuilds the menus for the other hold and shows the options again.
        add({"options_right_handed", TapAt(kOptionsHand), OnPage(Sibling<OptionsPage>()),
             [](ScriptedPlayer& p) {
                 EXPECT_TRUE(settings.right_handed);
                 EXPECT_EQ(p.App().Config().displayMode, DISPLAY_MODE_RIGHT_HAND);
                 EXPECT_EQ(ReadConfig(GameFolder() / "main.cfg")["right_handed"], "1");
             }});
        add({"options_left_handed", TapAt(kOptionsHand), OnPage(Sibling<OptionsPage>()),
             [](ScriptedPlayer& p) {
                 EXPECT_FALSE(settings.right_handed);
                 EXPECT_EQ(p.App().Config().displayMode, DISPLAY_MODE_LEFT_HAND);
             }});
        if (has("key configuration page", SiblingPage<KeyConfigPage>(menus.mainMenu))) {
            add({"key_configuration_again", TapAt(kOptionsKeyConfig), OnPage(Sibling<KeyConfigPage>())});
            // A key's release binds the chosen control.
            add({"key_configuration_accelerate_on_a",
                 [](ScriptedPlayer& p) {
                     p.Tap(kKeyAccelerate.x, kKeyAccelerate.y);
                     p.Press('A');
                 },
                 OnPage(Sibling<KeyConfigPage>()),
                 [](ScriptedPlayer&) { EXPECT_EQ(settings.accelerate_code, 'A'); }});
            add({"options_after_binding", TapAt(kKeyBack), OnPage(Sibling<OptionsPage>()),
                 [](ScriptedPlayer&) {
                     EXPECT_EQ(ReadConfig(GameFolder() / "main.cfg")["accelerate_code"], std::to_string('A'));
                 }});
        }
        add({"main_menu_after_options", TapAt(kBack), OnPage(Main()), [](ScriptedPlayer&) {
                 auto saved = ReadConfig(GameFolder() / "main.cfg");
                 EXPECT_EQ(saved["sound_enabled"], "0");
                 EXPECT_EQ(saved["dither"], "1");
             }});
    }
    if (!missing.empty() &&
        std::find(missing.begin(), missing.end(), "key configuration page") != missing.end())
        return steps;

    // A ride on the key just bound; minimising the window pauses the game and restoring it goes on.
    add({"play_menu_for_bound_key", TapAt(kMainPlay), OnPage(Play())});
    add({"level_choice_for_bound_key", TapAt(kPlayFreeRide), OnPage(Choice())});
    add({"level_intro_for_bound_key", TapAt(TrackCell(0)), OnPage(Intro())});
    add({"ride_on_bound_key", TapAt(kIntroGo), Riding,
         [](ScriptedPlayer& p) {
             const int start = camera.OffsetX();
             p.Hold('A', true);
             p.Frames(60);
             p.Hold('A', false);
             EXPECT_GT(camera.OffsetX(), start + 20) << "the key bound to accelerate drives the bike";
         },
         40, false});
    add({"ride_after_minimize",
         [](ScriptedPlayer& p) {
             ASSERT_TRUE(p.Minimize()) << "minimising pauses the game";
             const auto flips = platform::headless::FlipCount();
             for (int i = 0; i < 5; ++i) platform::headless::Clock().Advance(50'000);
             EXPECT_EQ(platform::headless::FlipCount(), flips) << "no frame is drawn while minimised";
             EXPECT_TRUE(p.Restore()) << "restoring the window resumes the game";
         },
         [](ScriptedPlayer& p) { return Riding(p) && p.App().IsActive(); }, nullptr, 0, false});
    add({"level_end_after_second_ride", QuitFromPauseMenu, OnPage(End())});
    add({"level_choice_after_second_ride", TapAt(kEndOk), OnPage(Choice())});
    add({"play_menu_after_second_ride", TapAt(kBack), OnPage(Play())});
    add({"main_menu_after_second_ride", TapAt(kBack), OnPage(Main())});
    // Default gives every control its first key back and leads to the options.
    add({"options_for_default", TapAt(kMainOptions), OnPage(Sibling<OptionsPage>())});
    add({"key_configuration_for_default", TapAt(kOptionsKeyConfig), OnPage(Sibling<KeyConfigPage>())});
    add({"options_after_default", TapAt(kKeyDefault), OnPage(Sibling<OptionsPage>()),
         [](ScriptedPlayer&) { EXPECT_EQ(settings.accelerate_code, 0); }});
    add({"main_menu_at_the_end", TapAt(kBack), OnPage(Main())});
    return steps;
}

TEST(Journey, NewPlayerWalksTheMenusRidesWatchesTheReplayAndExits) {
    // The sound is mixed into a file there, so the folder must exist before the game starts its sound.
    fs::create_directories(KAVROK_E2E_OUTPUT);
    ScriptedPlayer player((fs::path(KAVROK_E2E_OUTPUT) / "journey.wav").string());
    const ScreenCheck screens(KAVROK_E2E_REFERENCES, KAVROK_E2E_OUTPUT);
    std::vector<std::string> missing;
    const std::vector<Step> steps = Journey(player.Menus(), missing);
    for (const std::string& page : missing)
        std::printf("not in the menus yet, its edges are not walked: %s\n", page.c_str());

    for (const Step& step : steps) {
        SCOPED_TRACE("stop " + step.name);
        step.act(player);
        ASSERT_TRUE(player.FramesUntil([&] { return step.arrived(player); }, 400))
            << "the game did not arrive at " << step.name;
        if (step.settleLimit > 0)
            player.Settle(step.settleLimit);
        if (step.check)
            step.check(player);
        if (!step.wholePicture)
            continue;
        const ScreenCheck::Result seen = screens.Compare(step.name, player.Screen());
        EXPECT_TRUE(seen.matches) << seen.message;
        if (!seen.message.empty() && seen.matches)
            std::printf("%s\n", seen.message.c_str());
    }

    // The exit tab: the tabs leave, then the program ends normally and leaves a well formed main.cfg.
    player.Tap(kMainExit.x, kMainExit.y);
    EXPECT_TRUE(player.FramesUntil([&] { return !player.Running(); }, 400))
        << "the exit tab ends the program";
    EXPECT_EQ(player.Finish(), S_OK);
    const auto config = ReadConfig(GameFolder() / "main.cfg");
    for (const char* key :
         {"rear_pressure", "front_pressure", "rear_spring", "front_spring", "engine", "driver_speed", "cheat",
          "right_handed", "dither", "lean_backward_code", "lean_forward_code", "accelerate_code",
          "brake_code", "sound_enabled", "music_volume", "level", "moon"}) {
        EXPECT_EQ(config.count(key), 1u) << "main.cfg keeps " << key;
    }
}

}  // namespace
