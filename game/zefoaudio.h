// The game audio: the game's one door to sound. Starts the music driver and the wave player,
// decides from AUDIO.CFG and the player's settings which sounds may play, and plays numbered
// effects, voice messages and music.
#pragma once

#include <cstdint>
#include <vector>

#include "base/libstr.h"
#include "platform/libmusic.h"
#include "platform/libwave.h"

extern uint8_t MusicReady; // the music driver was started
extern uint8_t SoundReady; // the wave player was started
extern TWavePlayer WavePlayer;
extern TMusicPlayer* MusicPlayer;

// Starts the music driver and, when AUDIO.CFG allows it, the wave player; turns the sound
// switches off for what cannot play.
void InitAudio();
// Stops the music driver and the wave player; a second call does nothing.
void DoneAudio();
// The exit handler: restores the one before it, then DoneAudio.
void AudioExitProc();
// Stops the effect or voice message that may still be playing.
void StopSounds();
void PlayEffect(uint16_t n);
void PlayVoice(uint16_t n);
void StartMusic(uint16_t n);
void StopMusic();
void CheckEffectsDir();
void CheckVoiceDir();

// The file names, as handed to the wave player: "EFFECTS\EFF" + kind digit + NN and
// "VOICE\MSG" + NNN.
ShortString EffectName(uint16_t n);
ShortString VoiceName(uint16_t n);

// What the game asked the audio to play, newest last (at most AudioLogLimit requests), so
// tests can check which effect or voice message a scene asked for.
constexpr uint8_t arEffect = 1;
constexpr uint8_t arVoice = 2;
struct TAudioRequest {
    uint8_t Kind = 0; // arEffect or arVoice
    uint16_t Number = 0;
    uint8_t Played = 0; // 1 when the switches let it through to the wave player
};
constexpr size_t AudioLogLimit = 64;
const std::vector<TAudioRequest>& AudioRequests();
void ClearAudioRequests();
