// The music player: plays one numbered XM module of the folder "music", looping for ever.
#pragma once

#include <cstdint>

#include "base/libstr.h"

// Shared by all music players: 0 stopped, 1 paused, 2 playing.
extern uint8_t MusicState;

// True exactly when the mixer is open.
bool MusicInit();
void MusicShutdown();

// "music\music-" + N with at least two digits + ".xm", used as written.
ShortString MusicFileName(uint16_t n);

class TMusicPlayer {
public:
    int32_t Error = 0; // 0 when audio was available at construction, 1 when not

    TMusicPlayer();
    // Halts the music when audio was available.
    virtual ~TMusicPlayer();
    TMusicPlayer(const TMusicPlayer&) = delete;
    TMusicPlayer& operator=(const TMusicPlayer&) = delete;

    // Stops what plays, loads music N and plays it in a loop; a file that cannot be loaded
    // plays nothing, silently.
    virtual void Play(uint16_t n);
    virtual uint8_t GetState();
    // 0 stop, 1 pause, 2 resume, 3 mark as playing; see MusicState.
    virtual void Control(uint8_t op);
};
