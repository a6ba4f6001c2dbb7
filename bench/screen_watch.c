/* Watches rectangles of a window as the X server shows them until they hold what the caller
 * waits for, and prints how long that took: the time a user waits for a screen or for a key's
 * effect.
 *
 *   screen_watch [options] X Y W H CONDITION [X Y W H CONDITION ...] [-- COMMAND ARG...]
 *
 * Every rectangle must hold its CONDITION at once, one of
 *   changed:N          at least N pixels differ from the rectangle as it was when the watch began
 *   colour:RRGGBB:N    at least N pixels have exactly that colour (the programs draw flat
 *                      colours, while photographs seldom hold many pixels of one exact colour)
 * Options:
 *   --window ID        the window the rectangles lie in (default: the first top-level window
 *                      shown after the watch began, for a program that is starting)
 *   --since T0         time zero, in wall-clock microseconds (as BENCH_T0_US, set just before a
 *                      program's exec)
 *   --timeout S        gives up after S seconds (default 20)
 *   --key KEYS         presses and lets go KEYS (a key name such as `Tab`, `Escape` or `Down`,
 *                      after modifiers such as `shift+`) on the window, itself (see below)
 * With --key or with a COMMAND (such as `xdotool key --window ID F10`), the watcher first takes
 * the rectangles as they are, which must not yet hold all their conditions, then acts.
 *
 * A key's time zero is the moment it is handed to the X server: the watcher gives the window
 * the keyboard's focus, then reads the clock and at once sends the key through the XTEST
 * extension, as the keyboard's own presses reach the server, and flushes it. Whatever follows
 * until the screen shows the effect (the server's delivery, the program's wake-up and drawing)
 * is timed, so a loaded machine lengthens the figure and never shortens it. (Reading the press
 * from the watcher's own event queue would start the clock only when the watcher runs again,
 * under load after the program has already drawn; the server's millisecond timestamps are too
 * coarse for effects of a few milliseconds.) A COMMAND's time zero is its start.
 *
 * Prints the microseconds from time zero to the first look that finds the conditions, and where
 * time zero came from (`key`, `command` or `since`). Looks about every millisecond. Exits 1 on
 * timeout or a bad argument. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/time.h>
#include <sys/wait.h>

extern char** environ;

static long long NowUs(void) {
    struct timeval t;
    gettimeofday(&t, NULL);
    return (long long)t.tv_sec * 1000000 + t.tv_usec;
}

/* Windows vanish and are not yet viewable while a program starts: such errors only mean
 * "look again". */
static int IgnoreError(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

static Window FirstShownWindow(Display* d) {
    Window root, parent, *children = NULL, found = 0;
    unsigned n = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
            a.class == InputOutput && a.width > 1)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

struct Condition {
    int x, y;
    unsigned w, h;
    int changed; /* 1: changed pixels, 0: pixels of a colour */
    unsigned long colour;
    long count;
    XImage* before; /* the rectangle as it was, for changed pixels */
};

/* Whether rectangle C of WINDOW now holds its condition; -1 when it cannot be read. */
static int Holds(Display* d, Window window, const struct Condition* c) {
    XImage* now = XGetImage(d, window, c->x, c->y, c->w, c->h, AllPlanes, ZPixmap);
    if (!now) return -1;
    long n = 0;
    int holds = 0;
    for (int y = 0; y < now->height && !holds; ++y)
        for (int x = 0; x < now->width && !holds; ++x) {
            const unsigned long p = XGetPixel(now, x, y) & 0xffffff;
            if (c->changed ? p != (XGetPixel(c->before, x, y) & 0xffffff) : p == c->colour)
                holds = ++n >= c->count;
        }
    XDestroyImage(now);
    return holds;
}

/* Whether every rectangle holds its condition. */
static int AllHold(Display* d, Window window, const struct Condition* conds, int n) {
    for (int i = 0; i < n; ++i)
        if (Holds(d, window, &conds[i]) != 1) return 0;
    return 1;
}

/* The keycodes of KEYS ("shift+Tab": Shift_L, then Tab); their number, 0 for a bad name. */
static int KeyCodes(Display* d, const char* keys, KeyCode* codes, int max) {
    char buf[128];
    snprintf(buf, sizeof buf, "%s", keys);
    int n = 0;
    for (char* name = strtok(buf, "+"); name; name = strtok(NULL, "+")) {
        const char* sym = name;
        if (strcasecmp(name, "shift") == 0) sym = "Shift_L";
        else if (strcasecmp(name, "ctrl") == 0) sym = "Control_L";
        else if (strcasecmp(name, "alt") == 0) sym = "Alt_L";
        const KeySym k = XStringToKeysym(sym);
        const KeyCode code = k == NoSymbol ? 0 : XKeysymToKeycode(d, k);
        if (code == 0 || n == max) return 0;
        codes[n++] = code;
    }
    return n;
}

static int Usage(const char* why) {
    fprintf(stderr,
            "screen_watch: %s\nusage: screen_watch [--window ID] [--since T0_US] "
            "[--timeout S] [--key KEYS] X Y W H CONDITION [X Y W H CONDITION ...] [-- COMMAND ARG...]\n"
            "CONDITION: changed:N or colour:RRGGBB:N\n",
            why);
    return 1;
}

int main(int argc, char** argv) {
    Window window = 0;
    long long since = 0;
    double timeout = 20;
    const char* keys = NULL;
    int i = 1;
    for (; i < argc && strncmp(argv[i], "--", 2) == 0 && argv[i][2]; i += 2) {
        if (i + 1 >= argc) return Usage("an option without its value");
        if (strcmp(argv[i], "--window") == 0)
            window = strtoul(argv[i + 1], NULL, 0);
        else if (strcmp(argv[i], "--since") == 0)
            since = atoll(argv[i + 1]);
        else if (strcmp(argv[i], "--timeout") == 0)
            timeout = atof(argv[i + 1]);
        else if (strcmp(argv[i], "--key") == 0)
            keys = argv[i + 1];
        else
            return Usage("an unknown option");
    }
    struct Condition conds[8];
    int n = 0;
    char** command = NULL;
    for (; i < argc; i += 5) {
        if (strcmp(argv[i], "--") == 0) {
            if (i + 1 >= argc) return Usage("expected a COMMAND after --");
            command = argv + i + 1;
            break;
        }
        if (argc - i < 5) return Usage("a rectangle without its condition");
        if (n == 8) return Usage("more than 8 rectangles");
        struct Condition* c = &conds[n++];
        memset(c, 0, sizeof *c);
        c->x = atoi(argv[i]);
        c->y = atoi(argv[i + 1]);
        c->w = (unsigned)atoi(argv[i + 2]);
        c->h = (unsigned)atoi(argv[i + 3]);
        const char* rule = argv[i + 4];
        if (strncmp(rule, "changed:", 8) == 0) {
            c->changed = 1;
            c->count = atol(rule + 8);
        } else if (strncmp(rule, "colour:", 7) == 0 && strlen(rule) > 14 && rule[13] == ':') {
            c->colour = strtoul(rule + 7, NULL, 16);
            c->count = atol(rule + 14);
        } else {
            return Usage("an unknown condition");
        }
        if (c->count < 1 || c->w < 1 || c->h < 1) return Usage("an empty rectangle or count");
    }
    if (n == 0) return Usage("no rectangle to watch");

    Display* d = XOpenDisplay(NULL);
    if (!d) return Usage("no X display");
    XSetErrorHandler(IgnoreError);
    const long long start = NowUs(), deadline = start + (long long)(timeout * 1e6);
    while (!window) {
        window = FirstShownWindow(d);
        if (window) break;
        if (NowUs() > deadline) return Usage("no window was shown");
        poll(NULL, 0, 1);
    }

    KeyCode codes[4];
    int nCodes = 0;
    if (keys) {
        int event, error, major, minor;
        if (!XTestQueryExtension(d, &event, &error, &major, &minor))
            return Usage("the X server has no XTEST");
        nCodes = KeyCodes(d, keys, codes, 4);
        if (nCodes == 0) return Usage("an unknown key name");
        XSetInputFocus(d, window, RevertToParent, CurrentTime);
        XSync(d, False);
    }
    /* The rectangles as they are: what changed pixels are counted against. */
    for (int k = 0; k < n; ++k) {
        if (!conds[k].changed) continue;
        conds[k].before = XGetImage(d, window, conds[k].x, conds[k].y, conds[k].w, conds[k].h,
                                    AllPlanes, ZPixmap);
        if (!conds[k].before) return Usage("the window's rectangle cannot be read");
    }
    long long zero = since ? since : start;
    const char* origin = "since";
    if ((command || keys) && AllHold(d, window, conds, n)) {
        fprintf(stderr, "screen_watch: the screen already shows it before the key or command\n");
        return 1;
    }
    if (keys) {
        zero = NowUs();
        origin = "key";
        for (int k = 0; k < nCodes; ++k)
            XTestFakeKeyEvent(d, codes[k], True, CurrentTime);
        for (int k = nCodes - 1; k >= 0; --k)
            XTestFakeKeyEvent(d, codes[k], False, CurrentTime);
        XFlush(d);
    } else if (command) {
        /* The command's own complaints (xdotool's about focus under a bare X server) go. */
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        pid_t child;
        zero = NowUs();
        origin = "command";
        if (posix_spawnp(&child, command[0], &quiet, NULL, command, environ) != 0)
            return Usage("the command cannot be started");
        posix_spawn_file_actions_destroy(&quiet);
    }

    for (;;) {
        const int done = AllHold(d, window, conds, n);
        const long long t = NowUs();
        if (done) {
            printf("%lld %s\n", t - zero, origin);
            return 0;
        }
        if (t > deadline) {
            fprintf(stderr, "screen_watch: the screen did not show it in %.0f s\n", timeout);
            return 1;
        }
        poll(NULL, 0, 1);
    }
}
