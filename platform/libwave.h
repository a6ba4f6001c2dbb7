// The wave player: plays one WAV file at a time, once, on mixer channel 1, and tells whether it
// is still playing.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/libstr.h"
#include "base/objects.h"

struct Mix_Chunk;

// A sound started by Play has not yet finished or been stopped. Set and cleared by the program
// thread; cleared by SDL_mixer's audio thread when the channel finishes.
extern std::atomic<uint8_t> Playing;

// SDL_mixer's channel-finished callback: any channel that finishes or is halted clears Playing.
void OnChannelFinished(int channel);

// The mixer channel that carries every effect and voice message.
constexpr int WaveChannel = 1;

class TWavePlayer : public TBaseObject {
public:
    uint8_t Available = 0; // the mixer was open at Init
    int32_t Error = 0;
    ShortString Dir; // folder prefix of the sound files, empty unless set

    // The game audio keeps one static player and starts and ends it with Init and Done.
    TWavePlayer() = default;
    // Destroying the object itself touches no mixer: Done has already stopped the channel.
    ~TWavePlayer() override;

    // Both texts are ignored.
    void Init(const ShortString& drv1, const ShortString& drv2);
    void Activate() {}
    // Halts channel 1, whatever Playing says, and releases the last sound.
    void Done();

    virtual void SetDirPChar(const char* p);
    // Dir := S with a backslash added when S does not end in one.
    virtual void SetDir(const ShortString& s);
    virtual void PlayPChar(const char* p);
    // Loads Dir + Name + ".wav", lower-cased, and plays it once on channel 1. Playing is set
    // even when the file does not load (nothing plays then) until the next Stop.
    virtual void Play(const ShortString& name);
    // With Wait 0 and a sound playing: halts channel 1. Anything else does nothing.
    virtual void Stop(uint16_t wait);
    // 2 while Playing is set, else 0.
    virtual uint16_t GetStatus();

private:
    void ReleaseChunk();
    Mix_Chunk* Chunk = nullptr; // the last sound loaded, kept until the next Play or Done
};
