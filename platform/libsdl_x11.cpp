// The SDL layer's own dealings with the X server: the connection held over SDL's start, and the
// request about held keys where SDL's video driver is X11.
// The program's own headers first: Xlib's macros (Status, Bool) would clash with their names.
#include "base/liberror.h"
#include "platform/libsdl.h"

#include <SDL_syswm.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <xcb/xcb.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace {

// The held connection. It is XCB's rather than Xlib's: Xlib ends the program when a connection
// that the server dropped is used or closed, XCB only marks it.
xcb_connection_t* HeldDisplay = nullptr;

// A server that resets drops the connections that it took in but had not yet served, which then
// fail with these; anything else (no server there: ECONNREFUSED, ENOENT) is no reset's doing.
bool DroppedByReset(int err) {
    return err == ECONNRESET || err == EAGAIN || err == EWOULDBLOCK || err == EPIPE;
}

// Why a connection could not be set up, from XCB's error and errno.
std::string ConnectionFailure(int xcbError, int err) {
    if (xcbError == XCB_CONN_CLOSED_PARSE_ERR) return "DISPLAY names no display";
    if (xcbError == XCB_CONN_CLOSED_MEM_INSUFFICIENT) return std::strerror(ENOMEM);
    if (err != 0) return std::strerror(err);
    return "the server refused the connection";
}

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib's handler of a lost connection: Xlib's own prints its lines and ends with code 1, and
// Xlib ends the program itself when a handler returns. This one never returns: it says in the
// program's one line which display went away and ends with the code of a display that cannot be
// used. Nothing else runs: every call left would reach the lost connection again (the files are
// written whole or not at all anyway).
int DisplayLost(Display* display) {
    const char* name = display ? DisplayString(display) : nullptr;
    const std::string line = std::string("zefowin: the X display ") + (name ? name : "") +
                             " went away, exit code " + std::to_string(VideoModeFailed) + " (" +
                             ExitCodeMeaning(VideoModeFailed) + ")\n";
    for (size_t done = 0; done < line.size();) {
        const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    _exit(VideoModeFailed);
}
#endif

} // namespace

void CatchDisplayLoss() {
#if defined(SDL_VIDEO_DRIVER_X11)
    XSetIOErrorHandler(DisplayLost);
#endif
}

bool HoldDisplay(std::string& why) {
    LetDisplayGo();
    // Each try that a reset drops waits, the next time, for the reset's end: a client that
    // reaches the server while it resets is served after it. A few tries are plenty.
    for (int attempt = 1; attempt <= 5; ++attempt) {
        errno = 0;
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        int error = xcb_connection_has_error(connection);
        int err = errno;
        bool setUp = error == 0;
        if (setUp) {
            // One round trip: a connection set up in the very turn the server decided to reset
            // is dropped just after.
            std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection),
                                                nullptr));
            error = xcb_connection_has_error(connection);
            err = errno;
        }
        if (error == 0) {
            HeldDisplay = connection;
            return true;
        }
        xcb_disconnect(connection);
        why = setUp ? "the server closed the connection" : ConnectionFailure(error, err);
        if (!setUp && !(error == XCB_CONN_ERROR && DroppedByReset(err))) return false;
    }
    return false;
}

void LetDisplayGo() {
    if (!HeldDisplay) return;
    xcb_disconnect(HeldDisplay);
    HeldDisplay = nullptr;
}

void TurnOffFakeKeyReleases() {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11) return;
    // The setting belongs to the connection on which SDL reads its events.
    Bool supported = False;
    info.info.x11.lock_func();
    XkbSetDetectableAutoRepeat(info.info.x11.display, True, &supported);
    info.info.x11.unlock_func();
#endif
}
