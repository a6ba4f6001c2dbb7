// The user register: a list of users, each with a fixed-size data block (Base.ANA), and a log
// of variable-length entries tagged with a user's id (Base.DAT).
//
// Base.ANA: "ANA" 0x1A, u16 DataSize, then records of u16 Id, Name (a length byte and 20
// character bytes) and DataSize bytes of data. Base.DAT: "DAT" 0x1A, then entries of u16 Id,
// u16 Length and Length bytes. All numbers little-endian.
//
// Every operation opens the file it needs, does its work and closes it again. Both files are
// reached through one name each, the base name with its extension lower-cased, so existence
// tests, streams, renames and erases always agree on the same file whatever its letter case.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/libstr.h"
#include "base/objects.h"

// The signatures of the two files.
extern const uint8_t AnaMagic[4];
extern const uint8_t DatMagic[4];

// The temporary file of the results report. It starts as "TEMP.$$$"; the application puts its
// data folder in front.
extern ShortString TempFileName;

// Sizes of the file layouts.
constexpr size_t AnaHeaderSize = 6;                           // signature + DataSize
constexpr size_t DatHeaderSize = 4;                           // signature
constexpr size_t UserNameFieldSize = 21;                      // string[20]
constexpr size_t UserRecordFixedSize = 2 + UserNameFieldSize; // Id + Name, before the data
constexpr size_t LogEntryHeaderSize = 4;                      // Id + Length
static_assert(AnaHeaderSize == sizeof AnaMagic + 2);
static_assert(DatHeaderSize == sizeof DatMagic);
static_assert(UserRecordFixedSize == 23);
static_assert(FixedString<20>::ByteSize == UserNameFieldSize);

// Why the reading of a log (TLogReader) stopped.
enum class TLogStop : uint8_t {
    None,       // not yet: the last entry asked for was taken whole
    End,        // at the end of the file, right after the last whole entry
    HeaderCut,  // at an entry whose header the end of the file cuts short (or the signature)
    PayloadCut, // at an entry whose payload the end of the file cuts short: Id is its id
    TooLong,    // at an entry whose payload is longer than the reader was asked to take
    Unreadable, // the file could not be read
};

// The entries of a log (Base.DAT) one after the other, the one reading of them that every
// walker of the log shares. The file is read a block at a time: a log of years of games takes
// a few hundred reads, and no more memory than a short one. An entry is whole when its header
// and all the payload its length names are in the file, wherever the blocks end; the reading
// stops at the end of the file and at the first entry that is not whole, longer than the reader
// takes, or cannot be read (Stop).
class TLogReader {
public:
    // Reads Log from its start (the stream is the caller's; it is read from there on) and
    // takes the signature at once.
    explicit TLogReader(TDiskStream& log);
    TLogReader(const TLogReader&) = delete;
    TLogReader& operator=(const TLogReader&) = delete;

    // The file begins with DatMagic; one shorter than it, or that cannot be read, does not. The
    // entries are read after the signature's 4 bytes whatever they hold.
    bool SignatureOk() const { return Signature; }
    // Takes the next whole entry of at most Limit payload bytes into Id and Payload, whose bytes
    // stay valid until the next call; false once the reading has stopped (Stop tells why).
    bool Next(uint16_t limit = UINT16_MAX);
    // The reading stopped short of the end, at an entry it could not read: the log's rest is
    // unread.
    bool StoppedShort() const { return Stop != TLogStop::None && Stop != TLogStop::End; }
    // The end of the last whole entry taken: the signature's end before the first, 0 while the
    // signature itself is cut short.
    int64_t WholeEnd() const { return Whole; }

    uint16_t Id = 0; // of the entry taken, or of the one the reading stopped at (its header read)
    std::span<const uint8_t> Payload;
    TLogStop Stop = TLogStop::None;

private:
    static constexpr size_t BlockSize = 64 * 1024;

    bool Halt(TLogStop why) {
        Stop = why;
        return false;
    }
    // Points Bytes at the next N bytes of the file and takes them: in the block when they lie
    // in it, else joined from the blocks they lie in. False when the file cannot be read.
    bool Take(size_t n, const uint8_t*& bytes);
    // Reads the next block of the file.
    bool Fill();

    TDiskStream& Log;
    int64_t Size;         // of the file
    int64_t Whole = 0;    // the end of the last whole entry
    int64_t BlockEnd = 0; // the file position after the block
    std::vector<uint8_t> Block;
    size_t At = 0;               // the next byte in the block
    std::vector<uint8_t> Joined; // bytes taken across the end of a block
    bool Signature = false;
};

// A user id as an item of a collection.
class TWordItem : public TBaseObject {
public:
    uint16_t Value = 0;
    explicit TWordItem(uint16_t value) : Value(value) {}
};

class TUserFile {
public:
    ShortString BaseName;   // with its folder, without extension
    uint16_t DataSize = 0;  // size of each user's data block
    uint16_t Count = 0;     // users in the register
    uint16_t CurrentId = 0; // the current user, or the id for a new one after a failed search
    FixedString<20> CurrentName;
    std::vector<uint8_t> Data; // data block of the last user record read
    int32_t RecordPos = 0;     // the current user's record, or the end of the records
    uint8_t Writable = 1;      // while 0, WriteUser and AppendResult write nothing
    // The code of a file that could not be created at the start, or of an old log that could
    // not be kept (KeepUserLog), when the register was not made for it.
    int CreateError = 0;
    // 0 while the current user's record is in Base.ANA; otherwise why it is not: ENOENT after
    // a search that found nobody, the code of the write that failed to add it.
    int CurrentUnsaved = ENOENT;

    // Checks both files, or creates them when Base.ANA is missing (or empty); a log with entries
    // found then is kept under a backup name first, and when it cannot be, nothing is made and
    // the log stays as it was (CreateError). A bad signature or a data size other than
    // DataSize ends the program with exit code 1.
    TUserFile(const ShortString& baseName, uint16_t dataSize);
    virtual ~TUserFile() = default;
    TUserFile(const TUserFile&) = delete;
    TUserFile& operator=(const TUserFile&) = delete;

    uint16_t GetCount() const { return Count; }
    uint8_t* GetData() { return Data.data(); }
    void SetWritable(bool flag) { Writable = flag ? 1 : 0; }

    // Searches the users in file order (blanks at either end, control characters and ASCII
    // letter case ignored, so a name stored with leading blanks by an older program is still
    // found) and makes the found one current, its name as StoredUserName gives it. When none
    // matches, CurrentId is the id for a new user: the one after the last record's, passing over
    // every id a record or an entry of Base.DAT still holds.
    bool FindByName(const ShortString& name);
    // The writes return 0 or the errno value of their failure; a failed write leaves the
    // file as it was before it.
    //
    // Writes the current record: in place after a successful search, appended after a failed
    // one. The name is stored without blanks at its ends and cut to 20 characters; DataSize
    // bytes are taken from Data.
    int WriteUser(const ShortString& name, const void* data);
    // Appends a log entry of the current user, after the last whole entry: a tail cut short
    // (a power loss during an append) is first kept aside under a backup name (KeepLogTail), and
    // when it cannot be, nothing is written. A user whose record is not in Base.ANA gets none:
    // the entry would go to whoever is given that id next. The code is CurrentUnsaved.
    int AppendResult(const void* data, uint16_t len);
    // Remove every record or log entry with that id: the file is replaced whole. A user and the
    // user's results go results first, so a deletion stopped between the two leaves a user
    // without results, never results without their user.
    // RemovedAny, when given, tells whether the log held entries of that id that are now gone.
    int DeleteUser(uint16_t id);
    int DeleteResults(uint16_t id, bool* removedAny = nullptr);
    // Appends every user's stored name as StoredUserName gives it (nil for an empty one) and
    // id, in file order.
    void ListUsers(TShortStrList& names, TObjCollection& ids);

    // The names through which the two files are reached.
    ShortString AnaName() const;
    ShortString DatName() const;

private:
    size_t RecordSize() const { return UserRecordFixedSize + DataSize; }
    // Takes back what a failed write added after OldSize; returns the code to tell.
    int WriteFailed(const TDiskStream& s, int64_t oldSize) const;
    uint16_t CountFromSize(int64_t size) const;
    // Which ids (the index) have entries in Base.DAT, an entry cut short by the end of the
    // file among them; those before the place where it cannot be read, none when it cannot be
    // opened.
    std::vector<bool> LoggedIds() const;
    // Moves the log's bytes from Whole to End (an entry cut short) to a backup file of their own
    // (KeepUnderLogBackupName) and ends the log at Whole; 0 or the code of the failure, the log
    // then as it was.
    int KeepLogTail(TDiskStream& dat, int64_t whole, int64_t end);

    int64_t WholeLogSize = -1; // the log's size after this register's last append
};

// The names under which an orphan log is kept when the register starts afresh: Base.BAK (N 0),
// then Base.B01 to Base.B99 (N 1 to 99), lower-cased.
inline constexpr int MaxUserLogBackups = 99;
ShortString UserLogBackupName(const ShortString& baseName, int n);
// Renames File to the first backup name of the log that nothing holds, through the file layer
// (the ways checked as for a write, no backup ever written over). 0, NoLogBackupName when every
// name is taken, or the code of the rename that failed.
int KeepUnderLogBackupName(const ShortString& baseName, const ShortString& file);
// Keeps the log Base.DAT itself so (KeepUnderLogBackupName).
int KeepUserLog(const ShortString& baseName);
// The end of the log's last whole entry: the entries are walked from the signature, and one cut
// short by the end of the file (its header or its payload) ends the walk. -1 when the log
// cannot be read.
int64_t WholeLogEntriesEnd(TDiskStream& log);
// A user's name as the register keeps and compares it: without control characters and without
// blanks at its ends.
ShortString StoredUserName(const ShortString& name);
