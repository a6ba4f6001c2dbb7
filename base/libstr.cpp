// Short strings: 8-bit text of at most 255 characters, and the string helpers.
#include "base/libstr.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

ShortString ShortString::Copy(size_t start, size_t count) const {
    if (start < 1) start = 1;
    if (start > S.size()) return ShortString();
    return ShortString(S.substr(start - 1, count));
}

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

ShortString TrimRightStr(const ShortString& s) {
    std::string r = s.Str();
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
}

ShortString TrimStr(const ShortString& s) {
    const std::string& r = s.Str();
    const size_t first = r.find_first_not_of(' ');
    if (first == std::string::npos) return ShortString();
    return r.substr(first, r.find_last_not_of(' ') - first + 1);
}

ShortString WithoutControlChars(const ShortString& s) {
    std::string kept;
    for (const char ch : s.Str()) {
        const auto code = static_cast<uint8_t>(ch);
        if (code >= 0x20 && (code < 0x7F || code >= 0xA0)) kept += ch;
    }
    return kept;
}

ShortString ReplicateChar(char ch, int n) {
    if (n <= 0) return ShortString();
    return std::string(static_cast<size_t>(n > 255 ? 255 : n), ch);
}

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
        if (value > static_cast<int64_t>(INT32_MAX) + 1) return 0;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return 0;
    return static_cast<int32_t>(value);
}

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
    if (i + static_cast<size_t>(extra) >= text.size()) return -1;
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
        if ((c & 0xC0) != 0x80) return -1;
        code = (code << 6) | (c & 0x3F);
    }
    static constexpr int32_t Least[4] = {0, 0x80, 0x800, 0x10000};
    if (code < Least[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
    i += static_cast<size_t>(extra) + 1;
    return code;
}

// The code points of UTF-16 text in the given byte order, from Text[Start] to character 26 or
// the end; false for text that is no UTF-16: a surrogate out of its pair, or half a unit.
bool DecodeUtf16(const std::string& text, size_t start, bool bigEndian,
                 std::vector<int32_t>& codes) {
    const auto unit = [&](size_t i) {
        const int32_t first = static_cast<uint8_t>(text[i]);
        const int32_t second = static_cast<uint8_t>(text[i + 1]);
        return bigEndian ? (first << 8 | second) : (second << 8 | first);
    };
    for (size_t i = start; i < text.size(); i += 2) {
        if (i + 1 == text.size()) return false;
        const int32_t u = unit(i);
        if (u == 26) break;
        if (u >= 0xDC00 && u <= 0xDFFF) return false;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 3 >= text.size()) return false;
            const int32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            codes.push_back(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
            i += 2;
        } else {
            codes.push_back(u);
        }
    }
    return true;
}

// The code points of UTF-8 text from Text[Start]; false when it is no valid UTF-8.
bool DecodeUtf8(const std::string& text, size_t start, std::vector<int32_t>& codes) {
    for (size_t i = start; i < text.size();) {
        const int32_t code = NextUtf8(text, i);
        if (code < 0) return false;
        codes.push_back(code);
    }
    return true;
}

// The code points of one line of single-byte text, read as Windows-1252: Latin-1, whose
// control characters 0x80 to 0x9F Windows fills with signs and a few letters ("\x92" is the
// curly apostrophe word processors put for "'"). No Latin-1 word list uses those bytes for
// letters. The five bytes Windows leaves unused stay control characters.
void DecodeWindows1252(std::string_view line, std::vector<int32_t>& codes) {
    static constexpr int32_t Windows[32] = {
        0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   // 0x88
        0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178, // 0x98
    };
    for (const char c : line) {
        const auto b = static_cast<uint8_t>(c);
        codes.push_back(b >= 0x80 && b < 0xA0 ? Windows[b - 0x80] : b);
    }
}

// The Latin-1 letter that Base with the combining mark Mark (U+0300 to U+036F) stands for, as
// Unicode composes them; 0 when Latin-1 has none.
uint8_t ComposeLatin1(uint8_t base, int32_t mark) {
    struct Composition {
        int32_t Mark;
        const char* Bases;   // the letters the mark goes over...
        const char* Results; // ...and the Latin-1 letters they make, in the same order
    };
    static const Composition compositions[] = {
        {0x300, "AEIOUaeiou", "\xC0\xC8\xCC\xD2\xD9\xE0\xE8\xEC\xF2\xF9"},         // grave
        {0x301, "AEIOUYaeiouy", "\xC1\xC9\xCD\xD3\xDA\xDD\xE1\xE9\xED\xF3\xFA\xFD"}, // acute
        {0x302, "AEIOUaeiou", "\xC2\xCA\xCE\xD4\xDB\xE2\xEA\xEE\xF4\xFB"},         // circumflex
        {0x303, "ANOano", "\xC3\xD1\xD5\xE3\xF1\xF5"},                             // tilde
        {0x308, "AEIOUaeiouy", "\xC4\xCB\xCF\xD6\xDC\xE4\xEB\xEF\xF6\xFC\xFF"},     // diaeresis
        {0x30A, "Aa", "\xC5\xE5"},                                                 // ring
        {0x327, "Cc", "\xC7\xE7"},                                                 // cedilla
    };
    for (const Composition& c : compositions) {
        if (c.Mark != mark) continue;
        const char* at = std::strchr(c.Bases, static_cast<char>(base));
        return base != 0 && at ? static_cast<uint8_t>(c.Results[at - c.Bases]) : 0;
    }
    return 0;
}

} // namespace

TFileTextCoding DecodeFileText(std::string& text, TUnknownLetter* unknown) {
    std::vector<int32_t> codes;
    codes.reserve(text.size());
    // Where the text fails: the line of the code at Index (the end of what was read when the
    // text breaks its encoding), and that code unless the encoding broke.
    const auto failAt = [&](size_t index, bool broken) {
        if (unknown) {
            unknown->Line = 1;
            for (size_t k = 0; k < index && k < codes.size(); ++k)
                if (codes[k] == '\n' ||
                    (codes[k] == '\r' && (k + 1 >= codes.size() || codes[k + 1] != '\n')))
                    ++unknown->Line;
            unknown->Code = broken ? -1 : codes[index];
        }
        return TFileTextCoding::UnknownLetters;
    };
    TFileTextCoding coding;
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
        // UTF-16 is known only by its byte-order mark: no Latin-1 text starts with "ÿþ" or "þÿ".
        coding = TFileTextCoding::Utf16;
        if (!DecodeUtf16(text, 2, text[0] == '\xFE', codes)) return failAt(codes.size(), true);
    } else {
        // A byte 26 is character 26 in Latin-1 and in UTF-8 alike: it ends the text.
        const std::string ended = text.substr(0, text.find('\x1A'));
        const bool utf8Mark = ended.starts_with("\xEF\xBB\xBF");
        coding = utf8Mark ? TFileTextCoding::Utf8 : TFileTextCoding::Latin1;
        // One line, one encoding: a file of the program's editor may have a line added by a
        // Linux editor or by "echo >>". A line that is valid UTF-8 is read as UTF-8 (a Latin-1
        // line's accented letters, "citt\xE0 ", never form valid UTF-8 in a real word), any
        // other as Windows-1252. Line ends are ASCII in both, so lines are cut before reading.
        for (size_t start = utf8Mark ? 3 : 0; start < ended.size();) {
            size_t end = ended.find_first_of("\r\n", start);
            if (end == std::string::npos) end = ended.size();
            const std::string line = ended.substr(start, end - start);
            const size_t first = codes.size();
            if (DecodeUtf8(line, 0, codes)) {
                if (std::any_of(codes.begin() + static_cast<std::ptrdiff_t>(first), codes.end(),
                                [](int32_t code) { return code >= 0x80; }))
                    coding = TFileTextCoding::Utf8;
            } else {
                codes.resize(first);
                DecodeWindows1252(line, codes);
            }
            if (end < ended.size()) codes.push_back(static_cast<uint8_t>(ended[end]));
            start = end + 1;
        }
    }
    std::string latin1;
    latin1.reserve(codes.size());
    for (size_t i = 0; i < codes.size(); ++i) {
        const int32_t code = codes[i];
        if (code >= 0x300 && code <= 0x36F) {
            // A combining mark joins the letter before it (as NFD text keeps accents).
            const uint8_t joined = latin1.empty() || latin1.back() == '\n'
                                       ? 0
                                       : ComposeLatin1(static_cast<uint8_t>(latin1.back()), code);
            if (joined == 0) return failAt(i, false);
            latin1.back() = static_cast<char>(joined);
        } else if (code == '\r') {
            // A CR alone ends a line as on old Macs; before an LF it stays for the line reader.
            latin1 += i + 1 < codes.size() && codes[i + 1] == '\n' ? '\r' : '\n';
        } else if (code == '\n') {
            latin1 += '\n';
        } else if (code == '\t') {
            latin1 += ' '; // a tab, as spreadsheets leave between words, is a blank
        } else if (code == 0x2018 || code == 0x2019 || code == 0x02BC) {
            // The curly apostrophes that word processors put for "'" ("l\u2019ape"), and the
            // letter apostrophe, are the apostrophe the fonts have.
            latin1 += '\'';
        } else if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code > 0xFF) {
            // NULs and control characters are no letters, nor is what Latin-1 has no place for.
            return failAt(i, false);
        } else {
            latin1 += static_cast<char>(code);
        }
    }
    text = std::move(latin1);
    return coding;
}
