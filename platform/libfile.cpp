// The Linux file layer: the path resolver ("\" separators, any letter case), opens that never
// wait, directory listings with masks and safe replacement of a file.
#include "platform/libfile.h"
#include "platform/libfile_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/libdos.h"
#include "platform/liberror.h"

namespace {

int LastError = 0;

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LoCaseChar(a[i]) != LoCaseChar(b[i])) return false;
    return true;
}

// The entry of Folder whose name equals Name without regard to ASCII case, or Name itself.
std::string MatchEntry(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return name;
    std::string found = name;
    while (dirent* e = readdir(dir)) {
        if (SameNoCase(e->d_name, name)) {
            found = e->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

// Records the code of a failed operation for LastFileError and DosResult; returns it.
int Failed(int code) {
    LastError = code;
    SetDosError(code);
    return code;
}

} // namespace

std::string ResolvePath(const std::string& name) {
    std::string path = name;
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.empty() || Exists(path)) return path;

    // Walk the components, matching each one that does not exist as written.
    std::string result;
    size_t pos = 0;
    if (path[0] == '/') {
        result = "/";
        pos = 1;
    }
    bool missing = false;
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        std::string part = path.substr(pos, next - pos);
        if (!part.empty()) {
            std::string folder = result;
            std::string candidate = folder + part;
            if (!missing && part != "." && part != ".." && !Exists(candidate)) {
                std::string matched = MatchEntry(folder, part);
                candidate = folder + matched;
                if (!Exists(candidate)) missing = true;
            }
            result = candidate;
            if (next < path.size()) result += '/';
        } else if (next < path.size() && !result.empty() && result.back() != '/') {
            result += '/';
        }
        pos = next + 1;
    }
    return result;
}

int FollowOwnLinks(const std::string& path, std::string& target) {
    // As the system itself gives up on a path: after 40 links.
    constexpr int MaxLinks = 40;
    target = path;
    for (int links = 0;; ++links) {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode)) return 0;
        if (st.st_uid != ::geteuid()) return EACCES;
        if (links == MaxLinks) return ELOOP;
        std::string to(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(target.c_str(), to.data(), to.size());
        if (n <= 0) return n < 0 ? errno : ENOENT;
        if (static_cast<size_t>(n) >= to.size()) return ENAMETOOLONG; // changed under us
        to.resize(static_cast<size_t>(n));
        // A relative link counts from its own folder.
        const size_t slash = target.rfind('/');
        target = to[0] == '/' || slash == std::string::npos ? to : target.substr(0, slash + 1) + to;
    }
}

int OpenRegularFile(const std::string& path, int flags, mode_t mode) {
    // A write follows only the program's own links (FollowOwnLinks), and opens their end without
    // following anything more, so a link planted after the look is not followed either. An
    // exclusive creation follows no link at all, as the system has it.
    std::string target = path;
    const bool createsNew = (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
    if ((flags & O_ACCMODE) != O_RDONLY && !(flags & O_NOFOLLOW) && !createsNew) {
        if (const int err = FollowOwnLinks(path, target); err != 0) {
            errno = err;
            return -1;
        }
        flags |= O_NOFOLLOW;
    }
    // O_NONBLOCK keeps the open itself from waiting (a FIFO waits there for its other end);
    // O_NOCTTY keeps a terminal from becoming the program's.
    int fd = ::open(target.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    struct stat st;
    if (fd < 0) {
        // A FIFO with no reader, a socket or a device without its hardware refuses the open
        // itself: it is no regular file either.
        if (errno == ENXIO && ::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            errno = EISDIR;
        return -1;
    }
    int err = 0;
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (!S_ISREG(st.st_mode))
        err = EISDIR;
    // A regular file: its reads and writes go on as usual from here.
    else if (const int status = ::fcntl(fd, F_GETFL);
             status == -1 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1)
        err = errno;
    if (err == 0) return fd;
    ::close(fd);
    errno = err;
    return -1;
}

namespace {

// The open flags of an fopen mode ("r", "w", "a", each with "+" and "b"); -1 for any other.
int OpenFlags(const char* mode) {
    const int access = std::strchr(mode, '+') ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY;
    switch (mode[0]) {
    case 'r':
        return access;
    case 'w':
        return access | O_CREAT | O_TRUNC;
    case 'a':
        return access | O_CREAT | O_APPEND;
    default:
        return -1;
    }
}

} // namespace

FILE* OpenResolved(const ShortString& name, const char* mode) {
    const int flags = OpenFlags(mode);
    int fd = -1;
    if (flags == -1)
        errno = EINVAL;
    else
        fd = OpenRegularFile(ResolvePath(name.Str()), flags);
    FILE* f = fd >= 0 ? ::fdopen(fd, mode) : nullptr;
    if (fd >= 0 && !f) {
        const int err = errno;
        ::close(fd);
        errno = err;
    }
    LastError = f ? 0 : errno;
    // The open's outcome is also the pending code that DosResult hands to the caller.
    SetDosError(LastError);
    return f;
}

SDL_RWops* FileRWops(FILE* f) {
    if (!f) return nullptr;
    SDL_RWops* rw = SDL_RWFromFP(f, 1);
    if (!rw) std::fclose(f);
    return rw;
}

int LastFileError() {
    return LastError;
}

bool ReadTextLine(FILE* f, std::string& line, bool& atEnd) {
    line.clear();
    if (atEnd) return false;
    bool any = false;
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == 26) {
            atEnd = true;
            return true;
        }
        if (c == '\n') return true;
        if (c == '\r') continue;
        if (line.size() < ShortString::MaxLength) line += static_cast<char>(c);
    }
    atEnd = true;
    // A read that failed (rather than reached the end) leaves its code pending.
    if (std::ferror(f)) SetDosError(errno ? errno : EIO);
    return any;
}

bool MatchMask(const std::string& name, const std::string& mask) {
    // Classic wildcard match with backtracking on the last "*".
    size_t n = 0, m = 0, starM = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || LoCaseChar(mask[m]) == LoCaseChar(name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (starM != std::string::npos) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

std::vector<std::string> ListFiles(const ShortString& folder, const ShortString& mask) {
    std::vector<std::string> names;
    std::string dirPath = folder.Empty() ? std::string(".") : ResolvePath(folder.Str());
    DIR* dir = opendir(dirPath.c_str());
    if (!dir) return names;
    while (dirent* e = readdir(dir)) {
        std::string full = dirPath + "/" + e->d_name;
        struct stat st;
        if (stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (e->d_name[0] == '.') continue; // hidden files are left out
        if (MatchMask(e->d_name, mask.Str())) names.push_back(e->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int order = CompareStrNoCase(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

namespace {

// Creates a new file beside Target under a name that nothing else holds and no player's file
// takes: hidden, with the program's mark, "." + Target's name + ".zefo-tmp." + six random letters
// (the form the player's folder script clears when a killed game left one). Created
// exclusively, so neither an existing file nor a link is ever opened. The descriptor, or -1 with
// errno set; Temp receives the name.
int CreateTempBeside(const std::string& target, std::string& temp) {
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char noise[6] = {};
        if (getrandom(noise, sizeof noise, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof noise))
            noise[0] = static_cast<unsigned char>(attempt); // still a new name on each attempt
        temp = folder + "." + name + TempMark;
        for (unsigned char n : noise)
            temp += Letters[n % (sizeof Letters - 1)];
        int fd = OpenRegularFile(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

int ReplaceFileAtomically(const ShortString& name, const void* data, size_t size) {
    // Through a symbolic link the new copy is made beside the link's end and renamed over it:
    // the link stays, and the file it leads to holds the new data.
    std::string target;
    if (const int err = FollowOwnLinks(ResolvePath(name.Str()), target); err != 0)
        return Failed(err);
    std::string temp;
    int fd = CreateTempBeside(target, temp);
    if (fd < 0) return Failed(errno);
    // On any failure the temporary file goes and the old file stays as it was.
    const auto fail = [&](int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return Failed(err);
    };
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) return fail(n < 0 ? errno : EIO);
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) return fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail(errno);
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail(errno);
    NoteWriteSaved(name); // saved: no longer named among the files not saved
    return 0;
}

FILE* CreateOwnFile(const ShortString& name) {
    const std::string path = ResolvePath(name.Str());
    // Emptying the file in place would empty every file linked to it, and opening it for writing
    // could wait on a FIFO: the name is removed and the file made anew. A folder at the name
    // cannot be removed so and gives its code.
    int fd = -1;
    if (::unlink(path.c_str()) == 0 || errno == ENOENT)
        fd = OpenRegularFile(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
    FILE* f = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (fd >= 0 && !f) ::close(fd);
    LastError = f ? 0 : errno;
    SetDosError(LastError);
    return f;
}
