// Short strings: 8-bit text of at most 255 characters, and the string helpers.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// A short string. Every operation that builds one cuts the result to 255 characters.
// Bytes are Latin-1 text; no operation interprets them as UTF-8 (text read from a file that
// may be Windows-1252, UTF-8 or UTF-16 passes through DecodeFileText first).
class ShortString {
public:
    static constexpr size_t MaxLength = 255;

    ShortString() = default;
    ShortString(const char* s) : S(s ? s : "") { Cut(); }
    ShortString(const std::string& s) : S(s) { Cut(); }
    ShortString(std::string_view s) : S(s) { Cut(); }
    ShortString(const char* s, size_t n) : S(s, n) { Cut(); }

    size_t Length() const { return S.size(); }
    bool Empty() const { return S.empty(); }
    const std::string& Str() const { return S; }
    const char* CStr() const { return S.c_str(); }
    // 0-based byte access.
    uint8_t At(size_t i) const { return static_cast<uint8_t>(S[i]); }
    char operator[](size_t i) const { return S[i]; }
    // 1-based substring in the style of the original text routines: Count characters from
    // position Start (1 = first); out-of-range parts are left out.
    ShortString Copy(size_t start, size_t count) const;
    void SetLength(size_t n) { S.resize(n > MaxLength ? MaxLength : n); }

    ShortString& operator+=(const ShortString& o) {
        S += o.S;
        Cut();
        return *this;
    }
    ShortString& operator+=(char c) {
        if (S.size() < MaxLength) S += c;
        return *this;
    }
    friend ShortString operator+(ShortString a, const ShortString& b) { return a += b; }
    friend bool operator==(const ShortString& a, const ShortString& b) { return a.S == b.S; }
    friend bool operator!=(const ShortString& a, const ShortString& b) { return a.S != b.S; }

private:
    void Cut() {
        if (S.size() > MaxLength) S.resize(MaxLength);
    }
    std::string S;
};

// A string field of fixed capacity N as it is stored in records: a length byte followed by N
// bytes. The raw bytes are kept so that a record reads and writes back byte for byte.
template <size_t N>
struct FixedString {
    static_assert(N >= 1 && N <= 255);
    static constexpr size_t ByteSize = N + 1;
    uint8_t Bytes[N + 1] = {};

    FixedString() = default;
    FixedString(const ShortString& s) { Set(s); }
    // The text; a length byte above the capacity counts as the capacity.
    ShortString Get() const {
        size_t len = Bytes[0] > N ? N : Bytes[0];
        return ShortString(reinterpret_cast<const char*>(Bytes + 1), len);
    }
    // Stores the first N characters of S.
    void Set(const ShortString& s) {
        size_t len = s.Length() > N ? N : s.Length();
        Bytes[0] = static_cast<uint8_t>(len);
        std::memcpy(Bytes + 1, s.CStr(), len);
    }
    FixedString& operator=(const ShortString& s) {
        Set(s);
        return *this;
    }
    operator ShortString() const { return Get(); }
    size_t Length() const { return Get().Length(); }
    void Load(const uint8_t* src) { std::memcpy(Bytes, src, N + 1); }
    void Store(uint8_t* dst) const { std::memcpy(dst, Bytes, N + 1); }
};

char LoCaseChar(char ch);
ShortString UpperStr(const ShortString& s);
ShortString LowerStr(const ShortString& s);
int CompareStrNoCase(const ShortString& a, const ShortString& b);
ShortString TrimRightStr(const ShortString& s);
// S without the blanks at its start and end: the form in which names are kept and compared.
ShortString TrimStr(const ShortString& s);
// S without its control characters (Latin-1 0 to 31 and 127 to 159), which no font draws: a
// name read from a file is kept so, as it is shown.
ShortString WithoutControlChars(const ShortString& s);
ShortString ReplicateChar(char ch, int n);
ShortString PadLeftStr(const ShortString& s, int len, char ch);
ShortString PadRightStr(const ShortString& s, int len, char ch);
ShortString ReplaceFirstStr(const ShortString& sub, const ShortString& s, const ShortString& repl);
ShortString ReplaceAllStr(const ShortString& sub, const ShortString& s, const ShortString& repl);
ShortString IntToShortStr(int32_t n);
int32_t ShortStrToInt(const ShortString& s);
// 1-based position of Sub in S at Start or later; 0 when none.
int PosFrom(const ShortString& sub, const ShortString& s, int start);
// 1-based position of Sub in S; 0 when none (Pos of the original text routines).
inline int Pos(const ShortString& sub, const ShortString& s) { return PosFrom(sub, s, 1); }

// How the bytes of a text file stand for the program's Latin-1 letters.
enum class TFileTextCoding {
    Latin1,         // single bytes in every line: Latin-1 as the program writes its files, or
                    // Windows-1252 ("ANSI") as Windows editors do (ASCII among them)
    Utf8,           // a UTF-8 byte-order mark, or UTF-8 with multi-byte letters in some line
    Utf16,          // UTF-16 with its byte-order mark, as Windows editors save "Unicode"
    UnknownLetters, // text that is no Latin-1 letters: "€" or "ő", a NUL, a control character
};
// Where a text that is no Latin-1 letters first fails: its line (1 = first; CR LF, LF and a CR
// alone each end a line) and the character found there as a Unicode code, or -1 when the text
// breaks its own encoding (half a UTF-16 unit, a lone surrogate).
struct TUnknownLetter {
    int32_t Line = 0;
    int32_t Code = -1;
};
// Brings a text file's bytes to Latin-1 letters and line ends; character 26 ends the text. A
// CR alone ends a line as LF does (it becomes LF; CR LF stays), and a tab becomes a blank.
// UTF-16 is known by its byte-order mark (either byte order) and read whole. Any other text is
// read line by line, each line in its own encoding, since a file may hold lines of several
// editors: a line that is valid UTF-8 is UTF-8 ("citt\xC3\xA0" becomes "citt\xE0"), any
// other line Windows-1252, the Latin-1 of Windows editors ("citt\xE0" stays); a UTF-8
// byte-order mark at the start is dropped. A combining accent (U+0300 to U+036F, as Mac tools
// write "e" and U+0301 for "\xE9") is joined into the letter before it. The curly apostrophes
// of word processors (U+2018, U+2019, Windows-1252's 0x91 and 0x92) and U+02BC become "'".
// UnknownLetters, with Text left as it was and Unknown (when given) saying where, when anything
// is no Latin-1 letter: a letter or sign Latin-1 has no place for ("€", also as Windows-1252's
// 0x80), an accent that makes none with its letter, a NUL or another control character (UTF-16
// without its byte-order mark holds NULs), or UTF-16 that breaks its own encoding (half a
// unit, a lone surrogate).
TFileTextCoding DecodeFileText(std::string& text, TUnknownLetter* unknown = nullptr);
