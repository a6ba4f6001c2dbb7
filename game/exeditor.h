// Exercise files and their editor. An exercise is a text file in the folder ESERCIZI with one
// word per line; every four lines are one item (three other answers, then the word to find).
// The exercises menu makes, edits or deletes the exercise chosen in the main menu; the editor
// shows one item at a time, moves between items with its number field, adds items after the
// last complete one, removes empty ones, and saves under a name asked by the save-as dialog.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/libstr.h"
#include "base/objects.h"
#include "game/commands.h"
#include "game/libexer.h"
#include "toolkit/libdialog.h"

class TStaticText;
class TNumberField;

// The most items the editor holds (its list's capacity). A file of more is not opened, so that
// opening and saving an exercise never writes it shortened.
constexpr int32_t MaxEditorItems = MaxCollectionSize;

// True for a name that names a file inside the exercise folder and that the exercise list gives
// back as it is: not empty, no "/" or "\", no dot (the list cuts a name at its first dot, and
// hides names that begin with one) and no blank (the list hands its choice on without blanks).
bool IsPlainExerciseName(const ShortString& name);
// True for a name the player may type for a new exercise file: a plain name made only of
// unaccented letters, digits, "-" and "_", as the save-as dialog's notice says.
bool IsValidNewExerciseName(const ShortString& name);

class TExerciseItem : public TBaseObject {
public:
    FixedString<ExerciseWordLen> Words[4];
};

class TExercisesMenu : public TDialog {
public:
    TExercisesMenu();
    void HandleEvent(TEvent& e) override;
};

class TExerciseEditor : public TDialog {
public:
    FixedString<ExerciseWordLen> Lines[4]; // the shown item's words as they are being edited
    std::unique_ptr<TCollection<TExerciseItem>> Items; // never empty
    TStaticText* TitleText = nullptr;                  // the file name; a child view
    TNumberField* ItemField = nullptr;                 // bound to ItemNo; a child view
    int32_t ItemNo = 1;                                // 1-based
    int32_t ShownItem = 1;                             // the item whose words are in Lines
    bool TooLong = false; // the file holds more than MaxEditorItems items: not to be run
    // The file holds text that is no Latin-1 letters: nothing of it was read, and the editor
    // must not open on it (saving would lose the file's words).
    bool UnknownLetters = false;
    TUnknownLetter UnknownLetterAt; // then, where the first such letter stands
    // The file is a spreadsheet's export (TExerciseText::SpreadsheetLine): as with unknown
    // letters, nothing of it was read and the editor must not open on it. Read says where
    // (its SpreadsheetLine and SpreadsheetText only).
    TExerciseText Read;

    // Path: the exercise file to edit, or empty for a new exercise.
    explicit TExerciseEditor(const ShortString& path);
    ~TExerciseEditor() override;

    void HandleEvent(TEvent& e) override;

    // Reads the items of an exercise file word for word as the game does (ReadExerciseText):
    // empty lines and lines of blanks are skipped, every four words are an item, each word cut
    // to ExerciseWordLen letters, and a last group of fewer than four is dropped. A file that
    // cannot be opened ends the program with its error code; one with text that is no Latin-1
    // letters gives no item and sets UnknownLetters, a spreadsheet's export none either
    // (Read.SpreadsheetLine). Reading stops at an item beyond MaxEditorItems, which sets
    // TooLong.
    void LoadItems(const ShortString& path);
    // Writes every item, four lines each ending in CR LF, replacing the file whole. Returns 0
    // or the errno value of the failure (the old file then stays as it was).
    int SaveItems(const ShortString& path);
    bool AllFilled() const;
    bool AllEmpty() const;
    // The words differ from those the editor opened with (the shown item's as they are being
    // edited): only then is there anything to save.
    bool Changed() const;

private:
    // The file being edited, as the exercises menu named it; empty for a new exercise. Saving
    // over it asks nothing; saving over another exercise file asks first.
    ShortString OwnPath;
    // Every item's four words as the editor opened with them.
    std::vector<std::string> OpenedWords;
    std::vector<std::string> CurrentWords() const;
    void StoreLines(int32_t item);
    void ShowItem(int32_t item);
    void Save(TEvent& e, bool warned);
    // The file that saving under Name writes, once the player has agreed to it: the file being
    // edited or a new one at once; another exercise file of the same kind that holds the name
    // (in any capitals) only when the player answers yes to replacing it. Empty when not.
    ShortString SaveTarget(const ShortString& name);
};

// Asks for the name of the exercise; the field writes the caller's variable on every change.
// Ends with cmYes when a plain name was confirmed; any other name is refused with a notice.
class TSaveAsDialog : public TDialog {
public:
    explicit TSaveAsDialog(ShortString& name);
    void HandleEvent(TEvent& e) override;

private:
    ShortString* Name;
};
