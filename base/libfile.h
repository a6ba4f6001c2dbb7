// The Linux file layer: every file name of the program passes through ResolvePath before it
// reaches the operating system. Names are written as on the original platform ("\" separators,
// any letter case); here "\" becomes "/" and, when the exact path does not exist, each
// component is matched against its folder's entries without regard to ASCII letter case. So
// existence tests, opens, renames and erases of "ZEFO.HIT" and "zefo.hit" reach one file.
//
// Every file the program opens is opened here, through OpenRegularFile: a FIFO, a device or a
// socket standing where a file belongs would hold the program in its open or its reads for good,
// so anything but a regular file is refused at once, as a folder is.
#pragma once

#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

#include "base/liberror.h"
#include "base/libstr.h"

// The operating-system path for a program file name. Components that exist in some letter
// case take that case; the rest (a file about to be created) keep the name as written.
std::string ResolvePath(const std::string& name);

// Opens Path (a path of the operating system) with open's Flags, never waiting: the open does
// not block, and anything but a regular file is refused as a folder is (errno EISDIR, the code
// a folder gives). The descriptor (closed on exec), or -1 with errno set.
//
// Reads follow every link. A write (an open for writing, appending, creating or truncating)
// follows only links of the program's own user or of the system (root), each one, a folder's
// too, checked and read as one object, so a link swapped in between leads nowhere; a link of
// anyone else (in a shared class folder, say) anywhere on the way gives ForeignLinkError, as
// the system itself refuses such links in shared folders. With O_NOFOLLOW, or for an exclusive
// creation, a link at the name itself is not followed at all (ELOOP, EEXIST).
int OpenRegularFile(const std::string& path, int flags, mode_t mode = 0666);
// The link of another user that a write to Name (a program file name) meets first, named as the
// way reaches it (from the data folder, or the whole path after an absolute link), or "" when
// the way holds none.
std::string ForeignLinkOnTheWay(const ShortString& name);
// Opens a file through the resolver and OpenRegularFile with fopen's modes; nullptr and errno
// set on failure.
FILE* OpenResolved(const ShortString& name, const char* mode);
// Reads one line of a text file: CR LF or a bare LF ends it, a lone CR is dropped, character 26
// ends the file, and only the first 255 characters count. False when no line is left.
bool ReadTextLine(FILE* f, std::string& line, bool& atEnd);
// errno of the last failed call of this layer (2 = no such file).
int LastFileError();
// The exit code of a file the program must read and OpenResolved could not open: the open's
// code (NotRegularFile for a folder, a FIFO or a device, which OpenRegularFile refuses), or
// FileMissing when none was recorded.
uint16_t OpenFailureCode();
// 0 when the file Name (a program file name, lower-cased as the program's own files are named)
// opens and its first byte can be read; else that exit code, or the read's errno.
int FileReadError(const ShortString& name);

// Regular files of a folder whose names match Mask ("*" and "?", letter case ignored), sorted
// without regard to ASCII letter case (names equal but for case in byte order), so every list
// is alphabetical and the same from one run to the next. Folder is a program file name (may
// be empty: current folder).
std::vector<std::string> ListFiles(const ShortString& folder, const ShortString& mask);
bool MatchMask(const std::string& name, const std::string& mask);

// The marks of the program's temporary copies: a file being replaced, NAME, is written first to
// ".NAME" + mark + six random letters or digits in the same folder, a hidden name no player's
// file takes, so what a killed game (TempMark) or a killed update of the player's folder
// (UpdateMark) left can be told from anything of the player's.
inline constexpr char TempMark[] = ".zefo-tmp.";
inline constexpr char UpdateMark[] = ".zefo-new.";
// Whether Entry (a name in a folder) is a temporary copy's name with Mark; Base (when given)
// receives the NAME it stands beside.
bool IsTemporaryName(const std::string& entry, const char* mark, std::string* base = nullptr);

// Writes Data to Name through a temporary file in the same folder, flushed and renamed over the
// old file, so a crash never leaves a half-written or missing file. Returns 0 or an errno value
// (or ForeignLinkError). The temporary file takes a fresh name that nothing else holds, made
// new and never through a symbolic link, so a link planted in the folder cannot lead the write
// to a file elsewhere. The way to Name is checked as for a write (OpenRegularFile): the
// program's own links stay, the temporary file is made beside the file they lead to and renamed
// over that file; a way through a link of another user is refused with nothing changed. A link
// whose end is there but is no regular file (a FIFO, a device, a folder) is refused as an open
// refuses it (EISDIR), the end untouched. The new copy keeps the replaced file's permission
// bits and its group (where the player may set it), at the end of a link too; a new file gets
// the usual 0666 less the umask. A file saved so is no longer named among the files not saved
// (NoteWriteSaved).
int ReplaceFileAtomically(const ShortString& name, const void* data, size_t size);
// Creates one of the program's own files for writing, always as a new file: whatever stands at
// the name (an old copy, a symbolic link, a hard link to another file, a FIFO) is removed first
// and the file is created exclusively, never through a link at the name, so no other file is
// ever emptied or written through the name; the folders on the way are checked as for a write.
// A file made over an old one keeps its permission bits and group, as a replacement does.
// nullptr and errno set on failure, as OpenResolved (a folder at the name gives its own code,
// EISDIR).
FILE* CreateOwnFile(const ShortString& name);
// Removes the name (a link at it is removed itself, never what it leads to), the folders on
// the way checked as for a write. 0, or the code of the failure (ENOENT when nothing is there).
int EraseOwnFile(const ShortString& name);
// Whether the folder that holds Name lets names be made and removed in it (write and search
// permission, on a file system not mounted read-only, the folder not made immutable), reached
// as a write reaches it. A write or a deletion refused with EPERM or EACCES in a folder that
// allows it was refused by the file itself (made immutable, say).
bool WriteFolderAllows(const ShortString& name);

// A place that a write reaches, for the code that keeps the player's folder up to date by the
// rules of this layer's writes: the folder held open (closed with the place) and the name in it.
struct TWriteFolder {
    int Folder = -1;
    std::string Name;
    bool ThroughLink = false; // a link was followed on the way
    bool Exists = false;      // something stands at the name
    mode_t Mode = 0;          // of what stands at the name, when it exists
    std::string ForeignLink;  // the link of another user met, named as the way reached it

    TWriteFolder() = default;
    TWriteFolder(const TWriteFolder&) = delete;
    TWriteFolder& operator=(const TWriteFolder&) = delete;
    ~TWriteFolder();
};
// Reaches Path (a path of the operating system, relative ones from the current folder) as a write
// reaches it (OpenRegularFile): the trusted links on the way followed, the last component's only
// with FollowLast. 0 (a missing last component included), ForeignLinkError, ELOOP after 40 links,
// or the code of the step that failed.
int ReachWriteFolder(const std::string& path, bool followLast, TWriteFolder& place);
// The replacement of ReplaceFileAtomically in a place already reached (Folder held, Name in
// it): Data written to a new temporary beside Name ("." + Name + Mark + six letters), flushed
// and renamed over it; a regular file standing there passes its permission bits and group on to
// the new copy before any data are written. 0 or the code of the failure (the old file intact).
int ReplaceInFolder(int folder, const std::string& name, const void* data, size_t size,
                    const char* mark);
// Renames OldName to NewName (program file names), each reached as a write is and each name
// itself moved, a link too, never what it leads to. The new name is taken only when nothing at
// all stands there (EEXIST otherwise, both names as they were), so a file kept so is never
// written over. 0, or the code of the failure.
int RenameOwnFile(const ShortString& oldName, const ShortString& newName);
// Makes the folder Name with Mode (less the umask), the way to it checked as for a write; a
// link at the name is not followed (EEXIST). 0, or the code of the failure.
int MakeOwnFolder(const ShortString& name, mode_t mode);
