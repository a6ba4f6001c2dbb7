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
//     does what a killed update left; nothing else.
// What was installed is recorded in ".bundled", one line "SHA1HEX NAME" a file (hex digits, one
// blank, the name relative to the bundle), the record the folder has always kept.
#pragma once

#include <string>
#include <vector>

// The temporary copy an update writes, ".NAME" + UpdateMark + six letters, beside the file it
// replaces; one left by a killed update goes at the next.
inline constexpr char UpdateMark[] = ".zefo-new.";

struct TBundleOutcome {
    // What was left as it is and why, one line each ("PATH is a link of another user; left as it
    // is"), paths shown from the player's folder as given.
    std::vector<std::string> Lines;
    // The code of a write in the player's own folder that failed and stopped the update (the
    // folder cannot be brought up to date: the game starts with the files it has); 0 otherwise.
    int Failure = 0;
    // Files written (the record not counted).
    int Written = 0;
};

// Brings the player's folder Player up to date from the bundled data in Bundle, and leaves the
// process in Player (the game's folder). Paths of the operating system.
TBundleOutcome BringFolderUpToDate(const std::string& bundle, const std::string& player);

// The SHA-1 of a file's bytes in 40 lower-case hex digits, "" when it cannot be read (anything
// but a regular file included).
std::string FileSha1(const std::string& path);
