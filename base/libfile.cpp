// The Linux file layer: the path resolver ("\" separators, any letter case), opens that never
// wait, directory listings with masks and safe replacement of a file.
#include "base/libfile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/libdos.h"
#include "base/liberror.h"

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

namespace {

// A link that a write may follow: one of the program's own user, or of the system (root), which
// no other user can make and which systems place on ordinary paths (/home -> var/home).
bool TrustedLink(uid_t owner) {
    return owner == ::geteuid() || owner == 0;
}

// The components of a path ("" and "." left out but a last "." kept, so "x/" and "x/." name
// the folder itself).
std::vector<std::string> PathParts(const std::string& path) {
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        std::string part = path.substr(pos, next - pos);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        pos = next + 1;
    }
    if (!path.empty() && (path.back() == '/' || path.ends_with("/.") || path == "."))
        parts.push_back(".");
    return parts;
}

// The place a write reaches: a folder, held open, and a name in it. Every link on the way was
// checked and read as one object (opened with O_PATH | O_NOFOLLOW, its owner and its target
// taken from that descriptor), so a link swapped in between the look and the read leads
// nowhere; and the write itself goes to the name in the folder held, never along a path again.
struct TWritePlace {
    int Folder = -1;
    std::string Name;
    bool ThroughLink = false; // a link was followed on the way
    bool Exists = false;
    mode_t Mode = 0;         // of what stands at the name, when it exists
    std::string ForeignLink; // a link of another user met, named as the walk reached it

    TWritePlace() = default;
    TWritePlace(const TWritePlace&) = delete;
    TWritePlace& operator=(const TWritePlace&) = delete;
    ~TWritePlace() {
        if (Folder >= 0) ::close(Folder);
    }
    void MoveTo(int folder) {
        if (Folder >= 0) ::close(Folder);
        Folder = folder;
    }
};

// Reaches the place of a write to Path (a path of the operating system). Relative paths count
// from the current folder, the data folder. A link on the way, a folder's too, is followed only
// when it is trusted (TrustedLink); one of another user stops the write with ForeignLinkError.
// The last component, when it is a link, is followed only with FollowLast. 0, or
// ForeignLinkError, ELOOP after 40 links, or the code of a step that failed; a missing last
// component is no failure (the file is about to be made).
int ReachForWrite(const std::string& path, bool followLast, TWritePlace& place) {
    // As the system itself gives up on a path: after 40 links.
    constexpr int MaxLinks = 40;
    if (path.empty()) return ENOENT;
    std::vector<std::string> parts = PathParts(path);
    std::reverse(parts.begin(), parts.end()); // the next component last
    std::string shown = path[0] == '/' ? "/" : "";
    place.MoveTo(::open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (place.Folder < 0) return errno;
    int links = 0;
    while (!parts.empty()) {
        std::string part = std::move(parts.back());
        parts.pop_back();
        const bool last = parts.empty();
        if (part == "." || part == "..") {
            if (part == "..") {
                const int up = ::openat(place.Folder, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (up < 0) return errno;
                place.MoveTo(up);
                const size_t slash =
                    shown.empty() ? std::string::npos : shown.rfind('/', shown.size() - 2);
                if (shown.empty() || shown.ends_with("../"))
                    shown += "../";
                else if (shown != "/")
                    shown.resize(slash == std::string::npos ? 0 : slash + 1);
            }
            if (last) {
                place.Name = ".";
                place.Exists = true;
                place.Mode = S_IFDIR;
            }
            continue;
        }
        const int fd = ::openat(place.Folder, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (!last || errno != ENOENT) return errno;
            place.Name = part;
            place.Exists = false;
            return 0;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            const int err = errno;
            ::close(fd);
            return err;
        }
        if (S_ISLNK(st.st_mode) && (!last || followLast)) {
            if (!TrustedLink(st.st_uid)) {
                ::close(fd);
                place.ForeignLink = shown + part;
                return ForeignLinkError;
            }
            if (++links > MaxLinks) {
                ::close(fd);
                return ELOOP;
            }
            // The target of the very link whose owner was taken (a link of /proc tells no size).
            std::string to(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
            const ssize_t n = ::readlinkat(fd, "", to.data(), to.size());
            const int err = errno;
            ::close(fd);
            if (n <= 0) return n < 0 ? err : ENOENT;
            if (static_cast<size_t>(n) >= to.size()) return ENAMETOOLONG;
            to.resize(static_cast<size_t>(n));
            place.ThroughLink = true;
            // A relative link counts from its own folder, the one held; an absolute one from the
            // root.
            if (to[0] == '/') {
                place.MoveTo(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (place.Folder < 0) return errno;
                shown = "/";
            }
            std::vector<std::string> more = PathParts(to);
            parts.insert(parts.end(), more.rbegin(), more.rend());
            continue;
        }
        if (last) {
            ::close(fd);
            place.Name = part;
            place.Exists = true;
            place.Mode = st.st_mode;
            return 0;
        }
        if (!S_ISDIR(st.st_mode)) {
            ::close(fd);
            return ENOTDIR;
        }
        place.MoveTo(fd);
        shown += part + "/";
    }
    // The path named the root or its own start: the folder itself.
    place.Name = ".";
    place.Exists = true;
    place.Mode = S_IFDIR;
    return 0;
}

// Opens the name of a place reached with ReachForWrite, following no link more, never
// waiting, and refusing anything but a regular file as a folder is. As OpenRegularFile.
int OpenInPlace(const TWritePlace& place, int flags, mode_t mode) {
    // O_NONBLOCK keeps the open itself from waiting (a FIFO waits there for its other end);
    // O_NOCTTY keeps a terminal from becoming the program's.
    const int fd = ::openat(place.Folder, place.Name.c_str(),
                            flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    struct stat st;
    if (fd < 0) {
        // A FIFO with no reader, a socket or a device without its hardware refuses the open
        // itself: it is no regular file either.
        if (errno == ENXIO &&
            ::fstatat(place.Folder, place.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISREG(st.st_mode))
            errno = EISDIR;
        return -1;
    }
    return fd;
}

// Keeps Fd when it is a regular file, taking its O_NONBLOCK off so that its reads and writes go
// on as usual; otherwise closes it. Fd, or -1 with errno set (EISDIR for anything but a regular
// file).
int KeepRegularFile(int fd) {
    if (fd < 0) return fd;
    struct stat st;
    int err = 0;
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (!S_ISREG(st.st_mode))
        err = EISDIR;
    else if (const int status = ::fcntl(fd, F_GETFL);
             status == -1 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1)
        err = errno;
    if (err == 0) return fd;
    ::close(fd);
    errno = err;
    return -1;
}

} // namespace

int OpenRegularFile(const std::string& path, int flags, mode_t mode) {
    const bool writes = (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC));
    if (!writes) {
        // Reads go wherever the path leads, links of anyone included.
        const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
        struct stat st;
        if (fd < 0 && errno == ENXIO && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            errno = EISDIR;
        return KeepRegularFile(fd);
    }
    // A write follows only trusted links, an exclusive creation (as the system has it) or an
    // open with O_NOFOLLOW none at the name itself.
    const bool createsNew = (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
    TWritePlace place;
    if (const int err = ReachForWrite(path, !(flags & O_NOFOLLOW) && !createsNew, place);
        err != 0) {
        errno = err;
        return -1;
    }
    return KeepRegularFile(OpenInPlace(place, flags, mode));
}

std::string ForeignLinkOnTheWay(const ShortString& name) {
    TWritePlace place;
    return ReachForWrite(ResolvePath(name.Str()), true, place) == ForeignLinkError
               ? place.ForeignLink
               : std::string();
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

int LastFileError() {
    return LastError;
}

uint16_t OpenFailureCode() {
    return static_cast<uint16_t>(LastError ? LastError : int{FileMissing});
}

int FileReadError(const ShortString& name) {
    FILE* f = OpenResolved(LowerStr(name), "rb");
    if (!f) return OpenFailureCode();
    errno = 0;
    std::fgetc(f);
    const int code = std::ferror(f) ? (errno ? errno : EIO) : 0;
    std::fclose(f);
    return code;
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

// The permission bits and the group of the regular file at a place, which a new copy made to
// replace it takes over: a teacher's file made private (600) or shared with a class group
// (640, 660) stays so. Nothing to keep for a name where no regular file stands.
struct TKeptMode {
    bool Any = false;
    mode_t Mode = 0;
    gid_t Group = 0;
};

TKeptMode ModeAt(int folder, const std::string& name) {
    struct stat st;
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return {};
    return {true, static_cast<mode_t>(st.st_mode & 0777), st.st_gid};
}

// Gives the new copy Fd the kept group, where the player may set it (EPERM otherwise, and the
// copy keeps the player's group), and the kept bits. 0 or the code of the failure.
int KeepMode(int fd, const TKeptMode& kept) {
    if (!kept.Any) return 0;
    if (::fchown(fd, static_cast<uid_t>(-1), kept.Group) != 0 && errno != EPERM) return errno;
    return ::fchmod(fd, kept.Mode) == 0 ? 0 : errno;
}

constexpr char TempLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr size_t TempLetterCount = 6;

// Creates a new file beside Name in the held Folder, under a name that nothing else holds and
// no player's file takes: hidden, with a mark of the program's, "." + the name + Mark + six
// random letters (the form IsTemporaryName knows, which the player's folder update clears when
// a killed game or update left one). Created exclusively, so neither an existing file nor a link
// is ever opened, with the usual bits of a new file (0666 less the umask) until the caller gives
// it others. The descriptor, or -1 with errno set; Temp receives the name.
int CreateTempBeside(int folder, const std::string& name, const char* mark, std::string& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char noise[TempLetterCount] = {};
        if (getrandom(noise, sizeof noise, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof noise))
            noise[0] = static_cast<unsigned char>(attempt); // still a new name on each attempt
        temp = "." + name + mark;
        for (unsigned char n : noise)
            temp += TempLetters[n % (sizeof TempLetters - 1)];
        const int fd = ::openat(folder, temp.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

bool IsTemporaryName(const std::string& entry, const char* mark, std::string* base) {
    const size_t markSize = std::strlen(mark);
    if (entry.size() < 1 + markSize + TempLetterCount || entry[0] != '.') return false;
    const size_t at = entry.size() - TempLetterCount - markSize;
    if (entry.compare(at, markSize, mark) != 0) return false;
    if (entry.find_first_not_of(TempLetters, at + markSize) != std::string::npos) return false;
    if (base) *base = entry.substr(1, at - 1);
    return true;
}

int ReplaceInFolder(int folder, const std::string& name, const void* data, size_t size,
                    const char* mark) {
    const TKeptMode kept = ModeAt(folder, name);
    std::string temp;
    int fd = CreateTempBeside(folder, name, mark, temp);
    if (fd < 0) return errno;
    // On any failure the temporary file goes and the old file stays as it was.
    const auto fail = [&](int err) {
        if (fd >= 0) ::close(fd);
        ::unlinkat(folder, temp.c_str(), 0);
        return err;
    };
    // The old file's bits before any data: a private file's data are never readable by others.
    if (const int err = KeepMode(fd, kept); err != 0) return fail(err);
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
    if (::renameat(folder, temp.c_str(), folder, name.c_str()) != 0) return fail(errno);
    return 0;
}

int ReplaceFileAtomically(const ShortString& name, const void* data, size_t size) {
    // Through a symbolic link the new copy is made beside the link's end and renamed over it:
    // the link stays, and the file it leads to holds the new data. An end that is there and is
    // no regular file (a FIFO, a device, a folder) is refused as an open refuses it, untouched.
    TWritePlace place;
    if (const int err = ReachForWrite(ResolvePath(name.Str()), true, place); err != 0)
        return Failed(err);
    if (place.ThroughLink && place.Exists && !S_ISREG(place.Mode)) return Failed(EISDIR);
    if (const int err = ReplaceInFolder(place.Folder, place.Name, data, size, TempMark); err != 0)
        return Failed(err);
    NoteWriteSaved(name); // saved: no longer named among the files not saved
    return 0;
}

FILE* CreateOwnFile(const ShortString& name) {
    // Emptying the file in place would empty every file linked to it, and opening it for writing
    // could wait on a FIFO: the name is removed and the file made anew. A folder at the name
    // cannot be removed so and gives its code.
    TWritePlace place;
    int fd = -1;
    if (const int err = ReachForWrite(ResolvePath(name.Str()), false, place); err != 0)
        errno = err;
    else {
        // A file made anew over an old one keeps the old one's bits and group.
        const TKeptMode kept = ModeAt(place.Folder, place.Name);
        if (::unlinkat(place.Folder, place.Name.c_str(), 0) == 0 || errno == ENOENT)
            fd = KeepRegularFile(OpenInPlace(place, O_WRONLY | O_CREAT | O_EXCL, 0666));
        if (fd >= 0) {
            if (const int err = KeepMode(fd, kept); err != 0) {
                ::close(fd);
                ::unlinkat(place.Folder, place.Name.c_str(), 0);
                fd = -1;
                errno = err;
            }
        }
    }
    FILE* f = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (fd >= 0 && !f) ::close(fd);
    LastError = f ? 0 : errno;
    SetDosError(LastError);
    return f;
}

int EraseOwnFile(const ShortString& name) {
    TWritePlace place;
    if (const int err = ReachForWrite(ResolvePath(name.Str()), false, place); err != 0)
        return Failed(err);
    if (!place.Exists) return Failed(ENOENT);
    return ::unlinkat(place.Folder, place.Name.c_str(), 0) == 0 ? 0 : Failed(errno);
}

bool WriteFolderAllows(const ShortString& name) {
    TWritePlace place;
    if (ReachForWrite(ResolvePath(name.Str()), false, place) != 0) return false;
    return ::faccessat(place.Folder, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

TWriteFolder::~TWriteFolder() {
    if (Folder >= 0) ::close(Folder);
}

int ReachWriteFolder(const std::string& path, bool followLast, TWriteFolder& out) {
    TWritePlace place;
    const int err = ReachForWrite(path, followLast, place);
    if (out.Folder >= 0) ::close(out.Folder);
    out.Folder = place.Folder;
    place.Folder = -1;
    out.Name = std::move(place.Name);
    out.ThroughLink = place.ThroughLink;
    out.Exists = place.Exists;
    out.Mode = place.Mode;
    out.ForeignLink = std::move(place.ForeignLink);
    return err;
}

int RenameOwnFile(const ShortString& oldName, const ShortString& newName) {
    TWritePlace from, to;
    if (const int err = ReachForWrite(ResolvePath(oldName.Str()), false, from); err != 0)
        return Failed(err);
    if (!from.Exists) return Failed(ENOENT);
    if (const int err = ReachForWrite(ResolvePath(newName.Str()), false, to); err != 0)
        return Failed(err);
    const int moved =
        ::renameat2(from.Folder, from.Name.c_str(), to.Folder, to.Name.c_str(), RENAME_NOREPLACE);
    if (moved == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return Failed(errno);
    // A file system without the exclusive rename: a second name made exclusively (the link
    // itself, never what it leads to), then the old name removed.
    if (::linkat(from.Folder, from.Name.c_str(), to.Folder, to.Name.c_str(), 0) != 0)
        return Failed(errno);
    if (::unlinkat(from.Folder, from.Name.c_str(), 0) != 0) {
        const int err = errno;
        ::unlinkat(to.Folder, to.Name.c_str(), 0);
        return Failed(err);
    }
    return 0;
}

int MakeOwnFolder(const ShortString& name, mode_t mode) {
    TWritePlace place;
    if (const int err = ReachForWrite(ResolvePath(name.Str()), false, place); err != 0)
        return Failed(err);
    return ::mkdirat(place.Folder, place.Name.c_str(), mode) == 0 ? 0 : Failed(errno);
}
