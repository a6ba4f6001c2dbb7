// The wave player: one WAV file at a time, once, on mixer channel 1.
#include "platform/libwave.h"

#include <SDL_mixer.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/libfile.h"
#include "platform/libfile_sdl.h"
#include "platform/libsdl.h"

std::atomic<uint8_t> Playing{0};

namespace {

// Whether the mixer is open right now (it may have been closed since Init).
bool MixerOpen() {
    return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0;
}

uint32_t Le(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// Whether the file is a RIFF WAVE file whose format chunk the mixer can convert: at least one
// and at most eight channels, a sample rate from 1 to 192000 Hz and a sample size. A header of
// 0 channels or 0 Hz sends SDL's converter into endless recursion, so such a file is not handed
// to the mixer at all.
// The file is read from its start and left at its start again.
bool UsableWaveHeader(FILE* f) {
    uint8_t head[12];
    bool usable = false;
    if (std::fread(head, 1, sizeof head, f) == sizeof head && std::memcmp(head, "RIFF", 4) == 0 &&
        std::memcmp(head + 8, "WAVE", 4) == 0) {
        uint8_t chunk[8];
        while (std::fread(chunk, 1, sizeof chunk, f) == sizeof chunk) {
            const uint32_t size = Le(chunk + 4, 4);
            if (std::memcmp(chunk, "fmt ", 4) == 0) {
                uint8_t fmt[16];
                if (size >= sizeof fmt && std::fread(fmt, 1, sizeof fmt, f) == sizeof fmt) {
                    const uint32_t channels = Le(fmt + 2, 2), rate = Le(fmt + 4, 4),
                                   bits = Le(fmt + 14, 2);
                    usable =
                        channels >= 1 && channels <= 8 && rate >= 1 && rate <= 192000 && bits >= 1;
                }
                break;
            }
            // Chunks are padded to an even length.
            if (std::fseek(f, static_cast<long>(size + (size & 1)), SEEK_CUR) != 0) break;
        }
    }
    return std::fseek(f, 0, SEEK_SET) == 0 && usable;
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
    Mix_Chunk* chunk = nullptr;
    // A file the mixer cannot convert plays as a missing one.
    if (FILE* f = OpenResolved(LowerStr(Dir + name + ".wav"), "rb")) {
        if (!UsableWaveHeader(f))
            std::fclose(f);
        else if (SDL_RWops* rw = FileRWops(f))
            chunk = Mix_LoadWAV_RW(rw, 1);
    }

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
