// The file layer's handover to SDL's loaders. It stands apart from libfile.cpp, so that the file
// layer itself needs no SDL (zefosync links it without).
#include "platform/libfile_sdl.h"

#include <SDL.h>

SDL_RWops* FileRWops(FILE* f) {
    if (!f) return nullptr;
    SDL_RWops* rw = SDL_RWFromFP(f, 1);
    if (!rw) std::fclose(f);
    return rw;
}
