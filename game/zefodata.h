// The current player's name and settings record, MENU.CFG, and the game's shared variables.
#pragma once

#include <array>
#include <cstdint>

#include "base/libstr.h"
#include "base/objects.h"

// The two games (TUserSettings::GameKind). MENU.CFG and the user register store the number;
// any number other than gkBalloons plays the shooting range.
enum TGameKind : uint16_t {
    gkBalloons = 1, // the balloon game
    gkRange = 2,    // the shooting range
};
// The game that a stored kind plays.
inline TGameKind PlayedKind(uint16_t kind) {
    return kind == gkBalloons ? gkBalloons : gkRange;
}
// The ranges of the timing sliders: seconds to wait for a throw, tenths of a second a word is
// shown, seconds between words, tenths of a second per scan step (in steps of ScanTimeStep).
constexpr int32_t BalloonWaitRange[2] = {0, 60};
constexpr int32_t WordTimeRange[2] = {1, 600};
constexpr int32_t WordPauseRange[2] = {1, 10};
constexpr int32_t ScanTimeRange[2] = {5, 50};
constexpr int32_t ScanTimeStep = 5;
// The ranges of the choices, one number for each item of the control that sets them, counted
// from 1: the game kind, the letter cases (as in the exercise, capitals, small letters), the
// balloons' keys (F9 to F12, F1 to F4), the shots (two, three), the input (keyboard and mouse,
// switch device), and the line of SWITCHES.INI (at most as many as the device list holds).
constexpr uint16_t GameKindRange[2] = {gkBalloons, gkRange};
constexpr uint16_t LetterCaseRange[2] = {1, 3};
constexpr uint16_t KeySetRange[2] = {1, 2};
constexpr uint16_t ShotsChoiceRange[2] = {1, 2};
constexpr uint16_t InputModeRange[2] = {1, 2};
constexpr uint16_t SwitchIndexRange[2] = {1, static_cast<uint16_t>(MaxCollectionSize)};

// The per-player settings record: 568 bytes in files, fields packed little-endian.
struct TUserSettings {
    static constexpr size_t ByteSize = 568;

    FixedString<8> ExerciseName[2];
    uint16_t GameKind = gkBalloons;
    uint16_t TargetCase = 1;
    uint16_t AnswerCase = 1;
    uint16_t KeySet = 1;
    uint16_t ShotsChoice = 2;
    uint8_t RecordResults = 0;
    uint8_t TopTenOn = 1;
    uint8_t BalloonSway = 1;
    uint8_t HideWord = 0;
    uint8_t KeyClickOn = 0;
    uint8_t MusicOn = 1;
    uint8_t EffectsOn = 1;
    uint8_t VoiceOn = 1;
    uint16_t InputMode = 1;
    uint16_t SwitchIndex = 1;
    FixedString<255> SwitchDriver;
    FixedString<255> SwitchParams;
    int32_t BalloonWait = 5;
    int32_t WordTime = 50;
    int32_t WordPause = 2;
    int32_t ScanTime = 10;

    // The exercise name of game kind 1 or 2.
    FixedString<8>& Exercise(int kind) { return ExerciseName[kind == gkRange ? 1 : 0]; }

    std::array<uint8_t, ByteSize> ToBytes() const;
    // Reads the record (MENU.CFG's and every user's of the register) and brings each field
    // within the range its control offers (KeepWithinRanges).
    void FromBytes(const uint8_t* bytes);
    // A choice or a switch out of its range takes its default; a timing is held to its
    // slider's range (the scan time to its steps). Strings are cut to their capacity as read.
    void KeepWithinRanges();
};

// MENU.CFG: the player's name (a string of capacity 20) followed by the settings record.
constexpr size_t MenuCfgSize = 21 + TUserSettings::ByteSize;
static_assert(MenuCfgSize == 589);

extern FixedString<20> UserName;
extern TUserSettings Settings;
extern ShortString UserFileBase;
extern const ShortString ExerciseExt[3]; // indexed by game kind (gkBalloons, gkRange)
extern uint8_t DemoMode;

void ReadCfg(const ShortString& name);
// Writes UserName and Settings; 0 or the errno value of the failure (the old file then stays).
int WriteCfg(const ShortString& name);
void LoadMenuCfg();
