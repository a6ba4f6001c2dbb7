// Builds the game's four bitmap fonts:
//   rom8.fon   fixed width, 8 by 8 (the screen's system font), from an 8 by 8 console font (PSF
//              version 1 or 2 with a Unicode table), such as Lat15-VGA8.psf.gz of Debian's
//              console-setup-linux package
//   bold.fon   proportional (the application font), 9 rows: the letters (accented ones
//              included), digits and common punctuation are drawn by hand for beginning readers
//              (tools/fonts/letters.cpp); the other signs come from a small X11 bitmap font in
//              the PCF format with 9 rows and its base line on row 6, such as 6x9.pcf.gz
//              (misc-fixed, 6 by 9) of Debian's xfonts-base package. The thin glyphs are
//              emboldened (each row ORed with itself shifted one pixel right, keeping the
//              one-pixel counters of letters such as e and m open; the capitals, the digits and
//              the small letters with diagonal strokes are drawn bold already), the marks of
//              the accented letters (tools/fonts/marks.cpp, shared with the narrow face) are
//              put on after the emboldening, over a small letter and beside the top of a
//              capital, and every glyph is trimmed to its inked columns plus one column of
//              spacing; blanks 3 columns wide; digits all 7 wide
//   comic.fon  the game's font, the same glyphs as bold.fon
//   narrow.fon the balloon labels' narrow face for long words: bold.fon with its letters
//              (accented ones included) replaced by the narrow letters of tools/fonts/narrow.cpp,
//              one pixel thin and mostly three columns wide
// Characters 32 to 255 are Latin-1. Codes 0x80 to 0x9F, control codes in Latin-1, carry the
// letters of code page 850 at those codes (à at 0x85, è at 0x8A, ...), because typed text may
// arrive in either encoding. The bitmap font's characters are looked up by code point, so it is
// an ISO10646-1 font or a Latin-1 (ISO8859-1) one.
//
// Usage: make_fonts CONSOLE.psf[.gz] BITMAP.pcf[.gz] OUTDIR
// The fonts of this installation are rebuilt from the source root, after a build, with the
// command (one line)
//   build/tools/make_fonts /usr/share/consolefonts/Lat15-VGA8.psf.gz
//                          /usr/share/fonts/X11/misc/6x9.pcf.gz data
// A gzip-compressed font is read through "gzip -dc" (started directly, no shell).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/fontwriter.h"
#include "tools/fonts/letters.h"
#include "tools/fonts/marks.h"
#include "tools/fonts/narrow.h"

namespace {

constexpr int FirstChar = 32;
constexpr int LastChar = 255;
constexpr int CellSize = 8;      // the console font's glyphs and rom8.fon
constexpr int BoldAscent = 7; // rows above the base line in the application font
constexpr int BlankWidth = 3;

// Unicode of code page 850's characters 0x80 .. 0x9F.
constexpr uint16_t Cp850High[32] = {0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
                                    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
                                    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
                                    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192};

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return true;
}

// Runs "gzip -dc PATH" and collects its output.
bool Gunzip(const std::string& path, std::vector<uint8_t>& out) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execlp("gzip", "gzip", "-dc", "--", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    uint8_t buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.insert(out.end(), buf, buf + n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct ConsoleFont {
    int Width = 0, Height = 0, BytesPerGlyph = 0;
    std::vector<std::vector<uint8_t>> Glyphs; // BytesPerGlyph bytes each
    std::map<uint32_t, int> ByUnicode;        // first glyph for each code point
};

uint32_t Le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Decodes one UTF-8 character at P (before End); returns its code point and advances P.
uint32_t Utf8(const uint8_t*& p, const uint8_t* end) {
    uint32_t c = *p++;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more) c &= 0x3F >> more;
    while (more-- > 0 && p < end)
        c = (c << 6) | (*p++ & 0x3F);
    return c;
}

bool ParsePsf(const std::vector<uint8_t>& d, ConsoleFont& font) {
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        const int mode = d[2];
        const int count = (mode & 1) ? 512 : 256;
        font.Width = 8;
        font.Height = d[3];
        font.BytesPerGlyph = d[3];
        size_t pos = 4;
        if (d.size() < pos + static_cast<size_t>(count) * font.BytesPerGlyph) return false;
        for (int i = 0; i < count; ++i, pos += font.BytesPerGlyph)
            font.Glyphs.emplace_back(d.begin() + pos, d.begin() + pos + font.BytesPerGlyph);
        if (!(mode & 6)) return true;
        for (int i = 0; i < count && pos + 1 < d.size(); ++i) {
            bool inSequence = false;
            while (pos + 1 < d.size()) {
                const uint16_t u = static_cast<uint16_t>(d[pos] | (d[pos + 1] << 8));
                pos += 2;
                if (u == 0xFFFF) break;
                if (u == 0xFFFE)
                    inSequence = true;
                else if (!inSequence)
                    font.ByUnicode.emplace(u, i);
            }
        }
        return true;
    }
    if (d.size() >= 32 && Le32(d.data()) == 0x864AB572u) {
        const uint32_t headerSize = Le32(&d[8]), flags = Le32(&d[12]), count = Le32(&d[16]);
        font.BytesPerGlyph = static_cast<int>(Le32(&d[20]));
        font.Height = static_cast<int>(Le32(&d[24]));
        font.Width = static_cast<int>(Le32(&d[28]));
        size_t pos = headerSize;
        if (d.size() < pos + static_cast<size_t>(count) * font.BytesPerGlyph) return false;
        for (uint32_t i = 0; i < count; ++i, pos += font.BytesPerGlyph)
            font.Glyphs.emplace_back(d.begin() + pos, d.begin() + pos + font.BytesPerGlyph);
        if (!(flags & 1)) return true;
        for (uint32_t i = 0; i < count && pos < d.size(); ++i) {
            bool inSequence = false;
            const uint8_t* p = d.data() + pos;
            const uint8_t* end = d.data() + d.size();
            while (p < end && *p != 0xFF) {
                if (*p == 0xFE) {
                    inSequence = true;
                    ++p;
                    continue;
                }
                const uint32_t u = Utf8(p, end);
                if (!inSequence) font.ByUnicode.emplace(u, static_cast<int>(i));
            }
            pos = static_cast<size_t>(p - d.data()) + 1;
        }
        return true;
    }
    return false;
}

// The code point shown for a character code of our fonts.
uint32_t UnicodeOf(int code) {
    if (code >= 0x80 && code <= 0x9F) return Cp850High[code - 0x80];
    if (code == 0x7F) return 0x2302; // the "house" of the PC character set
    return static_cast<uint32_t>(code);
}

// Fallbacks for code points a console font may lack.
uint32_t Fallback(uint32_t u) {
    switch (u) {
    case 0x0192:
        return 'f';
    case 0x00A0:
        return ' ';
    case 0x00AD:
        return '-';
    case 0x2302:
        return ' ';
    default:
        return '?';
    }
}

// Reader of the X11 "PCF" bitmap font format, as the misc-fixed fonts are shipped. Each table
// starts with its own format word (little endian); its other integers are in the byte order
// that word names.
constexpr uint32_t PcfAccelerators = 1 << 1, PcfMetrics = 1 << 2, PcfBitmaps = 1 << 3,
                   PcfEncodings = 1 << 5, PcfBdfAccelerators = 1 << 8;
constexpr uint32_t PcfCompressedMetrics = 0x100;
constexpr uint16_t PcfNoGlyph = 0xFFFF;

struct PcfGlyph {
    int Left = 0, Right = 0, Advance = 0, Ascent = 0, Descent = 0;
    int Stride = 0;            // bytes per bitmap row
    std::vector<uint8_t> Rows; // Ascent + Descent rows, bit 7 of the first byte leftmost
    bool Get(int x, int y) const { return Rows[y * Stride + x / 8] & (0x80 >> (x % 8)); }
};

struct PcfFont {
    int Ascent = 0, Descent = 0;
    std::vector<PcfGlyph> Glyphs;
    int MinByte2 = 0, MaxByte2 = -1, MinByte1 = 0, MaxByte1 = -1;
    std::vector<uint16_t> Index; // glyph of each encoded character, PcfNoGlyph for none

    const PcfGlyph* Find(uint32_t code) const {
        const int byte1 = static_cast<int>(code >> 8), byte2 = static_cast<int>(code & 0xFF);
        if (byte1 < MinByte1 || byte1 > MaxByte1 || byte2 < MinByte2 || byte2 > MaxByte2)
            return nullptr;
        const size_t i = static_cast<size_t>(byte1 - MinByte1) * (MaxByte2 - MinByte2 + 1) +
                         static_cast<size_t>(byte2 - MinByte2);
        return Index[i] != PcfNoGlyph && Index[i] < Glyphs.size() ? &Glyphs[Index[i]] : nullptr;
    }
};

// Bounds-checked reading of integers; a read past the end clears Ok and gives 0.
struct ByteReader {
    const std::vector<uint8_t>& Data;
    size_t Pos = 0;
    bool BigEndian = false;
    bool Ok = true;

    uint32_t Bytes(int n) {
        if (Pos + n > Data.size()) {
            Ok = false;
            return 0;
        }
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            const uint32_t b = Data[Pos + (BigEndian ? i : n - 1 - i)];
            v = (v << 8) | b;
        }
        Pos += n;
        return v;
    }
    uint32_t U32() { return Bytes(4); }
    uint16_t U16() { return static_cast<uint16_t>(Bytes(2)); }
    int S16() { return static_cast<int16_t>(U16()); }
    int S32() { return static_cast<int32_t>(U32()); }
    uint8_t U8() { return static_cast<uint8_t>(Bytes(1)); }
};

uint8_t ReversedBits(uint8_t b) {
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i)) r |= 0x80 >> i;
    return r;
}

bool ParsePcf(const std::vector<uint8_t>& d, PcfFont& font) {
    if (d.size() < 8 || std::memcmp(d.data(), "\1fcp", 4) != 0) return false;
    std::map<uint32_t, size_t> tables; // table type -> offset
    const uint32_t count = Le32(&d[4]);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = 8 + static_cast<size_t>(i) * 16;
        if (entry + 16 > d.size()) return false;
        tables[Le32(&d[entry])] = Le32(&d[entry + 12]);
    }
    // Places R at the start of the table's contents; FORMAT := its format word.
    auto open = [&](uint32_t type, ByteReader& r, uint32_t& format) {
        const auto it = tables.find(type);
        if (it == tables.end() || it->second + 4 > d.size()) return false;
        format = Le32(&d[it->second]);
        r.Pos = it->second + 4;
        r.BigEndian = (format & 4) != 0;
        r.Ok = true;
        return true;
    };
    ByteReader r{d};
    uint32_t format = 0;

    if (!open(PcfMetrics, r, format)) return false;
    const bool compressed = (format & 0xFFFFFF00u) == PcfCompressedMetrics;
    const uint32_t glyphs = compressed ? r.U16() : r.U32();
    if (!r.Ok || glyphs == 0 || glyphs > 0xFFFF) return false;
    font.Glyphs.resize(glyphs);
    for (PcfGlyph& g : font.Glyphs) {
        int m[5];
        for (int& v : m)
            v = compressed ? r.U8() - 0x80 : r.S16();
        if (!compressed) r.U16(); // attributes
        g.Left = m[0], g.Right = m[1], g.Advance = m[2], g.Ascent = m[3], g.Descent = m[4];
        if (g.Left < -64 || g.Right > 64 || g.Right < g.Left || g.Advance < 0 || g.Advance > 64 ||
            g.Ascent + g.Descent < 0 || g.Ascent + g.Descent > 64)
            return false;
    }
    if (!r.Ok) return false;

    if (!open(PcfBitmaps, r, format) || r.U32() != glyphs) return false;
    std::vector<uint32_t> offsets(glyphs);
    for (uint32_t& o : offsets)
        o = r.U32();
    uint32_t sizes[4];
    for (uint32_t& size : sizes)
        size = r.U32();
    const size_t size = sizes[format & 3];
    if (!r.Ok || r.Pos + size > d.size()) return false;
    std::vector<uint8_t> bits(d.begin() + static_cast<long>(r.Pos),
                              d.begin() + static_cast<long>(r.Pos + size));
    // Bring the bitmaps to the most significant bit and byte first.
    const bool msbBit = (format & 8) != 0, msbByte = (format & 4) != 0;
    if (!msbBit)
        for (uint8_t& b : bits)
            b = ReversedBits(b);
    const size_t unit = size_t{1} << ((format >> 4) & 3);
    if (msbBit != msbByte && unit > 1)
        for (size_t i = 0; i + unit <= bits.size(); i += unit)
            std::reverse(bits.begin() + static_cast<long>(i),
                         bits.begin() + static_cast<long>(i + unit));
    const int pad = 1 << (format & 3);
    for (uint32_t i = 0; i < glyphs; ++i) {
        PcfGlyph& g = font.Glyphs[i];
        g.Stride = ((g.Right - g.Left + 7) / 8 + pad - 1) / pad * pad;
        const size_t bytes = static_cast<size_t>(g.Stride) * (g.Ascent + g.Descent);
        if (offsets[i] + bytes > bits.size()) return false;
        g.Rows.assign(bits.begin() + offsets[i], bits.begin() + offsets[i] + bytes);
    }

    if (!open(PcfEncodings, r, format)) return false;
    font.MinByte2 = r.S16();
    font.MaxByte2 = r.S16();
    font.MinByte1 = r.S16();
    font.MaxByte1 = r.S16();
    r.U16(); // default character
    if (!r.Ok || font.MinByte2 < 0 || font.MaxByte2 > 255 || font.MinByte2 > font.MaxByte2 ||
        font.MinByte1 < 0 || font.MaxByte1 > 255 || font.MinByte1 > font.MaxByte1)
        return false;
    font.Index.resize(static_cast<size_t>(font.MaxByte2 - font.MinByte2 + 1) *
                      (font.MaxByte1 - font.MinByte1 + 1));
    for (uint16_t& glyph : font.Index)
        glyph = r.U16();
    if (!r.Ok) return false;

    if (!open(PcfBdfAccelerators, r, format) && !open(PcfAccelerators, r, format)) return false;
    r.Pos += 8; // flags: no overlap, constant metrics, ...
    font.Ascent = r.S32();
    font.Descent = r.S32();
    return r.Ok && font.Ascent > 0 && font.Ascent <= 64 && font.Descent >= 0 && font.Descent <= 64;
}

// The console font's glyph on its 8 by 8 cell.
TFontGlyph CellGlyph(const ConsoleFont& font, int index) {
    TFontGlyph g(CellSize, CellSize);
    const int bytesPerRow = (font.Width + 7) / 8;
    for (int y = 0; y < CellSize && y < font.Height; ++y)
        for (int x = 0; x < CellSize && x < font.Width; ++x)
            if (font.Glyphs[index][y * bytesPerRow + x / 8] & (0x80 >> (x % 8))) g.Set(x, y);
    return g;
}

// The PCF glyph on a cell of the font's height, its origin at the left edge, with a clear column
// after it for the emboldening. Ink outside the font's rows is dropped.
TFontGlyph PcfCell(const PcfFont& font, const PcfGlyph& g) {
    const int height = font.Ascent + font.Descent;
    const int shift = std::max(0, -g.Left);
    TFontGlyph cell(static_cast<uint8_t>(std::max(g.Advance, g.Right) + shift + 1),
                    static_cast<uint8_t>(height));
    for (int y = 0; y < g.Ascent + g.Descent; ++y) {
        const int row = font.Ascent - g.Ascent + y;
        if (row < 0 || row >= height) continue;
        for (int x = 0; x < g.Right - g.Left; ++x)
            if (g.Get(x, y)) cell.Set(g.Left + shift + x, row);
    }
    return cell;
}

// Emboldens a glyph: each row ORed with itself shifted one pixel right, so that strokes become
// two pixels wide. A one-pixel gap stays open where it belongs to a counter: closed above and
// below (the eye of e) or continued by such a gap in the row above or below (the arches of m,
// w, M, N); otherwise these letters would turn into blots.
TFontGlyph Emboldened(const TFontGlyph& cell, int height) {
    auto ink = [&](int x, int y) {
        return x >= 0 && x < cell.Width && y >= 0 && y < height && cell.Get(x, y);
    };
    auto gap = [&](int x, int y) { return !ink(x, y) && ink(x - 1, y) && ink(x + 1, y); };
    TFontGlyph out = cell;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x + 1 < cell.Width; ++x) {
            if (!ink(x, y) || ink(x + 1, y)) continue;
            const bool counter = gap(x + 1, y) && ((ink(x + 1, y - 1) && ink(x + 1, y + 1)) ||
                                                   gap(x + 1, y - 1) || gap(x + 1, y + 1));
            if (!counter) out.Set(x + 1, y);
        }
    return out;
}

// The glyph trimmed to its inked columns with one column of spacing after them.
TFontGlyph Trimmed(const TFontGlyph& cell, int height) {
    int left = cell.Width, right = -1;
    for (int x = 0; x < cell.Width; ++x)
        for (int y = 0; y < height; ++y)
            if (cell.Get(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    if (right < 0) return TFontGlyph(BlankWidth, static_cast<uint8_t>(height));
    TFontGlyph g(static_cast<uint8_t>(right - left + 2), static_cast<uint8_t>(height));
    for (int x = left; x <= right; ++x)
        for (int y = 0; y < height; ++y)
            g.Set(x - left, y, cell.Get(x, y));
    return g;
}

// Digits all get the same advance (DigitWidth, spacing included) so that a score keeps its
// place and five digits fit the score box: a digit inked over more columns loses the interior
// column with the least ink, a narrower one is centred.
constexpr int DigitWidth = 7;

TFontGlyph TabularDigit(const TFontGlyph& trimmed, int height) {
    TFontGlyph g = trimmed;
    int ink = g.Width - 1; // without the spacing column
    while (ink > DigitWidth - 1) {
        int drop = -1, least = height + 1;
        for (int col : {ink / 2, ink / 2 - 1, ink / 2 + 1, 1, ink - 2}) {
            int n = 0;
            for (int y = 0; y < height; ++y)
                n += g.Get(col, y);
            if (n < least) least = n, drop = col;
        }
        TFontGlyph narrower(static_cast<uint8_t>(g.Width - 1), static_cast<uint8_t>(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0, sx = 0; sx < g.Width; ++sx)
                if (sx != drop) narrower.Set(x++, y, g.Get(sx, y));
        g = narrower;
        --ink;
    }
    TFontGlyph out(DigitWidth, static_cast<uint8_t>(height));
    const int left = (DigitWidth - 1 - ink) / 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < ink; ++x)
            out.Set(left + x, y, g.Get(x, y));
    return out;
}

// Reads a font file, through "gzip -dc" when it is gzip-compressed.
bool ReadFontFile(const std::string& path, std::vector<uint8_t>& out) {
    if (!ReadFileBytes(path, out)) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    if (out.size() >= 2 && out[0] == 0x1F && out[1] == 0x8B) {
        out.clear();
        if (!Gunzip(path, out)) {
            std::fprintf(stderr, "cannot decompress %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

// rom8.fon: the console font's glyphs as they are.
bool FixedGlyphs(const std::string& source, std::vector<TFontGlyph>& fixed) {
    std::vector<uint8_t> raw;
    if (!ReadFontFile(source, raw)) return false;
    ConsoleFont font;
    if (!ParsePsf(raw, font) || font.Width != CellSize || font.Height != CellSize) {
        std::fprintf(stderr, "%s is not an 8 by 8 PSF font\n", source.c_str());
        return false;
    }
    for (int code = FirstChar; code <= LastChar; ++code) {
        uint32_t u = UnicodeOf(code);
        auto it = font.ByUnicode.find(u);
        if (it == font.ByUnicode.end()) {
            u = Fallback(u);
            it = font.ByUnicode.find(u);
            std::fprintf(stderr, "note: %s: character %d drawn as U+%04X\n", source.c_str(), code,
                         u);
        }
        // Without a Unicode table the glyph order is taken as the character code.
        const int index = it != font.ByUnicode.end() ? it->second
                          : font.ByUnicode.empty()   ? code
                                                     : 0;
        fixed.push_back(CellGlyph(font, index));
    }
    return true;
}

// The glyph of code point U from the bitmap font (or its fallback, or '?'), on a cell of the
// font's height; false when the font has none of them.
bool SourceCell(const PcfFont& font, const std::string& source, int code, TFontGlyph& cell) {
    uint32_t u = UnicodeOf(code);
    const PcfGlyph* glyph = font.Find(u);
    if (!glyph) {
        u = Fallback(u);
        glyph = font.Find(u);
        std::fprintf(stderr, "note: %s: character %d drawn as U+%04X\n", source.c_str(), code, u);
    }
    if (!glyph) glyph = font.Find('?');
    if (!glyph) {
        std::fprintf(stderr, "%s lacks U+%04X and '?'\n", source.c_str(), u);
        return false;
    }
    cell = PcfCell(font, *glyph);
    return true;
}

// bold.fon: the hand-drawn letters, digits and punctuation, and the bitmap font's other
// characters (signs and symbols), emboldened and trimmed; marks are put on the accented letters
// after the emboldening, so that they stay thin.
bool ProportionalGlyphs(const std::string& source, std::vector<TFontGlyph>& proportional,
                        int& height) {
    std::vector<uint8_t> raw;
    if (!ReadFontFile(source, raw)) return false;
    PcfFont font;
    if (!ParsePcf(raw, font)) {
        std::fprintf(stderr, "%s is not a PCF font\n", source.c_str());
        return false;
    }
    height = font.Ascent + font.Descent;
    if (height != letters::Rows || font.Ascent != BoldAscent) {
        std::fprintf(stderr, "%s is not %d rows high with its base line on row %d\n",
                     source.c_str(), letters::Rows, BoldAscent - 1);
        return false;
    }
    for (int code = FirstChar; code <= LastChar; ++code) {
        TFontGlyph cell;
        bool drawnBold = false;
        if (!letters::Skeleton(UnicodeOf(code), cell, drawnBold) &&
            !SourceCell(font, source, code, cell))
            return false;
        const TFontGlyph bold = fontmarks::Marked(drawnBold ? cell : Emboldened(cell, height),
                                                  UnicodeOf(code), fontmarks::Face::Beginner);
        const TFontGlyph trimmed = Trimmed(bold, height);
        proportional.push_back(code >= '0' && code <= '9' ? TabularDigit(trimmed, height)
                                                          : trimmed);
    }
    return true;
}

// narrow.fon: the application font's glyphs with the narrow letters in place of its own.
std::vector<TFontGlyph> NarrowGlyphs(const std::vector<TFontGlyph>& proportional) {
    static_assert(narrow::Rows == letters::Rows, "the narrow face has the application font's rows");
    std::vector<TFontGlyph> glyphs = proportional;
    for (int code = FirstChar; code <= LastChar; ++code)
        narrow::Letter(UnicodeOf(code), glyphs[code - FirstChar]);
    return glyphs;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s CONSOLE.psf[.gz] BITMAP.pcf[.gz] OUTDIR\n", argv[0]);
        return 2;
    }
    const std::string outDir = argv[3];
    std::vector<TFontGlyph> fixed, proportional;
    int height = 0;
    if (!FixedGlyphs(argv[1], fixed) || !ProportionalGlyphs(argv[2], proportional, height))
        return 1;

    const std::vector<uint8_t> rom8 = BuildFixedFont(FirstChar, CellSize, CellSize, fixed);
    const std::vector<uint8_t> bold =
        BuildProportionalFont(FirstChar, static_cast<uint8_t>(height), proportional);
    const std::vector<uint8_t> narrowFace =
        BuildProportionalFont(FirstChar, static_cast<uint8_t>(height), NarrowGlyphs(proportional));
    for (const auto& [name, bytes] :
         {std::pair{"rom8.fon", rom8}, std::pair{"bold.fon", bold}, std::pair{"comic.fon", bold},
          std::pair{"narrow.fon", narrowFace}}) {
        const std::string path = outDir + "/" + name;
        if (int err = SaveFontFile(path, bytes); err != 0) {
            std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(err));
            return 1;
        }
        std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
    }
    return 0;
}
