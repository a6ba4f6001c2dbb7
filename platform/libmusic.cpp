// The music player: one numbered XM module of the folder "music", looping, with pause,
// resume and stop.
#include "platform/libmusic.h"

#include <SDL_mixer.h>

#include <cstdio>

#include "base/libfile.h"
#include "platform/libfile_sdl.h"
#include "platform/libsdl.h"

uint8_t MusicState = 0;

namespace {

// The module loaded last; kept until the next one is loaded.
Mix_Music* CurrentMusic = nullptr;

} // namespace

bool MusicInit() {
    return AudioAvailable();
}

void MusicShutdown() {}

ShortString MusicFileName(uint16_t n) {
    return ShortString("music\\music-") + PadLeftStr(IntToShortStr(n), 2, '0') + ".xm";
}

TMusicPlayer::TMusicPlayer() : Error(AudioAvailable() ? 0 : 1) {}

TMusicPlayer::~TMusicPlayer() {
    if (Error != 0) return;
    Mix_HaltMusic();
    // The halted module is released with the player, before the mixer closes.
    if (CurrentMusic && AudioAvailable()) {
        Mix_FreeMusic(CurrentMusic);
        CurrentMusic = nullptr;
    }
    MusicShutdown();
}

void TMusicPlayer::Play(uint16_t n) {
    if (!AudioAvailable()) return;
    Mix_HaltMusic();
    if (CurrentMusic) {
        Mix_FreeMusic(CurrentMusic);
        CurrentMusic = nullptr;
    }
    // The mixer tells the kind of music from the file's first four bytes and closes the file,
    // but not a file too short to tell it: that one is a missing module.
    FILE* f = OpenResolved(MusicFileName(n), "rb");
    char magic[4];
    if (f && (std::fread(magic, 1, sizeof magic, f) != sizeof magic ||
              std::fseek(f, 0, SEEK_SET) != 0)) {
        std::fclose(f);
        f = nullptr;
    }
    if (SDL_RWops* rw = FileRWops(f)) CurrentMusic = Mix_LoadMUSType_RW(rw, MUS_NONE, 1);
    if (CurrentMusic) Mix_PlayMusic(CurrentMusic, -1);
    Control(3);
}

uint8_t TMusicPlayer::GetState() {
    return MusicState;
}

void TMusicPlayer::Control(uint8_t op) {
    switch (op) {
    case 0:
        if (MusicState != 0) {
            if (AudioAvailable()) Mix_HaltMusic();
            MusicState = 0;
        }
        break;
    case 1:
        if (MusicState == 2) {
            if (AudioAvailable()) Mix_PauseMusic();
            MusicState = 1;
        }
        break;
    case 2:
        if (MusicState == 1) {
            if (AudioAvailable()) Mix_ResumeMusic();
            MusicState = 2;
        }
        break;
    case 3:
        MusicState = 2;
        break;
    default:
        break;
    }
}
