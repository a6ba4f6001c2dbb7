// Builds the game's three bitmap fonts from an 8 by 8 console font (PSF version 1 or 2 with a
// Unicode table), such as Lat15-VGA8.psf.gz of Debian's console-setup-linux package:
//   rom8.fon   fixed width, 8 by 8 (the screen's system font)
//   bold.fon   proportional, 8 rows (the application font): each glyph trimmed to its inked
//              columns plus one column of spacing; blanks 4 columns wide; digits all 7 wide
//   comic.fon  the game's font, the same glyphs as bold.fon
// Characters 32 to 255 are Latin-1. Codes 0x80 to 0x9F, control codes in Latin-1, carry the
// letters of code page 850 at those codes (à at 0x85, è at 0x8A, ...), because typed text may
// arrive in either encoding.
//
// Usage: make_fonts FONT.psf[.gz] OUTDIR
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

namespace {

constexpr int FirstChar = 32;
constexpr int LastChar = 255;
constexpr int CellSize = 8;
constexpr int BlankWidth = 4;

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

TFontGlyph CellGlyph(const ConsoleFont& font, int index) {
    TFontGlyph g(CellSize, CellSize);
    const int bytesPerRow = (font.Width + 7) / 8;
    for (int y = 0; y < CellSize && y < font.Height; ++y)
        for (int x = 0; x < CellSize && x < font.Width; ++x)
            if (font.Glyphs[index][y * bytesPerRow + x / 8] & (0x80 >> (x % 8))) g.Set(x, y);
    return g;
}

// The glyph trimmed to its inked columns with one column of spacing after them.
TFontGlyph Trimmed(const TFontGlyph& cell) {
    int left = CellSize, right = -1;
    for (int x = 0; x < CellSize; ++x)
        for (int y = 0; y < CellSize; ++y)
            if (cell.Get(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    if (right < 0) return TFontGlyph(BlankWidth, CellSize);
    TFontGlyph g(static_cast<uint8_t>(right - left + 2), CellSize);
    for (int x = left; x <= right; ++x)
        for (int y = 0; y < CellSize; ++y)
            g.Set(x - left, y, cell.Get(x, y));
    return g;
}

// Digits all get the same advance (DigitWidth, spacing included) so that a score keeps its
// place and five digits fit the score box: a digit inked over 7 columns loses the interior
// column with the least ink, a narrower one is centred.
constexpr int DigitWidth = 7;

TFontGlyph TabularDigit(const TFontGlyph& trimmed) {
    TFontGlyph g = trimmed;
    int ink = g.Width - 1; // without the spacing column
    while (ink > DigitWidth - 1) {
        int drop = -1, least = CellSize + 1;
        for (int col : {ink / 2, ink / 2 - 1, ink / 2 + 1, 1, ink - 2}) {
            int n = 0;
            for (int y = 0; y < CellSize; ++y)
                n += g.Get(col, y);
            if (n < least) least = n, drop = col;
        }
        TFontGlyph narrower(static_cast<uint8_t>(g.Width - 1), CellSize);
        for (int y = 0; y < CellSize; ++y)
            for (int x = 0, sx = 0; sx < g.Width; ++sx)
                if (sx != drop) narrower.Set(x++, y, g.Get(sx, y));
        g = narrower;
        --ink;
    }
    TFontGlyph out(DigitWidth, CellSize);
    const int left = (DigitWidth - 1 - ink) / 2;
    for (int y = 0; y < CellSize; ++y)
        for (int x = 0; x < ink; ++x)
            out.Set(left + x, y, g.Get(x, y));
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FONT.psf[.gz] OUTDIR\n", argv[0]);
        return 2;
    }
    const std::string source = argv[1], outDir = argv[2];
    std::vector<uint8_t> raw;
    if (!ReadFileBytes(source, raw)) {
        std::fprintf(stderr, "cannot read %s\n", source.c_str());
        return 1;
    }
    if (raw.size() >= 2 && raw[0] == 0x1F && raw[1] == 0x8B) {
        raw.clear();
        if (!Gunzip(source, raw)) {
            std::fprintf(stderr, "cannot decompress %s\n", source.c_str());
            return 1;
        }
    }
    ConsoleFont font;
    if (!ParsePsf(raw, font) || font.Width != CellSize || font.Height != CellSize) {
        std::fprintf(stderr, "%s is not an 8 by 8 PSF font\n", source.c_str());
        return 1;
    }

    std::vector<TFontGlyph> fixed, proportional;
    for (int code = FirstChar; code <= LastChar; ++code) {
        uint32_t u = UnicodeOf(code);
        auto it = font.ByUnicode.find(u);
        if (it == font.ByUnicode.end()) {
            u = Fallback(u);
            it = font.ByUnicode.find(u);
            std::fprintf(stderr, "note: character %d drawn as U+%04X\n", code, u);
        }
        // Without a Unicode table the glyph order is taken as the character code.
        const int index = it != font.ByUnicode.end() ? it->second
                          : font.ByUnicode.empty()   ? code
                                                     : 0;
        const TFontGlyph cell = CellGlyph(font, index);
        fixed.push_back(cell);
        proportional.push_back(code >= '0' && code <= '9' ? TabularDigit(Trimmed(cell))
                                                          : Trimmed(cell));
    }

    const std::vector<uint8_t> rom8 = BuildFixedFont(FirstChar, CellSize, CellSize, fixed);
    const std::vector<uint8_t> bold = BuildProportionalFont(FirstChar, CellSize, proportional);
    for (const auto& [name, bytes] :
         {std::pair{"rom8.fon", rom8}, std::pair{"bold.fon", bold}, std::pair{"comic.fon", bold}}) {
        const std::string path = outDir + "/" + name;
        if (int err = SaveFontFile(path, bytes); err != 0) {
            std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(err));
            return 1;
        }
        std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
    }
    return 0;
}
