// The game audio: AUDIO.CFG, the music driver and the wave player, and the numbered effects,
// voice messages and music that the settings allow.
#include "game/zefoaudio.h"

#include <cstdio>

#include "base/liberror.h"
#include "base/libfile.h"
#include "base/libutils.h"
#include "game/zefodata.h"

uint8_t MusicReady = 0;
uint8_t SoundReady = 0;
TWavePlayer WavePlayer;
TMusicPlayer* MusicPlayer = nullptr;

namespace {

ExitProc OldExitProc = nullptr;
std::vector<TAudioRequest> Requests;

void LogRequest(uint8_t kind, uint16_t n, bool played) {
    if (Requests.size() >= AudioLogLimit) Requests.erase(Requests.begin());
    Requests.push_back({kind, n, static_cast<uint8_t>(played ? 1 : 0)});
}

// Reads one line of a text file: up to the line end (LF, with a CR before it dropped) or the
// end of the file, keeping the first 255 characters. False when a read failed.
bool ReadLine(FILE* f, ShortString& line) {
    std::string text;
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n') {
        if (c == 26) break; // end-of-file mark of text files
        if (text.size() < ShortString::MaxLength) text += static_cast<char>(c);
    }
    if (!text.empty() && text.back() == '\r') text.pop_back();
    line = text;
    return !std::ferror(f);
}

// The two lines of AUDIO.CFG (a missing file reads as empty lines); false when an operation
// on an existing file failed.
bool ReadAudioCfg(ShortString& first, ShortString& second) {
    first = ShortString();
    second = ShortString();
    FILE* f = OpenResolved("AUDIO.CFG", "rb");
    if (!f) return LastFileError() == 2;
    bool ok = ReadLine(f, first);
    ok = ReadLine(f, second) && ok;
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

} // namespace

ShortString EffectName(uint16_t n) {
    ShortString kind = n == 0 ? ShortString("0") : IntToShortStr(Settings.GameKind);
    return ShortString("EFFECTS\\EFF") + kind + PadLeftStr(IntToShortStr(n), 2, '0');
}

ShortString VoiceName(uint16_t n) {
    return ShortString("VOICE\\MSG") + PadLeftStr(IntToShortStr(n), 3, '0');
}

void InitAudio() {
    if (!MusicReady) {
        if (MusicInit())
            MusicReady = 1;
        else
            Settings.MusicOn = 0;
    }
    if (!SoundReady) {
        ShortString first, second;
        const bool ok = ReadAudioCfg(first, second);
        if (first.Empty()) {
            Settings.EffectsOn = 0;
            Settings.VoiceOn = 0;
            return;
        }
        if (!ok) FatalErrorMsg("AUDIO.CFG", BadFileFormat);
        WavePlayer.Init(first, second);
        WavePlayer.Activate();
        OldExitProc = SetExitProc(AudioExitProc);
        SoundReady = 1;
    }
}

void DoneAudio() {
    if (MusicReady) {
        MusicShutdown();
        MusicReady = 0;
    }
    if (SoundReady) {
        WavePlayer.Done();
        SoundReady = 0;
    }
}

void AudioExitProc() {
    SetExitProc(OldExitProc);
    DoneAudio();
}

void StopSounds() {
    if (SoundReady && (Settings.EffectsOn || Settings.VoiceOn)) WavePlayer.Stop(0);
}

void PlayEffect(uint16_t n) {
    // In the guided demonstration an effect never cuts a sound that still plays.
    const bool play =
        Settings.EffectsOn && SoundReady && (DemoMode == 0 || WavePlayer.GetStatus() == 0);
    LogRequest(arEffect, n, play);
    if (!play) return;
    WavePlayer.Stop(0);
    WavePlayer.Play(EffectName(n));
}

void PlayVoice(uint16_t n) {
    const bool play = Settings.VoiceOn && SoundReady;
    LogRequest(arVoice, n, play);
    if (!play) return;
    WavePlayer.Stop(0);
    WavePlayer.Play(VoiceName(n));
}

void StartMusic(uint16_t n) {
    if (!MusicReady || !Settings.MusicOn) return;
    // Starts and stops come in pairs; a player left from an unpaired start is ended first.
    delete MusicPlayer;
    MusicPlayer = new TMusicPlayer();
    MusicPlayer->Play(n);
}

void StopMusic() {
    if (!MusicReady || !Settings.MusicOn || !MusicPlayer) return;
    delete MusicPlayer;
    MusicPlayer = nullptr;
}

void CheckEffectsDir() {
    Settings.EffectsOn = PathExists("EFFECTS") ? 1 : 0;
}

void CheckVoiceDir() {
    Settings.VoiceOn = PathExists("VOICE") ? 1 : 0;
}

const std::vector<TAudioRequest>& AudioRequests() {
    return Requests;
}

void ClearAudioRequests() {
    Requests.clear();
}
