/* Loaded with LD_PRELOAD into an SDL 1.2 program: when the program first presents a picture
 * that is not all black, writes the microseconds since BENCH_T0_US (wall clock, set just
 * before exec) to the file BENCH_FIRST_PICTURE_FILE. Start-up is measured the same way for
 * every program, from exec to its first picture on the display. It also counts the program's
 * presents (SDL_UpdateRects, SDL_UpdateRect and SDL_Flip on the window, one each, also when one
 * calls another inside SDL) in the first eight bytes of the file BENCH_PRESENT_COUNT_FILE, kept
 * mapped, so a reader takes frames per second from it without costing the program a call. */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/time.h>
#include <unistd.h>

static int reported = 0;
static int depth = 0; /* presenting calls in progress, so a nested one is not counted again */
static volatile uint64_t* presents = NULL;

static void OpenCounter(void) {
    static int tried = 0;
    if (tried) return;
    tried = 1;
    const char* file = getenv("BENCH_PRESENT_COUNT_FILE");
    if (!file) return;
    const int fd = open(file, O_RDWR | O_CREAT, 0644);
    if (fd < 0) return;
    if (ftruncate(fd, 8) == 0) {
        void* p = mmap(NULL, 8, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p != MAP_FAILED) presents = (volatile uint64_t*)p;
    }
    close(fd);
}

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

/* After a presenting call on S returned: the first picture, and one more present. */
static void Presented(SDL_Surface* s) {
    if (depth > 0 || s != SDL_GetVideoSurface()) return;
    Check(s);
    OpenCounter();
    if (presents) ++*presents;
}

void SDL_UpdateRects(SDL_Surface* s, int n, SDL_Rect* rects) {
    static void (*real)(SDL_Surface*, int, SDL_Rect*);
    if (!real) real = (void (*)(SDL_Surface*, int, SDL_Rect*))dlsym(RTLD_NEXT, "SDL_UpdateRects");
    ++depth;
    real(s, n, rects);
    --depth;
    Presented(s);
}

void SDL_UpdateRect(SDL_Surface* s, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    static void (*real)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32);
    if (!real)
        real = (void (*)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32))dlsym(RTLD_NEXT,
                                                                          "SDL_UpdateRect");
    ++depth;
    real(s, x, y, w, h);
    --depth;
    Presented(s);
}

int SDL_Flip(SDL_Surface* s) {
    static int (*real)(SDL_Surface*);
    if (!real) real = (int (*)(SDL_Surface*))dlsym(RTLD_NEXT, "SDL_Flip");
    ++depth;
    const int r = real(s);
    --depth;
    Presented(s);
    return r;
}
