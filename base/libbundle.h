// The player's folder brought up to date from the bundled data (the checkout's data/), at every
// start before the game runs in it. The rules, file by file:
//   - a bundled file missing from the folder is copied in, unless it is an exercise (.PAC or .PIA
//     in ESERCIZI) that was installed before: the player deleted it and it stays deleted; any
//     other deleted bundled file comes back, since the game cannot do without it;
//   - a bundled file the player has not changed since it was installed takes the bundled version;
//     one the player changed stays as it is, also when the bundle changes it later;
//   - every write follows exactly the links that the game's writes follow (libfile): the player's
//     own (and root's), a folder's too, so a file kept elsewhere through such a link is brought up
//     to date where the link leads and the link stays; nothing is written beyond a link of another
//     user, at a link that leads to no plain file, or where a folder link leads nowhere (nothing
//     is made in its place); each is said in one line;
//   - a replaced file keeps its permission bits (and its group, where the player may set it); a
//     new one takes the usual default mode;
//   - the old temporaries of killed games (.NAME.zefo-tmp.XXXXXX, ten minutes old, in the folder,
//     in the folders its own folder links lead to and beside the ends of its own links) go, and so
//     do what a killed update left and the copies older start scripts left (NAME.new.PID holding
//     the bundled file, whole or cut short); nothing else;
//   - a bundled name that another user's link stands at, or lies beyond, is neither read nor
//     written, due or not: one line a link names it.
// What was installed is recorded in ".bundled", one line "SHA1HEX NAME" a file (hex digits, one
// blank, the name relative to the bundle), the record the folder has always kept, as older starts
// still read and write it. Beside it, ".bundled-index" keeps the SHA-1 of every bundled file, and
// of each player's copy that had to be read (where the version installed is not the bundled one),
// with the file's device, inode, size and change time, so that a start with nothing to bring
// reads no file's bytes (a copy of the version installed is only looked for in its folder's
// listing: whatever the player made of it stays): a file is read again when any of these changed
// (every change of its bytes changes its change time, which touch cannot set back), when it changed
// as late as the update that wrote the index began, or when its file system keeps coarse times;
// every file is, when the index is missing or damaged. The index is written only when it changed.
//
// The player's folder itself is reached as every write reaches its place (libfile's walk): from
// the root, each link on the way, at the folder's own name and above it, the player's own or
// root's; what is missing on the way is made there, never where a link leads nowhere. It is then
// held open, and everything after (its lock, the update, the game's start) goes through the
// folder held, never along its path again, so no link swapped in later leads anywhere.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The player's folder held open, and its lock.
struct TPlayerFolder {
    std::string Path;    // as given, for the lines that name it
    int Fd = -1;         // the folder, open for reading
    int LockFd = -1;     // the lock file, locked (OpenPlayerFolder leaves it -1)
    std::string Problem; // what stopped it, one line without "zefowin: "

    TPlayerFolder() = default;
    TPlayerFolder(const TPlayerFolder&) = delete;
    TPlayerFolder& operator=(const TPlayerFolder&) = delete;
    ~TPlayerFolder();
};

// The lock file's name in the player's folder: a regular file of the player's own that only the
// player can open (0600, where the file system keeps modes), so no other user can hold the lock.
// Whoever uses the folder holds it (flock); the game, for as long as it runs, also holds a read
// lock on its first byte (an open file description's lock, kept across the game's exec), which
// tells a game open from a start still bringing the folder up to date.
inline constexpr char LockName[] = ".zefo-lock";
// The environment variable that hands the lock's descriptor from the start to the game.
inline constexpr char LockFdVariable[] = "ZEFO_LOCK_FD";

// Finds the player's folder Path (a path of the operating system) as a write finds its place,
// making the folders missing on the way, and opens it (Folder). The folder itself must be the
// program's own user's (the folders above it may be anyone's: /tmp, a class folder). 0;
// PlayerFolderForeignLink (a link of another user at its name or on its way, or a folder of
// another user at its name, named in Problem: nothing made, read or written there); or
// PlayerFolderUnusable (it could not be reached, made or read; Problem says why).
int OpenPlayerFolder(const std::string& path, TPlayerFolder& folder);
// Takes the lock of the opened folder. The player's own lock file is kept whatever its mode bits
// show (made 0600 where it may be); anything else at its name (another user's file, a link, a
// FIFO) is replaced by a new one. When a game holds the folder, it ends at once; when another
// start holds it, Waiting is called once and the lock is waited for WaitSeconds at most. 0;
// PlayerFolderBusy (a game open, or held past the wait); or PlayerFolderUnusable (no lock file
// could be had: Problem says what stands at its name and what to do). Problem says why.
int LockPlayerFolder(TPlayerFolder& folder, unsigned waitSeconds,
                     const std::function<void()>& waiting);
// Marks the locked folder as played in and leaves its lock open across the exec of the game
// (named in LockFdVariable), so the game holds it for as long as it runs. 0 or the errno.
int HandLockToGame(const TPlayerFolder& folder);
// In the game, first thing: the lock handed over in LockFdVariable is kept, closed at the exec of
// any program the game starts, and the variable goes. Nothing to do for a game started bare.
void KeepPlayerFolderLock();
// The first bundled file in Bundle, not an exercise, that the player's folder lacks: one the game
// cannot run without. "" when the folder holds them all.
std::string MissingProgramFile(const std::string& bundle, const TPlayerFolder& player);

struct TBundleOutcome {
    // What was left as it is and why, one line each ("PATH is a link of another user; left as it
    // is"), paths shown from the player's folder as given.
    std::vector<std::string> Lines;
    // The code of the failure that stopped the update, the folder left with the files it has: a
    // bundle that could not be read whole (BundleUnread), or a write in the player's own folder
    // that failed; 0 otherwise.
    int Failure = 0;
    bool BundleUnread = false;
};

// Brings the opened player's folder up to date from the bundled data in Bundle (a path of the
// operating system, a relative one from the current folder), and leaves the process in the
// folder (the game's folder).
TBundleOutcome BringFolderUpToDate(const std::string& bundle, const TPlayerFolder& player);

// The SHA-1 of a file's bytes in 40 lower-case hex digits, "" when it cannot be read (anything
// but a regular file included).
std::string FileSha1(const std::string& path);
