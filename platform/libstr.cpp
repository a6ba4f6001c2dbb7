// Short strings: 8-bit text of at most 255 characters, and the string helpers.
#include "platform/libstr.h"

#include <climits>
#include <utility>

// Start counts from 1, and values below 1 are taken as 1. A start past the end gives empty text,
// and a count past the end stops there: "HELLO".Copy(2, 3) is "ELL" and Copy(4, 10) is "LO".
ShortString ShortString::Copy(size_t start, size_t count) const {
    if (start < 1) start = 1;
    if (start > S.size()) return ShortString();
    return ShortString(S.substr(start - 1, count));
}

// ASCII letters only: any other byte, Latin-1 letters included, passes through unchanged, as in
// UpperStr.
char LoCaseChar(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch; }

ShortString UpperStr(const ShortString& s) {
    std::string r = s.Str();
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return r;
}

ShortString LowerStr(const ShortString& s) {
    std::string r = s.Str();
    for (char& c : r) c = LoCaseChar(c);
    return r;
}

// Compares the upper-cased texts byte by byte as unsigned values, so 'Z' sorts before '_' and
// bytes above 0x7F sort after all ASCII. When one text is a prefix of the other, the shorter comes
// first: "ab" against "ABC" gives -1.
int CompareStrNoCase(const ShortString& a, const ShortString& b) {
    const std::string ua = UpperStr(a).Str();
    const std::string ub = UpperStr(b).Str();
    if (ua == ub) return 0;
    size_t n = ua.size() < ub.size() ? ua.size() : ub.size();
    for (size_t i = 0; i < n; ++i) {
        auto ca = static_cast<uint8_t>(ua[i]);
        auto cb = static_cast<uint8_t>(ub[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return ua.size() < ub.size() ? -1 : 1;
}

// Only spaces are removed, not tabs; TrimStr below does the same at both ends.
ShortString TrimRightStr(const ShortString& s) {
    std::string r = s.Str();
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
}

ShortString TrimStr(const ShortString& s) {
    const std::string& r = s.Str();
    const size_t first = r.find_first_not_of(' ');
    // Empty or all-space text gives empty text; otherwise the result runs from the first non-space
    // to the last.
    if (first == std::string::npos) return ShortString();
    return r.substr(first, r.find_last_not_of(' ') - first + 1);
}

ShortString ReplicateChar(char ch, int n) {
    if (n <= 0) return ShortString();
    // Capped at 255, the most a ShortString holds.
    return std::string(static_cast<size_t>(n > 255 ? 255 : n), ch);
}

// S comes back unchanged when it already has Len or more characters: PadLeftStr("7", 3, '0') is
// "007", and PadLeftStr("1234", 3, '0') stays "1234".
ShortString PadLeftStr(const ShortString& s, int len, char ch) {
    if (static_cast<int>(s.Length()) >= len) return s;
    return ReplicateChar(ch, len - static_cast<int>(s.Length())) + s;
}

ShortString PadRightStr(const ShortString& s, int len, char ch) {
    if (static_cast<int>(s.Length()) >= len) return s;
    return s + ReplicateChar(ch, len - static_cast<int>(s.Length()));
}

ShortString ReplaceFirstStr(const ShortString& sub, const ShortString& s, const ShortString& repl) {
    if (sub.Empty()) return s;
    size_t p = s.Str().find(sub.Str());
    if (p == std::string::npos) return s;
    return ShortString(s.Str().substr(0, p) + repl.Str() + s.Str().substr(p + sub.Length()));
}

// Each round searches again from the start, so text that a replacement forms is replaced too:
// replacing "aa" by "a" turns "aaaa" into "aaa", then "aa", then "a".
ShortString ReplaceAllStr(const ShortString& sub, const ShortString& s, const ShortString& repl) {
    if (sub.Empty()) return s;
    ShortString r = s;
    // A replacement that still holds Sub would never end; stop once nothing changes.
    while (r.Str().find(sub.Str()) != std::string::npos) {
        ShortString next = ReplaceFirstStr(sub, r, repl);
        if (next == r) break;
        r = next;
    }
    return r;
}

ShortString IntToShortStr(int32_t n) { return std::to_string(n); }

// Accepts leading spaces, one sign, then digits, and a '$', "0x" or "x" prefix reads hexadecimal.
// Anything else, trailing spaces and an empty digit string included, gives 0: "-$10" is -16, " 12"
// is 12, and "12 " is 0.
int32_t ShortStrToInt(const ShortString& s) {
    const std::string& t = s.Str();
    size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < t.size() && t[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < t.size() && (t[i] == 'x' || t[i] == 'X')) {
        base = 16;
        ++i;
    }
    if (i >= t.size()) return 0;
    int64_t value = 0;
    for (; i < t.size(); ++i) {
        char c = t[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return 0;
        value = value * base + digit;
        // The running value stops at INT32_MAX + 1, so the int64 never overflows. "-2147483648"
        // still fits once negated, while "2147483648" gives 0 below.
        if (value > static_cast<int64_t>(INT32_MAX) + 1) return 0;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return 0;
    return static_cast<int32_t>(value);
}

// Start and result count from 1, and 0 means not found or an empty Sub: PosFrom("l", "hello", 4)
// is 4, and from start 5 it is 0.
int PosFrom(const ShortString& sub, const ShortString& s, int start) {
    if (sub.Empty()) return 0;
    if (start < 1) start = 1;
    if (static_cast<size_t>(start) > s.Length()) return 0;
    size_t q = s.Str().find(sub.Str(), static_cast<size_t>(start - 1));
    return q == std::string::npos ? 0 : static_cast<int>(q) + 1;
}

namespace {

// The code point of the UTF-8 sequence at Text[I], and I moved past it; -1 for a byte that
// starts no valid sequence (a stray continuation byte, a cut or overlong sequence, a surrogate,
// or a code above U+10FFFF).
int32_t NextUtf8(const std::string& text, size_t& i) {
    const auto lead = static_cast<uint8_t>(text[i]);
    int extra;
    int32_t code;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        code = lead & 0x07;
    } else {
        return -1;
    }
    // The Extra continuation bytes sit at I + 1 through I + Extra, so all of them must lie inside
    // the text.
    if (i + static_cast<size_t>(extra) >= text.size()) return -1;
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
        if ((c & 0xC0) != 0x80) return -1;
        code = (code << 6) | (c & 0x3F);
    }
    // The smallest code each length may carry: E0 80 80 decodes to 0, below 0x800, and is rejected
    // as overlong. C3 A9 decodes to (0x03 << 6) | 0x29 = 0xE9.
    static constexpr int32_t Least[4] = {0, 0x80, 0x800, 0x10000};
    if (code < Least[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
    i += static_cast<size_t>(extra) + 1;
    return code;
}

} // namespace

// Text stays unchanged when the result is Latin1 (an invalid sequence, or plain ASCII) or
// OutsideLatin1 (a valid code above U+00FF). Only Utf8 rewrites Text to one byte per code, so
// "caf" C3 A9 becomes "caf" E9; a byte-order mark is dropped only at the very start.
TFileTextCoding DecodeFileText(std::string& text) {
    std::string latin1;
    latin1.reserve(text.size());
    bool multiByte = false, outside = false;
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const int32_t code = NextUtf8(text, i);
        if (code < 0) return TFileTextCoding::Latin1;
        if (code < 0x80) {
            latin1 += static_cast<char>(code);
            continue;
        }
        multiByte = true;
        if (code == 0xFEFF && start == 0) continue; // the byte-order mark some editors write
        if (code > 0xFF)
            outside = true; // still checked to the end: a file that is no UTF-8 is Latin-1
        else
            latin1 += static_cast<char>(code);
    }
    if (!multiByte) return TFileTextCoding::Latin1;
    if (outside) return TFileTextCoding::OutsideLatin1;
    text = std::move(latin1);
    return TFileTextCoding::Utf8;
}
