// File helpers and the line-based configuration reader. Names are used as written (no
// lower-casing); the file layer resolves them.
#pragma once

#include "platform/libstr.h"

// True for an existing folder and also for an existing plain file of that name.
bool PathExists(const ShortString& name);
// The running program's folder with a trailing separator.
void GetProgramDir(ShortString& s);
// True for an existing regular file: a folder, a FIFO or a device at the name is no file.
bool FileExist(const ShortString& name);
void EraseFile(const ShortString& name);
void RenameFileTo(const ShortString& oldName, const ShortString& newName);
void CopyFileNoOverwrite(const ShortString& src, const ShortString& dst);
// Creates a folder; returns 0 or the error code.
int MakeFolder(const ShortString& name);

// 1 found (Value set, at most MaxLen characters), 0 not found or no file, -1 unreadable.
int ReadIniValue(const ShortString& fileName, const ShortString& section, const ShortString& key,
                 ShortString& value, int maxLen);
void GetIniString(const ShortString& fileName, const ShortString& section, const ShortString& key,
                  const ShortString& def, ShortString& value);
