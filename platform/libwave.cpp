// The wave player: one WAV file at a time, once, on mixer channel 1.
#include "platform/libwave.h"

#include <SDL_mixer.h>

#include "platform/libfile.h"
#include "platform/libsdl.h"

std::atomic<uint8_t> Playing{0};

namespace {

// Whether the mixer is open right now (it may have been closed since Init).
bool MixerOpen() {
    return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0;
}

} // namespace

void OnChannelFinished(int /*channel*/) {
    Playing.store(0);
}

TWavePlayer::~TWavePlayer() = default;

void TWavePlayer::Init(const ShortString& /*drv1*/, const ShortString& /*drv2*/) {
    Error = 0;
    Available = AudioAvailable() ? 1 : 0;
    Playing.store(0);
    if (Available) Mix_ChannelFinished(OnChannelFinished);
}

void TWavePlayer::Done() {
    if (MixerOpen()) Mix_HaltChannel(WaveChannel);
    ReleaseChunk();
}

void TWavePlayer::ReleaseChunk() {
    // Only called once channel 1 no longer plays the chunk.
    if (Chunk) Mix_FreeChunk(Chunk);
    Chunk = nullptr;
}

void TWavePlayer::SetDirPChar(const char* p) {
    Dir = ShortString(p);
}

void TWavePlayer::SetDir(const ShortString& s) {
    Dir = s;
    if (Dir.Empty() || Dir[Dir.Length() - 1] != '\\') Dir += '\\';
}

void TWavePlayer::PlayPChar(const char* p) {
    Play(ShortString(p));
}

void TWavePlayer::Play(const ShortString& name) {
    if (!Available) return;
    const std::string path = ResolvePath(LowerStr(Dir + name + ".wav").Str());
    Mix_Chunk* chunk = nullptr;
    if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) chunk = Mix_LoadWAV_RW(rw, 1);

    // Halting the channel first lets the sound it still plays report its end now, before
    // Playing is set for the new one; afterwards only the new sound can clear it, however
    // short it is. The old chunk can then be released.
    if (MixerOpen()) Mix_HaltChannel(WaveChannel);
    ReleaseChunk();
    Playing.store(1);
    if (chunk) {
        Chunk = chunk;
        Mix_PlayChannelTimed(WaveChannel, chunk, 0, -1);
    }
}

void TWavePlayer::Stop(uint16_t wait) {
    if (wait != 0 || !Playing.load()) return;
    if (MixerOpen()) Mix_HaltChannel(WaveChannel);
    Playing.store(0);
}

uint16_t TWavePlayer::GetStatus() {
    return Playing.load() ? 2 : 0;
}
