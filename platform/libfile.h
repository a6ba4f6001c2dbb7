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

#include "platform/libstr.h"

// The operating-system path for a program file name. Components that exist in some letter
// case take that case; the rest (a file about to be created) keep the name as written.
std::string ResolvePath(const std::string& name);

// The file that a write to Path (a path of the operating system) reaches: Path itself, or the
// end of the symbolic links standing there. A link is followed only when it belongs to the
// program's own user (its owner is the effective user id): a link made by anyone else (in a
// shared class folder, say) is followed by no write, whatever the folder, and gives EACCES, as
// the system itself refuses such links in shared folders. 0, or EACCES, ELOOP after 40 links, or
// the code of a look that failed; a missing file is no failure (it is about to be made).
int FollowOwnLinks(const std::string& path, std::string& target);
// Opens Path (a path of the operating system) with open's Flags, never waiting: the open does
// not block, and anything but a regular file is refused as a folder is (errno EISDIR, the code
// a folder gives). An open for writing follows only the program's own links (FollowOwnLinks);
// with O_NOFOLLOW in Flags it follows none. The descriptor (closed on exec), or -1 with errno
// set.
int OpenRegularFile(const std::string& path, int flags, mode_t mode = 0644);
// Opens a file through the resolver and OpenRegularFile with fopen's modes; nullptr and errno
// set on failure.
FILE* OpenResolved(const ShortString& name, const char* mode);
// Reads one line of a text file: CR LF or a bare LF ends it, a lone CR is dropped, character 26
// ends the file, and only the first 255 characters count. False when no line is left.
bool ReadTextLine(FILE* f, std::string& line, bool& atEnd);
// errno of the last failed call of this layer (2 = no such file).
int LastFileError();

// Regular files of a folder whose names match Mask ("*" and "?", letter case ignored), sorted
// without regard to ASCII letter case (names equal but for case in byte order), so every list
// is alphabetical and the same from one run to the next. Folder is a program file name (may
// be empty: current folder).
std::vector<std::string> ListFiles(const ShortString& folder, const ShortString& mask);
bool MatchMask(const std::string& name, const std::string& mask);

// The mark of the program's temporary copies: a file being replaced, NAME, is written first to
// ".NAME" + TempMark + six random letters in the same folder, a hidden name no player's file
// takes, so what a killed game left can be told from anything of the player's.
inline constexpr char TempMark[] = ".zefo-tmp.";

// Writes Data to Name through a temporary file in the same folder, flushed and renamed over the
// old file, so a crash never leaves a half-written or missing file. Returns 0 or an errno value.
// The temporary file takes a fresh name that nothing else holds, made new and never through a
// symbolic link, so a link planted in the folder cannot lead the write to a file elsewhere.
// A symbolic link at Name that is the program's own (FollowOwnLinks) stays: the temporary file
// is made beside the file it leads to and renamed over that file; one of another user is
// followed by no write (EACCES, nothing changed). A file saved so is no longer named among the
// files not saved (NoteWriteSaved).
int ReplaceFileAtomically(const ShortString& name, const void* data, size_t size);
// Creates one of the program's own files for writing, always as a new file: whatever stands at
// the name (an old copy, a symbolic link, a hard link to another file, a FIFO) is removed first
// and the file is created exclusively, never through a link, so no other file is ever emptied
// or written through the name. nullptr and errno set on failure, as OpenResolved (a folder at
// the name gives its own code, EISDIR).
FILE* CreateOwnFile(const ShortString& name);
