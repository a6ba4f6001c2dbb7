// The items of the exercise in play and the item in play: reading the exercise file, picking
// an item not yet played, shuffling its four words into four answer slots, the letter cases,
// and the box that shows the word to find.
#pragma once

#include <cstdint>

#include "platform/libstr.h"
#include "platform/objects.h"

// The exercise file "ESERCIZI\" + Name + Extension as the exercise list names it: the file
// whose listed name is Name itself, or failing that the first one equal to it without regard to
// letter case (a name remembered in other capitals). So of two files whose names differ only in
// letter case each entry reaches its own. "" when no file is there.
ShortString ExerciseFilePath(const ShortString& name, const ShortString& extension);

// Each item is one string: a use counter, then its four lines, each followed by a #0. Lines
// 1 to 3 are the wrong answers, line 4 is the word to find.
class TExerciseList : public TShortStrList {
public:
    uint16_t CorrectSlot = 0;   // slot 1..4 that holds the word to find
    uint8_t Blinking = 0;       // shooting range: the word box blinks, the first disc waits
    uint16_t BlinkCount = 0;    // blinks still to do
    int32_t BlinkTime = 0;      // tick of the last blink change
    uint16_t BoxColour = 255;   // fill colour of the word box
    FixedString<15> Answers[5]; // slots 1..4 (0 unused)
    int32_t StartTick = 0;      // tick at which the item started
    // The file's name when it holds text that is no Latin-1 letters (DecodeFileText): then no
    // item is read. Empty otherwise.
    ShortString UnknownLetterFile;

    // Reads the exercise file FileName (a name and its extension, ExerciseFilePath); the game's
    // AdvanceItem := true and MissCount := 0.
    explicit TExerciseList(const ShortString& fileName);

    // Reads the items: empty lines are skipped, every four lines make an item and a last
    // incomplete group is dropped. A file that cannot be opened ends the program. The file may
    // be Latin-1, UTF-8 or UTF-16 (ReadAsLatin1).
    void Load(const ShortString& fileName);
    // The notice for an exercise with no item: empty, or holding a letter the program cannot
    // show (naming the file).
    void TellNothingToPlay() const;
    // No item is left to play.
    bool Finished() const;
    // Starts an item: a new one, or the same again with its answers in the same slots.
    void NewRound();
    // Chooses an item not yet played and shuffles its lines into the slots.
    void Pick();
    void DrawWord();
    void EraseWord();
    // Shooting range, once per frame: blinking, hiding the word, launching the first disc.
    void Update();
    // The text of a slot in the answers' letter case, and the word to find in its own.
    ShortString AnswerText(int slot) const;
    ShortString WordText() const;
    static bool IsUnusedItem(const ShortString* item);
};

// Text in letter case Mode: 1 as stored, 2 upper case, 3 lower case. The accented letters of
// Latin-1 change too (0xE8 e grave <-> 0xC8 E grave), unlike the ASCII-only UpperStr and
// LowerStr with which file and user names are matched.
ShortString ApplyCase(const ShortString& text, uint16_t mode);
