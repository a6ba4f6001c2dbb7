#include "game/gameapp.h"

#include <cstring>

#include "game/zefoaudio.h"
#include "game/zefodata.h"
#include "platform/liberror.h"
#include "platform/libutils.h"

TGameApp::TGameApp() : TApp("ZEFO.STR", 2) {
    LoadMenuCfg();
    UserFileBase = "UTENTI";
    if (!PathExists("ESERCIZI")) {
        int code = MakeFolder("ESERCIZI");
        if (code != 0) IoErrorExit("ESERCIZI", std::strerror(code));
    }
}

TGameApp::~TGameApp() {
    WriteCfg("MENU.CFG");
    Shutdown();
}

int MainProgram() {
    auto* app = new TGameApp();
    InitAudio();
    StartMusic(1);
    // The title screen, the main menu and the games run here as they are built; until then the
    // program starts up, presents its first picture and shuts down in order.
    Screen->Update();
    StopMusic();
    DoneAudio();
    delete app;
    return 0;
}
