// Object base, file streams, collections and the message file.
#pragma once

#include <cstdint>
#include <vector>

#include "base/libstr.h"

// Root of most object types: a virtual destructor (the original's Done).
class TBaseObject {
public:
    TBaseObject() = default;
    virtual ~TBaseObject() = default;
    TBaseObject(const TBaseObject&) = delete;
    TBaseObject& operator=(const TBaseObject&) = delete;
};

// Body of an operation a type declares but does not provide: ends the program with code 211.
[[noreturn]] void Abstract();

// Stream status codes.
constexpr int32_t stOk = 0;
constexpr int32_t stError = -1;
constexpr int32_t stInitError = -2;
constexpr int32_t stReadError = -3;
constexpr int32_t stWriteError = -4;

// Stream modes.
constexpr uint16_t stCreate = 0x3C00;
constexpr uint16_t stOpenRead = 0x3D00;
constexpr uint16_t stOpenWrite = 0x3D01;
constexpr uint16_t stOpen = 0x3D02;

class TStream : public TBaseObject {
public:
    int32_t Status = 0;
    int32_t ErrorInfo = 0;
    int64_t StreamSize = 0;
    int64_t Position = 0;

    virtual void Error(int32_t code, int32_t info);
    virtual void Flush() {}
    virtual int64_t GetPos() { return Position; }
    virtual int64_t GetSize() { return StreamSize; }
    virtual void Read(void* buf, uint32_t count) = 0;
    virtual void Seek(int64_t pos) = 0;
    virtual void Truncate() { Abstract(); }
    virtual void Write(const void* buf, uint32_t count) = 0;
};

// A stream on a file. The name is lower-cased (ASCII) and then resolved by the file layer.
class TDiskStream : public TStream {
public:
    int Handle = -1;
    int SysError = 0; // errno of the last failed open or write, so callers can tell why

    TDiskStream(const ShortString& name, uint16_t mode);
    ~TDiskStream() override;
    void Read(void* buf, uint32_t count) override;
    void Seek(int64_t pos) override;
    void Write(const void* buf, uint32_t count) override;
};

// Behaves exactly as TDiskStream; the buffer size is ignored.
class TBufDiskStream : public TDiskStream {
public:
    TBufDiskStream(const ShortString& name, uint16_t mode, uint16_t /*bufSize*/)
        : TDiskStream(name, mode) {}
};

constexpr int32_t MaxCollectionSize = 16380;

// A growable array of owned item pointers, with the capacity rules of the original
// collections (grows by Delta, shrinks one Delta step at a time, never above 16380).
template <class T>
class TCollection : public TBaseObject {
public:
    T** Items = nullptr;
    int32_t Count = 0;
    int32_t Limit = 0;
    int32_t Delta = 0;

    TCollection(int32_t aLimit, int32_t aDelta) : Delta(aDelta) { SetLimit(aLimit); }
    ~TCollection() override {
        FreeAll();
        SetLimit(0);
    }

    virtual void FreeItem(T* item) { delete item; }
    int32_t IndexOf(const T* item) const {
        for (int32_t i = 0; i < Count; ++i)
            if (Items[i] == item) return i;
        return -1;
    }
    void Insert(T* item) { AtInsert(Count, item); }
    void SetLimit(int32_t n) {
        if (n < Count) n = Count;
        if (n > MaxCollectionSize) n = MaxCollectionSize;
        if (n == Limit) return;
        T** fresh = n > 0 ? new T*[static_cast<size_t>(n)] : nullptr;
        for (int32_t i = 0; i < Count; ++i) fresh[i] = Items[i];
        delete[] Items;
        Items = fresh;
        Limit = n;
    }
    T* At(int32_t index) const { return (index < 0 || index >= Count) ? nullptr : Items[index]; }
    void AtInsert(int32_t index, T* item) {
        if (Count == Limit) SetLimit(Limit + Delta);
        if (Count == Limit) {
            // Full and unable to grow: the item cannot be kept, so it is freed rather than
            // written past the array.
            FreeItem(item);
            return;
        }
        for (int32_t i = Count; i > index; --i) Items[i] = Items[i - 1];
        Items[index] = item;
        ++Count;
    }
    void AtDelete(int32_t index) {
        for (int32_t i = index; i < Count - 1; ++i) Items[i] = Items[i + 1];
        --Count;
        if (Delta < Limit && Count < Limit - Delta) SetLimit(Limit - Delta);
    }
    void AtFree(int32_t index) {
        T* item = Items[index];
        AtDelete(index);
        FreeItem(item);
    }
    template <class F>
    void ForEach(F action) {
        for (int32_t i = 0; i < Count; ++i) action(Items[i]);
    }
    template <class F>
    T* FirstThat(F test) const {
        for (int32_t i = 0; i < Count; ++i)
            if (test(Items[i])) return Items[i];
        return nullptr;
    }
    void FreeAll() {
        int32_t n = Count;
        for (int32_t i = 0; i < n; ++i) FreeItem(Items[i]);
        Count = 0;
    }
};

using TObjCollection = TCollection<TBaseObject>;

// Heap short strings: the empty string is represented by nullptr.
ShortString* NewShortStr(const ShortString& s);
void FreeShortStr(ShortString* p);

// A collection of heap short strings.
class TShortStrList : public TCollection<ShortString> {
public:
    using TCollection::TCollection;
    void FreeItem(ShortString* item) override { FreeShortStr(item); }
    // Index of the first item equal to S (byte for byte); a nil item equals the empty S.
    int32_t IndexOfStr(const ShortString& s) const;
    // A copy of the item's text; empty for an index past the end or a nil item.
    ShortString GetStr(uint16_t index) const;
};

// The message file: sections of numbered texts. Nothing is cached; each read scans the file.
class TMsgSection;
class TMsgFile {
public:
    ShortString FileName;
    explicit TMsgFile(const ShortString& name) : FileName(name) {}
    // Never fails: a missing file or section only makes every entry read as empty.
    TMsgSection* OpenSection(const ShortString& name) const;
};

class TMsgSection : public TBaseObject {
public:
    ShortString FileName;
    ShortString SectionName;
    TMsgSection(const TMsgFile& file, const ShortString& name)
        : FileName(file.FileName), SectionName(name) {}
    void ReadEntry(int32_t n, ShortString& s) const;
    ShortString Entry(int32_t n) const {
        ShortString s;
        ReadEntry(n, s);
        return s;
    }
    // An entry the program cannot do without (a file name, a caption, a message). When the file
    // gives no text for it (the entry or its section is missing, the file is cut short or
    // damaged), the program ends before anything is drawn with it: with the file's error code
    // when the file cannot be read, else with code 1 naming the file, the section and the entry.
    ShortString RequiredEntry(int32_t n) const;
};

TMsgFile* NewMsgFile(const ShortString& name);
