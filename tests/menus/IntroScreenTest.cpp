/*
 * Plays a short generated movie through the intro screen in a headless window and compares each
 * shown picture with ffmpeg's decode of the same file. IntroFiles puts the movie and soundtrack at
 * the paths the intro reads, once for the suite, and moves earlier files there out of the way
 * until the end. Each case then gets the original movie, a fresh error reporter, a window and an
 * open display. The cases call Enter, Frame and Leave in that order, with taps, keys or spoilt
 * input between them, and watch the pending screen, the finished event and the reported error.
 */
#include "menus/IntroScreen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "app/ErrorReporter.h"
#include "app/ScreenApplication.h"
#include "core/EventListener.h"
#include "drawkit/CGapiDisplay.h"
#include "drawkit/CGapiSurface.h"
#include "game/Settings.h"
#include "platform/Paths.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessHost.h"
#include "sound/SoundManager.h"
#include "support/MovieStreams.h"
#include "support/OwnFiles.h"
#include "toolkit/ImageLoader.h"

// This program's own files, read before the first case.
testing::Environment* const kOwnSettings =
    testing::AddGlobalTestEnvironment(new support::OwnSettingsFile(L"intro-test-main.cfg"));

namespace {

namespace fs = std::filesystem;
using moviestreams::Picture;

// Half a second at 12 pictures a second, as the encoder is told below.
constexpr std::size_t kPictures = 6;

LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return platform::DefWindowProc(window, message, wParam, lParam);
}

// Counts how often the finished event reaches it, so that a case can tell a first firing from a
// repeated one.
class FinishCounter : public EventListener {
  public:
    void Finished() { ++count; }
    int count = 0;
};

// The movie and soundtrack where the intro looks for them (beside the executable), made once for all tests;
// ffmpeg's decode of the movie is the reference picture by picture.
class IntroFiles {
  public:
    // The order matters: folders first, then earlier files are moved aside, and only then are the
    // new ones written under the same names.
    IntroFiles() {
        const fs::path root = platform::ExecutableFolder();
        for (const char* folder : {"gfx", "sfx"}) {
            // Only folders made here are noted, so the destructor never deletes one that was there
            // before.
            if (!fs::exists(root / folder)) {
                fs::create_directories(root / folder);
                createdFolders.push_back(root / folder);
            }
        }
        movie = root / "gfx" / "intro.m1v";
        soundtrack = root / "sfx" / "introvideo.wav";
        // The process id keeps two runs at the same time from sharing this copy.
        pristine = root / "gfx" / ("intro-test-" + std::to_string(::getpid()) + ".m1v");
        // Files of the same names that were there before (game data) are put back afterwards.
        for (const fs::path& file : {movie, soundtrack}) {
            if (fs::exists(file)) {
                fs::rename(file, Saved(file));
                saved.push_back(file);
            }
        }
        // The soundtrack is made only if the movie could be encoded. A failure of either leaves
        // encoded false, which SetUp checks before each case.
        encoded = moviestreams::Encode("-f lavfi -i testsrc=size=320x240:rate=12 -t 0.5", movie) &&
                  moviestreams::Run(
                      "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i sine=d=5 -ac 1"
                      " -ar 22050 -c:a pcm_s16le '" +
                      soundtrack.string() + "'");
        reference = moviestreams::DecodeWithFfmpeg(movie);
        // A second copy that no case touches, from which Restore brings the movie back.
        moviestreams::WriteBytes(pristine, moviestreams::ReadBytes(movie));
    }
    ~IntroFiles() {
        // The overloads that take an error code are used throughout, because an exception leaving
        // a destructor would end the program.
        std::error_code ignored;
        for (const fs::path& file : {movie, soundtrack, pristine}) {
            fs::remove(file, ignored);
        }
        // Comes after the removal above, so the names are free again. Folders go last; a created
        // one did not exist before, so no saved file can be inside it.
        for (const fs::path& file : saved) {
            fs::rename(Saved(file), file, ignored);
        }
        for (const fs::path& folder : createdFolders) {
            fs::remove_all(folder, ignored);
        }
    }
    // The test movie again, after a case replaced or removed it.
    void Restore() const {
        std::error_code ignored;
        // A copy and not a rename, so that the pristine file is still there for the next case.
        fs::copy_file(pristine, movie, fs::copy_options::overwrite_existing, ignored);
    }

    fs::path movie;
    fs::path soundtrack;
    bool encoded = false;
    std::vector<Picture> reference;

  private:
    // Builds the same name for the constructor and the destructor within one process. With process
    // id 1234, intro.m1v becomes intro.m1v.saved-1234 in the same folder, so moving it is a plain
    // rename.
    static fs::path Saved(const fs::path& file) {
        return file.string() + ".saved-" + std::to_string(::getpid());
    }

    fs::path pristine;
    std::vector<fs::path> saved;
    std::vector<fs::path> createdFolders;
};

class IntroScreenTest : public ::testing::Test {
  protected:
    // Runs once for the suite, since encoding and decoding with ffmpeg would be slow to repeat for
    // each case. The sound output file is chosen before the sound manager starts.
    static void SetUpTestSuite() {
        files = std::make_unique<IntroFiles>();
        soundManager.UseWaveFile(platform::ExecutableFolder() / "intro-test-mix.wav");
        soundManager.Start();
    }
    static void TearDownTestSuite() {
        // The sound manager is shut down before its output file is deleted.
        soundManager.Shutdown();
        std::error_code ignored;
        fs::remove(platform::ExecutableFolder() / "intro-test-mix.wav", ignored);
        // Runs the IntroFiles destructor now, which puts the earlier files back, and does not
        // leave it to program exit.
        files.reset();
    }

    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no case runs without
        // its movie.
        ASSERT_TRUE(files->encoded);
        ASSERT_EQ(files->reference.size(), kPictures);
        files->Restore();
        // The reporter keeps its first error for the whole run; each case starts with a fresh one.
        errorReporter.~ErrorReporter();
        // Rebuilds the global in its own storage, right after the explicit destructor call, so
        // references to it stay usable.
        new (&errorReporter) ErrorReporter();

        platform::headless::Reset();
        platform::WindowClass windowClass;
        windowClass.proc = &Proc;
        windowClass.className = L"IntroScreenTest";
        ASSERT_TRUE(platform::RegisterWindowClass(windowClass));
        window = platform::CreateMainWindow(windowClass.className, L"intro", 0, 0,
                                            platform::GetInstanceHandle(), nullptr);
        ASSERT_NE(window, nullptr);
        UseHand(false);

        intro.SetApplication(&app);
        intro.nextScreen = &menus;
        intro.finishedEvent.Bind(&counter, &FinishCounter::Finished);
    }

    void TearDown() override {
        // The display was opened on the window, so it is closed before the window goes.
        display.CloseDisplay();
        platform::DestroyWindow(window);
    }

    // The hand's display mode and setting, as the program sets them up together.
    void UseHand(bool rightHanded) {
        // Can be called again in mid-test: it closes the open display, sets the mode, opens anew
        // and fetches the back buffer again, as the former one belonged to the closed display.
        settings.right_handed = rightHanded;
        display.CloseDisplay();
        ASSERT_GE(display.SetDisplayMode(rightHanded ? DISPLAY_MODE_RIGHT_HAND : DISPLAY_MODE_LEFT_HAND), 0);
        ASSERT_GE(display.OpenDisplay(window, 2), 0);
        ASSERT_GE(display.GetBackBuffer(&backBuffer), 0);
    }

    // Copies the picture upright whichever hand is set, so both hands can be compared with one
    // reference.
    Picture Shown() const {
        Picture upright(320 * 240);
        display.CopyUpright(upright.data());
        return upright;
    }

    // Pixels that differ from the reference by more than ffmpeg's dithering and the decoders' rounding allow.
    static int FarPixels(const Picture& shown, const Picture& reference) {
        int far = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const int a = shown[i];
            const int b = reference[i];
            // Splits each 565 pixel into red (0 to 31), green (0 to 63) and blue (0 to 31) and
            // allows a difference of 2 in each. Red 20 against 22 passes; 20 against 23 counts the
            // pixel as far, once, however many channels differ.
            far += std::abs((a >> 11) - (b >> 11)) > 2 || std::abs(((a >> 5) & 63) - ((b >> 5) & 63)) > 2 ||
                   std::abs((a & 31) - (b & 31)) > 2;
        }
        return far;
    }

    // Shared by all cases of the suite; the other members are made anew for each case.
    static inline std::unique_ptr<IntroFiles> files;
    HWND window = nullptr;
    CGapiDisplay display;
    CGapiSurface backBuffer;
    ScreenApplication app{FrameConfig{}};
    Screen menus;
    FinishCounter counter;
    IntroScreen intro;
};

TEST_F(IntroScreenTest, PlaysEveryPictureUprightThenHandsOverToTheMenus) {
    for (bool rightHanded : {false, true}) {
        SCOPED_TRACE(rightHanded ? "right hand" : "left hand");
        UseHand(rightHanded);
        // A new screen and counter for each hand, so the counts below start from zero in both
        // passes.
        IntroScreen screen;
        screen.SetApplication(&app);
        screen.nextScreen = &menus;
        FinishCounter finished;
        screen.finishedEvent.Bind(&finished, &FinishCounter::Finished);
        // The first pass leaves the menus pending, which would fail the check for null in the
        // second.
        app.SetPendingScreen(nullptr);

        screen.Enter();
        EXPECT_TRUE(screen.soundtrack.IsLoaded());
        for (std::size_t p = 0; p < kPictures; ++p) {
            // Each call shows exactly one picture, and finished stays false even after the sixth.
            screen.Frame(backBuffer, 0);
            EXPECT_EQ(FarPixels(Shown(), files->reference[p]), 0) << "picture " << p;
            EXPECT_FALSE(screen.player.finished);
            EXPECT_EQ(app.PendingScreen(), nullptr);
        }
        EXPECT_TRUE(screen.soundtrack.IsPlaying());  // five seconds of sound, half a second of movie

        // The frame after the last picture asks for the menus; until the switch happens, each frame asks
        // again and fires again, and the last picture stays.
        const Picture last = Shown();
        screen.Frame(backBuffer, 0);
        EXPECT_TRUE(screen.player.finished);
        EXPECT_EQ(app.PendingScreen(), &menus);
        EXPECT_EQ(finished.count, 1);
        screen.Frame(backBuffer, 0);
        EXPECT_EQ(finished.count, 2);
        EXPECT_EQ(Shown(), last);

        screen.Leave();
        EXPECT_FALSE(screen.soundtrack.IsPlaying());
        EXPECT_FALSE(screen.soundtrack.IsLoaded());
        EXPECT_FALSE(errorReporter.HasError());
    }
}

// Lifting the stylus, not pressing it, marks the movie finished. The event and the request for the
// menus wait for the next Frame, which draws nothing new.
TEST_F(IntroScreenTest, ATapSkipsAtTheNextFrame) {
    intro.Enter();
    intro.Frame(backBuffer, 0);
    const Picture first = Shown();
    intro.StylusDown(100, 100);
    EXPECT_FALSE(intro.player.finished);
    intro.StylusUp(100, 100);
    EXPECT_TRUE(intro.player.finished);
    EXPECT_EQ(counter.count, 0);

    intro.Frame(backBuffer, 0);
    EXPECT_EQ(Shown(), first);  // no further picture
    EXPECT_EQ(app.PendingScreen(), &menus);
    EXPECT_EQ(counter.count, 1);
    intro.Leave();
    EXPECT_FALSE(errorReporter.HasError());
}

// Any key or gamepad button (which arrives as a key) skips as soon as it is pressed.
TEST_F(IntroScreenTest, AnyKeySkipsOnItsPress) {
    for (int key :
         {VK_RETURN, VK_ESCAPE, VK_SPACE, static_cast<int>('A'), VK_SHIFT, VK_GAMEPAD_LEFT_SHOULDER}) {
        SCOPED_TRACE(key);
        intro.Enter();
        intro.Frame(backBuffer, 0);
        // Sent without a press before it, as happens when a key was already held while the screen
        // opened.
        intro.KeyUp(key);
        EXPECT_FALSE(intro.player.finished) << "a release alone is no press";
        intro.KeyDown(key);
        EXPECT_TRUE(intro.player.finished);
        intro.Frame(backBuffer, 0);
        EXPECT_EQ(app.PendingScreen(), &menus);
        intro.Leave();
        // The same screen serves the next key, whose first check needs the flag to be false.
        intro.player.finished = false;
    }
    EXPECT_FALSE(errorReporter.HasError());
}

TEST_F(IntroScreenTest, FailuresGoToTheErrorReporter) {
    const struct {
        const char* name;
        // A plain function pointer, which works because the lambdas in the table capture nothing.
        void (*prepare)(const IntroFiles&);
        bool holdBuffer;
        const wchar_t* first;
        const wchar_t* second;
    } cases[] = {
        {"movie missing", [](const IntroFiles& f) { fs::remove(f.movie); }, false, L"Intro movie not found",
         L"Please reinstall the software"},
        {"movie unreadable",
         [](const IntroFiles& f) {
             // The file exists but holds no MPEG start code, which would need the bytes 00 00 01.
             moviestreams::WriteBytes(f.movie, std::vector<std::uint8_t>(5000, 0x47));
         },
         false, L"Could not open intro movie", ErrorReporter::kSupportLine},
        {"back buffer held", [](const IntroFiles&) {}, true, L"could not access the fucking backbuffer",
         ErrorReporter::kSupportLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case removed or overwrote the movie, so it is put back before this case
        // prepares its own fault.
        files->Restore();
        errorReporter.~ErrorReporter();
        new (&errorReporter) ErrorReporter();
        c.prepare(*files);

        IntroScreen screen;
        screen.Enter();
        GapiBufferDesc held;
        if (c.holdBuffer) {
            // Keeps the buffer taken while Frame runs, so that Frame's own attempt to get it
            // fails.
            ASSERT_GE(backBuffer.GetBuffer(&held), 0);
        }
        screen.Frame(backBuffer, 0);
        if (c.holdBuffer) {
            // Released before the checks, because a failing ASSERT leaves the test at once and
            // would keep the buffer held.
            backBuffer.ReleaseBuffer();
        }
        ASSERT_TRUE(errorReporter.HasError());
        // Read after both Enter and Frame, so it does not matter which of the two reported the
        // error.
        EXPECT_STREQ(errorReporter.FirstLine(), c.first);
        EXPECT_STREQ(errorReporter.SecondLine(), c.second);
        screen.Leave();
    }
}

}  // namespace
