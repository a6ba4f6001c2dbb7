// The player's folder brought up to date from the bundled data, on libfile's walk: every write
// goes to a name in a folder held open, reached through trusted links only.
#include "base/libbundle.h"

#include <nettle/sha1.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <pwd.h>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <unordered_map>

#include "base/liberror.h"
#include "base/libfile.h"

namespace {

constexpr char RecordName[] = ".bundled";
constexpr char IndexName[] = ".bundled-index";
// A game's write takes a moment: a temporary of the game's that has stood this long (seconds) is
// no write in progress of a game still running.
constexpr time_t OldTemporary = 10 * 60;

bool IsLetterOrDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsOld(const struct stat& st) {
    return std::time(nullptr) - st.st_mtime > OldTemporary;
}

// The bundled files a player may delete for good: the exercises (the demonstration's .WRD lists
// are the program's).
bool IsExercise(const std::string& name) {
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper.starts_with("ESERCIZI/") && (upper.ends_with(".PAC") || upper.ends_with(".PIA"));
}

// A SHA-1 digest in 40 lower-case hex digits.
std::string HexOf(const uint8_t (&digest)[SHA1_DIGEST_SIZE]) {
    static const char Hex[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : digest) {
        hex += Hex[b >> 4];
        hex += Hex[b & 15];
    }
    return hex;
}

// The SHA-1 of what Fd reads to its end, in 40 lower-case hex digits; "" when a read fails.
std::string Sha1OfFile(int fd) {
    sha1_ctx ctx;
    sha1_init(&ctx);
    unsigned char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        sha1_update(&ctx, static_cast<size_t>(n), buffer);
    if (n < 0) return "";
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&ctx, SHA1_DIGEST_SIZE, digest);
    return HexOf(digest);
}

// Opens the regular file Name of Folder for reading, a link at the name not followed, never
// waiting; -1 for anything else.
int OpenPlainIn(int folder, const std::string& name) {
    const int fd =
        ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads what Fd holds to its end into Data, and closes it; 0 or the code of the failure.
int ReadAll(int fd, std::string& data) {
    data.clear();
    // Room for the whole file at once: a large one is not copied as it grows.
    if (struct stat st; ::fstat(fd, &st) == 0 && st.st_size > 0)
        data.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    int err = 0;
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            err = errno;
            break;
        }
        data.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return err;
}

// Reads the whole file at Path (a bundled file: small) into Data; 0 or the code of the failure.
int ReadWhole(const std::string& path, std::string& data) {
    const int in = OpenRegularFile(path, O_RDONLY);
    return in < 0 ? errno : ReadAll(in, data);
}

// Whether Data reads as the record's lines, the last one possibly cut short: 40 hex digits, one
// blank, a name.
bool LooksLikeRecord(const std::string& data) {
    for (size_t at = 0; at < data.size();) {
        size_t end = data.find('\n', at);
        const bool whole = end != std::string::npos;
        if (!whole) end = data.size();
        size_t hex = at;
        while (hex < end && hex - at < 40 && std::isxdigit(static_cast<unsigned char>(data[hex])))
            ++hex;
        if ((hex < end || whole) && (hex - at != 40 || hex + 1 >= end || data[hex] != ' '))
            return false;
        at = end + 1;
    }
    return true;
}

// Puts Lines in byte order of their names (the member Name), each name once: of the lines of a
// name, the last counts. Lines in order already are left as they are.
template <typename T, typename N> void SortKeepingLast(std::vector<T>& lines, N T::*name) {
    const auto before = [name](const T& a, const T& b) { return a.*name < b.*name; };
    if (std::adjacent_find(lines.begin(), lines.end(),
                           [&](const T& a, const T& b) { return !before(a, b); }) == lines.end())
        return;
    std::stable_sort(lines.begin(), lines.end(), before);
    std::vector<T> once;
    for (size_t i = 0; i < lines.size(); ++i)
        if (i + 1 == lines.size() || before(lines[i], lines[i + 1])) once.push_back(lines[i]);
    lines = std::move(once);
}

// The record of what was installed, as read from the player's folder (the current one): the
// SHA-1 of the version installed, by name.
class TRecord {
public:
    TRecord() { Read(); }

    // The SHA-1 recorded for Name, nullptr when it has none. The names are asked for in order,
    // mostly: the line after the one found last is looked at first.
    const std::string_view* Find(std::string_view name) const {
        if (Next >= Lines.size() || Lines[Next].Name != name)
            Next = static_cast<size_t>(
                std::lower_bound(Lines.begin(), Lines.end(), name,
                                 [](const TLine& l, std::string_view n) { return l.Name < n; }) -
                Lines.begin());
        return Next < Lines.size() && Lines[Next].Name == name ? &Lines[Next++].Hash : nullptr;
    }
    // How many names it records.
    size_t Size() const { return Lines.size(); }

private:
    struct TLine {
        std::string_view Name, Hash; // into Data
    };

    void Read();

    std::string Data;         // the record as read
    std::vector<TLine> Lines; // by name, each once
    mutable size_t Next = 0;  // the line after the one found last
};

void TRecord::Read() {
    // Anything but a regular file is no record, a link at its name included (the record is
    // written in its place, never through it).
    const int fd = OpenPlainIn(AT_FDCWD, RecordName);
    if (fd < 0 || ReadAll(fd, Data) != 0) return;
    // As a shell's "read -r hash name": blanks around both fields dropped.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const std::string_view data = Data;
    for (size_t at = 0; at < data.size();) {
        size_t end = std::min(data.find('\n', at), data.size());
        const size_t next = end + 1;
        while (end > at && blank(data[end - 1]))
            --end;
        while (at < end && blank(data[at]))
            ++at;
        size_t hashEnd = at;
        while (hashEnd < end && !blank(data[hashEnd]))
            ++hashEnd;
        size_t nameAt = hashEnd;
        while (nameAt < end && blank(data[nameAt]))
            ++nameAt;
        if (hashEnd > at && nameAt < end)
            Lines.push_back({data.substr(nameAt, end - nameAt), data.substr(at, hashEnd - at)});
        at = next;
    }
    // Written in another order, or a name twice: the last line of a name counts.
    SortKeepingLast(Lines, &TLine::Name);
}

// What tells a copy that a start of the older script left (NAME.new.PID beside a bundled file
// or the record) from a file of the player's that happens to have such a name: its bytes are
// the bundled file's, whole or cut short, or the version the record holds for NAME; for the
// record's own, record lines.
struct TOlderStartsCopies {
    const std::string& Bundle;
    const TRecord& Installed;
    const std::vector<std::string>& Bundled; // the bundled names, in byte order

    // Whether Name is a bundled or recorded name, or the record's own.
    bool Names(const std::string& name) const {
        return name == RecordName || Installed.Find(name) ||
               std::binary_search(Bundled.begin(), Bundled.end(), name);
    }

    bool IsCopy(int folder, const std::string& entry, const std::string& name) const {
        const int fd = OpenPlainIn(folder, entry);
        std::string data;
        if (fd < 0 || ReadAll(fd, data) != 0) return false;
        if (name == RecordName) return LooksLikeRecord(data);
        std::string bundled;
        if (ReadWhole(Bundle + "/" + name, bundled) == 0 && data.size() <= bundled.size() &&
            bundled.compare(0, data.size(), data) == 0)
            return true;
        const std::string_view* recorded = Installed.Find(name);
        if (!recorded) return false;
        const int again = OpenPlainIn(folder, entry);
        if (again < 0) return false;
        const std::string hash = Sha1OfFile(again);
        ::close(again);
        return hash == *recorded;
    }
};

// The entries of the folder Name in Folder (a descriptor, O_PATH will do), "." and ".." left out;
// none when it cannot be read. The folder is opened without following a link at Name.
std::vector<std::string> Entries(int folder, const std::string& name,
                                 std::vector<unsigned char>* types = nullptr) {
    std::vector<std::string> entries;
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return entries;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return entries;
    }
    while (dirent* e = ::readdir(dir)) {
        const std::string entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        entries.push_back(entry);
        if (types) types->push_back(e->d_type);
    }
    ::closedir(dir);
    return entries;
}

// A folder held open for reading its entries and removing some: Path reached as a write reaches
// it, or the current folder itself.
struct THeldFolder {
    int Fd = -1;
    explicit THeldFolder(const std::string& path) {
        if (path.empty()) {
            Fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            return;
        }
        TWriteFolder place;
        if (ReachWriteFolder(path, true, place) == 0 && place.Exists && S_ISDIR(place.Mode))
            Fd = ::openat(place.Folder, place.Name.c_str(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    ~THeldFolder() {
        if (Fd >= 0) ::close(Fd);
    }
    THeldFolder(const THeldFolder&) = delete;
    THeldFolder& operator=(const THeldFolder&) = delete;
};

// Removes Entry of Folder when it is a temporary that may go: one of a killed update at once, one
// of the game's once old. Regular files (or links, with Links) of anyone's, or, with OwnOnly, only
// regular files of the program's own user. Whether it went.
bool RemoveTemporary(int folder, const std::string& entry, bool links, bool ownOnly) {
    const bool ours = IsTemporaryName(entry, UpdateMark);
    if (!ours && !IsTemporaryName(entry, TempMark)) return false;
    struct stat st;
    if (::fstatat(folder, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (!(S_ISREG(st.st_mode) || (links && !ownOnly && S_ISLNK(st.st_mode)))) return false;
    if (ownOnly && st.st_uid != ::geteuid()) return false;
    return (ours || IsOld(st)) && ::unlinkat(folder, entry.c_str(), 0) == 0;
}

// A folder of the player's as the clearing left it: its identity, and the kind of each entry (a
// d_type: DT_REG, DT_DIR, DT_LNK...) by name, so that the update need not look at each file
// again.
struct TListing {
    bool Known = false; // listed whole, Dev and Ino its own
    dev_t Dev = 0;
    ino_t Ino = 0;
    std::unordered_map<std::string, unsigned char> Kinds;
};
// The listings by folder, relative to the player's folder ("" the player's own).
using TListings = std::map<std::string, TListing>;

// Clears the player's folder (Folder "", its entries Top) or one of its folders, without following
// any link: the game's old temporaries and a killed update's go (a link among them as a link),
// and the copies older starts left; the links met are added to Links, and what stays to Listing.
void ClearFolder(const std::string& folder, const std::vector<std::string>& top,
                 const TOlderStartsCopies& older, std::vector<std::string>& links,
                 TListing& listing) {
    THeldFolder held(folder);
    struct stat self;
    if (held.Fd < 0 || ::fstat(held.Fd, &self) != 0) return;
    const std::string prefix = folder.empty() ? "" : folder + "/";
    std::vector<unsigned char> types;
    const std::vector<std::string> entries = folder.empty() ? top : Entries(held.Fd, ".", &types);
    listing = {true, self.st_dev, self.st_ino, {}};
    listing.Kinds.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& entry = entries[i];
        // A plain file or folder that no older start named: only a temporary may go (each
        // file of a large exercise folder looked at by its name alone).
        if (i < types.size() && (types[i] == DT_REG || types[i] == DT_DIR) &&
            entry.find(".new.") == std::string::npos) {
            if (!RemoveTemporary(held.Fd, entry, true, false))
                listing.Kinds.emplace(entry, types[i]);
            continue;
        }
        struct stat st;
        if (::fstatat(held.Fd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISLNK(st.st_mode) && !IsTemporaryName(entry, TempMark) &&
            !IsTemporaryName(entry, UpdateMark))
            links.push_back(prefix + entry);
        // Starts of the older script wrote NAME.new.PID beside a bundled file or the record
        // (a link there goes as a link).
        const size_t at = entry.rfind(".new.");
        if (at != std::string::npos && at + 5 < entry.size() &&
            std::all_of(entry.begin() + static_cast<long>(at) + 5, entry.end(),
                        [](char c) { return c >= '0' && c <= '9'; }) &&
            (S_ISLNK(st.st_mode) || S_ISREG(st.st_mode)) &&
            older.Names(prefix + entry.substr(0, at)) &&
            (S_ISLNK(st.st_mode) || older.IsCopy(held.Fd, entry, prefix + entry.substr(0, at)))) {
            if (::unlinkat(held.Fd, entry.c_str(), 0) != 0)
                listing.Kinds.emplace(entry, IFTODT(st.st_mode));
            continue;
        }
        if (!RemoveTemporary(held.Fd, entry, true, false))
            listing.Kinds.emplace(entry, IFTODT(st.st_mode));
    }
}

// Clears what killed games and killed starts left, in the player's folder (the current one), in
// the folders its own folder links lead to, and beside the ends of the links met there; Older
// tells the copies that older starts left beside a bundled file or the record. What stays in the
// player's folder and its folders is told in Listings.
void ClearTemporaries(const TOlderStartsCopies& older, TListings& listings) {
    std::vector<std::string> links;
    // The player's folder and its folders, one level down.
    const std::vector<std::string> top = Entries(AT_FDCWD, ".");
    std::vector<std::string> folders{""};
    std::vector<std::string> folderLinks;
    for (const std::string& entry : top) {
        struct stat st;
        if (::fstatat(AT_FDCWD, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            // A start of the older script left its copies in a folder .bundled.new.XXXXXX.
            if (entry.starts_with(std::string(RecordName) + ".new.") &&
                entry.size() == std::strlen(RecordName) + 5 + 6 &&
                std::all_of(entry.end() - 6, entry.end(), IsLetterOrDigit)) {
                std::error_code ec;
                std::filesystem::remove_all(entry, ec);
                continue;
            }
            folders.push_back(entry);
        } else if (S_ISLNK(st.st_mode)) {
            folderLinks.push_back(entry);
        }
    }
    for (const std::string& folder : folders)
        ClearFolder(folder, top, older, links, listings[folder]);
    // The folders the player's own folder links lead to: only the player's own files go there.
    for (const std::string& link : folderLinks) {
        THeldFolder held(link);
        if (held.Fd < 0) continue;
        for (const std::string& entry : Entries(held.Fd, ".")) {
            struct stat st;
            if (::fstatat(held.Fd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISLNK(st.st_mode)) {
                if (!IsTemporaryName(entry, TempMark) && !IsTemporaryName(entry, UpdateMark))
                    links.push_back(link + "/" + entry);
                continue;
            }
            RemoveTemporary(held.Fd, entry, false, true);
        }
    }
    // Beside the end of every own link, where the game writes through it: ".END" + mark + six,
    // the player's own plain files only. A link of another user leads to no end.
    for (const std::string& link : links) {
        TWriteFolder place;
        if (ReachWriteFolder(link, true, place) != 0 || place.Name == ".") continue;
        for (const std::string& entry : Entries(place.Folder, ".")) {
            std::string base;
            if ((IsTemporaryName(entry, TempMark, &base) ||
                 IsTemporaryName(entry, UpdateMark, &base)) &&
                base == place.Name)
                RemoveTemporary(place.Folder, entry, false, true);
        }
    }
}

// Copies the file Source to Name in Folder as the file layer replaces a file, under the
// update's temporary mark: a replaced regular file keeps its permission bits and, where the
// player may set it, its group; a new one takes the usual default mode. 0 or the code of the
// failure.
int CopyInto(int folder, const std::string& name, const std::string& source) {
    std::string data;
    if (const int err = ReadWhole(source, data); err != 0) return err;
    return ReplaceInFolder(folder, name, data.data(), data.size(), UpdateMark);
}

// Writes the record (Entries) over the player's, a link at its name replaced, not followed.
int WriteRecord(const std::string& entries) {
    TWriteFolder place;
    if (const int err = ReachWriteFolder(RecordName, false, place); err != 0) return err;
    return ReplaceInFolder(place.Folder, place.Name, entries.data(), entries.size(), UpdateMark);
}

// The file systems whose change times tell every change of a file's bytes to the nanosecond:
// local ones that keep them so. On any other (FAT and exFAT keep two seconds or ten
// milliseconds, a network's are the server's) a file is always read.
class TTimesOfFileSystems {
public:
    // Whether the file system of Fd, device Dev, keeps fine change times.
    bool Fine(int fd, dev_t dev) {
        const auto known = Devices.find(dev);
        if (known != Devices.end()) return known->second;
        struct statfs fs;
        if (::fstatfs(fd, &fs) != 0) fs.f_type = 0;
        bool fine = false;
        switch (static_cast<unsigned long>(fs.f_type)) {
        case 0xEF53:     // ext2, ext3, ext4
        case 0x58465342: // XFS
        case 0x9123683E: // Btrfs
        case 0x01021994: // tmpfs
        case 0xF2F52010: // F2FS
        case 0x794C7630: // overlayfs
        case 0x2FC12FC1: // ZFS
        case 0xCA451A4E: // bcachefs
            fine = true;
            break;
        default:
            break;
        }
        Devices.emplace(dev, fine);
        return fine;
    }

private:
    std::map<dev_t, bool> Devices;
};

// What tells a file unchanged without reading it: its identity, size and change time (and its
// kind).
struct TStamp {
    dev_t Dev = 0;
    ino_t Ino = 0;
    off_t Size = 0;
    timespec Ctime{};
    mode_t Mode = 0;

    TStamp() = default;
    explicit TStamp(const struct stat& st)
        : Dev(st.st_dev), Ino(st.st_ino), Size(st.st_size), Ctime(st.st_ctim), Mode(st.st_mode) {}
};

// What the index keeps of a file: its identity, size and change time, and its SHA-1.
struct TIndexEntry {
    dev_t Dev = 0;
    ino_t Ino = 0;
    off_t Size = 0;
    time_t CtimeSec = 0;
    long CtimeNsec = 0;
    std::array<char, 40> Hash{};

    bool SameFile(const TStamp& st) const {
        return Dev == st.Dev && Ino == st.Ino && Size == st.Size && CtimeSec == st.Ctime.tv_sec &&
               CtimeNsec == st.Ctime.tv_nsec;
    }
    bool operator==(const TIndexEntry& e) const = default;
};

// The index beside the record (IndexName): the SHA-1 of every bundled file, and of the player's
// copy where its hash is asked for (where the version installed is not the bundled one: a copy
// the player changed before the bundle did), each with what tells the file unchanged without
// reading it (device, inode, size, change time), as version control keeps one. Any change of a
// file's bytes changes its change time (touch can set the modification time back, never the change
// time), so a file whose stamp is the one kept holds the bytes hashed. Not believed: a file changed
// since the update that wrote the index began (its change time as late as that start or later:
// changed, maybe, within the same tick as it was hashed), one on a file system of coarse times (any
// not known to keep them fine, or a change time of no nanoseconds), and the whole index when it is
// damaged.
//
// Its lines: "zefowin-bundled-index 1 SEC NSEC" (the start of the update that wrote it), then
// "SIDE DEV INO SIZE CSEC CNSEC SHA1 NAME" a file (side B the bundled file, P the player's copy),
// each side's names in byte order, then "sha1 SHA1" of all the lines before. It is written, by
// the same safe replacement as the record, only when what it holds changed; the record stays as
// it always was.
class TIndex {
public:
    // Reads the index of the player's folder (the current one); the update begins now.
    TIndex() {
        ::clock_gettime(CLOCK_REALTIME_COARSE, &Start);
        Read();
    }

    // The SHA-1 the index holds for the file Name of Side (B or P) whose stamp is St, "" when
    // the file must be read; Fine as TTimesOfFileSystems says of its file system.
    std::string Known(char side, const std::string& name, const TStamp& st, bool fine) {
        if (!Vouches(st, fine)) return "";
        TLine* line = Find(Side(side), name);
        if (!line || !line->Entry.SameFile(st)) return "";
        if (!Before(st.Ctime, Since)) {
            // As recent as the index: hashed again, and the index written again until it can
            // vouch for the file (a change time may run ahead of the coarse clock of Start), so
            // that a start that writes no index had every file vouched for.
            Racy = true;
            return "";
        }
        line->Kept = true;
        return std::string(line->Entry.Hash.data(), line->Entry.Hash.size());
    }
    // Keeps the SHA-1 Hash of the file Name of Side whose stamp, taken before it was read, is St.
    void Note(char side, const std::string& name, const TStamp& st, bool fine,
              const std::string& hash) {
        if (hash.size() != 40 || !Vouches(st, fine)) return;
        TIndexEntry entry{st.Dev, st.Ino, st.Size, st.Ctime.tv_sec, st.Ctime.tv_nsec, {}};
        std::copy(hash.begin(), hash.end(), entry.Hash.begin());
        if (TLine* same = Find(Side(side), name); same && same->Entry == entry)
            same->Kept = true;
        else
            Fresh[Side(side)][name] = entry;
    }
    // Forgets the file Name of Side (replaced).
    void Forget(char side, const std::string& name) {
        Fresh[Side(side)].erase(name);
        if (TLine* old = Find(Side(side), name)) old->Kept = false;
    }
    // Writes the index when what it holds changed. A failure is let go: the next start reads
    // the files again.
    void WriteIfChanged() const;

private:
    // A line read: the name points into Data.
    struct TLine {
        std::string_view Name;
        TIndexEntry Entry;
        bool Kept = false; // still true
    };

    static int Side(char side) { return side == 'B' ? 0 : 1; }
    static bool Before(const timespec& a, const timespec& b) {
        return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
    }
    // A change time of no nanoseconds is a coarse file system's (or, once in a billion, a file
    // read again).
    static bool Vouches(const TStamp& st, bool fine) {
        return fine && S_ISREG(st.Mode) && st.Ctime.tv_nsec != 0;
    }
    // The line of Name of Side, nullptr when there is none. The names are asked for in order,
    // mostly: the line after the one found last is looked at first.
    TLine* Find(int side, std::string_view name) {
        std::vector<TLine>& lines = Old[side];
        size_t& next = Next[side];
        if (next >= lines.size() || lines[next].Name != name)
            next = static_cast<size_t>(
                std::lower_bound(lines.begin(), lines.end(), name,
                                 [](const TLine& l, std::string_view n) { return l.Name < n; }) -
                lines.begin());
        return next < lines.size() && lines[next].Name == name ? &lines[next++] : nullptr;
    }
    void Read();
    bool Parse();
    bool ParseLine(size_t& at, size_t eol);
    void AppendSide(int side, std::string& data) const;

    timespec Start{};
    timespec Since{}; // the start of the update that wrote the index read
    std::string Data; // the index as read
    // The lines read, by side, in byte order of their names, and the entries new or changed.
    std::vector<TLine> Old[2];
    size_t Next[2] = {0, 0}; // the line after the one found last, by side
    std::map<std::string, TIndexEntry> Fresh[2];
    bool Racy = false;
};

constexpr char IndexMagic[] = "zefowin-bundled-index 1 ";

std::string Sha1OfBytes(const char* data, size_t size) {
    sha1_ctx ctx;
    sha1_init(&ctx);
    sha1_update(&ctx, size, reinterpret_cast<const uint8_t*>(data));
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&ctx, SHA1_DIGEST_SIZE, digest);
    return HexOf(digest);
}

void TIndex::Read() {
    const int fd = OpenPlainIn(AT_FDCWD, IndexName);
    struct stat st;
    if (fd < 0) return;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return;
    }
    if (ReadAll(fd, Data) != 0 || !Parse()) {
        Old[0].clear();
        Old[1].clear();
        return;
    }
    // Never later than the index itself was written.
    if (Before(st.st_mtim, Since)) Since = st.st_mtim;
}

// Reads one number of a line at At, followed by one blank; false when there is none.
template <typename T> bool Field(const std::string& data, size_t& at, T& value) {
    const char* end = data.data() + data.size();
    const auto [ptr, ec] = std::from_chars(data.data() + at, end, value);
    if (ec != std::errc() || ptr == end || *ptr != ' ') return false;
    at = static_cast<size_t>(ptr - data.data()) + 1;
    return true;
}

bool TIndex::Parse() {
    const std::string& data = Data;
    // The last line: the SHA-1 of all the lines before.
    const size_t tail = data.rfind('\n', data.size() >= 2 ? data.size() - 2 : 0);
    const size_t body = tail == std::string::npos ? 0 : tail + 1;
    if (data.empty() || data.back() != '\n' || data.compare(body, 5, "sha1 ") != 0 ||
        data.size() - body != 46 || data.compare(body + 5, 40, Sha1OfBytes(data.data(), body)))
        return false;
    // Room for every line of a side (about 110 bytes each).
    Old[0].reserve(body / 220 + 1);
    Old[1].reserve(body / 220 + 1);
    size_t at = std::strlen(IndexMagic);
    if (data.compare(0, at, IndexMagic) != 0 || !Field(data, at, Since.tv_sec)) return false;
    const char* end = data.data() + body;
    const auto [ptr, ec] = std::from_chars(data.data() + at, end, Since.tv_nsec);
    if (ec != std::errc() || ptr == end || *ptr != '\n') return false;
    for (at = static_cast<size_t>(ptr - data.data()) + 1; at < body;) {
        const size_t eol = data.find('\n', at);
        if (eol >= body || !ParseLine(at, eol)) return false;
        at = eol + 1;
    }
    // Written in order, each name once; edited, the last line of a name counts.
    SortKeepingLast(Old[0], &TLine::Name);
    SortKeepingLast(Old[1], &TLine::Name);
    return true;
}

// Reads the file's line from At to Eol into its side; false when it is damaged.
bool TIndex::ParseLine(size_t& at, size_t eol) {
    const std::string& data = Data;
    if (eol < at + 2 || (data[at] != 'B' && data[at] != 'P') || data[at + 1] != ' ') return false;
    std::vector<TLine>& lines = Old[Side(data[at])];
    at += 2;
    TLine line;
    TIndexEntry& entry = line.Entry;
    if (!Field(data, at, entry.Dev) || !Field(data, at, entry.Ino) ||
        !Field(data, at, entry.Size) || !Field(data, at, entry.CtimeSec) ||
        !Field(data, at, entry.CtimeNsec) || eol < at + 42 || data[at + 40] != ' ')
        return false;
    const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    if (!std::all_of(data.begin() + static_cast<long>(at),
                     data.begin() + static_cast<long>(at) + 40, hex))
        return false;
    std::copy_n(data.begin() + static_cast<long>(at), 40, entry.Hash.begin());
    line.Name = std::string_view(data).substr(at + 41, eol - at - 41);
    lines.push_back(line);
    return true;
}

// Appends the lines of Side: every entry kept or new, in byte order of name.
void TIndex::AppendSide(int side, std::string& data) const {
    auto old = Old[side].begin();
    const auto append = [&](std::string_view name, const TIndexEntry& e) {
        const auto number = [&](auto n) { data.append(std::to_string(n)).append(" "); };
        data += side == 0 ? "B " : "P ";
        number(e.Dev);
        number(e.Ino);
        number(e.Size);
        number(e.CtimeSec);
        number(e.CtimeNsec);
        data.append(e.Hash.data(), e.Hash.size()).append(" ").append(name).append("\n");
    };
    const auto appendOldBefore = [&](const std::string* name) {
        for (; old != Old[side].end() && (!name || old->Name < *name); ++old)
            if (old->Kept) append(old->Name, old->Entry);
        if (name && old != Old[side].end() && old->Name == *name) ++old; // replaced
    };
    for (const auto& [name, entry] : Fresh[side]) {
        appendOldBefore(&name);
        append(name, entry);
    }
    appendOldBefore(nullptr);
}

void TIndex::WriteIfChanged() const {
    bool changed = Racy || !Fresh[0].empty() || !Fresh[1].empty();
    for (const auto& side : Old)
        for (const TLine& line : side)
            changed = changed || !line.Kept;
    if (!changed) return;
    std::string data =
        IndexMagic + std::to_string(Start.tv_sec) + " " + std::to_string(Start.tv_nsec) + "\n";
    AppendSide(0, data);
    AppendSide(1, data);
    data += "sha1 " + Sha1OfBytes(data.data(), data.size()) + "\n";
    TWriteFolder place;
    if (ReachWriteFolder(IndexName, false, place) == 0)
        ReplaceInFolder(place.Folder, place.Name, data.data(), data.size(), UpdateMark);
}

class TUpdate {
public:
    TUpdate(const std::string& bundle, const std::string& player, TBundleOutcome& outcome)
        : Bundle(bundle), Shown(player), Outcome(outcome) {
        if (!Shown.empty() && Shown.back() != '/') Shown += '/';
    }

    // Installs bundled file Name; false when the update must stop (Outcome.Failure set).
    // Installed is set when the file now holds the bundled version.
    bool Install(const std::string& name, bool& installed) {
        installed = false;
        // Its folders first, each looked at once.
        for (size_t slash = name.find('/'); slash != std::string::npos;
             slash = name.find('/', slash + 1)) {
            const std::string folder = name.substr(0, slash);
            auto known = Folders.find(folder);
            if (known == Folders.end()) {
                int state = ReachFolder(folder);
                if (state < 0) return false;
                known = Folders.emplace(folder, state == 0).first;
            }
            if (!known->second) return true;
        }
        TWriteFolder place;
        const int err = ReachWriteFolder(name, true, place);
        if (err == ForeignLinkError) {
            NoteForeign(name, place.ForeignLink);
            return true;
        }
        if (err != 0) {
            Say(name + " could not be brought up to date (" + std::strerror(err) + ")");
            return true;
        }
        struct stat st;
        const bool isLink = ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        if (isLink && (!place.Exists || !S_ISREG(place.Mode))) {
            Say(name + " is a link that leads to no plain file");
            return true;
        }
        if (place.Exists && S_ISDIR(place.Mode)) return true; // said when it was looked at
        if (const int failed = CopyInto(place.Folder, place.Name, Bundle + "/" + name);
            failed != 0) {
            // Beyond a link of the player's own the failure is that file's; in the folder
            // itself it stops the update.
            if (!place.ThroughLink) {
                Outcome.Failure = failed;
                return false;
            }
            Say(name + " could not be brought up to date (" + std::strerror(failed) + ")");
            return true;
        }
        installed = true;
        return true;
    }

    void Say(const std::string& what) { Outcome.Lines.push_back(Shown + what + "; left as it is"); }

    // Notes bundled Name left because of a link of another user at it or on its way.
    void NoteForeign(const std::string& name, const std::string& link) {
        if (link == name || name.starts_with(link + "/")) {
            ForeignInFolder.insert(link);
            return;
        }
        std::vector<std::string>& names = ForeignBeyond[link];
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }

    // Says the links of another user noted, one line a link: one in the player's folder (at a
    // bundled file or a folder of them) by its name, one further on the way with every bundled
    // name left beyond it.
    void SayForeignLinks() {
        for (const std::string& link : ForeignInFolder)
            Say(link + " is a link of another user");
        for (const auto& [link, names] : ForeignBeyond) {
            std::string list;
            for (const std::string& name : names)
                list += (list.empty() ? Shown : ", " + Shown) + name;
            Outcome.Lines.push_back(list + (names.size() == 1 ? " lies" : " lie") + " beyond " +
                                    link + ", a link of another user; left as " +
                                    (names.size() == 1 ? "it is" : "they are"));
        }
    }

private:
    // Looks at a folder where bundled files go, making it when it is missing from a folder
    // reached without a link at its own name: 0 ready, 1 left (said), -1 the update stops.
    int ReachFolder(const std::string& folder) {
        TWriteFolder place;
        const int err = ReachWriteFolder(folder, true, place);
        struct stat st;
        const bool isLink = ::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        if (err == ForeignLinkError) {
            NoteForeign(folder, place.ForeignLink);
            return 1;
        }
        if (err != 0 || (isLink && (!place.Exists || !S_ISDIR(place.Mode)))) {
            // The exercise folder on a stick not plugged in: the game itself says so.
            if (isLink && folder == "ESERCIZI" && (err == ENOENT || (err == 0 && !place.Exists)))
                return 1;
            if (isLink)
                Say(folder + " is a link that leads to no folder");
            else
                Say(folder + " could not be brought up to date (" +
                    std::strerror(err ? err : ENOTDIR) + ")");
            return 1;
        }
        if (place.Exists) {
            if (S_ISDIR(place.Mode)) return 0;
            Say(folder + " is no folder, where the bundle has one");
            return 1;
        }
        if (::mkdirat(place.Folder, place.Name.c_str(), 0777) == 0) return 0;
        if (!place.ThroughLink) {
            Outcome.Failure = errno;
            return -1;
        }
        Say(folder + " could not be brought up to date (" + std::strerror(errno) + ")");
        return 1;
    }

    std::string Bundle;
    std::string Shown;
    TBundleOutcome& Outcome;
    std::map<std::string, bool> Folders; // folder -> ready for files
    std::set<std::string> ForeignInFolder;
    std::map<std::string, std::vector<std::string>> ForeignBeyond; // link -> names
};

// A bundled file as the bundle's listing found it: its name relative to the bundle and what
// fstatat said of it (a link followed), with whether its times may vouch for its bytes.
struct TBundledFile {
    std::string Name;
    TStamp St;
    bool Fine = false; // stat'd, a plain file on a file system of fine times
};

// An entry of a folder of the bundle, a file or a folder; Key is its name, a folder's followed
// by a slash, so that the entries sort as the names of the files in them do.
struct TBundleEntry {
    std::string Key;
    bool Folder = false;
    TBundledFile File;
};

// Reads the entries of the folder Dir (Fd) of the bundle, Prefix its relative name and a slash,
// into Entries: its folders, and its regular files and links to them; 0 or the code of the
// failure.
int ReadBundleFolder(DIR* dir, int fd, const std::string& prefix, TTimesOfFileSystems& times,
                     std::vector<TBundleEntry>& entries) {
    struct stat self;
    const bool known = ::fstat(fd, &self) == 0;
    // Only readdir's own failure counts: errno cleared before each call.
    for (errno = 0; const dirent* e = ::readdir(dir); errno = 0) {
        const std::string entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        struct stat link;
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN && ::fstatat(fd, e->d_name, &link, AT_SYMLINK_NOFOLLOW) == 0)
            type = S_ISDIR(link.st_mode) ? DT_DIR : S_ISLNK(link.st_mode) ? DT_LNK : DT_REG;
        if (type == DT_DIR) {
            entries.push_back({entry + "/", true, {}});
            continue;
        }
        // A link to a file counts as the file; a name with a line break could not be recorded.
        TBundledFile file{prefix + entry, {}, false};
        // A plain file is looked at where it is, quicker than following; a link is followed.
        struct stat st;
        bool plain = type == DT_REG;
        bool stated = ::fstatat(fd, e->d_name, &st, plain ? AT_SYMLINK_NOFOLLOW : 0) == 0;
        if (stated && S_ISLNK(st.st_mode)) { // made a link since it was listed
            plain = false;
            stated = ::fstatat(fd, e->d_name, &st, 0) == 0;
        }
        if (stated) file.St = TStamp(st);
        if ((stated && !S_ISREG(st.st_mode)) || (!stated && !plain) ||
            entry.find('\n') != std::string::npos)
            continue;
        file.Fine =
            stated && plain && known && st.st_dev == self.st_dev && times.Fine(fd, self.st_dev);
        entries.push_back({entry, false, std::move(file)});
    }
    return errno;
}

// Lists the folder Fd of the bundle (Prefix: its relative name and a slash) into Files, in byte
// order of the names, the files of its folders in their places; 0 or the code of the failure.
int ListBundleFolder(int fd, const std::string& prefix, TTimesOfFileSystems& times,
                     std::vector<TBundledFile>& files) {
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    std::vector<TBundleEntry> entries;
    int err = ReadBundleFolder(dir, fd, prefix, times, entries);
    // Put in order by their places, the entries themselves left where they are.
    std::vector<uint32_t> order(entries.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return entries[a].Key < entries[b].Key; });
    for (size_t i = 0; err == 0 && i < order.size(); ++i) {
        TBundleEntry& entry = entries[order[i]];
        if (!entry.Folder) {
            files.push_back(std::move(entry.File));
            continue;
        }
        const std::string name = entry.Key.substr(0, entry.Key.size() - 1);
        const int sub = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        err = sub < 0 ? errno : ListBundleFolder(sub, prefix + entry.Key, times, files);
    }
    ::closedir(dir);
    return err;
}

// The regular files of the bundle, relative names in byte order (links to files count as the
// files; folder links are not followed). A bundle that cannot be read whole sets Error.
std::vector<TBundledFile> BundledFiles(const std::string& bundle, TTimesOfFileSystems& times,
                                       int& error) {
    std::vector<TBundledFile> files;
    const int fd = ::open(bundle.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    error = fd < 0 ? errno : ListBundleFolder(fd, "", times, files);
    return files;
}

} // namespace

std::string FileSha1(const std::string& path) {
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0) return "";
    const std::string hash = Sha1OfFile(fd);
    ::close(fd);
    return hash;
}

TPlayerFolder::~TPlayerFolder() {
    if (LockFd >= 0) ::close(LockFd);
    if (Fd >= 0) ::close(Fd);
}

namespace {

// The failure of one step of the way to the player's folder: Problem says it, naming the
// step's path when it is not the folder's own.
int FolderProblem(TPlayerFolder& folder, const std::string& step, const std::string& what,
                  const std::string& why) {
    folder.Problem = "the player's folder " + folder.Path + " could not be " + what + " (" +
                     (step == folder.Path ? "" : step + ": ") + why + ")";
    return PlayerFolderUnusable;
}

// The name of the user Uid, or its number where it has none.
std::string UserName(uid_t uid) {
    passwd entry;
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return found->pw_name;
    return std::to_string(uid);
}

int ForeignFolderProblem(TPlayerFolder& folder, uid_t owner) {
    folder.Problem = "the player's folder " + folder.Path + " belongs to another user, " +
                     UserName(owner) + "; nothing is made, read or written there";
    return PlayerFolderForeignLink;
}

int ForeignProblem(TPlayerFolder& folder, const std::string& link) {
    folder.Problem = "the player's folder " + folder.Path +
                     (link == folder.Path ? " is a link of another user"
                                          : " lies beyond " + link + ", a link of another user") +
                     "; nothing is made, read or written there";
    return PlayerFolderForeignLink;
}

} // namespace

int OpenPlayerFolder(const std::string& path, TPlayerFolder& folder) {
    folder.Path = path;
    if (path.empty()) return FolderProblem(folder, path, "found", "no path");
    // Each step of the path in turn, from the root (or the current folder), reached as a write
    // reaches it: a link at the step's name followed only when it is trusted and leads to a
    // folder; a missing step made where it stands, never where a link leads.
    std::string step = path[0] == '/' ? "/" : "";
    size_t at = 0;
    while (true) {
        const size_t next = path.find('/', at);
        const std::string part = path.substr(at, next == std::string::npos ? next : next - at);
        if (!part.empty()) {
            step += (step.empty() || step.back() == '/' ? "" : "/") + part;
            for (int tries = 0;; ++tries) {
                TWriteFolder place;
                int err = ReachWriteFolder(step, false, place);
                if (err == 0 && place.Exists && S_ISLNK(place.Mode)) {
                    err = ReachWriteFolder(step, true, place);
                    if ((err == 0 && !place.Exists) || err == ENOENT)
                        return FolderProblem(folder, step, "made",
                                             "a link that leads to no folder");
                }
                if (err == ForeignLinkError) return ForeignProblem(folder, place.ForeignLink);
                if (err != 0) return FolderProblem(folder, step, "reached", std::strerror(err));
                if (place.Exists) {
                    if (!S_ISDIR(place.Mode))
                        return FolderProblem(folder, step, "made", "not a folder");
                    break;
                }
                if (::mkdirat(place.Folder, place.Name.c_str(), 0777) == 0) break;
                // Made by another start in between: reached again.
                if (errno != EEXIST || tries > 0)
                    return FolderProblem(folder, step, "made", std::strerror(errno));
            }
        }
        if (next == std::string::npos) break;
        at = next + 1;
    }
    TWriteFolder place;
    const int err = ReachWriteFolder(path, true, place);
    if (err == ForeignLinkError) return ForeignProblem(folder, place.ForeignLink);
    if (err != 0) return FolderProblem(folder, path, "reached", std::strerror(err));
    if (!place.Exists) return FolderProblem(folder, path, "reached", std::strerror(ENOENT));
    // The folder itself is the player's own: one of another user's at its name (made there in a
    // shared folder before the player's first start, or put in the place of the player's) is
    // not used. Looked at before it is opened, and again once it is held.
    struct stat st;
    if (::fstatat(place.Folder, place.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(st.st_mode) && st.st_uid != ::geteuid())
        return ForeignFolderProblem(folder, st.st_uid);
    folder.Fd =
        ::openat(place.Folder, place.Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder.Fd < 0) return FolderProblem(folder, path, "opened", std::strerror(errno));
    if (::fstat(folder.Fd, &st) != 0)
        return FolderProblem(folder, path, "opened", std::strerror(errno));
    if (st.st_uid != ::geteuid()) {
        ::close(folder.Fd);
        folder.Fd = -1;
        return ForeignFolderProblem(folder, st.st_uid);
    }
    return 0;
}

namespace {

// What stands at a name, for a line: "a file", "a link"...
std::string KindOf(mode_t mode) {
    if (S_ISREG(mode)) return "a file";
    if (S_ISLNK(mode)) return "a link";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    return "a special file";
}

// Opens the lock file of the folder held at Folder. The player's own regular file is kept,
// whatever its mode bits show (an exFAT or FAT stick shows every file 0755, a group folder may
// give group bits), and made 0600 where it may be. Whatever else stands at its name (another
// user's file, a link, a FIFO) is removed, the name itself, and the file made anew. The
// descriptor, or -1 with errno set (and, when the name could not be freed, Standing saying what
// stands there and Remedy what to do).
int OpenLockFile(int folder, std::string& standing, std::string& remedy) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd =
            ::openat(folder, LockName,
                     O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            struct stat st;
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
                if ((st.st_mode & 077) != 0) ::fchmod(fd, 0600);
                return fd;
            }
            ::close(fd);
        } else if (errno != ELOOP && errno != EACCES && errno != ENXIO && errno != EPERM) {
            return -1;
        }
        struct stat st;
        const bool seen = ::fstatat(folder, LockName, &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (::unlinkat(folder, LockName, 0) != 0 && errno != ENOENT) {
            const int err = errno;
            if (seen) {
                const bool own = st.st_uid == ::geteuid();
                const std::string owner = UserName(st.st_uid);
                standing =
                    KindOf(st.st_mode) + (own ? " of the player's own" : " of user " + owner);
                remedy = own ? "remove it" : "have " + owner + " or an administrator remove it";
            }
            errno = err;
            return -1;
        }
        fd = ::openat(folder, LockName, O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The game's mark on the lock file: a read lock on its first byte.
struct flock PlayingRange(short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 1;
    return range;
}

// Whether a game holds the folder whose lock file is open at LockFd.
bool GameOpen(int lockFd) {
    struct flock range = PlayingRange(F_WRLCK);
    return ::fcntl(lockFd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

int GameOpenProblem(TPlayerFolder& folder) {
    folder.Problem = "the game is already open for this player, in " + folder.Path;
    return PlayerFolderBusy;
}

} // namespace

int LockPlayerFolder(TPlayerFolder& folder, unsigned waitSeconds,
                     const std::function<void()>& waiting) {
    const std::string lockPath = folder.Path + (folder.Path.ends_with("/") ? "" : "/") + LockName;
    std::string standing, remedy;
    folder.LockFd = OpenLockFile(folder.Fd, standing, remedy);
    if (folder.LockFd < 0) {
        folder.Problem = standing.empty() ? "the player's folder could not be locked (" + lockPath +
                                                ": " + std::strerror(errno) + ")"
                                          : "the player's folder could not be locked: " + standing +
                                                " stands at " + lockPath + " (" +
                                                std::strerror(errno) + "); " + remedy;
        return PlayerFolderUnusable;
    }
    const auto tryLock = [&] {
        int locked;
        while ((locked = ::flock(folder.LockFd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        return locked == 0;
    };
    if (tryLock()) return 0;
    if (errno == EWOULDBLOCK) {
        // A game open holds it for as long as it plays: no second game.
        if (GameOpen(folder.LockFd)) return GameOpenProblem(folder);
        waiting();
        // The other start holds it while it brings the folder up to date: a few seconds. Looked
        // at again every tenth of a second, up to the wait.
        timespec start;
        ::clock_gettime(CLOCK_MONOTONIC, &start);
        while (true) {
            if (tryLock()) return 0;
            if (errno != EWOULDBLOCK) break;
            if (GameOpen(folder.LockFd)) return GameOpenProblem(folder);
            timespec now;
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            if (now.tv_sec - start.tv_sec >= static_cast<time_t>(waitSeconds)) {
                folder.Problem = "another start of the game has held " + lockPath + " for " +
                                 std::to_string(waitSeconds) +
                                 (waitSeconds == 1 ? " second" : " seconds");
                return PlayerFolderBusy;
            }
            const timespec tenth{0, 100 * 1000 * 1000};
            ::nanosleep(&tenth, nullptr);
        }
    }
    folder.Problem =
        "the player's folder could not be locked (" + lockPath + ": " + std::strerror(errno) + ")";
    return PlayerFolderUnusable;
}

namespace {

// The player's copy of a bundled file, reached as its write would reach it, and what fstatat
// said of it (or only its kind, as its folder's listing told it).
struct TCopy {
    TWriteFolder Place; // its folder when reached alone (Folder -1 when held in a TCopyFinder)
    int Folder = -1;
    std::string Name;
    bool Exists = false;
    struct stat St {};
    bool Fine = false; // a plain file on a file system of fine times
};

// Reaches the player's copies (from the player's folder, the current one) as their writes
// would, each folder on the way reached once and held: a copy that stands in a folder reached
// so is looked at there, without walking its path again; one at a link, or in a folder that
// could not be reached so, is reached alone.
class TCopyFinder {
public:
    TCopyFinder(TTimesOfFileSystems& times, const TListings& listings)
        : Times(times), Listings(listings) {}
    ~TCopyFinder() {
        for (const auto& [name, folder] : Folders)
            if (folder.Fd >= 0) ::close(folder.Fd);
    }
    TCopyFinder(const TCopyFinder&) = delete;
    TCopyFinder& operator=(const TCopyFinder&) = delete;

    // 0, ForeignLinkError (Copy.Place.ForeignLink names the link) or the code of the failure.
    // With KindOnly, a plain file or folder that its folder's listing names is not looked at
    // again: Copy.St tells only its kind.
    int Find(const std::string& name, TCopy& copy, bool kindOnly) {
        const size_t slash = name.rfind('/');
        const THeld& folder = Held(slash == std::string::npos ? "" : name.substr(0, slash));
        copy.Name = name.substr(slash == std::string::npos ? 0 : slash + 1);
        if (folder.Fd >= 0 && kindOnly && folder.Kinds && Listed(*folder.Kinds, copy)) {
            copy.Folder = folder.Fd;
            return 0;
        }
        if (folder.Fd >= 0) {
            const int stated =
                ::fstatat(folder.Fd, copy.Name.c_str(), &copy.St, AT_SYMLINK_NOFOLLOW);
            if (stated == 0 ? !S_ISLNK(copy.St.st_mode) : errno == ENOENT) {
                copy.Folder = folder.Fd;
                copy.Exists = stated == 0;
                copy.Fine = copy.Exists && copy.St.st_dev == folder.Dev && folder.Fine;
                return 0;
            }
        }
        const int err = ReachWriteFolder(name, true, copy.Place);
        copy.Folder = copy.Place.Folder;
        copy.Name = copy.Place.Name;
        copy.Exists = err == 0 && copy.Place.Exists &&
                      ::fstatat(copy.Folder, copy.Name.c_str(), &copy.St, AT_SYMLINK_NOFOLLOW) == 0;
        if (copy.Exists && S_ISREG(copy.St.st_mode)) {
            struct stat held;
            copy.Fine = ::fstat(copy.Folder, &held) == 0 && held.st_dev == copy.St.st_dev &&
                        Times.Fine(copy.Folder, held.st_dev);
        }
        return err;
    }

private:
    struct THeld {
        int Fd = -1; // -1: reached alone, name by name
        dev_t Dev = 0;
        bool Fine = false;
        const std::unordered_map<std::string, unsigned char>* Kinds = nullptr; // its listing
    };
    // Whether the listing Kinds tells Copy's kind: missing, a plain file or a folder.
    static bool Listed(const std::unordered_map<std::string, unsigned char>& kinds, TCopy& copy) {
        const auto kind = kinds.find(copy.Name);
        copy.Exists = kind != kinds.end();
        if (!copy.Exists) return true;
        if (kind->second != DT_REG && kind->second != DT_DIR) return false;
        copy.St.st_mode = kind->second == DT_REG ? S_IFREG : S_IFDIR;
        return true;
    }
    // The folder Name (relative, "" the player's folder), reached and held once.
    const THeld& Held(const std::string& name) {
        const auto known = Folders.find(name);
        if (known != Folders.end()) return known->second;
        THeld folder;
        if (name.empty()) {
            folder.Fd = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        } else {
            TWriteFolder place;
            if (ReachWriteFolder(name, true, place) == 0 && place.Exists && S_ISDIR(place.Mode))
                folder.Fd = ::openat(place.Folder, place.Name.c_str(),
                                     O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        struct stat st;
        if (folder.Fd >= 0 && ::fstat(folder.Fd, &st) == 0) {
            folder.Dev = st.st_dev;
            folder.Fine = Times.Fine(folder.Fd, st.st_dev);
            // Listed as this very folder.
            const auto listed = Listings.find(name);
            if (listed != Listings.end() && listed->second.Known &&
                listed->second.Dev == st.st_dev && listed->second.Ino == st.st_ino)
                folder.Kinds = &listed->second.Kinds;
        }
        return Folders.emplace(name, folder).first->second;
    }

    TTimesOfFileSystems& Times;
    const TListings& Listings;
    std::map<std::string, THeld> Folders;
};

// The SHA-1 of the regular file Name of Folder (a link at the name not followed), "" when it
// cannot be read; St takes its stamp as it was before it was read.
std::string HashOfCopy(int folder, const std::string& name, struct stat& st) {
    const int fd = OpenPlainIn(folder, name);
    if (fd < 0) return "";
    const std::string hash = ::fstat(fd, &st) == 0 ? Sha1OfFile(fd) : "";
    ::close(fd);
    return hash;
}

// One update's pass over the bundled names: each file's state looked at, the file brought when it
// is due, and the record's new lines gathered. What the index vouches for is not read.
class TBringing {
public:
    TBringing(const std::string& data, const std::string& shown, const TRecord& installed,
              TTimesOfFileSystems& times, const TListings& listings, TBundleOutcome& outcome)
        : Data(data), Installed(installed), Outcome(outcome), Update(data, shown, outcome),
          Copies(times, listings) {}

    // Brings bundled file Name when it is due and records it; false when the update must stop.
    bool Bring(const TBundledFile& file) {
        const std::string& name = file.Name;
        const std::string_view* was = Installed.Find(name);
        const std::string hash = BundledHash(file);
        if (hash.empty()) { // unreadable: nothing to bring
            KeepRecord(name, was);
            return true;
        }
        // The player's copy, reached as its write would reach it: one beyond a link of another
        // user is neither read nor written. Where the bundled version is the one installed,
        // only whether the copy is there, and a folder, counts.
        TCopy copy;
        const int reached = Copies.Find(name, copy, was && *was == hash);
        if (reached == ForeignLinkError) {
            Update.NoteForeign(name, copy.Place.ForeignLink);
            KeepRecord(name, was);
            return true;
        }
        std::string last(was ? *was : "");
        const bool due = IsDue(name, reached == 0 ? &copy : nullptr, hash, last);
        if (due) {
            bool done = false;
            if (!Update.Install(name, done)) return false;
            if (done) {
                last = hash;
                Index.Forget('P', name);
            }
        }
        if (last.empty()) return true; // never installed here: nothing to remember
        if (!was || *was != last) Changed = true;
        Entries.append(last).append(" ").append(name).append("\n");
        ++Count;
        return true;
    }

    // Says the links of another user met and writes the record when it changed, and the index.
    void Finish() {
        Update.SayForeignLinks();
        // Files of the record that the bundle no longer holds are forgotten.
        if (Changed || Count != Installed.Size())
            if (const int err = WriteRecord(Entries); err != 0) Outcome.Failure = err;
        Index.WriteIfChanged();
    }

    // Says the links of another user met so far, when the update stops early.
    void Stop() { Update.SayForeignLinks(); }

private:
    // Left as it was: its record too, so the file is brought once it can be.
    void KeepRecord(const std::string& name, const std::string_view* was) {
        if (!was) return;
        Entries.append(*was).append(" ").append(name).append("\n");
        ++Count;
    }

    // The SHA-1 of the bundled file, from the index when it vouches for it; "" when the file
    // cannot be read.
    std::string BundledHash(const TBundledFile& file) {
        std::string hash = Index.Known('B', file.Name, file.St, file.Fine);
        if (!hash.empty()) return hash;
        const int fd = OpenRegularFile(Data + "/" + file.Name, O_RDONLY);
        if (fd < 0) return "";
        struct stat st {};
        if (::fstat(fd, &st) == 0) hash = Sha1OfFile(fd);
        ::close(fd);
        Index.Note('B', file.Name, TStamp(st), file.Fine && st.st_dev == file.St.Dev, hash);
        return hash;
    }

    // The SHA-1 of the player's copy (a regular file), from the index when it vouches for it;
    // "" when it cannot be read.
    std::string CopyHash(const std::string& name, const TCopy& copy) {
        std::string hash = Index.Known('P', name, TStamp(copy.St), copy.Fine);
        if (!hash.empty()) return hash;
        struct stat st {};
        hash = HashOfCopy(copy.Folder, copy.Name, st);
        Index.Note('P', name, TStamp(st), copy.Fine && st.st_dev == copy.St.st_dev, hash);
        return hash;
    }

    // Whether the player's copy (nullptr: not reached) takes the bundled version Hash; Last,
    // the version installed, becomes Hash when the copy already holds it.
    bool IsDue(const std::string& name, const TCopy* copy, const std::string& hash,
               std::string& last) {
        if (!copy || !copy->Exists) // new in the bundle, or a program file the game needs
            return last.empty() || !IsExercise(name);
        if (S_ISDIR(copy->St.st_mode)) {
            Update.Say(name + " is a folder, not the bundled file");
            return false;
        }
        if (last == hash) return false; // installed: whatever the player made of it stays
        const std::string now = S_ISREG(copy->St.st_mode) ? CopyHash(name, *copy) : "";
        if (now == hash)
            last = hash;
        else if (!last.empty() && now == last)
            return true; // unchanged by the player
        return false;
    }

    const std::string& Data;
    const TRecord& Installed;
    TBundleOutcome& Outcome;
    TUpdate Update;
    TCopyFinder Copies;
    TIndex Index;
    std::string Entries; // the record's new lines
    size_t Count = 0;
    bool Changed = false;
};

} // namespace
int HandLockToGame(const TPlayerFolder& folder) {
    struct flock range = PlayingRange(F_RDLCK);
    if (::fcntl(folder.LockFd, F_OFD_SETLK, &range) != 0) return errno;
    const int flags = ::fcntl(folder.LockFd, F_GETFD);
    if (flags < 0 || ::fcntl(folder.LockFd, F_SETFD, flags & ~FD_CLOEXEC) != 0) return errno;
    if (::setenv(LockFdVariable, std::to_string(folder.LockFd).c_str(), 1) != 0) return errno;
    return 0;
}

void KeepPlayerFolderLock() {
    const char* value = std::getenv(LockFdVariable);
    if (!value) return;
    char* end = nullptr;
    const long fd = std::strtol(value, &end, 10);
    const bool number = end != value && *end == '\0' && fd > 2 && fd < 1 << 20;
    ::unsetenv(LockFdVariable);
    if (number) ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
}

std::string MissingProgramFile(const std::string& bundle, const TPlayerFolder& player) {
    if (::fchdir(player.Fd) != 0) return "";
    int unread = 0;
    TTimesOfFileSystems times;
    for (const TBundledFile& file : BundledFiles(bundle, times, unread)) {
        if (IsExercise(file.Name)) continue;
        TWriteFolder place;
        if (ReachWriteFolder(file.Name, true, place) == 0 && !place.Exists) return file.Name;
    }
    return "";
}

TBundleOutcome BringFolderUpToDate(const std::string& bundle, const TPlayerFolder& player) {
    TBundleOutcome outcome;
    // A relative bundle counts from where the update started, not from the player's folder.
    const std::string data =
        bundle.empty() || bundle[0] == '/' ? bundle : std::filesystem::absolute(bundle).string();
    if (::fchdir(player.Fd) != 0) {
        outcome.Failure = errno;
        return outcome;
    }
    // A bundle missing or read in part must not look like one without those files: the record
    // would forget them.
    TTimesOfFileSystems times;
    int unread = 0;
    const std::vector<TBundledFile> files = BundledFiles(data, times, unread);
    if (unread != 0) {
        outcome.Failure = unread;
        outcome.BundleUnread = true;
        return outcome;
    }
    const TRecord installed;
    std::vector<std::string> names;
    names.reserve(files.size());
    for (const TBundledFile& file : files)
        names.push_back(file.Name);
    TListings listings;
    ClearTemporaries(TOlderStartsCopies{data, installed, names}, listings);
    TBringing bringing(data, player.Path, installed, times, listings, outcome);
    for (const TBundledFile& file : files)
        if (!bringing.Bring(file)) {
            bringing.Stop();
            return outcome;
        }
    bringing.Finish();
    return outcome;
}
