// Review previews of the art tool: PNG pictures of every entry at twice their size, whole game
// scenes put together from the pictures as the game places them (with texts in the
// installation's fonts), and contact sheets of the sprites. Sprites are shown over a grey check
// pattern, so that stray transparent pixels show.
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "tools/art/art.h"

namespace art {

namespace {

// ---- PNG files, stored without compression ------------------------------------------------

uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
    // The table is filled on the first call only; each entry is the byte's remainder under the
    // reflected CRC-32 polynomial that PNG uses, computed one bit at a time.
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        ready = true;
    }
    // The checksum is inverted before and after, so the default start of 0 gives the standard
    // CRC-32; passing an earlier result continues it over more bytes.
    crc = ~crc;
    for (size_t i = 0; i < n; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Writes the most significant byte first, which PNG lengths, sizes and checksums and the zlib
// Adler-32 trailer all need.
void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<uint8_t>(v >> s));
}

// RGB holds W times H pixels of three bytes, row after row. When the file cannot be opened nothing
// is written and nothing is reported.
void WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < h; ++y) {
        // Each scanline starts with filter type 0, so the bytes follow unchanged.
        raw.push_back(0);
        raw.insert(raw.end(), rgb.begin() + static_cast<long>(y) * w * 3,
                   rgb.begin() + static_cast<long>(y + 1) * w * 3);
    }
    // A zlib header, then stored deflate blocks that copy the data without compressing it.
    std::vector<uint8_t> z{0x78, 0x01};
    // The pos == 0 test makes empty data still produce one final block. A stored block holds at
    // most 65535 bytes: a 640 by 400 preview has 400 rows of 1921 bytes, 768400 in all, so eleven
    // full blocks and a last one of 47515.
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n >= raw.size();
        // The block header byte is 1 only on the last block; LEN follows low byte first, then its
        // ones' complement NLEN.
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n & 0xFF));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n & 0xFF));
        z.push_back(static_cast<uint8_t>((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos),
                 raw.begin() + static_cast<long>(pos + n));
        pos += n;
        if (last) break;
    }
    // Adler-32 of the uncompressed bytes, starting at a = 1, b = 0, which zlib puts after the last
    // block as (b << 16) | a.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    PutBe32(z, (b << 16) | a);
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // A chunk's length counts only its data, while its CRC covers the four type letters and the
    // data.
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        PutBe32(png, static_cast<uint32_t>(data.size()));
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        png.insert(png.end(), body.begin(), body.end());
        PutBe32(png, Crc32(body.data(), body.size()));
    };
    std::vector<uint8_t> ihdr;
    PutBe32(ihdr, static_cast<uint32_t>(w));
    PutBe32(ihdr, static_cast<uint32_t>(h));
    // Bit depth 8, colour type 2 (RGB), then default compression, filter and no interlace.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    chunk("IHDR", ihdr);
    chunk("IDAT", z);
    chunk("IEND", {});
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
}

// Stays empty until WritePreviews sets it; while empty, Preview and PreviewSheet write nothing.
std::string PreviewDir;

// The picture at twice its size; Transparent pixels (when >= 0) as a grey check pattern.
void Preview(const std::string& name, const TImageBuffer& img, const std::vector<uint8_t>& pal,
             int transparent, int scale = 2) {
    // With the directory empty every preview call does nothing.
    if (PreviewDir.empty()) return;
    const int w = img.Width * scale, h = img.Height * scale;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t c = img.At(x / scale, y / scale);
            uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            // A Transparent of -1 never equals a byte, so scenes are drawn fully opaque. The check
            // cells are 6 output pixels, 3 source pixels at scale 2.
            if (c == transparent) {
                const uint8_t g = ((x / 6 + y / 6) & 1) ? 150 : 110;
                p[0] = p[1] = p[2] = g;
            } else {
                // Palette entries run 0..63, as the range palette's colours do, so multiplying by
                // 4 gives 0..252.
                for (int k = 0; k < 3; ++k)
                    p[k] = static_cast<uint8_t>(pal[c * 3 + k] * 4);
            }
        }
    WritePng(PreviewDir + "/" + name + ".png", w, h, rgb);
}

// ---- Texts of the scenes, in the installation's own fonts ----------------------------------

// A font file read with the screen's own parser, drawn onto a canvas for the scenes' texts.
struct PreviewFont {
    TBitmapFont Data;
    int Height = 0; // 0 while no font is loaded

    bool Load(const std::string& path) {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return false;
        std::vector<uint8_t> bytes;
        uint8_t buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
        // A nonzero result is a failed parse; Height then keeps its old value, 0 unless a font was
        // loaded before.
        if (ParseFontBytes(bytes.data(), bytes.size(), Data) != 0) return false;
        Height = Data.Height();
        return true;
    }
    int Width(const std::string& s) const {
        int total = 0;
        // With no font loaded, texts measure 0 wide and Draw does nothing, so scenes still build
        // without texts.
        if (Height == 0) return 0;
        for (unsigned char ch : s)
            total += Data.GlyphWidth(ch);
        return total;
    }
    void Draw(Canvas& c, int x, int y, const std::string& s, uint8_t colour) const {
        if (Height == 0) return;
        for (unsigned char ch : s) {
            int w = 0, bpr = 0;
            // Each glyph row takes BPR bytes with the leftmost pixel in the top bit. A character
            // with no glyph is skipped and moves the pen not at all.
            const uint8_t* g = Data.GlyphRows(ch, w, bpr);
            if (!g) continue;
            for (int r = 0; r < Height; ++r)
                for (int k = 0; k < w; ++k)
                    if (g[r * bpr + k / 8] & (0x80 >> (k % 8))) c.Set(x + k, y + r, colour);
            x += w;
        }
    }
    // Centred both ways on (X, Y), as the game's justification 1, 1 places it.
    void DrawCentred(Canvas& c, int x, int y, const std::string& s, uint8_t colour) const {
        // A text 20 wide and 8 high centred on (160, 100) starts at (151, 97).
        Draw(c, x - (Width(s) - 1) / 2, y - (Height - 1) / 2, s, colour);
    }
};

PreviewFont Font, Rom8;

// The outline of an ellipse as the screen draws it (midpoint algorithm), for the scenes.
void SceneEllipse(Canvas& c, int cx, int cy, int rx, int ry, uint8_t colour, bool fill) {
    // Each point of one quarter is mirrored into all four quarters; filled, every point's row is
    // drawn as a span from -X to X.
    for (const auto& [x, y] : EllipseQuarter(rx, ry)) {
        if (fill) {
            for (int k = -x; k <= x; ++k) {
                c.Set(cx + k, cy + y, colour);
                c.Set(cx + k, cy - y, colour);
            }
        } else {
            c.Set(cx + x, cy + y, colour);
            c.Set(cx - x, cy + y, colour);
            c.Set(cx + x, cy - y, colour);
            c.Set(cx - x, cy - y, colour);
        }
    }
}

void SceneLine(Canvas& c, int x1, int y1, int x2, int y2, uint8_t colour) {
    // Steps along the longer axis with integer division: from (0, 0) to (3, 1) the rows are 0, 0,
    // 0, 1. Equal ends give one pixel.
    const int n = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int i = 0; i <= n; ++i)
        c.Set(x1 + (n ? (x2 - x1) * i / n : 0), y1 + (n ? (y2 - y1) * i / n : 0), colour);
}

void SceneBox(Canvas& c, int x1, int y1, int x2, int y2, uint8_t fill, uint8_t frame) {
    // Corners are inclusive, and the frame is drawn over the fill.
    c.FillRect(x1, y1, x2, y2, fill);
    for (int x = x1; x <= x2; ++x) {
        c.Set(x, y1, frame);
        c.Set(x, y2, frame);
    }
    for (int y = y1; y <= y2; ++y) {
        c.Set(x1, y, frame);
        c.Set(x2, y, frame);
    }
}

// Text drawn nine times in the outline colour around it, then once in its own colour.
void SceneOutlined(Canvas& c, int x, int y, const std::string& s, uint8_t text, uint8_t outline) {
    // The offset (0, 0) is among the nine and is then drawn over in the text colour.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            Font.DrawCentred(c, x + dx, y + dy, s, outline);
    Font.DrawCentred(c, x, y, s, text);
}

// ---- Whole scenes, put together from the pictures as the game places them ----------------

// Balloon I (0..3) of the balloon scene with its label and string; Burst draws its pieces
// flying apart instead.
void DrawSceneBalloon(Canvas& c, const BalloonSet& set, int i, int y, bool burst) {
    const auto& p = set.Pictures;
    const char* words[4] = {"casa", "gatto", "sole", "pane"};
    // Balloons are pictures 2..5; the columns start at X 12, 88, 164 and 240.
    const TImageBuffer& img = p[static_cast<size_t>(i) + 2];
    const int x = 12 + 76 * i;
    if (!burst) {
        c.Blit(img, x, y, Key);
        // The label box is centred on the balloon and raised 12 rows above its middle.
        const int lw = Font.Width(words[i]) + 8, lh = Font.Height + 6;
        const int lx = x + img.Width / 2 - lw / 2, ly = y + img.Height / 2 - lh / 2 - 12;
        SceneBox(c, lx, ly, lx + lw, ly + lh, 255, 254);
        Font.Draw(c, lx + 5, ly + 3, words[i], 0);
    }
    // The string.
    const int cx = x + img.Width / 2 - (i == 0 ? 1 : 0);
    const int phase = 7 * i + 3;
    int xp = 0;
    // The string starts 65 rows below the balloon's top and stops at row 150, above the strip
    // drawn at row 151. The sine's amplitude, atan(K / 20) times 20 / Pi, is 0 at the knot and
    // grows towards 10, about 7.6 by K = 50.
    for (int k = 0; k <= 50; ++k) {
        const int yy = y + 65 + k;
        if (yy > 150) break;
        const int xk = cx + static_cast<int>(std::nearbyint(std::sin((k - phase) * Pi / 15) *
                                                            std::atan(k / 20.0) * 20 / Pi));
        c.Set(xk, yy, 0);
        // When the string moves more than one column between rows, the row is filled between the
        // two points so the string stays connected.
        if (k > 0 && std::abs(xk - xp) > 1)
            for (int s = (xp > xk ? 1 : -1), xx = xk + s; xx != xp; xx += s)
                c.Set(xx, yy, 0);
        xp = xk;
    }
    if (!burst) return;
    for (int q = 0; q < 19; ++q) {
        // The index reduces to 19 I + Q + 24, so balloon 0 uses pieces 24..42 and balloon 3 uses
        // 81..99, the ranges PreviewSheets shows.
        const TImageBuffer& piece = p[static_cast<size_t>(19 * (i + 1) + q + 1 + 5) - 1];
        const int px = x + PieceDX(i, q), py = y + PieceDY(i, q);
        // Each piece is pushed a quarter of its far edge's offset from (X + 32, Y + 26),
        // horizontally halved, so pieces spread out from there.
        const int vx = (px + piece.Width - (x + 32)) / 2, vy = py + piece.Height - (y + 32 - 6);
        c.Blit(piece, px + vx * 1 / 4, py + vy / 4, Key);
    }
}

// The balloon game as the player sees it: waiting for a throw with the pointing hand (variant
// 0), or with a balloon bursting and darts stuck and falling (variant 1).
void PreviewBalloonScene(const BalloonSet& set, int variant) {
    const auto& p = set.Pictures;
    Canvas c(320, 200, 0);
    c.Blit(p[0], 0, 0);
    c.Blit(p[1], 0, 151);
    // When bursting, every balloon stands at row 6; only balloon 1, whose label is the asked word
    // "gatto", is burst.
    const int ys[4] = {variant ? 6 : 40, variant ? 6 : 20, variant ? 6 : 66, variant ? 6 : 75};
    for (int i = 0; i < 4; ++i)
        DrawSceneBalloon(c, set, i, ys[i], variant == 1 && i == 1);
    // Word box, score and the dart.
    const std::string word = "gatto";
    const int w = Font.Width(word) + 8, h = Font.Height + 6;
    SceneBox(c, 160 - w / 2, 188 - h / 2, 160 - w / 2 + w, 188 - h / 2 + h, 255, 0);
    Font.DrawCentred(c, 160, 188, word, 0);
    SceneOutlined(c, 294, 181, "00040", 255, 0);
    if (variant == 0) {
        const TImageBuffer& dart = p[6];
        c.Blit(dart, 160 - dart.Width / 2, 164 - dart.Height / 2, Key);
        const TImageBuffer& hand = p[23];
        c.Blit(hand, 36 + 76 * 2, 100, Key);
    } else {
        // The index works out to 11.
        const TImageBuffer& dart = p[7 + 3 * 1 + 1 - 1 + 1];
        c.Blit(dart, 120 - dart.Width / 2, 100 - dart.Height / 2, Key);
        const TImageBuffer& stuck = p[21];
        c.Blit(stuck, 272 - stuck.Width / 2, 36 - stuck.Height / 2, Key);
        const TImageBuffer& fall = p[22];
        c.Blit(fall, 40, 110, Key);
    }
    // -1 leaves every pixel in its palette colour, with no check pattern.
    Preview(variant ? "scene_balloons_burst" : "scene_balloons", c.Img, set.Palette, -1);
}

// The range's sight as the game draws it every frame, centred on (160, 100).
void DrawSight(Canvas& c) {
    SceneEllipse(c, 160, 100, 60, 50, 240, false);
    SceneEllipse(c, 160, 100, 96, 80, 240, false);
    // S of -1 and 1 draws the left and right, then the top and bottom halves. Ticks grow with J:
    // for J = 1 and S = 1 a vertical tick at X 226 spans rows 98..102 and a horizontal one at row
    // 45 spans X 158..162.
    for (int s = -1; s <= 1; s += 2) {
        SceneLine(c, 160 + 60 * s, 100, 160 + 96 * s, 100, 240);
        SceneLine(c, 160, 100 + 50 * s, 160, 100 + 80 * s, 240);
        for (int j = 1; j <= 5; ++j) {
            const int x = 160 + s * (60 + 6 * j), y = 100 - s * (50 + 5 * j);
            SceneLine(c, x, 99 - j, x, 101 + j, 240);
            SceneLine(c, 159 - j, y, 161 + j, y, 240);
        }
    }
}

// The shooting range as the player sees it: a disc flying in and one showing its word (variant
// 0), or the gun firing with the disc bursting (variant 1).
void PreviewRangeScene(const RangeSet& set, int variant) {
    const auto& p = set.Pictures;
    Canvas c(320, 200, 0);
    c.Blit(p[0], 0, 0);
    // Three shots of the counter at X 7, 19 and 31.
    for (int i = 1; i <= 3; ++i)
        c.Blit(p[1], 7 + 12 * (i - 1), 172, Key);
    const std::string word = "gatto";
    const int ww = Font.Width(word) + 8, wh = Font.Height + 6;
    SceneBox(c, 160 - ww / 2, 9 - wh / 2, 160 - ww / 2 + ww, 9 - wh / 2 + wh, 255, 0);
    Font.DrawCentred(c, 160, 9, word, 0);
    if (variant == 0) {
        // Colours 22 and 255 are set in the range palette, 22 as the flying disc.
        SceneEllipse(c, 91, 107, 12, 4, 22, true);
        SceneEllipse(c, 91, 107, 12, 4, 255, false);
        const int w = Font.Width("casa") + 9, h = Font.Height + 7;
        SceneBox(c, 160 - w / 2, 100 - h / 2, 160 - w / 2 + w - 1, 100 - h / 2 + h - 1, 255, 0);
        Font.DrawCentred(c, 160, 100, "casa", 0);
        c.Blit(p[2], 108, 200 - p[2].Height, Key);
    } else {
        for (int q = 0; q < 9; ++q) {
            // The disc's nine pieces are range pictures 9..17. Each moves two thirds of its
            // centre's offset from (160, 100), vertical offset doubled: a centre at (170, 103)
            // gives 10 and 6, so a shift of 6 and 4.
            const TImageBuffer& piece = p[static_cast<size_t>(9 + q)];
            const int px = 138 + DiscDX(q), py = 93 + DiscDY(q);
            const int vx = px + piece.Width / 2 - 160, vy = 2 * (py + piece.Height / 2 - 100);
            c.Blit(piece, px + vx * 2 / 3, py + vy * 2 / 3, Key);
        }
        c.Blit(p[3], 108, 200 - p[3].Height, Key);
        c.Blit(p[4], 160 - p[4].Width / 2, 108 - p[4].Height / 2, Key);
        c.Blit(p[8], 160 - p[8].Width / 2, 113 - p[8].Height / 2, Key);
        c.Blit(p[7], 175, 90, Key);
    }
    // The sight is drawn after the sprites so it lies over them; only the score follows.
    DrawSight(c);
    SceneOutlined(c, 294, 191, "00040", 255, 0);
    Preview(variant ? "scene_range_fire" : "scene_range", c.Img, set.Palette, -1);
}

// Several pictures side by side (a contact sheet), at Scale times their size.
void PreviewSheet(const std::string& name, const std::vector<const TImageBuffer*>& imgs,
                  const std::vector<uint8_t>& pal, int transparent, int scale) {
    if (PreviewDir.empty()) return;
    // Two-pixel margins around and between the pictures; with no pictures the sheet is 2 by 4.
    int w = 2, h = 0;
    for (const TImageBuffer* img : imgs) {
        w += img->Width + 2;
        h = std::max<int>(h, img->Height);
    }
    // The background is filled with the transparent index, so the margins show as the check
    // pattern.
    Canvas c(w, h + 4, static_cast<uint8_t>(transparent));
    int x = 2;
    for (const TImageBuffer* img : imgs) {
        c.Blit(*img, x, 2);
        x += img->Width + 2;
    }
    Preview(name, c.Img, pal, transparent, scale);
}

// The title screen roughly as the program lays it out.
void PreviewTitleScene(const TitleSet& set) {
    Canvas c(320, 200, 2);
    // Top and left edges light (255), bottom and right dark (1), as a raised frame.
    for (int x = 0; x < 320; ++x)
        c.Set(x, 0, 255), c.Set(x, 199, 1);
    for (int y = 0; y < 200; ++y)
        c.Set(0, y, 255), c.Set(319, y, 1);
    // Embossed text: dark copies shifted left and up, black copies right and down, then the white
    // text on top. Nothing is drawn without the ROM font.
    auto emboss = [&](int y, const std::string& s) {
        if (Rom8.Height == 0) return;
        Rom8.DrawCentred(c, 159, y, s, 1);
        Rom8.DrawCentred(c, 160, y - 1, s, 1);
        Rom8.DrawCentred(c, 161, y, s, 0);
        Rom8.DrawCentred(c, 160, y + 1, s, 0);
        Rom8.DrawCentred(c, 160, y, s, 255);
    };
    emboss(16, "ZEFO");
    emboss(30, "Giochiamo con le parole");
    const int w = set.Picture.Width + 6, h = set.Picture.Height + 6;
    const int fx = 160 - w / 2, fy = 90 - h / 2;
    SceneBox(c, fx, fy, fx + w - 1, fy + h - 1, 2, 1);
    // The frame's bottom and right edges are redrawn in 255, so the frame looks sunk against the
    // raised border.
    for (int x = fx; x < fx + w; ++x)
        c.Set(x, fy + h - 1, 255);
    for (int y = fy; y < fy + h; ++y)
        c.Set(fx + w - 1, y, 255);
    c.Blit(set.Picture, fx + 3, fy + 3);
    c.Blit(set.Logo, 15, 145, TitleKey);
    Font.DrawCentred(c, 135, 150, "Un gioco educativo", 0);
    Font.DrawCentred(c, 135, 165, "per imparare", 0);
    Font.DrawCentred(c, 135, 180, "le parole", 0);
    SceneBox(c, 200, 143, 305, 161, 2, 0);
    Font.DrawCentred(c, 252, 152, "Aiuto", 0);
    SceneBox(c, 200, 169, 305, 187, 2, 0);
    Font.DrawCentred(c, 252, 178, "Continua", 0);
    Preview("scene_title", c.Img, set.Palette, -1);
}

// Every entry of the picture files on its own.
void PreviewEntries(const TitleSet& title, const BalloonSet& balloons, const RangeSet& range,
                    const TImageBuffer& icon, const std::vector<uint8_t>& iconPalette) {
    const auto& bp = balloons.Pictures;
    const auto& rp = range.Pictures;
    Preview("titolo_2", title.Picture, title.Palette, -1);
    // The logo at 4 times and the icon at 8 times their size, since both are small.
    Preview("titolo_3", title.Logo, title.Palette, TitleKey, 4);
    Preview("icon", icon, iconPalette, Key, 8);
    // Balloon pictures are numbered from 5 and range pictures from 106; the first two balloon
    // pictures and the range background are opaque.
    for (size_t i = 0; i < bp.size(); ++i)
        Preview("zefo_" + std::to_string(i + 5), bp[i], balloons.Palette, i < 2 ? -1 : Key);
    for (size_t i = 0; i < rp.size(); ++i)
        Preview("zefo_" + std::to_string(i + 106), rp[i], range.Palette, i < 1 ? -1 : Key);
}

// Contact sheets of the sprites: dart and hand, the pieces of each balloon, the balloons, and
// the range's sprites.
void PreviewSheets(const BalloonSet& balloons, const RangeSet& range) {
    const auto& bp = balloons.Pictures;
    const auto& rp = range.Pictures;
    std::vector<const TImageBuffer*> sprites;
    // Pictures 6..23: the darts and the hands.
    for (size_t i = 6; i < 24; ++i)
        sprites.push_back(&bp[i]);
    PreviewSheet("sheet_dart_hand", sprites, balloons.Palette, Key, 4);
    for (int b = 0; b < 4; ++b) {
        sprites.clear();
        for (size_t i = 24 + 19 * static_cast<size_t>(b); i < 43 + 19 * static_cast<size_t>(b); ++i)
            sprites.push_back(&bp[i]);
        PreviewSheet("sheet_pieces_" + std::to_string(b + 1), sprites, balloons.Palette, Key, 4);
    }
    sprites.clear();
    for (size_t i = 2; i < 6; ++i)
        sprites.push_back(&bp[i]);
    PreviewSheet("sheet_balloons", sprites, balloons.Palette, Key, 3);
    sprites.clear();
    // Every range picture but the background.
    for (size_t i = 1; i < rp.size(); ++i)
        sprites.push_back(&rp[i]);
    PreviewSheet("sheet_range", sprites, range.Palette, Key, 3);
}

} // namespace

bool WritePreviews(const std::string& previewDir, const std::string& fontDir, const TitleSet& title,
                   const BalloonSet& balloons, const RangeSet& range, const TImageBuffer& icon,
                   const std::vector<uint8_t>& iconPalette) {
    // An existing directory is accepted; any other failure stops before anything is written.
    if (mkdir(previewDir.c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "cannot make %s\n", previewDir.c_str());
        return false;
    }
    PreviewDir = previewDir;
    // The ROM font is tried only after the bold one has loaded. A missing font only warns, and the
    // previews are still written.
    if (!Font.Load(fontDir + "/bold.fon") || !Rom8.Load(fontDir + "/rom8.fon"))
        std::fprintf(stderr, "note: fonts missing, the scenes have no texts\n");
    PreviewEntries(title, balloons, range, icon, iconPalette);
    // Both variants of each scene; the result is true even when some PNG file could not be
    // written.
    for (int variant = 0; variant < 2; ++variant) {
        PreviewBalloonScene(balloons, variant);
        PreviewRangeScene(range, variant);
    }
    PreviewTitleScene(title);
    PreviewSheets(balloons, range);
    return true;
}

} // namespace art
