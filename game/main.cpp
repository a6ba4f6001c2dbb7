// Entry point of the game.
#include "game/gameapp.h"

int main() { return MainProgram(); }
