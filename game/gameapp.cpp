// The game's application object: start-up in its fixed order (platform, message file,
// MENU.CFG, the exercise folder) and the orderly end that writes MENU.CFG.
#include "game/gameapp.h"

#include <cstdio>
#include <cstring>

#include "base/liberror.h"
#include "base/libutils.h"
#include "game/libgame.h"
#include "game/mainmenu.h"
#include "game/zefoaudio.h"
#include "game/zefodata.h"
#include "platform/libsdl.h"
#include "toolkit/libscreens.h"
#include "toolkit/libstddlg.h"

void SaveSettingsOnClose() {
    RestorePlayerSettings();
    // The window is going: a failure is told on standard error only.
    const int r = WriteCfg("MENU.CFG");
    if (r != 0) NoteWriteFailure("MENU.CFG", r);
}

TGameApp::TGameApp() : TApp("ZEFO.STR", 2) {
    UserFileBase = "UTENTI";
    // A folder (or a FIFO, a device) standing where the settings or the register belong would
    // swallow every write to them, and the register would start afresh (keeping yet another
    // backup of the log) at every game: said once, at the start, instead.
    for (const ShortString& name :
         {ShortString("MENU.CFG"), UserFileBase + ".ANA", UserFileBase + ".DAT"})
        if (PathExists(name) && !FileExist(name))
            IoErrorExit(name, "a folder or other non-file stands where this file belongs");
    LoadMenuCfg();
    SetQuitHook(SaveSettingsOnClose);
    if (const ShortString linkEnd = MissingExerciseFolder(); !linkEnd.Empty()) {
        // A folder kept elsewhere, on a memory stick not plugged in say: nothing is made in
        // its place, and the exercises are there again once it is.
        std::fprintf(stderr,
                     "zefowin: ESERCIZI leads to %s, which is not there: no exercises until it "
                     "is\n",
                     linkEnd.CStr());
    } else if (!PathExists("ESERCIZI")) {
        int code = MakeFolder("ESERCIZI");
        if (code != 0) IoErrorExit("ESERCIZI", std::strerror(code));
    }
}

TGameApp::~TGameApp() {
    SetQuitHook(nullptr);
    // The screen is still up: settings that could not be saved are told there before it goes.
    const int r = WriteCfg("MENU.CFG");
    if (r != 0) {
        const ShortString line = AppStrings ? AppStrings->RequiredEntry(10) : ShortString();
        TellWriteFailure(line, "MENU.CFG", r, nullptr);
    }
    Shutdown();
    ReportWriteFailures();
}

int MainProgram() {
    auto* app = new TGameApp();
    InitAudio();
    StartMusic(1);
    {
        auto* title = new TTitleScreen();
        title->Run();
        delete title;
    }
    StopMusic();
    while (!QuitRequested) {
        do {
            auto* menu = new TMainMenu();
            menu->Run();
            CheckBeforeStart(*menu);
            delete menu;
        } while (!StartRequested && !QuitRequested);
        if (StartRequested) {
            auto* game = new TGame();
            game->Run();
            delete game;
            StopSounds();
        }
    }
    DoneAudio();
    delete app;
    return 0;
}
