// File helpers and the line-based configuration reader (config.ini and the like).
#include "base/libutils.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/libdos.h"
#include "base/libfile.h"

// stat follows a symbolic link, so a link whose end is missing counts as absent here; any kind of
// entry at the name (a FIFO or a device as well) counts as present.
bool PathExists(const ShortString& name) {
    struct stat st;
    return stat(ResolvePath(name.Str()).c_str(), &st) == 0;
}

std::string ProgramFolderPath() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
    // readlink adds no terminating NUL and silently cuts a long path; a result that fills the
    // whole buffer may be cut, so it gives the empty string rather than a wrong folder.
    if (n <= 0 || static_cast<size_t>(n) == sizeof buf) return std::string();
    const std::string path(buf, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

namespace {

// The program's folder, opened once and held for the run (closed on exec), so the names made on
// it stay valid; -1 when it cannot be opened.
int HeldProgramFolder() {
    // A function-local static is set up once, on the first call, and that value (-1 included) is
    // returned by every later call, so the open is never retried.
    static const int folder = [] {
        const std::string path = ProgramFolderPath();
        return path.empty() ? -1 : ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }();
    return folder;
}

std::string HeldFolderName(int folder) { return "/proc/self/fd/" + std::to_string(folder); }

} // namespace

void GetProgramDir(ShortString& s) {
    // Prefers the held folder; falls back to the plain path, which a short string may cut at 255
    // characters.
    const int folder = HeldProgramFolder();
    if (folder >= 0)
        s = ShortString(HeldFolderName(folder) + "/");
    else
        s = ShortString(ProgramFolderPath());
}

ShortString FileNameShown(const ShortString& name) {
    std::string shown = name.Str();
    const int folder = HeldProgramFolder();
    if (folder >= 0) {
        const std::string held = HeldFolderName(folder) + "/";
        // Only names that start with the held prefix are rewritten; any other name is shown as
        // given.
        if (shown.compare(0, held.size(), held) == 0) {
            // The folder's path as the system gives it now (moved meanwhile: where it is).
            char buf[4096];
            // readlink on the held descriptor gives the folder's current path. For example,
            // "/proc/self/fd/5/data.txt" becomes "/opt/prog/data.txt". When readlink fails or
            // fills the buffer, the path read at start is used instead.
            const ssize_t n = ::readlink(HeldFolderName(folder).c_str(), buf, sizeof buf);
            std::string path = ProgramFolderPath();
            if (n > 0 && static_cast<size_t>(n) < sizeof buf) {
                path.assign(buf, static_cast<size_t>(n));
                // The link text has no trailing "/", and n > 0 makes back() valid here.
                if (path.back() != '/') path += '/';
            }
            shown = path + shown.substr(held.size());
        }
    }
    if (shown.size() <= ShortString::MaxLength) return ShortString(shown);
    // A 300-character name keeps its last 252 characters behind "...", which makes exactly 255.
    return ShortString("..." + shown.substr(shown.size() - (ShortString::MaxLength - 3)));
}

bool FileExist(const ShortString& name) {
    struct stat st;
    // stat follows links, so a link to a regular file counts as a file.
    return stat(ResolvePath(name.Str()).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void EraseFile(const ShortString& name) { EraseOwnFile(name); }

FILE* ReadAsLatin1(FILE* f, TFileTextCoding& coding, TUnknownLetter* unknown) {
    coding = TFileTextCoding::Latin1;
    std::string text;
    char buf[8192];
    size_t n;
    // The read loop stops both at the end of the file and on an error; ferror below tells the two
    // apart.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    const bool failed = std::ferror(f) != 0;
    // F is closed on every path, before decoding, so the caller's stream is used up whatever the
    // outcome.
    std::fclose(f);
    if (failed) return nullptr;
    coding = DecodeFileText(text, unknown);
    // Coding is still set, so the caller can tell undecodable text from a failed read.
    if (coding == TFileTextCoding::UnknownLetters) return nullptr;
    // The buffer is the stream's own (size 1 at least) and goes with it at fclose.
    FILE* memory = ::fmemopen(nullptr, text.size() + 1, "w+");
    if (!memory) return nullptr;
    if (std::fwrite(text.data(), 1, text.size(), memory) != text.size()) {
        std::fclose(memory);
        return nullptr;
    }
    // Writing left the position at the end, so rewind is needed for reads to start at the first
    // byte.
    std::rewind(memory);
    return memory;
}

int MakeFolder(const ShortString& name) {
    return MakeOwnFolder(name, 0755);
}

ShortString LinkLeadingNowhere(const ShortString& name) {
    const std::string path = ResolvePath(name.Str());
    struct stat st;
    // lstat sees the link itself, and a failing stat means the link leads nowhere; any other case
    // returns empty.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || ::stat(path.c_str(), &st) == 0)
        return ShortString();
    char buf[4096];
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
    if (n <= 0) return ShortString();
    const std::string end(buf, static_cast<size_t>(n));
    if (end.size() <= ShortString::MaxLength) return ShortString(end);
    return ShortString("..." + end.substr(end.size() - (ShortString::MaxLength - 3)));
}

namespace {

bool SameNoCase(const std::string& a, const std::string& b) {
    return CompareStrNoCase(a, b) == 0;
}

// Reads one text line; only its first 255 characters are kept. False at the end of the file.
bool ReadIniLine(FILE* f, std::string& line) {
    // Each CR is dropped wherever it stands, so CR LF lines read like LF lines. Any is true once a
    // character is read, so an empty line still returns true, and a last line without LF is still
    // returned.
    line.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (c == '\r') continue;
        if (line.size() < 255) line += static_cast<char>(c);
    }
    return any;
}

} // namespace

int ReadIniValue(const ShortString& fileName, const ShortString& section, const ShortString& key,
                 ShortString& value, int maxLen) {
    FILE* f = OpenResolved(fileName, "rb");
    const int32_t code = DosResult();
    // A missing file counts as no value (0); any other open failure counts as unreadable (-1).
    if (!f) return code == ENOENT ? 0 : -1;
    // With an empty section, keys before the first header are searched, and that header ends the
    // search.
    bool inSection = section.Empty();
    int result = 0;
    std::string line;
    while (true) {
        errno = 0;
        if (!ReadIniLine(f, line)) {
            if (std::ferror(f)) result = -1;
            break;
        }
        if (line.empty()) continue;
        if (line.front() == '[' && line.back() == ']') {
            // Only the first section with a matching header is searched; the next header ends it.
            if (inSection) break;
            // Headers are compared ignoring case but not trimmed, so "[ Main ]" does not match
            // "Main".
            if (SameNoCase(line.substr(1, line.size() - 2), section.Str())) inSection = true;
            continue;
        }
        if (!inSection) continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        // The key is everything before the first "=" and is not trimmed. A line "Name = x"
        // therefore has the key "Name ", and its value keeps the blank after "=".
        if (SameNoCase(line.substr(0, eq), key.Str())) {
            std::string v = line.substr(eq + 1);
            // A negative MaxLen sets no limit other than the 255 characters of a short string.
            if (maxLen >= 0 && v.size() > static_cast<size_t>(maxLen)) v.resize(maxLen);
            value = v;
            result = 1;
            break;
        }
    }
    std::fclose(f);
    return result;
}

void GetIniString(const ShortString& fileName, const ShortString& section, const ShortString& key,
                  const ShortString& def, ShortString& value) {
    ShortString found;
    // Def is used both when the key is missing and when the file is unreadable.
    value = ReadIniValue(fileName, section, key, found, 255) == 1 ? found : def;
}
