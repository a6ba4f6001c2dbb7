// The game object and its frame loop, and the state the two games share: one game runs from
// TGame's constructor through Run to its destructor, item by item, in frames of 5 ticks.
#pragma once

#include <cstdint>

#include "game/zefodata.h"
#include "platform/libactor.h"
#include "platform/libdata.h"
#include "platform/libevent.h"
#include "platform/libgraph.h"
#include "platform/libswitch.h"
#include "platform/objects.h"

class TExerciseList;
class TGuideBox;
class TBalloon;
class TDart;
class TShotCounter;
class TRifle;
class TWordDisc;

// The two game commands, posted with PostEvent and read back by a later frame.
constexpr uint16_t cmScoreChanged = 500; // redraw the score
constexpr uint16_t cmRoundEnd = 501;     // the item's frames end after the frame that reads it

// Kinds of the result records appended to the user's log.
constexpr uint8_t rkAborted = 0;
constexpr uint8_t rkSessionStart = 1;
constexpr uint8_t rkCorrect = 2;
constexpr uint8_t rkWrong = 3;
constexpr uint8_t rkNoAnswer = 4;
constexpr uint8_t rkNoShots = 5;
constexpr uint16_t SessionStartSize = 17;

// Picture counts of the two kinds: shapes 4..104 and 105..123 of ZEFO.SHD.
constexpr uint16_t BalloonShapeFirst = 4;
constexpr uint16_t BalloonShapeCount = 101;
constexpr uint16_t RangeShapeFirst = 105;
constexpr uint16_t RangeShapeCount = 19;

// Key codes used by the game.
constexpr uint16_t kbGameEsc = 0x001B;
constexpr uint16_t kbGameEnter = 0x000D;

// The game's shared state (set where the game's modules say).
extern TMsgSection* GameStrings; // section "GAME"
extern TBitmapFont* GameFont;    // font of every game text (the application font)
extern TBitmapFont* ComicFont;   // loaded and freed with the game; nothing draws with it
extern TExerciseList* Exercise;
extern TGuideBox* Guide;      // the demonstration's guide box, only in the demonstration
extern TBalloon* Balloons[5]; // balloons 1..4 of the balloon game (0 unused)
extern TDart* Dart;
extern TShotCounter* Shots;
extern TRifle* Rifle;
extern TWordDisc* WordDisc;
extern TActorList* Fragments; // flying pieces of a burst balloon or an exploded disc
extern TImageBuffer* BalloonShapes[BalloonShapeCount];
extern TImageBuffer* RangeShapes[RangeShapeCount];
extern int32_t Score;
extern uint16_t MissCount;      // misses on the current item
extern uint8_t AdvanceItem;     // the next item is a new one (0: the same item once more)
extern uint8_t FragmentLatch;   // shooting range: the exploded disc has ended its item
extern uint8_t HideWordPending; // balloon game: hold still until the word is hidden
extern uint8_t RoundEndArmed;   // balloon game: the next balloon leaving the top ends the item
extern uint8_t GuideStep;       // step of the demonstration's script (0 outside it)
extern uint8_t GuideActive;     // the guide holds the game
extern bool AbortGame;          // the game ends at once
extern TSwitchDevice* SwitchDevice;
extern uint8_t SwitchState[3]; // switch bits now, newly pressed, released
extern TUserFile* GameUserFile;

// Per game kind (index 1 the balloon game, 2 the shooting range).
extern const TGraphRect FragmentClip[3];
extern const uint8_t WordBoxY[3];
// Keys of the four balloons, by key set (1 F9..F12, 2 F1..F4) and balloon (1..4).
extern const uint16_t BalloonKeys[3][5];

// 1 for the balloon game; every other kind plays the shooting range.
inline int GameKindIndex() {
    return Settings.GameKind == 1 ? 1 : 2;
}
inline bool BalloonGame() {
    return Settings.GameKind == 1;
}
// The key of balloon Index (1..4) in the player's key set (any set other than 2 is set 1).
uint16_t BalloonKey(int index);

class TGame {
public:
    uint8_t SavedRecordResults = 0; // RecordResults as it was when the game started

    // Loads everything for one game of the kind in Settings.
    TGame();
    // Frees everything the constructor made and restores the screen and the settings.
    ~TGame();
    TGame(const TGame&) = delete;
    TGame& operator=(const TGame&) = delete;

    // Plays the game to its end.
    void Run();
};

// Puts back the settings a running game changes for its length (the demonstration records no
// results), so that they can be saved as the player chose them; nothing without a game.
void RestorePlayerSettings();

// Appends the session-start record for the current exercise.
void LogGameStart();
// Appends a record of Kind (rkCorrect .. rkNoShots) carrying Text.
void LogResult(uint8_t kind, const ShortString& text);
// Sets the palette and draws the background pictures of the game kind.
void DrawBackground();
// Draws Score in its box (at most five digits).
void DrawScore();
// The Esc question; the time it is open does not count for any of the game's timers.
void EscCheck(TEvent& e);
// One frame of the sprites: restore, move, input, save, draw.
void GameFrame(TEvent& e);
// Every pixel of colour From becomes colour To.
void RecolourImage(TImageBuffer& image, uint8_t from, uint8_t to);
// Text drawn nine times around (X, Y) in the outline colour, then once in the text colour.
void OutTextOutlined(int32_t x, int32_t y, const ShortString& text, uint16_t textColour,
                     uint16_t outlineColour);
// Posts a key event (switch selection turns a press into the key it stands for).
void PostKey(uint16_t keyCode);
// Posts a command event.
void PostCommand(uint16_t command);
