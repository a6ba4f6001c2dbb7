// Helpers of the sound tests: a temporary data folder that is the current folder, WAV files in
// the mixer's format, an open mixer on the dummy audio driver, and waiting for the audio thread.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/libsdl.h"

namespace soundtest {

// A fresh folder made with mkdtemp that is the current folder while the object lives.
class TempFolder {
public:
    TempFolder() {
        char tmpl[] = "/tmp/zefo-sound-XXXXXX";
        Path = mkdtemp(tmpl);
        OldDir = std::filesystem::current_path();
        std::filesystem::current_path(Path);
    }
    ~TempFolder() {
        std::filesystem::current_path(OldDir);
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    std::string Path;

private:
    std::filesystem::path OldDir;
};

// Writes an unsigned 8-bit WAV of Samples samples (a square wave) at Path, making its folder
// when needed; 11025 Hz mono unless the header is asked to say otherwise.
inline void WriteWav(const std::string& path, uint32_t samples, uint16_t channels = 1,
                     uint32_t rate = 11025) {
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    auto u32 = [](std::ofstream& f, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [](std::ofstream& f, uint16_t v) {
        f.put(static_cast<char>(v & 0xFF));
        f.put(static_cast<char>(v >> 8));
    };
    std::ofstream f(path, std::ios::binary);
    f.write("RIFF", 4);
    u32(f, 36 + samples);
    f.write("WAVEfmt ", 8);
    u32(f, 16);
    u16(f, 1);     // PCM
    u16(f, channels);
    u32(f, rate);
    u32(f, rate * channels); // bytes per second
    u16(f, channels);        // block align
    u16(f, 8);     // bits per sample
    f.write("data", 4);
    u32(f, samples);
    for (uint32_t i = 0; i < samples; ++i)
        f.put(static_cast<char>((i / 25) % 2 ? 0xC0 : 0x40));
}

// Seconds of sound in samples.
constexpr uint32_t Seconds(double s) {
    return static_cast<uint32_t>(s * 11025);
}

// Polls Condition until it holds or Ms milliseconds have passed; returns whether it held.
template <class F> bool WaitFor(F condition, int ms = 3000) {
    for (int waited = 0; waited < ms; waited += 5) {
        if (condition()) return true;
        SDL_Delay(5);
    }
    return condition();
}

// The mixer opened as the SDL layer opens it, on the dummy driver; AudioOpen tells the players.
class MixerSession {
public:
    MixerSession() {
        Ok = SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(11025, AUDIO_U8, 1, 512) == 0;
        if (Ok) Mix_VolumeMusic(25);
        AudioOpen = Ok ? 1 : 0;
    }
    ~MixerSession() {
        if (Ok) {
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
            Mix_ChannelFinished(nullptr);
            Mix_CloseAudio();
        }
        SDL_Quit();
        AudioOpen = 0;
    }
    bool Ok = false;
};

} // namespace soundtest
