// The game object and its frame loop, and the state the two games share: one game runs from
// TGame's constructor through Run to its destructor, item by item, in frames of 5 ticks.
#pragma once

#include <cstdint>
#include <memory>

#include "base/objects.h"
#include "game/zefodata.h"
#include "platform/libactor.h"
#include "platform/libdata.h"
#include "platform/libevent.h"
#include "platform/libgraph.h"
#include "platform/libswitch.h"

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

// The transparent colour of the sprites' pictures in ZEFO.SHD (the art tool's Key).
constexpr uint16_t SpriteKeyColour = 13;

// Picture counts of the two kinds: shapes 4..104 and 105..123 of ZEFO.SHD.
constexpr uint16_t BalloonShapeFirst = 4;
constexpr uint16_t BalloonShapeCount = 101;
constexpr uint16_t RangeShapeFirst = 105;
constexpr uint16_t RangeShapeCount = 19;

// Key codes used by the game.
constexpr uint16_t kbGameEsc = 0x001B;
constexpr uint16_t kbGameEnter = 0x000D;

// The game's shared state, with the modules that write it (the others only read).
//
// Made by TGame's constructor and freed by its destructor, which resets them in one place in
// the order the screen needs; the modules borrow them.
extern std::unique_ptr<TMsgSection> GameStrings; // section "GAME"
extern std::unique_ptr<TExerciseList> Exercise;
extern std::unique_ptr<TGuideBox> Guide;      // the demonstration's guide box, only there
extern std::unique_ptr<TBalloon> Balloons[5]; // balloons 1..4 of the balloon game (0 unused)
extern std::unique_ptr<TDart> Dart;           // balloon game
extern std::unique_ptr<TShotCounter> Shots;   // shooting range
extern std::unique_ptr<TRifle> Rifle;         // shooting range
extern std::unique_ptr<TWordDisc> WordDisc;   // shooting range
// Flying pieces of a burst balloon or an exploded disc; emptied by libgame at each item's end
// and by libguide.
extern std::unique_ptr<TActorList> Fragments;
extern std::unique_ptr<TSwitchDevice> SwitchDevice; // only with the switch input mode
extern std::unique_ptr<TUserFile> GameUserFile;     // the register the results go to
//
// Set by TGame, owned elsewhere: the fonts by the screen, the pictures through GameLoadShapes
// and GameFreeShapes (gameext).
extern TBitmapFont* GameFont;  // font of every game text (the application font)
extern TBitmapFont* ComicFont; // loaded and freed with the game; nothing draws with it
// The balloon labels' narrow face, for words too long for a balloon in GameFont (balloon game).
extern TBitmapFont* NarrowFont;
extern TImageBuffer* BalloonShapes[BalloonShapeCount];
extern TImageBuffer* RangeShapes[RangeShapeCount];
//
// Written during play.
// TGame (0 at the start), libballoon (a hit), librange (an exploded disc).
extern int32_t Score;
// Misses on the current item: libexer (0 at each new item), libballoon and librange (a miss).
extern uint16_t MissCount;
// The next item is a new one (false: the same item once more): libexer, libballoon, librange,
// libguide.
extern bool AdvanceItem;
// Shooting range: the exploded disc has ended its item; libballoon (the flying pieces).
extern bool FragmentLatch;
// Balloon game: hold still until the word is hidden; libgame (item start), libballoon.
extern bool HideWordPending;
// Balloon game: the next balloon leaving the top ends the item; libballoon.
extern bool RoundEndArmed;
// Step of the demonstration's script (libguide.h names the steps): libgame (start), libguide,
// libballoon (a burst), librange (a shot with no disc, a disc item's end).
extern uint8_t GuideStep;
// The guide holds the game: libgame (start), libguide.
extern bool GuideActive;
// The game ends at once: libgame (start, the Esc question), libguide.
extern bool AbortGame;
// Switch bits now, newly pressed, released: libgame's frame (the device's Poll); cleared by
// libguide, libballoon and librange after they act on a press.
extern uint8_t SwitchState[3];

// Per game kind (index gkBalloons the balloon game, gkRange the shooting range).
extern const TGraphRect FragmentClip[3];
extern const uint8_t WordBoxY[3];
// Keys of the four balloons, by key set (1 F9..F12, 2 F1..F4) and balloon (1..4).
extern const uint16_t BalloonKeys[3][5];

// gkBalloons for the balloon game; every other kind plays the shooting range (gkRange).
inline int GameKindIndex() {
    return PlayedKind(Settings.GameKind);
}
inline bool BalloonGame() {
    return Settings.GameKind == gkBalloons;
}
// The player's key set of the balloons: 2 the keys F1 to F4, any other setting set 1 (F9 to F12).
inline int BalloonKeySet() {
    return Settings.KeySet == 2 ? 2 : 1;
}
// The key of balloon Index (1..4) in the player's key set.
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
// The next event of the game's loops: NextEvent without the repeats of a held key.
void NextGameEvent(TEvent& e);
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
