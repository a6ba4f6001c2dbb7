// Checks of the sounds of the installation in data/: the sound effects and voice messages
// (WAV in the mixer's own format, loudness, length; the voice's pitch and its loudness next to
// the effects) and the music modules (they load with libxmp and with SDL_mixer, and play long
// enough before repeating). When the generators and their programs are at hand, the committed
// files are also compared with a fresh build.
#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/libguide.h"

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
    for (int n = 1; n <= LastGuideMessage; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "voice/msg%03d.wav", n);
        files.push_back({name, 10.0});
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
        EXPECT_LT(seconds, f.MaxSeconds);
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

// ---- The voice: pitch and loudness ----------------------------------------------------------

constexpr int Rate = 11025;

// Samples around 0 (8-bit unsigned, silence 128).
std::vector<int> Centred(const Wave& w) {
    std::vector<int> s;
    for (char c : w.Samples)
        s.push_back(static_cast<uint8_t>(c) - 128);
    return s;
}

double MeanSquare(const std::vector<int>& s, size_t from, size_t n) {
    double sum = 0;
    for (size_t i = from; i < from + n; ++i)
        sum += double(s[i]) * s[i];
    return sum / static_cast<double>(n);
}

// Loudness while the sound sounds: the RMS in dB of full scale (128) over the 20 ms windows
// louder than -40 dB, so that pauses and the silence around a message do not count.
double ActiveRmsDb(const std::vector<int>& s) {
    const size_t n = Rate / 50;
    const double floor = std::pow(128.0 * std::pow(10.0, -40.0 / 20.0), 2);
    double sum = 0;
    int windows = 0;
    for (size_t i = 0; i + n <= s.size(); i += n) {
        const double e = MeanSquare(s, i, n);
        if (e > floor) {
            sum += e;
            ++windows;
        }
    }
    if (windows == 0) return -99;
    return 10 * std::log10(sum / windows / (128.0 * 128.0));
}

// Median pitch of the voiced parts by autocorrelation: 40 ms frames every 20 ms; a frame is
// voiced when it is louder than -26 dB and its best normalised correlation for a period of
// 70 to 400 Hz exceeds 0.5. The shortest period within 90 % of the best one is taken, so
// that a multiple of the period (an octave too low) does not win. 0 when nothing is voiced.
double MedianPitchHz(const std::vector<int>& s) {
    const size_t n = Rate / 25;
    const size_t minLag = Rate / 400, maxLag = Rate / 70;
    const double loud = std::pow(128.0 * std::pow(10.0, -26.0 / 20.0), 2);
    std::vector<double> pitches;
    for (size_t i = 0; i + n + maxLag <= s.size(); i += n / 2) {
        const double e = MeanSquare(s, i, n);
        if (e < loud) continue;
        std::vector<double> corr(maxLag + 1, 0.0);
        double best = 0;
        for (size_t lag = minLag; lag <= maxLag; ++lag) {
            double c = 0;
            for (size_t k = 0; k < n; ++k)
                c += double(s[i + k]) * s[i + k + lag];
            corr[lag] = c / (e * static_cast<double>(n));
            best = std::max(best, corr[lag]);
        }
        if (best < 0.5) continue;
        for (size_t lag = minLag; lag <= maxLag; ++lag)
            if (corr[lag] >= 0.9 * best && (lag == maxLag || corr[lag] >= corr[lag + 1])) {
                pitches.push_back(double(Rate) / static_cast<double>(lag));
                break;
            }
    }
    if (pitches.empty()) return 0;
    std::nth_element(pitches.begin(), pitches.begin() + pitches.size() / 2, pitches.end());
    return pitches[pitches.size() / 2];
}

// The measures themselves, on synthetic sounds whose answers are known.
TEST(SoundMeasureTest, PitchAndLoudnessOfKnownSignals) {
    for (double hz : {110.0, 180.0, 250.0}) {
        std::vector<int> tone(Rate);
        for (int i = 0; i < Rate; ++i)
            tone[i] = static_cast<int>(std::lround(90 * std::sin(2 * M_PI * hz * i / Rate)));
        EXPECT_NEAR(MedianPitchHz(tone), hz, hz * 0.03) << hz;
        // A sine of amplitude 90 has an RMS of 90 / sqrt(2): -9.1 dB of 128.
        EXPECT_NEAR(ActiveRmsDb(tone), 20 * std::log10(90 / std::sqrt(2.0) / 128), 0.1);
        // A second of silence after it does not make it quieter.
        tone.resize(2 * Rate, 0);
        EXPECT_NEAR(ActiveRmsDb(tone), 20 * std::log10(90 / std::sqrt(2.0) / 128), 0.1);
    }
    EXPECT_EQ(MedianPitchHz(std::vector<int>(Rate, 0)), 0);
}

// The loudness of effect N (eff101 ... eff204) while it sounds; -99 when the file cannot be read.
double EffectRmsDb(int n) {
    Wave w;
    const std::string name = "effects/eff" + std::to_string(n) + ".wav";
    if (!ReadWave(DataDir / name, w)) {
        ADD_FAILURE() << name << " cannot be read";
        return -99;
    }
    return ActiveRmsDb(Centred(w));
}

// A right answer never sounds weaker than a mistake: the balloon bursting and the disc
// exploding are each at least as loud as the dart sticking in a wrong balloon, the dart
// falling and the miss.
TEST(SoundFileTest, RewardsAreAtLeastAsLoudAsMistakes) {
    for (int reward : {102, 203}) {
        const double rewardDb = EffectRmsDb(reward);
        for (int mistake : {103, 104, 204}) {
            const double mistakeDb = EffectRmsDb(mistake);
            EXPECT_GE(rewardDb, mistakeDb)
                << "eff" << reward << " (" << rewardDb << " dB) is quieter than eff" << mistake
                << " (" << mistakeDb << " dB)";
        }
    }
}

// The guide speaks to young children: a friendly voice (a median pitch of 150 Hz or more),
// as loud as the game's effects (within 3 dB of their mean RMS while sounding), and every
// message short enough to follow (under ten seconds, checked with the format above).
TEST(SoundFileTest, TheVoiceIsFriendlyAndAsLoudAsTheEffects) {
    double effects = 0;
    int count = 0;
    for (int n : {101, 102, 103, 104, 105, 201, 202, 203, 204}) {
        effects += EffectRmsDb(n);
        ++count;
    }
    effects /= count;
    for (int n = 1; n <= LastGuideMessage; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "voice/msg%03d.wav", n);
        SCOPED_TRACE(name);
        Wave w;
        ASSERT_TRUE(ReadWave(DataDir / name, w));
        const std::vector<int> s = Centred(w);
        EXPECT_GE(MedianPitchHz(s), 150.0);
        EXPECT_NEAR(ActiveRmsDb(s), effects, 3.0) << "effects: " << effects << " dB";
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

// Runs tools/make_sounds.sh for one part ("effects" or "voice") into the fixture's folder.
void MakeSounds(const fs::path& dir, const char* part) {
    const std::string command = "bash '" +
                                (fs::path(ZEFO_SOURCE_DIR) / "tools" / "make_sounds.sh").string() +
                                "' '" + dir.string() + "' " + part + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST_F(GeneratorTest, EffectsAreTheScriptsOutput) {
    if (!OnPath("sox")) GTEST_SKIP() << "sox is not installed";
    MakeSounds(Dir, "effects");
    ExpectSameFiles(Dir, DataDir, "effects");
}

TEST_F(GeneratorTest, VoicesAreTheScriptsOutput) {
    if (!OnPath("sox") || !OnPath("iconv") || !OnPath("pico2wave"))
        GTEST_SKIP() << "the committed voices are not compared with a fresh run here: sox, iconv "
                        "or pico2wave (Debian package libttspico-utils, non-free) is missing";
    // The voices are spoken from the message file: a changed text needs new voices.
    fs::copy_file(DataDir / "zefo.str", Dir / "zefo.str");
    MakeSounds(Dir, "voice");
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
