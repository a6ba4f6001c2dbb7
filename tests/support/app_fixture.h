// Files a complete start-up of the application needs, made by the test itself: the system font
// and message file in the current folder, the application font beside the test program, and
// an 8-bit window icon.
#pragma once

#include <SDL.h>
#include <cstdio>
#include <unistd.h>
#include <string>

#include "base/libstr.h"
#include "base/libutils.h"
#include "support/temp_folder.h"

// Writes a Width x Height icon bitmap with the given bits per pixel.
inline void WriteIcon(const std::string& name, int width, int height, int bpp) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, bpp, 0, 0, 0, 0);
    if (bpp == 8) {
        SDL_Color colors[2] = {{255, 0, 255, 0}, {0, 0, 200, 0}};
        SDL_SetColors(s, colors, 0, 2);
        SDL_LockSurface(s);
        for (int y = 4; y < height - 4; ++y)
            for (int x = 4; x < width - 4; ++x)
                static_cast<uint8_t*>(s->pixels)[y * s->pitch + x] = 1;
        SDL_UnlockSurface(s);
    }
    SDL_SaveBMP(s, name.c_str());
    SDL_FreeSurface(s);
}

// The application font lives in the program's folder: write it beside the test program.
// Several tests may run at once: the file is replaced whole by a rename, so a reader never
// sees it half-written.
inline void WriteAppFontBesideProgram() {
    ShortString dir;
    GetProgramDir(dir);
    const std::string temp = dir.Str() + "bold.fon." + std::to_string(getpid());
    TempFolder::Write(temp, TinyFixedFont(6, 8));
    std::rename(temp.c_str(), (dir.Str() + "bold.fon").c_str());
}

inline void WriteStartupFiles(const std::string& iconName = "zefo.bmp") {
    TempFolder::Write("rom8.fon", TinyFixedFont());
    TempFolder::Write("zefo.str", "[APP&]\r\n200:Zefo di prova\r\n201:Zefo\r\n202:" + iconName +
                                      "\r\n[ERRORS&]\r\n2:File mancante\r\n");
    TempFolder::Write("config.ini", "[GLOBAL]\r\nFULLSCREEN=0\r\nNATIVE=0\r\nAUDIO=0\r\n");
    WriteAppFontBesideProgram();
    WriteIcon("zefo.bmp", 32, 32, 8);
}
