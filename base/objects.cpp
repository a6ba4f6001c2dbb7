// Object base, file streams (TDosStream), collections and the message file.
#include "base/objects.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/libdos.h"
#include "base/liberror.h"
#include "base/libfile.h"

void Abstract() {
    FatalError(AbstractCalled);
}

void TStream::Error(int32_t code, int32_t info) {
    // Only records the error; Seek checks Status and does nothing afterwards, but Read and Write
    // do not check it.
    Status = code;
    ErrorInfo = info;
}

TDiskStream::TDiskStream(const ShortString& name, uint16_t mode) {
    std::string path = ResolvePath(LowerStr(name).Str());
    int flags;
    switch (mode) {
    // Named modes are matched first. Any other mode uses its low two bits: 0 is read, 1 is write,
    // and 2 or 3 is read-write; for example, 0x0002 opens read-write.
    case stCreate:
        flags = O_RDWR | O_CREAT | O_TRUNC;
        break;
    case stOpenRead:
        flags = O_RDONLY;
        break;
    case stOpenWrite:
        flags = O_WRONLY;
        break;
    case stOpen:
        flags = O_RDWR;
        break;
    default: {
        int access = mode & 3;
        flags = access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
    }
    }
    int fd = OpenRegularFile(path, flags);
    int32_t detail = 0;
    if (fd < 0) {
        SysError = errno;
        // ErrorInfo gets 103 for a failed open and 100 for a failed seek; SysError keeps the
        // open's errno.
        detail = 103;
    } else {
        // The size is found by seeking to the end and then back to 0, so Position matches the
        // descriptor's offset from the start.
        off_t end = ::lseek(fd, 0, SEEK_END);
        if (end < 0) {
            detail = 100;
        } else {
            StreamSize = end;
            if (::lseek(fd, 0, SEEK_SET) != 0)
                detail = 100;
            else
                Position = 0;
        }
    }
    if (fd < 0 || detail != 0) {
        if (fd >= 0) ::close(fd);
        // A Handle of -1 keeps the destructor from closing a descriptor that is already closed.
        Handle = -1;
        Error(stInitError, detail);
        return;
    }
    Handle = fd;
}

TDiskStream::~TDiskStream() {
    if (Handle != -1) ::close(Handle);
}

void TDiskStream::Seek(int64_t pos) {
    if (Status != 0) return;
    // Negative positions are clamped to 0; a position past StreamSize is accepted here, and a Read
    // there fails.
    if (pos < 0) pos = 0;
    if (Handle == -1) {
        Error(stError, 103);
        return;
    }
    if (::lseek(Handle, pos, SEEK_SET) != pos) {
        Error(stError, 100);
        return;
    }
    Position = pos;
}

void TDiskStream::Read(void* buf, uint32_t count) {
    // Checked before any byte is read. For example, with Position 10, StreamSize 12 and Count 5,
    // nothing is read and Position stays at 10.
    if (Position + count > StreamSize || Handle == -1) {
        Error(stReadError, 0);
        return;
    }
    size_t done = 0;
    auto* p = static_cast<uint8_t*>(buf);
    while (done < count) {
        ssize_t n = ::read(Handle, p + done, count - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    if (done < count) {
        // Put the file back where the stream thinks it is.
        ::lseek(Handle, Position, SEEK_SET);
        Error(stReadError, 0);
        return;
    }
    Position += count;
}

void TDiskStream::Write(const void* buf, uint32_t count) {
    if (Handle == -1) {
        Error(stWriteError, 103);
        return;
    }
    size_t done = 0;
    auto* p = static_cast<const uint8_t*>(buf);
    while (done < count) {
        ssize_t n = ::write(Handle, p + done, count - done);
        if (n <= 0) {
            // A write that returns 0 sets no errno, so EIO stands in for the cause.
            SysError = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (done < count) {
        ::lseek(Handle, Position, SEEK_SET);
        Error(stWriteError, 0);
        return;
    }
    Position += count;
    // Writing past the end grows the size the stream reports.
    if (Position > StreamSize) StreamSize = Position;
}

ShortString* NewShortStr(const ShortString& s) {
    // Storing the empty text as nullptr keeps FreeShortStr valid on it, since delete of nullptr
    // does nothing.
    return s.Empty() ? nullptr : new ShortString(s);
}

void FreeShortStr(ShortString* p) {
    delete p;
}

int32_t TShortStrList::IndexOfStr(const ShortString& s) const {
    ShortString* found =
        FirstThat([&](const ShortString* item) { return item ? *item == s : s.Empty(); });
    if (!found) {
        // FirstThat gives nil both for "none" and for a matching nil item.
        if (s.Empty())
            for (int32_t i = 0; i < Count; ++i)
                if (!Items[i]) return i;
        return -1;
    }
    return IndexOf(found);
}

ShortString TShortStrList::GetStr(uint16_t index) const {
    // Index is unsigned, so the single check covers an empty list and any index past the end.
    if (index >= Count || !Items[index]) return ShortString();
    return *Items[index];
}

TMsgFile* NewMsgFile(const ShortString& name) {
    return new TMsgFile(name);
}

TMsgSection* TMsgFile::OpenSection(const ShortString& name) const {
    return new TMsgSection(*this, name);
}

void TMsgSection::ReadEntry(int32_t n, ShortString& s) const {
    // S is cleared first, so any failure below leaves the entry empty.
    s = ShortString();
    DosResult();
    // The file is opened anew, by its lower-cased name, for every entry read.
    FILE* f = OpenResolved(LowerStr(FileName), "rb");
    if (!f) return;
    // For entry 12 the key is "12:", so "12:Save" gives "Save", while "120:x" does not match.
    const std::string key = IntToShortStr(n).Str() + ":";
    const std::string& section = SectionName.Str();
    bool inSection = false;
    bool eof = false;
    std::string line;
    while (ReadTextLine(f, line, eof)) {
        // A section header has the form "[Name&]"; each header switches InSection on or off, so
        // only entries inside a matching section are taken.
        if (line.size() > 3 && line[0] == '[' && line.compare(line.size() - 2, 2, "&]") == 0) {
            inSection =
                line.compare(1, section.size(), section) == 0 && line.size() - 1 >= section.size();
            continue;
        }
        // The first matching line wins; later duplicates are never read.
        if (inSection && line.compare(0, key.size(), key) == 0) {
            s = ShortString(line.substr(key.size()));
            break;
        }
    }
    std::fclose(f);
}

ShortString TMsgSection::RequiredEntry(int32_t n) const {
    // An entry whose text is empty counts as missing.
    ShortString s = Entry(n);
    if (!s.Empty()) return s;
    if (const int code = FileReadError(FileName))
        FatalProgramFileError(FileName, static_cast<uint16_t>(code));
    // For example, entry 7 of section Menu adds " (no text for entry 7 of section Menu)" after the
    // file name.
    FatalProgramFileError(FileName, BadFileFormat,
                          " (no text for entry " + IntToShortStr(n) + " of section " + SectionName +
                              ")");
}
