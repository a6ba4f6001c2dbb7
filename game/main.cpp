// Entry point of the game.
#include "game/gameapp.h"
#include "platform/libbundle.h"

int main() {
    // The player's folder stays locked for as long as the game runs, when a start handed it over.
    KeepPlayerFolderLock();
    return MainProgram();
}
