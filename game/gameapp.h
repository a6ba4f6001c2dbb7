// The game's application object: the platform, MENU.CFG and the exercise folder.
#pragma once

#include "platform/libapp.h"

class TGameApp : public TApp {
public:
    TGameApp();
    // Writes MENU.CFG, then shuts the platform down.
    ~TGameApp() override;
};

// The program's entry point: start-up, the title screen, the main menu and the games, and the
// orderly shut-down. Returns the exit code of the normal end (0).
int MainProgram();
