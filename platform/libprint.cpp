// The printer as a text device over the print spooler.
#include "platform/libprint.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

const char* const PrinterProgram = "lp";

namespace {

int64_t NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Waits up to TimeoutMs for the child to end, then kills it; returns its wait status, or -1
// when it was killed here.
int ReapChild(pid_t pid, int timeoutMs) {
    const int64_t deadline = NowMs() + timeoutMs;
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return status;
        if (r < 0 && errno != EINTR) return -1;
        if (NowMs() >= deadline) break;
        usleep(5000);
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return -1;
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void RunSpooler(int input, int statusFd, int fdLimit) {
    signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (dup2(input, 0) < 0) {
        const int e = errno;
        (void)!write(statusFd, &e, sizeof e);
        _exit(127);
    }
    // The spooler's receipt ("request id is ...") is of no use to the player.
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
        dup2(devNull, 1);
        if (devNull > 2) close(devNull);
    }
    // Nothing of the program but its standard error reaches the spooler.
    for (int fd = 3; fd < fdLimit; ++fd)
        if (fd != statusFd) close(fd);
    char* const argv[] = {const_cast<char*>(PrinterProgram), nullptr};
    execvp(PrinterProgram, argv);
    const int e = errno;
    (void)!write(statusFd, &e, sizeof e);
    _exit(127);
}

// Latin-1 text as UTF-8: bytes below 128 stay, every other byte becomes its two-byte form.
std::string Latin1ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace

TPrinter::~TPrinter() {
    Stop(true);
}

bool TPrinter::Start() {
    int data[2], status[2];
    if (pipe2(data, O_CLOEXEC) != 0) return false;
    if (pipe2(status, O_CLOEXEC) != 0) {
        close(data[0]);
        close(data[1]);
        return false;
    }
    const long maxFd = sysconf(_SC_OPEN_MAX);
    const int fdLimit = maxFd > 0 && maxFd < 4096 ? static_cast<int>(maxFd) : 4096;
    const pid_t pid = fork();
    if (pid == 0) RunSpooler(data[0], status[1], fdLimit);
    close(data[0]);
    close(status[1]);
    if (pid < 0) {
        close(data[1]);
        close(status[0]);
        return false;
    }
    // The status pipe closes without a word when exec succeeded; otherwise it carries errno.
    int execError = 0;
    ssize_t n;
    while ((n = read(status[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    close(status[0]);
    Pid = pid;
    Fd = data[1];
    if (n > 0) {
        Stop(false);
        return false;
    }
    fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) | O_NONBLOCK);
    // The new job first takes the lines that a lost job had taken.
    for (const std::string& line : Sent)
        if (!Send(line)) return false;
    return true;
}

bool TPrinter::SpoolerAlive() {
    if (Pid < 0) return false;
    int status = 0;
    if (waitpid(Pid, &status, WNOHANG) == Pid) {
        // Ended before its input did: the job is lost.
        Pid = -1;
        Stop(false);
        return false;
    }
    return true;
}

bool TPrinter::Send(const std::string& bytes) {
    if (!SpoolerAlive()) return false;
    // A spooler that has gone away must not end the program through SIGPIPE.
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &old);
    const int64_t deadline = NowMs() + WriteTimeoutMs;
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t w = write(Fd, bytes.data() + done, bytes.size() - done);
        if (w > 0) {
            done += static_cast<size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            ok = false;
            break;
        }
        const int64_t left = deadline - NowMs();
        pollfd p{Fd, POLLOUT, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0 || (p.revents & POLLERR)) {
            ok = false;
            break;
        }
    }
    sigaction(SIGPIPE, &old, nullptr);
    if (!ok) Stop(true);
    return ok;
}

bool TPrinter::WriteLine(const ShortString& line) {
    if (Pid < 0 && !Start()) return false;
    const std::string bytes = Latin1ToUtf8(line.Str()) + "\n";
    if (!Send(bytes)) return false;
    Sent.push_back(bytes);
    return true;
}

bool TPrinter::Finish() {
    if (Pid < 0 && !Start()) return false;
    close(Fd);
    Fd = -1;
    const int status = ReapChild(Pid, FinishTimeoutMs);
    Pid = -1;
    if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    Sent.clear();
    return true;
}

void TPrinter::Stop(bool cancel) {
    if (Pid > 0 && cancel) kill(Pid, SIGTERM);
    if (Fd >= 0) close(Fd);
    Fd = -1;
    if (Pid > 0) ReapChild(Pid, 2000);
    Pid = -1;
}
