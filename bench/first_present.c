/* Loaded with LD_PRELOAD into an SDL 1.2 program: when the program first presents a picture
 * that is not all black, writes the microseconds since BENCH_T0_US (wall clock, set just
 * before exec) to the file BENCH_FIRST_PICTURE_FILE. Start-up is measured the same way for
 * every program, from exec to its first picture on the display. */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/time.h>

static int reported = 0;

static int HasPicture(SDL_Surface* s) {
    if (!s || !s->pixels) return 0;
    for (int y = 0; y < s->h; ++y) {
        const Uint8* row = (const Uint8*)s->pixels + y * s->pitch;
        for (int x = 0; x < s->w * s->format->BytesPerPixel; ++x)
            if (row[x] != 0) return 1;
    }
    return 0;
}

static void Check(SDL_Surface* s) {
    if (reported) return;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    const int picture = HasPicture(s);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (!picture) return;
    reported = 1;
    struct timeval now;
    gettimeofday(&now, NULL);
    const char* t0 = getenv("BENCH_T0_US");
    const char* file = getenv("BENCH_FIRST_PICTURE_FILE");
    if (!t0 || !file) return;
    const long long us = (long long)now.tv_sec * 1000000 + now.tv_usec - atoll(t0);
    FILE* f = fopen(file, "w");
    if (!f) return;
    fprintf(f, "%lld\n", us);
    fclose(f);
}

void SDL_UpdateRects(SDL_Surface* s, int n, SDL_Rect* rects) {
    static void (*real)(SDL_Surface*, int, SDL_Rect*);
    if (!real) real = (void (*)(SDL_Surface*, int, SDL_Rect*))dlsym(RTLD_NEXT, "SDL_UpdateRects");
    real(s, n, rects);
    if (s == SDL_GetVideoSurface()) Check(s);
}

void SDL_UpdateRect(SDL_Surface* s, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    static void (*real)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32);
    if (!real)
        real = (void (*)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32))dlsym(RTLD_NEXT,
                                                                          "SDL_UpdateRect");
    real(s, x, y, w, h);
    if (s == SDL_GetVideoSurface()) Check(s);
}

int SDL_Flip(SDL_Surface* s) {
    static int (*real)(SDL_Surface*);
    if (!real) real = (int (*)(SDL_Surface*))dlsym(RTLD_NEXT, "SDL_Flip");
    const int r = real(s);
    if (s == SDL_GetVideoSurface()) Check(s);
    return r;
}
