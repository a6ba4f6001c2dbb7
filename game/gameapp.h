// The game's application object: the platform, MENU.CFG and the exercise folder.
#pragma once

#include "platform/libapp.h"

class TGameApp : public TApp {
public:
    TGameApp();
    // Writes MENU.CFG, then shuts the platform down. Closing the window writes MENU.CFG too.
    ~TGameApp() override;
};

// The quit hook while the application runs: closing the window keeps the session's settings.
// MENU.CFG is written as at the program's own end, with what a running game changed for its
// length put back first.
void SaveSettingsOnClose();

// The program's entry point: start-up, the title screen, the main menu and the games, and the
// orderly shut-down. Returns the exit code of the normal end (0).
int MainProgram();
