// Checks of the sounds of the installation in data/: the sound effects and voice messages
// (WAV in the mixer's own format, loudness, length) and the music modules (they load with
// libxmp and with SDL_mixer, and play long enough before repeating). When the generators and
// their programs are at hand, the committed files are also compared with a fresh build.
#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>
#include <xmp.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const fs::path DataDir = fs::path(ZEFO_SOURCE_DIR) / "data";

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t U32(const std::string& b, size_t o) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[o])) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[o + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[o + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[o + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t o) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[o]) | static_cast<uint8_t>(b[o + 1]) << 8);
}

// A WAV file's format and its samples, read chunk by chunk.
struct Wave {
    uint16_t Format = 0, Channels = 0, Bits = 0;
    uint32_t Rate = 0;
    std::string Samples;
};

bool ReadWave(const fs::path& path, Wave& w) {
    const std::string b = ReadBytes(path);
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return false;
    bool haveFormat = false, haveData = false;
    for (size_t o = 12; o + 8 <= b.size();) {
        const std::string id = b.substr(o, 4);
        const uint32_t size = U32(b, o + 4);
        if (o + 8 + size > b.size()) return false;
        if (id == "fmt " && size >= 16) {
            w.Format = U16(b, o + 8);
            w.Channels = U16(b, o + 10);
            w.Rate = U32(b, o + 12);
            w.Bits = U16(b, o + 22);
            haveFormat = true;
        } else if (id == "data") {
            w.Samples = b.substr(o + 8, size);
            haveData = true;
        }
        o += 8 + size + (size & 1);
    }
    return haveFormat && haveData;
}

struct SoundFile {
    std::string Name; // relative to data/
    double MaxSeconds;
};

std::vector<SoundFile> SoundFiles() {
    std::vector<SoundFile> files;
    for (int n : {101, 102, 103, 104, 105, 201, 202, 203, 204})
        files.push_back({"effects/eff" + std::to_string(n) + ".wav", 1.0});
    for (int n = 1; n <= 15; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "voice/msg%03d.wav", n);
        files.push_back({name, 20.0});
    }
    return files;
}

TEST(SoundFileTest, EverySoundHasTheMixersFormatAndAGoodLevel) {
    for (const SoundFile& f : SoundFiles()) {
        SCOPED_TRACE(f.Name);
        Wave w;
        ASSERT_TRUE(ReadWave(DataDir / f.Name, w));
        EXPECT_EQ(w.Format, 1); // PCM
        EXPECT_EQ(w.Channels, 1);
        EXPECT_EQ(w.Rate, 11025u);
        EXPECT_EQ(w.Bits, 8);
        ASSERT_FALSE(w.Samples.empty());
        const double seconds = static_cast<double>(w.Samples.size()) / 11025.0;
        EXPECT_LE(seconds, f.MaxSeconds);
        // Unsigned 8-bit: silence is 128. Loud enough to hear, never at the limits (clipped).
        int peak = 0;
        for (char c : w.Samples)
            peak = std::max(peak, std::abs(static_cast<uint8_t>(c) - 128));
        EXPECT_GE(peak, 64);
        EXPECT_LT(peak, 127);
        // It starts and ends near silence, so it neither clicks nor cuts off a sound.
        EXPECT_LE(std::abs(static_cast<uint8_t>(w.Samples.front()) - 128), 8);
        EXPECT_LE(std::abs(static_cast<uint8_t>(w.Samples.back()) - 128), 8);
    }
}

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(11025, AUDIO_U8, 1, 512), 0) << Mix_GetError();
    }
    void TearDown() override {
        Mix_CloseAudio();
        SDL_Quit();
    }
};

TEST_F(MixerTest, EverySoundAndModuleLoadsInTheMixer) {
    for (const SoundFile& f : SoundFiles()) {
        Mix_Chunk* chunk = Mix_LoadWAV((DataDir / f.Name).string().c_str());
        ASSERT_NE(chunk, nullptr) << f.Name << ": " << Mix_GetError();
        // In the mixer's own format nothing is converted: the chunk is the file's samples.
        Wave w;
        ASSERT_TRUE(ReadWave(DataDir / f.Name, w));
        EXPECT_EQ(chunk->alen, w.Samples.size()) << f.Name;
        Mix_FreeChunk(chunk);
    }
    for (int n = 1; n <= 3; ++n) {
        const fs::path path = DataDir / "music" / ("music-0" + std::to_string(n) + ".xm");
        Mix_Music* music = Mix_LoadMUS(path.string().c_str());
        ASSERT_NE(music, nullptr) << path << ": " << Mix_GetError();
        Mix_FreeMusic(music);
    }
}

TEST(MusicFileTest, ModulesLoadAndPlayLongEnough) {
    for (int n = 1; n <= 3; ++n) {
        const fs::path path = DataDir / "music" / ("music-0" + std::to_string(n) + ".xm");
        SCOPED_TRACE(path.string());
        xmp_context ctx = xmp_create_context();
        ASSERT_EQ(xmp_load_module(ctx, const_cast<char*>(path.string().c_str())), 0);
        xmp_module_info info;
        xmp_get_module_info(ctx, &info);
        EXPECT_GE(info.mod->chn, 4);
        EXPECT_GE(info.mod->ins, 4);
        ASSERT_EQ(xmp_start_player(ctx, 11025, XMP_FORMAT_MONO), 0);
        // One whole pass, rendered: more than 30 seconds, audible, and not clipping.
        xmp_frame_info frame;
        int peak = 0;
        int frames = 0;
        while (xmp_play_frame(ctx) == 0 && frames++ < 20000) {
            xmp_get_frame_info(ctx, &frame);
            if (frame.loop_count > 0) break;
            const auto* s = static_cast<const int16_t*>(frame.buffer);
            for (int i = 0; i < frame.buffer_size / 2; ++i)
                peak = std::max(peak, std::abs(int{s[i]}));
        }
        EXPECT_GT(frame.total_time, 30000);
        EXPECT_GT(peak, 4000);
        EXPECT_LT(peak, 32767);
        xmp_end_player(ctx);
        xmp_release_module(ctx);
        xmp_free_context(ctx);
    }
}

// ---- The committed files are what the generators make ---------------------------------------

bool OnPath(const char* program) {
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

void ExpectSameFiles(const fs::path& fresh, const fs::path& committed, const std::string& folder) {
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(fresh / folder)) {
        const fs::path name = entry.path().filename();
        EXPECT_EQ(ReadBytes(entry.path()), ReadBytes(committed / folder / name))
            << folder << "/" << name.string() << " differs from what its generator makes";
        ++compared;
    }
    EXPECT_GT(compared, 0) << folder;
}

class GeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() / ("zefo_data_" + std::to_string(::getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }
    fs::path Dir;
};

TEST_F(GeneratorTest, SoundsAreTheScriptsOutput) {
    if (!OnPath("sox") || !OnPath("espeak-ng") || !OnPath("iconv"))
        GTEST_SKIP() << "sox, espeak-ng or iconv is not installed";
    // The voices are spoken from the message file: a changed text needs new voices.
    fs::copy_file(DataDir / "zefo.str", Dir / "zefo.str");
    const std::string command = "bash '" +
                                (fs::path(ZEFO_SOURCE_DIR) / "tools" / "make_sounds.sh").string() +
                                "' '" + Dir.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ExpectSameFiles(Dir, DataDir, "effects");
    ExpectSameFiles(Dir, DataDir, "voice");
}

TEST_F(GeneratorTest, MusicIsTheWritersOutput) {
    const fs::path tool = fs::path(ZEFO_BINARY_DIR) / "tools" / "make_music";
    if (!fs::exists(tool)) GTEST_SKIP() << "make_music is not built";
    const std::string command =
        "'" + tool.string() + "' '" + (Dir / "music").string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ExpectSameFiles(Dir, DataDir, "music");
}

} // namespace
