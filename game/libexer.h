// The items of the exercise in play and the item in play: reading the exercise file, picking
// an item not yet played, shuffling its four words into four answer slots, the letter cases,
// and the box that shows the word to find.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/libstr.h"
#include "base/objects.h"

// The exercise file "ESERCIZI\" + Name + Extension as the exercise list names it: the file
// whose listed name is Name itself, or failing that the first one equal to it without regard to
// letter case (a name remembered in other capitals). So of two files whose names differ only in
// letter case each entry reaches its own. "" when no file is there.
ShortString ExerciseFilePath(const ShortString& name, const ShortString& extension);
// The longest word of an exercise: a longer line is cut to its first ExerciseWordLen letters,
// as the game plays it and the editor shows it.
constexpr size_t ExerciseWordLen = 15;
// An exercise file's words as the game and the editor both read them.
struct TExerciseText {
    // Every line that holds something, in the file's order, cut to ExerciseWordLen letters,
    // without the blanks at its ends; every four are one item.
    std::vector<ShortString> Words;
    // The file holds text that is no Latin-1 letters (DecodeFileText): then no word is read,
    // and Where says where the first such letter stands.
    bool UnknownLetters = false;
    TUnknownLetter Where;
    // The file is a spreadsheet saved as CSV (its cells in quotes or between separators, see
    // ReadExerciseText): then no word is read; SpreadsheetLine (1 = first) and SpreadsheetText,
    // without the blanks at its ends, are the first line that shows it. 0 otherwise.
    int32_t SpreadsheetLine = 0;
    ShortString SpreadsheetText;
};
// Reads the exercise file F, open at its start, and closes it. The file may be Latin-1 or
// Windows-1252, UTF-8 (also line by line mixed with those), or UTF-16 (ReadAsLatin1) with any
// line ends; a tab is a blank, and a line of blanks only is skipped as an empty one is. A file
// that a spreadsheet saved as CSV gives no word (TExerciseText::SpreadsheetLine). A read that
// fails ends the program naming Path.
void ReadExerciseText(FILE* f, const ShortString& path, TExerciseText& text);
// The second line of the notice for an exercise with a letter or sign the program cannot
// show: the file's name, LineWord and the line's number, and the sign ("ANIMALI.PAC, riga 3:
// simbolo dell'euro"). A sign the fonts have no glyph for is named in words (the "MENU"
// entries of the marks word processors make: quotes, dashes, the ellipsis, the euro, ...), a
// combining accent that makes no letter by its name with the accent drawn alone where the
// fonts have it; anything else by its Unicode number ("U+0151"); nothing where the text breaks
// its own encoding.
ShortString UnknownLetterPlace(const ShortString& fileName, const TUnknownLetter& where,
                               const ShortString& lineWord);
// The second line of the notice for an exercise saved by a spreadsheet: the file's name,
// LineWord, the line's number and the line itself as far as it fits a notice
// ("ANIMALI.PAC, riga 1: "cane";"topo";...").
ShortString SpreadsheetPlace(const ShortString& fileName, const TExerciseText& text,
                             const ShortString& lineWord);
// The "MENU" entries of that notice: the line over the place, and the one under it that says
// how to save the list.
constexpr int32_t MsgSpreadsheet = 130, MsgSaveAsText = 131;

// Each item is one string: a use counter, then its four lines, each followed by a #0. Lines
// 1 to 3 are the wrong answers, line 4 is the word to find.
class TExerciseList : public TShortStrList {
public:
    uint16_t CorrectSlot = 0; // slot 1..4 that holds the word to find
    uint8_t Blinking = 0;     // shooting range: the word box blinks, the first disc waits
    uint16_t BlinkCount = 0;  // blinks still to do
    int32_t BlinkTime = 0;    // tick of the last blink change
    uint16_t BoxColour = 255; // fill colour of the word box
    FixedString<ExerciseWordLen> Answers[5]; // slots 1..4 (0 unused)
    int32_t StartTick = 0;                   // tick at which the item started
    // The file's own name, as the list and the editor name it.
    ShortString ShownName;
    // What the reading found when the file gave no item: text that is no Latin-1 letters, a
    // spreadsheet's export, or words too few for one item.
    TExerciseText Read;

    // Reads the exercise file FileName (a name and its extension, ExerciseFilePath); the game's
    // AdvanceItem := true and MissCount := 0.
    explicit TExerciseList(const ShortString& fileName);

    // Reads the items (ReadExerciseText): every four words make an item and a last incomplete
    // group is dropped. A file that cannot be opened ends the program.
    void Load(const ShortString& fileName);
    // The notice for an exercise with no item: empty, words but no complete group, a letter
    // the program cannot show (naming the file, the line and the letter), or a spreadsheet's
    // export (naming the file and the line).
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
