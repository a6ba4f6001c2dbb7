// The player's folder brought up to date from the bundled data, on libfile's walk: every write
// goes to a name in a folder held open, reached through trusted links only.
#include "platform/libbundle.h"

#include <nettle/sha1.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/libfile.h"

namespace {

constexpr char RecordName[] = ".bundled";
// A game's write takes a moment: a temporary of the game's that has stood this long (seconds) is
// no write in progress of a game still running.
constexpr time_t OldTemporary = 10 * 60;

bool IsLetterOrDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Whether Entry has the form "." + BASE + Mark + six letters or digits; Base receives BASE.
bool IsTemporary(const std::string& entry, const char* mark, std::string* base = nullptr) {
    const size_t markSize = std::strlen(mark);
    if (entry.size() < 1 + markSize + 6 || entry[0] != '.') return false;
    const size_t at = entry.size() - 6 - markSize;
    if (entry.compare(at, markSize, mark) != 0) return false;
    if (!std::all_of(entry.end() - 6, entry.end(), IsLetterOrDigit)) return false;
    if (base) *base = entry.substr(1, at - 1);
    return true;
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

// The entries of the folder Name in Folder (a descriptor, O_PATH will do), "." and ".." left out;
// none when it cannot be read. The folder is opened without following a link at Name.
std::vector<std::string> Entries(int folder, const std::string& name) {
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
        if (entry != "." && entry != "..") entries.push_back(entry);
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
// regular files of the program's own user.
void RemoveTemporary(int folder, const std::string& entry, bool links, bool ownOnly) {
    const bool ours = IsTemporary(entry, UpdateMark);
    if (!ours && !IsTemporary(entry, TempMark)) return;
    struct stat st;
    if (::fstatat(folder, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (!(S_ISREG(st.st_mode) || (links && !ownOnly && S_ISLNK(st.st_mode)))) return;
    if (ownOnly && st.st_uid != ::geteuid()) return;
    if (ours || IsOld(st)) ::unlinkat(folder, entry.c_str(), 0);
}

// Clears what killed games and killed starts left, in the player's folder (the current one), in
// the folders its own folder links lead to, and beside the ends of the links met there. Known:
// the bundled names and the record's, beside which older starts left NAME.new.PID.
void ClearTemporaries(const std::set<std::string>& known) {
    std::vector<std::string> links;
    // The player's folder and its folders, one level down, without following any link: the
    // game's old temporaries and a killed update's go (a link among them as a link).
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
    for (const std::string& folder : folders) {
        THeldFolder held(folder);
        if (held.Fd < 0) continue;
        const std::string prefix = folder.empty() ? "" : folder + "/";
        for (const std::string& entry : folder.empty() ? top : Entries(held.Fd, ".")) {
            struct stat st;
            if (::fstatat(held.Fd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISLNK(st.st_mode) && !IsTemporary(entry, TempMark) &&
                !IsTemporary(entry, UpdateMark))
                links.push_back(prefix + entry);
            // Starts of the older script wrote NAME.new.PID beside a bundled file or the record.
            const size_t at = entry.rfind(".new.");
            if (at != std::string::npos && at + 5 < entry.size() &&
                std::all_of(entry.begin() + static_cast<long>(at) + 5, entry.end(),
                            [](char c) { return c >= '0' && c <= '9'; }) &&
                known.count(prefix + entry.substr(0, at)) &&
                (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
                ::unlinkat(held.Fd, entry.c_str(), 0);
                continue;
            }
            RemoveTemporary(held.Fd, entry, true, false);
        }
    }
    // The folders the player's own folder links lead to: only the player's own files go there.
    for (const std::string& link : folderLinks) {
        THeldFolder held(link);
        if (held.Fd < 0) continue;
        for (const std::string& entry : Entries(held.Fd, ".")) {
            struct stat st;
            if (::fstatat(held.Fd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISLNK(st.st_mode)) {
                if (!IsTemporary(entry, TempMark) && !IsTemporary(entry, UpdateMark))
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
            if ((IsTemporary(entry, TempMark, &base) || IsTemporary(entry, UpdateMark, &base)) &&
                base == place.Name)
                RemoveTemporary(place.Folder, entry, false, true);
        }
    }
}

// The record of what was installed: name -> hash.
std::map<std::string, std::string> ReadRecord() {
    std::map<std::string, std::string> record;
    // Opened as every file of the program is: anything but a regular file is no record.
    const int fd = OpenRegularFile(RecordName, O_RDONLY);
    FILE* f = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!f) {
        if (fd >= 0) ::close(fd);
        return record;
    }
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t n;
    // As a shell's "read -r hash name": blanks around both fields dropped.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while ((n = ::getline(&line, &capacity, f)) >= 0) {
        std::string text(line, static_cast<size_t>(n));
        while (!text.empty() && (text.back() == '\n' || blank(text.back())))
            text.pop_back();
        size_t at = 0;
        while (at < text.size() && blank(text[at]))
            ++at;
        const size_t hashEnd = std::find_if(text.begin() + static_cast<long>(at), text.end(), blank) -
                               text.begin();
        size_t nameAt = hashEnd;
        while (nameAt < text.size() && blank(text[nameAt]))
            ++nameAt;
        if (hashEnd > at && nameAt < text.size())
            record[text.substr(nameAt)] = text.substr(at, hashEnd - at);
    }
    std::free(line);
    std::fclose(f);
    return record;
}

// Reads the whole file at Path (a bundled file: small) into Data; 0 or the code of the failure.
int ReadWhole(const std::string& path, std::string& data) {
    const int in = OpenRegularFile(path, O_RDONLY);
    if (in < 0) return errno;
    data.clear();
    char buffer[65536];
    int err = 0;
    for (ssize_t n; (n = ::read(in, buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            err = errno;
            break;
        }
        data.append(buffer, static_cast<size_t>(n));
    }
    ::close(in);
    return err;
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
            SayForeign(name, place.ForeignLink);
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
        ++Outcome.Written;
        installed = true;
        return true;
    }

    void Say(const std::string& what) {
        Outcome.Lines.push_back(Shown + what + "; left as it is");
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
            SayForeign(folder, place.ForeignLink);
            return 1;
        }
        if (err != 0 || (isLink && (!place.Exists || !S_ISDIR(place.Mode)))) {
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

    // A link of another user at Name, or further on its way (said once for each such link).
    void SayForeign(const std::string& name, const std::string& link) {
        if (link == name) {
            Say(name + " is a link of another user");
        } else if (ForeignSaid.insert(link).second) {
            Say(name + " lies beyond " + link + ", a link of another user");
        }
    }

    std::string Bundle;
    std::string Shown;
    TBundleOutcome& Outcome;
    std::map<std::string, bool> Folders; // folder -> ready for files
    std::set<std::string> ForeignSaid;
};

// The regular files of the bundle, relative names in byte order (links to files count as the
// files; folder links are not followed). A bundle that cannot be read whole sets Error.
std::vector<std::string> BundledFiles(const std::string& bundle, int& error) {
    std::vector<std::string> names;
    std::error_code ec;
    const std::filesystem::path root(bundle);
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code statEc;
        if (!it->is_regular_file(statEc)) continue;
        std::string name = it->path().lexically_relative(root).generic_string();
        // A name with a line break could not be recorded.
        if (name.find('\n') == std::string::npos) names.push_back(std::move(name));
    }
    error = ec ? ec.value() : 0;
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

std::string FileSha1(const std::string& path) {
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0) return "";
    sha1_ctx ctx;
    sha1_init(&ctx);
    unsigned char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        sha1_update(&ctx, static_cast<size_t>(n), buffer);
    ::close(fd);
    if (n < 0) return "";
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&ctx, SHA1_DIGEST_SIZE, digest);
    static const char Hex[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : digest) {
        hex += Hex[b >> 4];
        hex += Hex[b & 15];
    }
    return hex;
}

TBundleOutcome BringFolderUpToDate(const std::string& bundle, const std::string& player) {
    TBundleOutcome outcome;
    if (::chdir(player.c_str()) != 0) {
        outcome.Failure = errno;
        return outcome;
    }
    const std::string data = bundle.empty() || bundle[0] == '/'
                                 ? bundle
                                 : std::filesystem::absolute(bundle).string();
    // A bundle missing or read in part must not look like one without those files: the record
    // would forget them.
    int unread = 0;
    const std::vector<std::string> names = BundledFiles(data, unread);
    if (unread != 0) {
        outcome.Failure = unread;
        return outcome;
    }
    const std::map<std::string, std::string> installed = ReadRecord();

    std::set<std::string> known(names.begin(), names.end());
    for (const auto& entry : installed)
        known.insert(entry.first);
    known.insert(RecordName);
    ClearTemporaries(known);

    TUpdate update(data, player, outcome);
    std::string entries;
    size_t count = 0;
    bool changed = false;
    for (const std::string& name : names) {
        const std::string hash = FileSha1(data + "/" + name);
        const auto was = installed.find(name);
        if (hash.empty()) { // unreadable: nothing to bring, and its record kept as it was
            if (was != installed.end()) {
                entries += was->second + " " + name + "\n";
                ++count;
            }
            continue;
        }
        std::string last = was == installed.end() ? "" : was->second;
        bool due = false;
        struct stat st;
        if (::stat(name.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) {
                update.Say(name + " is a folder, not the bundled file");
            } else {
                const std::string now = S_ISREG(st.st_mode) ? FileSha1(name) : "";
                if (now == hash)
                    last = hash;
                else if (!last.empty() && now == last)
                    due = true; // unchanged by the player
            }
        } else if (last.empty() || !IsExercise(name)) {
            due = true; // new in the bundle, or a program file the game needs
        }
        if (due) {
            bool done = false;
            if (!update.Install(name, done)) return outcome;
            if (done) last = hash;
        }
        if (last.empty()) continue; // never installed here: nothing to remember
        if (was == installed.end() || was->second != last) changed = true;
        entries += last + " " + name + "\n";
        ++count;
    }
    // Files of the record that the bundle no longer holds are forgotten.
    if (changed || count != installed.size())
        if (const int err = WriteRecord(entries); err != 0) outcome.Failure = err;
    return outcome;
}
