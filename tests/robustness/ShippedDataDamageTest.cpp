// Damaged copies of the shipped pictures, sounds, music and movie: cut in half, scribbled over in their
// headers, scribbled over in their bodies. A picture or sound that no longer loads puts the error box up
// naming the picture or saying the sound file is missing; one that still loads has the size it had; the
// music and the movie play what they can. Nothing crashes or loops for ever.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/ErrorReporter.h"
#include "drawkit/CGapiSurface.h"
#include "platform/ImageCodec.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "sound/MusicModule.h"
#include "sound/SoundManager.h"
#include "sound/SoundSample.h"
#include "support/GameData.h"
#include "toolkit/ImageLoader.h"
#include "video/MovieDecoder.h"

// Without the generated data there is nothing to test here.
testing::Environment* const kNeedsData =
    testing::AddGlobalTestEnvironment(new support::NeedsGameData(KAVROK_GAME_DATA_DIR));

namespace {

namespace fs = std::filesystem;

const fs::path kData = KAVROK_GAME_DATA_DIR;

void FreshReporter() {
    std::destroy_at(&errorReporter);
    std::construct_at(&errorReporter);
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

enum class Damage { Truncated, HeaderScribbled, BodyScribbled };

std::string Damaged(std::string bytes, Damage damage) {
    switch (damage) {
        case Damage::Truncated:
            bytes.resize(bytes.size() / 2);
            break;
        case Damage::HeaderScribbled:
            for (std::size_t i = 4; i < 64 && i < bytes.size(); i += 3) {
                bytes[i] = static_cast<char>(bytes[i] ^ 0xA5);
            }
            break;
        case Damage::BodyScribbled:
            for (std::size_t i = 64; i < bytes.size(); i += 61) {
                bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
            }
            break;
    }
    return bytes;
}

// The shipped files below folder with one of the extensions, as paths relative to the game folder.
std::vector<fs::path> Shipped(const std::vector<std::string>& extensions) {
    std::vector<fs::path> files;
    if (!fs::is_directory(kData)) {
        return files;
    }
    for (const auto& entry : fs::recursive_directory_iterator(kData)) {
        const std::string ext = entry.path().extension().string();
        // The built-in tracks are alike and large: the first one stands for them all.
        const std::string name = entry.path().filename().string();
        if (entry.path().parent_path().filename() == "tracks" && name.rfind("track1_", 0) != 0) {
            continue;
        }
        for (const std::string& wanted : extensions) {
            if (entry.is_regular_file() && ext == wanted) {
                files.push_back(fs::relative(entry.path(), kData));
            }
        }
    }
    return files;
}

// Writes the damaged copy beside the test program and answers its device path.
std::string PlaceCopy(const fs::path& relative, Damage damage) {
    const fs::path copy = platform::ExecutableFolder() / "damaged" / relative;
    fs::create_directories(copy.parent_path());
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << Damaged(ReadBytes(kData / relative), damage);
    return "damaged/" + relative.generic_string();
}

class ShippedDataDamageTest : public ::testing::TestWithParam<Damage> {
  protected:
    static void SetUpTestSuite() {
        soundManager.UseWaveFile(platform::ExecutableFolder() / "damaged_mix.wav");
        soundManager.Start();
    }
};

TEST_P(ShippedDataDamageTest, PicturesLoadWhole_OrTheErrorBoxNamesThem) {
    const std::vector<fs::path> pictures = Shipped({".png", ".jpg", ".bmp"});
    ASSERT_GT(pictures.size(), 60u) << "no game data in " << kData;
    imageLoader.SetDitherEnabled(true);  // the dithering pass runs over whatever the damaged file gave
    for (const fs::path& relative : pictures) {
        platform::DecodedImage original;
        ASSERT_EQ(platform::DecodeImageFile(kData / relative, &original), platform::DecodeResult::Ok)
            << relative;
        const std::wstring path = platform::Widen(PlaceCopy(relative, GetParam()));
        FreshReporter();
        CGapiSurface surface;
        const HRESULT result = imageLoader.LoadImage(surface, path.c_str(), true);
        if (FAILED(result)) {
            EXPECT_NE(std::wstring(errorReporter.FirstLine()).find(path), std::wstring::npos)
                << relative << ": " << platform::Narrow(errorReporter.FirstLine());
        } else {
            EXPECT_FALSE(errorReporter.HasError()) << relative;
            EXPECT_EQ(surface.GetWidth(), static_cast<DWORD>(original.width)) << relative;
            EXPECT_EQ(surface.GetHeight(), static_cast<DWORD>(original.height)) << relative;
        }
        imageLoader.FreeImage(surface, L"Sprite");
    }
    imageLoader.SetDitherEnabled(false);
}

TEST_P(ShippedDataDamageTest, SoundsLoadAndPlay_OrTheErrorBoxSaysSo) {
    const std::vector<fs::path> sounds = Shipped({".wav"});
    ASSERT_GT(sounds.size(), 5u);
    ASSERT_TRUE(soundManager.IsReady());
    for (const fs::path& relative : sounds) {
        const std::string path = PlaceCopy(relative, GetParam());
        FreshReporter();
        SoundSample sample(path);
        if (sample.IsLoaded()) {
            EXPECT_FALSE(errorReporter.HasError()) << relative;
            sample.Play(0);
            for (int i = 0; i < 5; ++i) {
                soundManager.Update();
            }
            sample.Stop();
        } else {
            EXPECT_STREQ(errorReporter.FirstLine(), L"Soundfile not found") << relative;
            EXPECT_STREQ(errorReporter.SecondLine(), L"Please reinstall the software") << relative;
        }
    }
}

TEST_P(ShippedDataDamageTest, MusicPlaysWhatItCan) {
    const std::vector<fs::path> modules = Shipped({".xm"});
    ASSERT_FALSE(modules.empty());
    for (const fs::path& relative : modules) {
        MusicModule music;
        music.Load(PlaceCopy(relative, GetParam()));
        music.Play();  // nothing when the module did not load
        for (int i = 0; i < 40; ++i) {
            soundManager.Update();
        }
        music.Stop();
        soundManager.SetCurrentMusic(nullptr);
    }
}

TEST_P(ShippedDataDamageTest, MoviePlaysWhatItCanAndEnds) {
    const std::vector<fs::path> movies = Shipped({".m1v"});
    ASSERT_FALSE(movies.empty());
    const FrameLayout layout = FrameLayout::ForDisplay(2, 480, false);
    for (const fs::path& relative : movies) {
        auto count = [&](const fs::path& file) {
            std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(file.c_str(), "rb"), std::fclose);
            MovieDecoder decoder;
            MovieInfo info;
            long frames = -1;
            if (f && decoder.Open(f.get(), info, layout)) {
                const std::uint16_t* picture = nullptr;
                for (frames = 0; frames < 100000 && decoder.NextFrame(picture); ++frames) {
                }
            }
            decoder.Close();
            return frames;
        };
        const long whole = count(kData / relative);
        ASSERT_GT(whole, 0);
        PlaceCopy(relative, GetParam());
        const long damaged = count(platform::ExecutableFolder() / "damaged" / relative);
        // A damaged stream gives at most a few pictures more than it had (cut pictures decoded as whole).
        EXPECT_LE(damaged, whole + 8) << relative;
    }
}

INSTANTIATE_TEST_SUITE_P(Robustness, ShippedDataDamageTest,
                         ::testing::Values(Damage::Truncated, Damage::HeaderScribbled, Damage::BodyScribbled),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Damage::Truncated:
                                     return std::string("Truncated");
                                 case Damage::HeaderScribbled:
                                     return std::string("HeaderScribbled");
                                 case Damage::BodyScribbled:
                                     return std::string("BodyScribbled");
                             }
                             return std::string();
                         });

}  // namespace
