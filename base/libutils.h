// File helpers and the line-based configuration reader. Names are used as written (no
// lower-casing); the file layer resolves them.
#pragma once

#include <cstdio>
#include <string>

#include "base/libstr.h"

// True for an existing folder and also for an existing plain file of that name.
bool PathExists(const ShortString& name);
// The operating system's path of the running program's folder, whole and as it is, with a
// trailing "/"; empty when the program's file is unknown.
std::string ProgramFolderPath();
// The running program's folder as the program names the files in it, with a trailing "/". The
// folder is opened once by its whole path, and named through that open folder for the rest of
// the run, "/proc/self/fd/N/": the path itself may be of any length and hold any character,
// "\" included, which the file layer would take for a separator and a short string would cut
// at 255 characters. The path itself where the folder cannot be opened.
void GetProgramDir(ShortString& s);
// A file name as messages show it: a file of the program's folder, named through the held
// folder, by the folder's path as the system gives it, so a teacher sees where the file is
// missing; other names as they are. A name too long for one message line keeps its end,
// which names the file, behind "...".
ShortString FileNameShown(const ShortString& name);
// True for an existing regular file: a folder, a FIFO or a device at the name is no file.
bool FileExist(const ShortString& name);
// Removes the name, never what a link at it leads to; a way through a link of another user is
// refused (EraseOwnFile).
void EraseFile(const ShortString& name);
// Creates a folder, the way checked as for a write (MakeOwnFolder); returns 0 or the error code.
int MakeFolder(const ShortString& name);
// Where the symbolic link at Name leads, as the link names it, when nothing is there (a folder
// on a memory stick not plugged in); empty for anything else (no link at the name, or a link
// whose end is there). A text longer than a short string keeps its end behind "...".
ShortString LinkLeadingNowhere(const ShortString& name);

// Reads the rest of the open text file F, which it closes, and hands its text back as a file
// in memory whose bytes are Latin-1 letters and line ends (DecodeFileText gives Coding), up to
// character 26. nullptr when the read failed, or when Coding is UnknownLetters: nothing of such
// a file is read, rather than letters the program would show as garbage; Unknown (when given)
// then says where the first such letter stands.
FILE* ReadAsLatin1(FILE* f, TFileTextCoding& coding, TUnknownLetter* unknown = nullptr);

// 1 found (Value set, at most MaxLen characters), 0 not found or no file, -1 unreadable.
int ReadIniValue(const ShortString& fileName, const ShortString& section, const ShortString& key,
                 ShortString& value, int maxLen);
void GetIniString(const ShortString& fileName, const ShortString& section, const ShortString& key,
                  const ShortString& def, ShortString& value);
