// The printer as a text device over the print spooler.
#include "platform/libprint.h"

#include "base/libfile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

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

// Appends Latin-1 Text to Out as UTF-8: bytes below 128 stay, every other byte becomes its
// two-byte form.
void AppendUtf8(const std::string& text, std::string& out) {
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

// Writes all of Data to the file Fd; false on any failure.
bool WriteAllTo(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

void TPrinter::TSpool::Append(const std::string& bytes) {
    Held += bytes;
    if (Held.size() >= BlockSize && !NoFile) Store();
}

// Moves the held bytes into the spool file, made at the first block: an unnamed file of the
// program's own in the current folder, which nothing else can open and which goes with its
// descriptor. Where it cannot be made or written, the bytes stay held from then on.
void TPrinter::TSpool::Store() {
    if (File < 0) {
        File = OpenRegularFile(ResolvePath("."), O_RDWR | O_TMPFILE | O_NOFOLLOW, 0600);
        if (File < 0) {
            NoFile = true;
            return;
        }
    }
    if (!WriteAllTo(File, Held.data(), Held.size())) {
        // What a short write left past FileBytes is never read: the bytes stay held.
        NoFile = true;
        return;
    }
    FileBytes += static_cast<off_t>(Held.size());
    Held.clear();
}

template <class F> bool TPrinter::TSpool::Replay(F take) {
    std::string block(BlockSize, '\0');
    for (off_t at = 0; at < FileBytes;) {
        const auto want = static_cast<size_t>(std::min<off_t>(FileBytes - at, BlockSize));
        const ssize_t n = pread(File, block.data(), want, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || !take(block.data(), static_cast<size_t>(n))) return false;
        at += n;
    }
    return Held.empty() || take(Held.data(), Held.size());
}

void TPrinter::TSpool::Clear() {
    if (File >= 0) close(File);
    File = -1;
    NoFile = false;
    FileBytes = 0;
    std::string().swap(Held);
}

TPrinter::TPrinter(const ShortString& title) {
    AppendUtf8(title.Str(), Title);
}

TPrinter::~TPrinter() {
    Stop(true);
}

bool TPrinter::Start() {
    int data[2];
    if (pipe2(data, O_CLOEXEC) != 0) return false;
    // Started without copying the program (no fork): the spooler gets the pipe as its input,
    // its receipt ("request id is ...") goes to /dev/null as it is of no use to the player,
    // nothing of the program but its standard error reaches it, and SIGPIPE and the signal
    // mask are as for any new program.
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attrs;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, data[0], 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&files, 3);
    posix_spawnattr_init(&attrs);
    sigset_t none, pipeSignal;
    sigemptyset(&none);
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    posix_spawnattr_setsigmask(&attrs, &none);
    posix_spawnattr_setsigdefault(&attrs, &pipeSignal);
    posix_spawnattr_setflags(&attrs, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // The title is one argument of its own after -t, whatever it holds.
    std::vector<char*> argv{const_cast<char*>(PrinterProgram)};
    if (!Title.empty()) {
        argv.push_back(const_cast<char*>("-t"));
        argv.push_back(Title.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, PrinterProgram, &files, &attrs, argv.data(), environ);
    posix_spawnattr_destroy(&attrs);
    posix_spawn_file_actions_destroy(&files);
    close(data[0]);
    if (failed != 0) {
        close(data[1]);
        return false;
    }
    Pid = pid;
    Fd = data[1];
    fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) | O_NONBLOCK);
    // The new job first takes the lines that a lost job had taken.
    if (!Taken.Replay([this](const char* bytes, size_t size) { return Send(bytes, size); })) {
        Stop(true);
        return false;
    }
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

bool TPrinter::Send(const char* bytes, size_t size) {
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
    while (done < size) {
        const ssize_t w = write(Fd, bytes + done, size - done);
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

// Hands the gathered bytes to the spooler.
bool TPrinter::Flush() {
    const bool ok = Out.empty() || Send(Out.data(), Out.size());
    Out.clear();
    return ok;
}

bool TPrinter::WriteLine(const ShortString& line) {
    if (Pid < 0 && !Start()) return false;
    Line.clear();
    AppendUtf8(line.Str(), Line);
    Line += '\n';
    Out += Line;
    // A line that completes a block is taken only when the block reached the spooler.
    if (Out.size() >= BlockSize && !Flush()) return false;
    Taken.Append(Line);
    return true;
}

bool TPrinter::Finish() {
    if (Pid < 0 && !Start()) return false;
    if (!Flush()) return false;
    close(Fd);
    Fd = -1;
    const int status = ReapChild(Pid, FinishTimeoutMs);
    Pid = -1;
    if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    Taken.Clear();
    return true;
}

void TPrinter::Stop(bool cancel) {
    if (Pid > 0 && cancel) kill(Pid, SIGTERM);
    if (Fd >= 0) close(Fd);
    Fd = -1;
    Out.clear();
    if (Pid > 0) ReapChild(Pid, 2000);
    Pid = -1;
}
