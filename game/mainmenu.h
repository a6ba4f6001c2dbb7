// The main menu between games: player name, game kind and exercise, the commands that open
// every other dialog, and the checks before a game starts.
#pragma once

#include <cstdint>

#include "base/libstr.h"
#include "game/commands.h"
#include "toolkit/libscreens.h"

class TFileListBox;

class TMainMenu : public TMenuScreen {
public:
    TFileListBox* FileList = nullptr; // the exercises of the shown game kind; a child view
    uint16_t ListKind = 0;            // the kind the list was read for; 0 reads it again

    TMainMenu();
    void HandleEvent(TEvent& e) override;

private:
    // Reads the list again for the current game kind and selects that kind's exercise.
    void RefreshList();
};

// Runs after the menu ended and before it is disposed: refuses the start (clears
// StartRequested) without a player name, an exercise or a writable data folder, and turns off
// the sounds that cannot play. Its notices run over Menu.
void CheckBeforeStart(TMainMenu& menu);

// S without any '~'.
ShortString StripTilde(const ShortString& s);

// The exercise-file mask of a game kind: "ESERCIZI\*" and the kind's extension.
ShortString ExerciseMask(uint16_t gameKind);

// The exercise folder ESERCIZI is a symbolic link that leads to no folder (one on a memory stick
// not plugged in): where it leads, as the link names it; empty otherwise. Nothing is made in its
// place; the lists are empty, and a choice of an exercise, the exercises menu and a start tell
// it (TellExerciseFolderMissing) until the link's end is there again.
ShortString MissingExerciseFolder();
// The notice over Owner that the exercise folder cannot be found, naming where its link leads.
void TellExerciseFolderMissing(const ShortString& linkEnd, TDialog* owner);
