// Entry point of the game.
#include "base/libbundle.h"
#include "game/gameapp.h"

int main() {
    // The player's folder stays locked for as long as the game runs, when a start handed it over.
    KeepPlayerFolderLock();
    return MainProgram();
}
