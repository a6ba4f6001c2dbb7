// The user register (TUserFile): users with their data blocks in Base.ANA and their log
// entries in Base.DAT, read and written field by field.
#include "platform/libdata.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "base/liberror.h"
#include "base/libfile.h"
#include "base/libutils.h"

const uint8_t AnaMagic[4] = {'A', 'N', 'A', 0x1A};
const uint8_t DatMagic[4] = {'D', 'A', 'T', 0x1A};

ShortString TempFileName = "TEMP.$$$";

namespace {

uint16_t GetU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void PutU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Copies the Count bytes at the source stream's position to the end of Out.
void CopyBytes(TDiskStream& src, std::vector<uint8_t>& out, int64_t count) {
    if (count <= 0) return;
    std::vector<uint8_t> buf(static_cast<size_t>(count));
    src.Read(buf.data(), static_cast<uint32_t>(count));
    if (src.Status == stOk) out.insert(out.end(), buf.begin(), buf.end());
}

// The size of a file, -1 when there is none (or a folder stands there).
int64_t FileSize(const ShortString& name) {
    struct stat st;
    if (::stat(ResolvePath(name.Str()).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
    return st.st_size;
}

// The code to tell for a stream that failed: the system's, else a general input/output error.
int StreamError(const TDiskStream& s) {
    return s.SysError != 0 ? s.SysError : EIO;
}

} // namespace

ShortString UserLogBackupName(const ShortString& baseName, int n) {
    if (n == 0) return LowerStr(baseName + ".BAK");
    return LowerStr(baseName + ".B" + PadLeftStr(IntToShortStr(n), 2, '0'));
}

ShortString StoredUserName(const ShortString& name) {
    return TrimStr(WithoutControlChars(name));
}

int KeepUnderLogBackupName(const ShortString& baseName, const ShortString& file) {
    for (int n = 0; n <= MaxUserLogBackups; ++n) {
        // A name taken by anything (a file, a folder, a link of anyone) is passed over, never
        // written over; the resolver finds one taken in another letter case too.
        const int r = RenameOwnFile(file, UserLogBackupName(baseName, n));
        if (r != EEXIST) return r;
    }
    return NoLogBackupName;
}

int KeepUserLog(const ShortString& baseName) {
    return KeepUnderLogBackupName(baseName, LowerStr(baseName + ".DAT"));
}

TLogReader::TLogReader(TDiskStream& log) : Log(log), Size(log.GetSize()) {
    Log.Seek(0);
    const uint8_t* head = nullptr;
    if (Size < static_cast<int64_t>(DatHeaderSize)) {
        Halt(TLogStop::HeaderCut);
    } else if (!Take(DatHeaderSize, head)) {
        Halt(TLogStop::Unreadable);
    } else {
        Signature = std::equal(head, head + DatHeaderSize, DatMagic);
        Whole = DatHeaderSize;
    }
}

bool TLogReader::Next(uint16_t limit) {
    if (Stop != TLogStop::None) return false;
    const int64_t left = Size - Whole;
    if (left == 0) return Halt(TLogStop::End);
    if (left < static_cast<int64_t>(LogEntryHeaderSize)) return Halt(TLogStop::HeaderCut);
    const uint8_t* head = nullptr;
    if (!Take(LogEntryHeaderSize, head)) return Halt(TLogStop::Unreadable);
    Id = GetU16(head);
    const uint16_t len = GetU16(head + 2);
    if (left - static_cast<int64_t>(LogEntryHeaderSize) < len) return Halt(TLogStop::PayloadCut);
    if (len > limit) return Halt(TLogStop::TooLong);
    const uint8_t* payload = nullptr;
    if (!Take(len, payload)) return Halt(TLogStop::Unreadable);
    Payload = std::span<const uint8_t>(payload, len);
    Whole += static_cast<int64_t>(LogEntryHeaderSize) + len;
    return true;
}

bool TLogReader::Take(size_t n, const uint8_t*& bytes) {
    if (Block.size() - At >= n) {
        bytes = Block.data() + At;
        At += n;
        return true;
    }
    Joined.resize(n);
    for (size_t done = 0; done < n;) {
        if (At == Block.size() && !Fill()) return false;
        const size_t part = std::min(n - done, Block.size() - At);
        std::copy_n(Block.data() + At, part, Joined.data() + done);
        At += part;
        done += part;
    }
    bytes = Joined.data();
    return true;
}

bool TLogReader::Fill() {
    const int64_t count = std::min<int64_t>(static_cast<int64_t>(BlockSize), Size - BlockEnd);
    At = 0;
    Block.clear();
    if (count <= 0) return false;
    Block.resize(static_cast<size_t>(count));
    Log.Read(Block.data(), static_cast<uint32_t>(count));
    if (Log.Status != stOk) {
        Block.clear();
        return false;
    }
    BlockEnd += count;
    return true;
}

int64_t WholeLogEntriesEnd(TDiskStream& log) {
    const int64_t size = log.GetSize();
    if (size < static_cast<int64_t>(DatHeaderSize)) return size;
    TLogReader entries(log);
    while (entries.Next()) {
    }
    return entries.Stop == TLogStop::Unreadable ? -1 : entries.WholeEnd();
}

ShortString TUserFile::AnaName() const {
    return LowerStr(BaseName + ".ANA");
}

ShortString TUserFile::DatName() const {
    return LowerStr(BaseName + ".DAT");
}

uint16_t TUserFile::CountFromSize(int64_t size) const {
    if (size < static_cast<int64_t>(AnaHeaderSize)) return 0;
    return static_cast<uint16_t>((size - static_cast<int64_t>(AnaHeaderSize)) /
                                 static_cast<int64_t>(RecordSize()));
}

TUserFile::TUserFile(const ShortString& baseName, uint16_t dataSize)
    : BaseName(baseName), DataSize(dataSize), Data(dataSize) {
    // Both files are created whole (written beside, then renamed), so none is ever left
    // empty. A file of 0 bytes holds nothing to lose and counts as missing.
    if (FileSize(AnaName()) > 0) {
        {
            TDiskStream ana(AnaName(), stOpenRead);
            Count = CountFromSize(ana.GetSize());
            // A file too short to hold a field reads it as zeros and fails the check.
            uint8_t head[AnaHeaderSize] = {};
            ana.Read(head, sizeof AnaMagic);
            if (std::memcmp(head, AnaMagic, sizeof AnaMagic) != 0)
                FatalErrorMsg(BaseName + ".ANA", BadFileFormat);
            ana.Read(head + sizeof AnaMagic, 2);
            if (ana.Status != stOk || GetU16(head + sizeof AnaMagic) != DataSize)
                FatalErrorMsg(BaseName + ".ANA", BadFileFormat);
        }
        if (FileSize(DatName()) > 0) {
            TDiskStream dat(DatName(), stOpenRead);
            uint8_t head[DatHeaderSize] = {};
            dat.Read(head, sizeof head);
            if (std::memcmp(head, DatMagic, sizeof DatMagic) != 0)
                FatalErrorMsg(BaseName + ".DAT", BadFileFormat);
        } else {
            CreateError = ReplaceFileAtomically(DatName(), DatMagic, sizeof DatMagic);
        }
        return;
    }

    // A new register. A log left from an earlier register holds ids that no longer name
    // anybody, so it does not go on; when it holds entries it is kept under a backup name
    // rather than dropped. (Never when something other than a file stands at Base.ANA: that
    // register is not new.)
    // When the log cannot be kept, the register is not made at all: the log stays as it was,
    // and every write of the register fails with the code of the failed backup.
    if (FileSize(DatName()) > static_cast<int64_t>(DatHeaderSize) &&
        (!PathExists(AnaName()) || FileExist(AnaName()))) {
        CreateError = KeepUserLog(BaseName);
        if (CreateError != 0) return;
    }
    Count = 0;
    uint8_t head[AnaHeaderSize];
    std::memcpy(head, AnaMagic, sizeof AnaMagic);
    PutU16(head + sizeof AnaMagic, DataSize);
    CreateError = ReplaceFileAtomically(AnaName(), head, sizeof head);
    if (CreateError == 0) CreateError = ReplaceFileAtomically(DatName(), DatMagic, sizeof DatMagic);
}

std::vector<bool> TUserFile::LoggedIds() const {
    std::vector<bool> logged(0x10000, false);
    TDiskStream dat(DatName(), stOpenRead);
    if (dat.Status != stOk) return logged;
    TLogReader entries(dat);
    while (entries.Next())
        logged[entries.Id] = true;
    // An entry cut short still names its id.
    if (entries.Stop == TLogStop::PayloadCut) logged[entries.Id] = true;
    return logged;
}

bool TUserFile::FindByName(const ShortString& name) {
    TDiskStream ana(AnaName(), stOpenRead);
    RecordPos = AnaHeaderSize;
    CurrentUnsaved = ENOENT;
    const ShortString wanted = UpperStr(StoredUserName(name));
    const int64_t size = Count > 0 && ana.Status == stOk ? ana.GetSize() : 0;
    std::vector<uint8_t> rec(RecordSize());
    std::vector<uint16_t> ids; // of the records read
    ana.Seek(RecordPos);
    while (RecordPos + static_cast<int64_t>(rec.size()) <= size) {
        ana.Read(rec.data(), static_cast<uint32_t>(rec.size()));
        if (ana.Status != stOk) break;
        CurrentId = GetU16(rec.data());
        ids.push_back(CurrentId);
        CurrentName.Load(rec.data() + 2);
        CurrentName.Set(StoredUserName(CurrentName.Get()));
        std::memcpy(Data.data(), rec.data() + UserRecordFixedSize, DataSize);
        if (UpperStr(CurrentName.Get()) == wanted) {
            CurrentUnsaved = 0;
            return true;
        }
        RecordPos += static_cast<int32_t>(rec.size());
    }
    // Not found: a new user takes the id after the last record's (1 in an empty register) and
    // is appended at the end of the records. An id that a record or an entry of the log still
    // holds is passed over: a deletion stopped half-way (a failed write, a killed program, an
    // older program that removed the user before the results) may leave a deleted user's
    // entries in the log, and they must never show as a new user's results.
    std::vector<bool> taken = LoggedIds();
    taken[0] = true; // no user has id 0
    for (const uint16_t id : ids)
        taken[id] = true;
    uint16_t id = ids.empty() ? 1 : static_cast<uint16_t>(ids.back() + 1);
    for (int tries = 0; tries < 0x10000 && taken[id]; ++tries)
        ++id;
    CurrentId = id;
    return false;
}

int TUserFile::WriteFailed(const TDiskStream& s, int64_t oldSize) const {
    // Bytes that went out before the failure are taken back, so the file keeps whole records
    // and the next write starts where the last whole one ended.
    if (s.Handle != -1) (void)!::ftruncate(s.Handle, oldSize);
    // A file that could not even be created at the start fails for that reason.
    if (s.Handle == -1 && CreateError != 0) return CreateError;
    return StreamError(s);
}

int TUserFile::WriteUser(const ShortString& name, const void* data) {
    if (!Writable) return 0;
    CurrentName = FixedString<20>(TrimStr(name));
    std::vector<uint8_t> rec(RecordSize());
    PutU16(rec.data(), CurrentId);
    CurrentName.Store(rec.data() + 2);
    std::memcpy(rec.data() + UserRecordFixedSize, data, DataSize);

    TDiskStream ana(AnaName(), stOpenWrite);
    const int64_t oldSize = ana.GetSize();
    ana.Seek(RecordPos);
    ana.Write(rec.data(), static_cast<uint32_t>(rec.size()));
    if (ana.Status != stOk) {
        const int code = WriteFailed(ana, oldSize);
        // A record rewritten in place is still there as it was; a new one is not.
        if (CurrentUnsaved != 0) CurrentUnsaved = code;
        return code;
    }
    Count = CountFromSize(ana.GetSize());
    CurrentUnsaved = 0;
    NoteWriteSaved(AnaName());
    return 0;
}

int TUserFile::AppendResult(const void* data, uint16_t len) {
    if (!Writable) return 0;
    if (CurrentUnsaved != 0) return CurrentUnsaved;
    std::vector<uint8_t> entry(LogEntryHeaderSize + len);
    PutU16(entry.data(), CurrentId);
    PutU16(entry.data() + 2, len);
    if (len > 0) std::memcpy(entry.data() + LogEntryHeaderSize, data, len);

    TDiskStream dat(DatName(), stOpen); // read too: the walk to the last whole entry
    int64_t end = dat.GetSize();
    // An entry goes after the last whole one: one written after an entry cut short (a power
    // loss during an append, a partial copy) would be read as the cut entry's rest, and every
    // entry from there on would be lost to the reports. The log is walked once for each file
    // size this register did not leave itself.
    if (dat.Status == stOk && end != WholeLogSize) {
        const int64_t whole = WholeLogEntriesEnd(dat);
        if (whole < 0) return StreamError(dat);
        if (whole < end) {
            if (const int r = KeepLogTail(dat, whole, end); r != 0) return r;
            end = whole;
        }
    }
    dat.Seek(end);
    dat.Write(entry.data(), static_cast<uint32_t>(entry.size()));
    if (dat.Status != stOk) return WriteFailed(dat, end);
    WholeLogSize = end + static_cast<int64_t>(entry.size());
    NoteWriteSaved(DatName());
    return 0;
}

int TUserFile::KeepLogTail(TDiskStream& dat, int64_t whole, int64_t end) {
    // The cut tail is kept under the first free backup name of the log (nothing written
    // over) before it leaves the log; when it cannot be kept, the log stays as it is and no
    // entry is written.
    std::vector<uint8_t> tail(static_cast<size_t>(end - whole));
    dat.Seek(whole);
    dat.Read(tail.data(), static_cast<uint32_t>(tail.size()));
    if (dat.Status != stOk) return StreamError(dat);
    const ShortString cut = LowerStr(BaseName + ".CUT");
    if (const int r = ReplaceFileAtomically(cut, tail.data(), tail.size()); r != 0) return r;
    if (const int r = KeepUnderLogBackupName(BaseName, cut); r != 0) {
        (void)EraseOwnFile(cut);
        return r;
    }
    if (::ftruncate(dat.Handle, whole) != 0) return errno;
    return 0;
}

int TUserFile::DeleteUser(uint16_t id) {
    std::vector<uint8_t> kept;
    {
        TDiskStream ana(AnaName(), stOpenRead);
        if (ana.Status != stOk) return StreamError(ana);
        uint8_t head[AnaHeaderSize];
        std::memcpy(head, AnaMagic, sizeof AnaMagic);
        PutU16(head + sizeof AnaMagic, DataSize);
        kept.assign(head, head + sizeof head);

        const int64_t size = ana.GetSize();
        const auto recSize = static_cast<int64_t>(RecordSize());
        std::vector<uint8_t> rec(RecordSize());
        int64_t pos = AnaHeaderSize;
        ana.Seek(pos);
        while (pos < size && ana.Status == stOk) {
            if (size - pos < recSize) {
                // Bytes too few for a record are no user; they are kept as they were.
                CopyBytes(ana, kept, size - pos);
                break;
            }
            ana.Read(rec.data(), static_cast<uint32_t>(rec.size()));
            if (ana.Status != stOk) break;
            if (GetU16(rec.data()) != id) kept.insert(kept.end(), rec.begin(), rec.end());
            pos += recSize;
        }
        if (ana.Status != stOk) return EIO; // the file stays as it is
    }
    // The new file replaces the old one whole, or not at all.
    const int r = ReplaceFileAtomically(AnaName(), kept.data(), kept.size());
    if (r == 0) Count = CountFromSize(static_cast<int64_t>(kept.size()));
    return r;
}

int TUserFile::DeleteResults(uint16_t id, bool* removedAny) {
    if (removedAny) *removedAny = false;
    bool removed = false;
    std::vector<uint8_t> kept(DatMagic, DatMagic + sizeof DatMagic);
    {
        TDiskStream dat(DatName(), stOpenRead);
        if (dat.Status != stOk) return StreamError(dat);
        TLogReader entries(dat);
        while (entries.Next()) {
            if (entries.Id == id) {
                removed = true;
                continue;
            }
            uint8_t head[LogEntryHeaderSize];
            PutU16(head, entries.Id);
            PutU16(head + 2, static_cast<uint16_t>(entries.Payload.size()));
            kept.insert(kept.end(), head, head + sizeof head);
            kept.insert(kept.end(), entries.Payload.begin(), entries.Payload.end());
        }
        if (entries.Stop == TLogStop::Unreadable) return EIO;
        // The bytes after the last whole entry (one cut short by the end of the file) are kept
        // as they were, unless they are an entry of the id being removed.
        if (entries.Stop == TLogStop::PayloadCut && entries.Id == id) {
            removed = true;
        } else {
            const int64_t whole = std::max<int64_t>(entries.WholeEnd(), DatHeaderSize);
            dat.Seek(whole);
            CopyBytes(dat, kept, dat.GetSize() - whole);
        }
        if (dat.Status != stOk) return EIO;
    }
    const int r = ReplaceFileAtomically(DatName(), kept.data(), kept.size());
    if (r == 0 && removedAny) *removedAny = removed;
    return r;
}

void TUserFile::ListUsers(TShortStrList& names, TObjCollection& ids) {
    TDiskStream ana(AnaName(), stOpenRead);
    if (ana.Status != stOk) return;
    const int64_t size = ana.GetSize();
    std::vector<uint8_t> rec(RecordSize());
    int64_t pos = AnaHeaderSize;
    ana.Seek(pos);
    while (pos + static_cast<int64_t>(rec.size()) <= size) {
        ana.Read(rec.data(), static_cast<uint32_t>(rec.size()));
        if (ana.Status != stOk) break;
        FixedString<20> stored;
        stored.Load(rec.data() + 2);
        names.Insert(NewShortStr(StoredUserName(stored.Get())));
        ids.Insert(new TWordItem(GetU16(rec.data())));
        pos += static_cast<int64_t>(rec.size());
    }
}
