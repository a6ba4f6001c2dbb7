// The file layer's handover to SDL, for the platform's own loaders only: the toolkit and the game
// never see an SDL type (tools/check_layers.sh checks that none of them includes this header).
#pragma once

#include <cstdio>

struct SDL_RWops;

// Hands an open file to SDL's loaders, which own it from then on (it is closed with the
// RWops). nullptr when F is nullptr, or when SDL cannot take it (F is closed then). SDL's own
// loaders by name would open the file without the checks of this layer.
SDL_RWops* FileRWops(FILE* f);
