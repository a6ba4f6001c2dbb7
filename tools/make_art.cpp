// Draws every picture of the installation by code and writes:
//   zefo.shd    the game's picture file (version 1, entries 1 to 123)
//   titolo.shd  the title screen's picture file (version 2: palette, framed picture, logo)
//   zefo.bmp    the 32 by 32 window icon (8-bit, palettised, uncompressed)
// Everything is deterministic: the same program gives the same bytes on every run.
//
// Usage: make_art OUTDIR [--preview DIR]
// With --preview, PNG pictures of every entry at twice their size, and of whole game scenes
// put together from them, are written to DIR for review (sprites over a grey check pattern,
// so that stray transparent pixels show).
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/libgraph.h"
#include "platform/libshape.h"
#include "platform/shapewriter.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr uint8_t Key = 13;       // transparent colour of the game's sprites
constexpr uint8_t TitleKey = 254; // transparent colour of the title logo

// ---------------------------------------------------------------------------------------------
// Colours and palettes

struct Rgb {
    int R = 0, G = 0, B = 0; // 6-bit components, 0..63
};

Rgb Mix(Rgb a, Rgb b, double t) {
    auto m = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return {m(a.R, b.R), m(a.G, b.G), m(a.B, b.B)};
}

// A run of palette indexes from dark to light (or along any colour path).
using Ramp = std::vector<uint8_t>;

class PaletteBuilder {
public:
    // Starts from the default colours at 0..15 and 255, as the dialogs expect.
    explicit PaletteBuilder(std::vector<int> reserved) : Reserved(std::move(reserved)) {
        for (int i = 0; i < 16; ++i)
            Colors[i] = {DefaultColors[i][0], DefaultColors[i][1], DefaultColors[i][2]};
        Colors[255] = {63, 63, 63};
    }
    void Set(int index, Rgb c) { Colors[index] = c; }
    // N indexes from A to B (through C when given, halfway).
    Ramp Add(int n, Rgb a, Rgb b) { return Add(n, a, Mix(a, b, 0.5), b); }
    Ramp Add(int n, Rgb a, Rgb mid, Rgb b) {
        Ramp r;
        for (int i = 0; i < n; ++i) {
            const double t = n == 1 ? 0.0 : static_cast<double>(i) / (n - 1);
            const Rgb c = t < 0.5 ? Mix(a, mid, t * 2) : Mix(mid, b, (t - 0.5) * 2);
            const int index = Next();
            Colors[index] = c;
            r.push_back(static_cast<uint8_t>(index));
        }
        return r;
    }
    int Single(Rgb c) { return Add(1, c, c)[0]; }
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out;
        for (const Rgb& c : Colors) {
            out.push_back(static_cast<uint8_t>(c.R));
            out.push_back(static_cast<uint8_t>(c.G));
            out.push_back(static_cast<uint8_t>(c.B));
        }
        return out;
    }
    int Used() const { return Cursor; }

private:
    int Next() {
        while (std::find(Reserved.begin(), Reserved.end(), Cursor) != Reserved.end())
            ++Cursor;
        if (Cursor > 253) {
            std::fprintf(stderr, "palette full\n");
            std::exit(1);
        }
        return Cursor++;
    }
    std::array<Rgb, 256> Colors{};
    std::vector<int> Reserved;
    int Cursor = 16;
};

// ---------------------------------------------------------------------------------------------
// Drawing on images

// 4 by 4 ordered dither thresholds in (0, 1).
double Bayer(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (m[y & 3][x & 3] + 0.5) / 16.0;
}

// Colour at position T (0..1) of a ramp, dithered between neighbouring shades.
uint8_t Shade(const Ramp& r, double t, int x, int y) {
    t = std::clamp(t, 0.0, 1.0) * (r.size() - 1);
    int i = static_cast<int>(std::floor(t));
    if (t - i > Bayer(x, y)) ++i;
    return r[std::min<size_t>(static_cast<size_t>(i), r.size() - 1)];
}
uint8_t ShadeFlat(const Ramp& r, double t) {
    const int i = static_cast<int>(std::lround(std::clamp(t, 0.0, 1.0) * (r.size() - 1)));
    return r[static_cast<size_t>(i)];
}

class Canvas {
public:
    TImageBuffer Img;
    Canvas(int w, int h, uint8_t fill)
        : Img(static_cast<uint16_t>(w), static_cast<uint16_t>(h), fill) {}
    int W() const { return Img.Width; }
    int H() const { return Img.Height; }
    bool In(int x, int y) const { return x >= 0 && y >= 0 && x < W() && y < H(); }
    uint8_t Get(int x, int y) const { return In(x, y) ? Img.At(x, y) : Key; }
    void Set(int x, int y, uint8_t c) {
        if (In(x, y)) Img.At(x, y) = c;
    }
    // Calls Paint(x, y) for every pixel whose centre lies inside the shape.
    void ForEach(const std::function<bool(double, double)>& inside,
                 const std::function<void(int, int)>& paint) {
        for (int y = 0; y < H(); ++y)
            for (int x = 0; x < W(); ++x)
                if (inside(x + 0.5, y + 0.5)) paint(x, y);
    }
    // Pixels covered at least to Threshold (of 16 sub-samples) by the shape.
    void ForEachCovered(const std::function<bool(double, double)>& inside,
                        const std::function<void(int, int)>& paint, int threshold = 7) {
        for (int y = 0; y < H(); ++y)
            for (int x = 0; x < W(); ++x) {
                int n = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        if (inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4)) ++n;
                if (n >= threshold) paint(x, y);
            }
    }
    void FillEllipse(double cx, double cy, double rx, double ry, uint8_t c) {
        ForEachCovered(
            [&](double x, double y) { return Sq((x - cx) / rx) + Sq((y - cy) / ry) <= 1; },
            [&](int x, int y) { Set(x, y, c); });
    }
    void FillRect(int x1, int y1, int x2, int y2, uint8_t c) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                Set(x, y, c);
    }
    // A line of the given width with round ends.
    void ThickLine(double x1, double y1, double x2, double y2, double width, uint8_t c) {
        ForEachCovered(
            [&](double x, double y) { return SegDist(x, y, x1, y1, x2, y2) <= width / 2; },
            [&](int x, int y) { Set(x, y, c); });
    }
    void FillPolygon(const std::vector<std::pair<double, double>>& pts, uint8_t c) {
        ForEachCovered([&](double x, double y) { return InPolygon(pts, x, y); },
                       [&](int x, int y) { Set(x, y, c); });
    }
    // Every pixel of colour != Key that touches a Key pixel (4 neighbours) gets colour C.
    void Outline(uint8_t c, const std::function<bool(uint8_t)>& isShape) {
        std::vector<std::pair<int, int>> edge;
        for (int y = 0; y < H(); ++y)
            for (int x = 0; x < W(); ++x) {
                if (!isShape(Img.At(x, y))) continue;
                if (!isShape(Get(x - 1, y)) || !isShape(Get(x + 1, y)) || !isShape(Get(x, y - 1)) ||
                    !isShape(Get(x, y + 1)))
                    edge.emplace_back(x, y);
            }
        for (auto [x, y] : edge)
            Set(x, y, c);
    }
    // Transparent pixels next to the shape become colour C (an outline outside the shape).
    void OutlineOutside(uint8_t c, uint8_t transparent) {
        std::vector<std::pair<int, int>> edge;
        for (int y = 0; y < H(); ++y)
            for (int x = 0; x < W(); ++x) {
                if (Img.At(x, y) != transparent) continue;
                auto shape = [&](int xx, int yy) {
                    return In(xx, yy) && Img.At(xx, yy) != transparent && Img.At(xx, yy) != c;
                };
                if (shape(x - 1, y) || shape(x + 1, y) || shape(x, y - 1) || shape(x, y + 1))
                    edge.emplace_back(x, y);
            }
        for (auto [x, y] : edge)
            Set(x, y, c);
    }
    void Blit(const TImageBuffer& src, int dx, int dy, int transparent = -1) {
        for (int y = 0; y < src.Height; ++y)
            for (int x = 0; x < src.Width; ++x) {
                const uint8_t c = src.At(x, y);
                if (c != transparent) Set(dx + x, dy + y, c);
            }
    }
    static double Sq(double v) { return v * v; }
    static double SegDist(double px, double py, double x1, double y1, double x2, double y2) {
        const double dx = x2 - x1, dy = y2 - y1;
        const double len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((px - x1) * dx + (py - y1) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
    }
    static bool InPolygon(const std::vector<std::pair<double, double>>& pts, double x, double y) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const auto [xi, yi] = pts[i];
            const auto [xj, yj] = pts[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    }
};

// A small deterministic generator (the same numbers on every run and machine).
class Rng {
public:
    explicit Rng(uint32_t seed) : State(seed) {}
    uint32_t Next() {
        State = State * 1664525u + 1013904223u;
        return State >> 8;
    }
    double Unit() { return (Next() & 0xFFFF) / 65536.0; }
    int Range(int lo, int hi) {
        return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1));
    }

private:
    uint32_t State;
};

// Cuts pieces out of a picture: piece p takes the shape's pixels nearest to its own area, which
// starts at (DX[p], DY[p]) and reaches at most MaxSize pixels right and down. Each piece's
// picture starts at its offset; pixels of other pieces are transparent.
std::vector<TImageBuffer> CutPieces(const TImageBuffer& src, const int* dx, const int* dy,
                                    int count, int maxSize, uint8_t transparent) {
    std::vector<int> owner(src.Pixels.size(), -1);
    for (int y = 0; y < src.Height; ++y)
        for (int x = 0; x < src.Width; ++x) {
            if (src.At(x, y) == transparent) continue;
            double best = 1e9;
            for (int p = 0; p < count; ++p) {
                if (x < dx[p] || y < dy[p] || x >= dx[p] + maxSize || y >= dy[p] + maxSize)
                    continue;
                const double d =
                    std::hypot(x - (dx[p] + maxSize * 0.3), y - (dy[p] + maxSize * 0.3));
                if (d < best) {
                    best = d;
                    owner[static_cast<size_t>(y) * src.Width + x] = p;
                }
            }
        }
    std::vector<TImageBuffer> pieces;
    for (int p = 0; p < count; ++p) {
        int w = 1, h = 1;
        for (int y = 0; y < src.Height; ++y)
            for (int x = 0; x < src.Width; ++x)
                if (owner[static_cast<size_t>(y) * src.Width + x] == p) {
                    w = std::max(w, x - dx[p] + 1);
                    h = std::max(h, y - dy[p] + 1);
                }
        TImageBuffer piece(static_cast<uint16_t>(w), static_cast<uint16_t>(h), transparent);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int sx = dx[p] + x, sy = dy[p] + y;
                if (sx < src.Width && sy < src.Height &&
                    owner[static_cast<size_t>(sy) * src.Width + sx] == p)
                    piece.At(x, y) = src.At(sx, sy);
            }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

TImageBuffer Cropped(const TImageBuffer& src, int x0, int y0, int w, int h) {
    TImageBuffer out(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.At(x, y) = src.At(x0 + x, y0 + y);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Previews (PNG, stored without compression)

uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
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
    crc = ~crc;
    for (size_t i = 0; i < n; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<uint8_t>(v >> s));
}

void WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgb.begin() + static_cast<long>(y) * w * 3,
                   rgb.begin() + static_cast<long>(y + 1) * w * 3);
    }
    std::vector<uint8_t> z{0x78, 0x01};
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n >= raw.size();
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
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    PutBe32(z, (b << 16) | a);
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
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
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    chunk("IHDR", ihdr);
    chunk("IDAT", z);
    chunk("IEND", {});
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
}

std::string PreviewDir;

// The picture at twice its size; Transparent pixels (when >= 0) as a grey check pattern.
void Preview(const std::string& name, const TImageBuffer& img, const std::vector<uint8_t>& pal,
             int transparent, int scale = 2) {
    if (PreviewDir.empty()) return;
    const int w = img.Width * scale, h = img.Height * scale;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t c = img.At(x / scale, y / scale);
            uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            if (c == transparent) {
                const uint8_t g = ((x / 6 + y / 6) & 1) ? 150 : 110;
                p[0] = p[1] = p[2] = g;
            } else {
                for (int k = 0; k < 3; ++k)
                    p[k] = static_cast<uint8_t>(pal[c * 3 + k] * 4);
            }
        }
    WritePng(PreviewDir + "/" + name + ".png", w, h, rgb);
}

// ---------------------------------------------------------------------------------------------
// A bitmap font read from a .fon file, for the preview scenes' texts

struct PreviewFont {
    int Type = 0, First = 0, Count = 0, Height = 0, Advance = 0, Bpr = 0;
    std::vector<uint8_t> Desc, Glyphs;
    bool Load(const std::string& path) {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return false;
        uint8_t h[6];
        bool ok = std::fread(h, 1, 6, f) == 6;
        const int a = h[2] | (h[3] << 8), b = h[4] | (h[5] << 8);
        Desc.resize(static_cast<size_t>(a));
        Glyphs.resize(static_cast<size_t>(b));
        ok = ok && std::fread(Desc.data(), 1, Desc.size(), f) == Desc.size() &&
             std::fread(Glyphs.data(), 1, Glyphs.size(), f) == Glyphs.size();
        std::fclose(f);
        if (!ok) return false;
        Type = Desc[0];
        First = Desc[1];
        Count = Desc[2] | (Desc[3] << 8);
        Height = Desc[4];
        Advance = Desc[5];
        Bpr = Desc[6];
        return true;
    }
    const uint8_t* Glyph(uint8_t ch, int& w, int& bpr) const {
        if (ch < First || ch >= First + Count) return nullptr;
        const int i = ch - First;
        if (Type == 0) {
            w = Advance;
            bpr = Bpr;
            return &Glyphs[static_cast<size_t>(i) * Bpr * Height];
        }
        const int off = Desc[6 + 2 * i] | (Desc[7 + 2 * i] << 8);
        w = Glyphs[static_cast<size_t>(off)];
        bpr = (w + 7) / 8;
        return &Glyphs[static_cast<size_t>(off) + 1];
    }
    int Width(const std::string& s) const {
        int total = 0, w = 0, bpr = 0;
        for (unsigned char ch : s)
            if (Glyph(ch, w, bpr)) total += w;
        return total;
    }
    void Draw(Canvas& c, int x, int y, const std::string& s, uint8_t colour) const {
        for (unsigned char ch : s) {
            int w = 0, bpr = 0;
            const uint8_t* g = Glyph(ch, w, bpr);
            if (!g) continue;
            for (int r = 0; r < Height; ++r)
                for (int k = 0; k < w; ++k)
                    if (g[r * bpr + k / 8] & (0x80 >> (k % 8))) c.Set(x + k, y + r, colour);
            x += w;
        }
    }
    // Centred both ways on (X, Y), as the game's justification 1, 1 places it.
    void DrawCentred(Canvas& c, int x, int y, const std::string& s, uint8_t colour) const {
        Draw(c, x - (Width(s) - 1) / 2, y - (Height - 1) / 2, s, colour);
    }
};

PreviewFont Font;

// The outline of an ellipse as the screen draws it (midpoint algorithm), for the scenes.
void SceneEllipse(Canvas& c, int cx, int cy, int rx, int ry, uint8_t colour, bool fill) {
    const long a2 = static_cast<long>(rx) * rx, b2 = static_cast<long>(ry) * ry;
    long x = 0, y = ry, px = 0, py = 2 * a2 * y;
    long d = b2 - a2 * ry + a2 / 4;
    auto plot = [&](long xx, long yy) {
        if (fill) {
            for (long k = -xx; k <= xx; ++k) {
                c.Set(static_cast<int>(cx + k), static_cast<int>(cy + yy), colour);
                c.Set(static_cast<int>(cx + k), static_cast<int>(cy - yy), colour);
            }
        } else {
            c.Set(static_cast<int>(cx + xx), static_cast<int>(cy + yy), colour);
            c.Set(static_cast<int>(cx - xx), static_cast<int>(cy + yy), colour);
            c.Set(static_cast<int>(cx + xx), static_cast<int>(cy - yy), colour);
            c.Set(static_cast<int>(cx - xx), static_cast<int>(cy - yy), colour);
        }
    };
    while (px < py) {
        plot(x, y);
        if (d > 0) {
            --y;
            py -= 2 * a2;
            d -= py;
        }
        ++x;
        px += 2 * b2;
        d += b2 + px;
    }
    d += ((3 * (a2 - b2)) / 2 - (px + py)) / 2;
    while (y >= 0) {
        plot(x, y);
        if (d < 0) {
            ++x;
            px += 2 * b2;
            d += px;
        }
        --y;
        py -= 2 * a2;
        d += a2 - py;
    }
}

void SceneLine(Canvas& c, int x1, int y1, int x2, int y2, uint8_t colour) {
    const int n = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int i = 0; i <= n; ++i)
        c.Set(x1 + (n ? (x2 - x1) * i / n : 0), y1 + (n ? (y2 - y1) * i / n : 0), colour);
}

void SceneBox(Canvas& c, int x1, int y1, int x2, int y2, uint8_t fill, uint8_t frame) {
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
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            Font.DrawCentred(c, x + dx, y + dy, s, outline);
    Font.DrawCentred(c, x, y, s, text);
}

// ---------------------------------------------------------------------------------------------
// The balloon game (shapes 4 to 104)

struct BalloonColours {
    Ramp Sky, Cloud, Sun, FarHill, Hill, Grass, Trunk, Leaf, TentRed, Wheel;
    Ramp Balloon[4];
    Ramp Metal, Orange, Shaft, Glove;
    uint8_t Pink = 0, Violet = 0, FlowerWhite = 255, Black = 0;
};

constexpr int BalloonW = 64, BalloonH = 65;

// Burst pieces: offset of piece p (1..19) of balloon b (1..4) inside the balloon picture.
constexpr int PieceDX[4][19] = {
    {4, 18, 32, 42, 0, 5, 24, 3, 11, 27, 40, 51, 13, 22, 34, 45, 56, 27, 38},
    {5, 20, 33, 43, 0, 8, 25, 4, 12, 28, 41, 52, 14, 23, 35, 46, 57, 28, 39},
    {5, 19, 32, 42, 0, 7, 24, 3, 11, 27, 40, 51, 12, 22, 34, 45, 56, 27, 38},
    {4, 19, 32, 42, 0, 7, 24, 3, 11, 27, 40, 51, 12, 22, 34, 45, 56, 27, 38}};
constexpr int PieceDY[4][19] = {
    {3, 0, 0, 3, 11, 12, 12, 29, 23, 22, 14, 13, 38, 38, 32, 32, 25, 49, 44},
    {2, 0, 0, 3, 11, 12, 12, 29, 23, 23, 14, 13, 38, 38, 32, 32, 25, 49, 44},
    {2, 0, 0, 2, 11, 11, 11, 28, 22, 21, 13, 12, 37, 37, 31, 31, 24, 48, 43},
    {2, 0, 0, 3, 11, 11, 11, 28, 22, 21, 13, 12, 37, 37, 31, 31, 24, 48, 43}};

BalloonColours MakeBalloonPalette(PaletteBuilder& pb) {
    BalloonColours c;
    pb.Set(7, {34, 34, 36});  // grey of the highlighted label
    pb.Set(254, {6, 10, 34}); // frame of the labels
    c.Sky = pb.Add(20, {20, 36, 60}, {33, 48, 63}, {50, 58, 63});
    c.Cloud = pb.Add(8, {40, 46, 58}, {55, 58, 63}, {63, 63, 63});
    c.Sun = pb.Add(5, {63, 44, 6}, {63, 56, 18}, {63, 63, 44});
    c.FarHill = pb.Add(6, {24, 40, 44}, {36, 50, 48});
    c.Hill = pb.Add(8, {10, 30, 8}, {24, 46, 12}, {40, 58, 20});
    c.Grass = pb.Add(10, {6, 26, 6}, {18, 42, 10}, {36, 58, 16});
    c.Trunk = pb.Add(3, {18, 10, 4}, {36, 22, 10});
    c.Leaf = pb.Add(4, {4, 20, 6}, {16, 38, 10});
    c.TentRed = pb.Add(3, {40, 6, 8}, {62, 16, 14});
    c.Wheel = pb.Add(3, {36, 40, 50}, {58, 60, 63});
    c.Balloon[0] = pb.Add(14, {22, 2, 4}, {59, 8, 10}, {63, 46, 44});  // red
    c.Balloon[1] = pb.Add(14, {4, 8, 28}, {12, 30, 63}, {46, 55, 63}); // blue
    c.Balloon[2] = pb.Add(14, {34, 20, 0}, {63, 54, 4}, {63, 63, 46}); // yellow
    c.Balloon[3] = pb.Add(14, {2, 20, 6}, {16, 52, 14}, {46, 63, 40}); // green
    c.Metal = pb.Add(6, {14, 16, 20}, {40, 42, 46}, {61, 62, 63});
    c.Orange = pb.Add(6, {40, 12, 0}, {63, 34, 4}, {63, 52, 22});
    c.Shaft = pb.Add(3, {8, 6, 12}, {26, 24, 30});
    c.Glove = pb.Add(5, {38, 40, 48}, {63, 63, 63});
    c.Pink = static_cast<uint8_t>(pb.Single({63, 24, 40}));
    c.Violet = static_cast<uint8_t>(pb.Single({44, 26, 60}));
    return c;
}

// Inside test and normal of the balloon's body: a sphere drawn out to a soft egg at the bottom.
struct BalloonBody {
    double Cx = 32.0, Cy = 29.5, Rx = 29.5, Ry = 29.0;
    // Half-width of the body on row position Y (continuous), or -1 outside.
    double HalfWidth(double y) const {
        const double t = (y - Cy) / Ry;
        if (t <= -1 || t >= 1) return -1;
        double w = Rx * std::sqrt(1 - t * t);
        if (t > 0) w *= 1 - 0.28 * t;
        return w;
    }
    bool Inside(double x, double y) const {
        const double hw = HalfWidth(y);
        return hw > 0 && std::fabs(x - Cx) <= hw;
    }
};

// A balloon with its knot at the bottom centre; Scale below 1 draws a smaller one (the title
// picture and the icon), in a box of 64 by 65 times Scale.
TImageBuffer DrawBalloon(const Ramp& ramp, double scale = 1.0) {
    const double k = scale;
    Canvas c(static_cast<int>(std::lround(BalloonW * k)),
             static_cast<int>(std::lround(BalloonH * k)), Key);
    const BalloonBody body;
    // Neck and knot below the body.
    c.FillPolygon(
        {{28.5 * k, 56.0 * k}, {35.5 * k, 56.0 * k}, {33.6 * k, 60.6 * k}, {30.4 * k, 60.6 * k}},
        ramp[4]);
    c.FillEllipse(32.0 * k, 61.8 * k, 3.4 * k, 2.0 * k, ramp[5]);
    c.FillEllipse(32.0 * k, 63.6 * k, 2.0 * k, 1.3 * k, ramp[3]);
    if (k == 1.0) c.Set(31, 61, ramp[7]);
    // The body, lit from the upper left.
    const double lx = -0.55, ly = -0.62, lz = 0.56;
    c.ForEachCovered([&](double x, double y) { return body.Inside(x / k, y / k); },
                     [&](int x, int y) {
                         const double px = (x + 0.5) / k, py = (y + 0.5) / k;
                         const double hw = body.HalfWidth(py);
                         const double nx =
                             (px - body.Cx) / (hw > 0 ? std::max(hw, 1.0) : 1.0) *
                             std::sqrt(std::max(0.0, 1 - Canvas::Sq((py - body.Cy) / body.Ry)));
                         const double ny = (py - body.Cy) / body.Ry;
                         const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
                         const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
                         const double bounce = std::max(0.0, nx * 0.5 + ny * 0.55 + nz * 0.2);
                         const double t = 0.16 + 0.72 * diffuse + 0.14 * bounce;
                         c.Set(x, y, k < 0.6 ? ShadeFlat(ramp, t) : Shade(ramp, t, x, y));
                     });
    // Dark edge so the balloon reads against the sky.
    c.Outline(ramp[1], [&](uint8_t v) { return v != Key; });
    // Shine: a long soft highlight at the upper left and a small dot beside it.
    const double sa = -0.7, cs = std::cos(sa), sn = std::sin(sa);
    auto shine = [&](double x, double y) {
        const double u = (x / k - 15.5) * cs + (y / k - 17.0) * sn;
        const double v = -(x / k - 15.5) * sn + (y / k - 17.0) * cs;
        return std::sqrt(Canvas::Sq(u / 7.5) + Canvas::Sq(v / 3.4));
    };
    c.ForEach([&](double x, double y) { return shine(x, y) <= 1; },
              [&](int x, int y) {
                  const double r = shine(x + 0.5, y + 0.5);
                  c.Set(x, y, r < 0.55 ? 255 : ramp[ramp.size() - 1 - (r > 0.85 ? 2 : 1)]);
              });
    if (k > 0.7) c.FillEllipse(23.5 * k, 9.5 * k, 1.6 * k, 1.4 * k, 255);
    return c.Img;
}

// The dart pointing up, turned AngleDeg anticlockwise; Frame 0..2 flutters the flights.
// Stuck leaves the point out (it is in the balloon).
TImageBuffer DrawDart(const BalloonColours& col, double angleDeg, int frame, bool stuck) {
    Canvas c(40, 40, Key);
    const double a = angleDeg * Pi / 180.0, ca = std::cos(a), sa = std::sin(a);
    const double flapL[3] = {1.0, 0.78, 1.0}, flapR[3] = {1.0, 1.0, 0.78};
    enum Part { None, Needle, Barrel, Ring, Shaft, Flight, Stripe };
    auto partAt = [&](double u, double v) -> Part {
        v +=
            2.0; // the dart two pixels towards its point: at home its tail stays above the word box
        if (!stuck && v >= -18.0 && v < -9.0) {
            const double hw = 0.95 * std::min(1.0, (v + 18.0) / 3.0);
            if (std::fabs(u) <= hw) return Needle;
        }
        if (v >= (stuck ? -7.0 : -9.0) && v < 2.0) {
            double hw = 2.5;
            if (v < -7.0) hw = 1.4 + (v + 9.0) * 0.55;
            if (v > -1.0) hw = 2.5 - (v + 1.0) * 0.35;
            if (std::fabs(u) <= hw)
                return (std::fabs(v + 5.0) < 0.8 || std::fabs(v + 2.0) < 0.8) ? Ring : Barrel;
        }
        if (v >= 2.0 && v < 8.0 && std::fabs(u) <= 0.8) return Shaft;
        if (v >= 8.0 && v < 14.0 && std::fabs(u) <= 0.5) return Shaft; // spine between the flights
        if (v >= 4.0 && v <= 17.5) {
            // Fletching: grows from the shaft to its full width, with a notch at the back.
            const double grow = std::clamp((v - 4.0) / 8.0, 0.0, 1.0);
            const double hw = (0.9 + 4.6 * grow) * (u < 0 ? flapL[frame] : flapR[frame]);
            const bool notch = v > 14.5 && std::fabs(u) < (v - 14.5) * 1.1;
            if (std::fabs(u) <= hw && !notch) return (v > 9.0 && v < 11.0) ? Stripe : Flight;
        }
        return None;
    };
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            int count[7] = {};
            double su[7] = {}, sv[7] = {};
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const double px = x + (sx + 0.5) / 4 - 20.0, py = y + (sy + 0.5) / 4 - 20.0;
                    const double u = px * ca - py * sa, v = px * sa + py * ca;
                    const Part p = partAt(u, v);
                    ++count[p];
                    su[p] += u;
                    sv[p] += v;
                }
            int best = 0;
            for (int p = 1; p < 7; ++p)
                if (count[p] > count[best] || (best == 0 && count[p] > 0)) best = p;
            const int total = 16 - count[0];
            if (best == 0 || total < (best == Needle ? 4 : 6)) continue;
            const double u = su[best] / count[best];
            const double side = std::clamp(0.55 - u * 0.2, 0.0, 1.0); // lit from the left
            switch (best) {
            case Needle:
                c.Set(x, y, ShadeFlat(col.Metal, 0.55 + (u < 0 ? 0.35 : 0.0)));
                break;
            case Barrel:
                c.Set(x, y, ShadeFlat(col.Balloon[0], 0.35 + side * 0.5));
                break;
            case Ring:
                c.Set(x, y, ShadeFlat(col.Balloon[2], 0.45 + side * 0.45));
                break;
            case Shaft:
                c.Set(x, y, col.Shaft[1]);
                break;
            case Flight:
                c.Set(x, y, ShadeFlat(col.Balloon[2], 0.5 + side * 0.4));
                break;
            case Stripe:
                c.Set(x, y, ShadeFlat(col.Orange, 0.4 + side * 0.4));
                break;
            }
        }
    // A dark edge around barrel and flights (not around the thin point).
    std::vector<std::pair<int, int>> edge;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            if (c.Img.At(x, y) != Key) continue;
            int n = 0;
            for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                const uint8_t v = c.Get(x + dx, y + dy);
                if (v != Key && std::find(col.Metal.begin(), col.Metal.end(), v) == col.Metal.end())
                    ++n;
            }
            if (n) edge.emplace_back(x, y);
        }
    for (auto [x, y] : edge)
        c.Set(x, y, col.Shaft[0]);
    if (stuck) {
        // Little strokes where the point went in.
        const double tipV = -10.0; // where the cut barrel ends, after the shift above
        for (double ray : {-50.0, -20.0, 20.0, 50.0}) {
            const double r = ray * Pi / 180.0;
            const double du = std::sin(r), dv = -std::cos(r);
            for (double k = 2.5; k <= 5.0; k += 0.5) {
                const double u = du * k, v = tipV + dv * k;
                const double px = u * ca + v * sa, py = -u * sa + v * ca;
                c.Set(static_cast<int>(std::floor(px + 20.0)),
                      static_cast<int>(std::floor(py + 20.0)), 255);
            }
        }
    }
    return c.Img;
}

// A white cartoon glove pointing up with its index finger (a right hand seen from its back:
// the finger on the left, the other fingers curled at the right, the thumb across the front).
TImageBuffer DrawHand(const BalloonColours& col) {
    Canvas c(20, 26, Key); // the finger on the balloon's centre line (x + 7)
    const uint8_t mid = col.Glove[3], light = col.Glove[4], shade = col.Glove[1];
    auto roundRect = [&](double x1, double y1, double x2, double y2, double r, uint8_t v) {
        c.ForEachCovered(
            [&](double x, double y) {
                const double qx = std::max({x1 + r - x, 0.0, x - (x2 - r)});
                const double qy = std::max({y1 + r - y, 0.0, y - (y2 - r)});
                return qx * qx + qy * qy <= r * r && x >= x1 && x <= x2 && y >= y1 && y <= y2;
            },
            [&](int x, int y) { c.Set(x, y, v); });
    };
    roundRect(5.0, 10.0, 19.0, 21.5, 3.5, mid);   // fist
    roundRect(5.0, 0.5, 9.8, 13.0, 2.4, light);   // index finger
    roundRect(7.0, 20.0, 18.0, 25.5, 1.0, shade); // cuff
    c.Outline(0, [&](uint8_t v) { return v != Key; });
    // Curled fingers: three rounded knuckles at the right, with lines between them.
    for (double ky : {11.8, 15.0, 18.2})
        c.FillEllipse(14.8, ky, 3.4, 1.5, light);
    for (int x = 12; x <= 18; ++x) {
        c.Set(x, 13, 0);
        c.Set(x, 16, 0);
    }
    c.Set(18, 10, 0);
    // Thumb across the front of the fist.
    c.FillPolygon({{6.0, 15.5}, {12.5, 17.0}, {12.5, 19.5}, {6.0, 18.5}}, light);
    for (int x = 6; x <= 12; ++x)
        c.Set(x, 20, 0);
    c.Set(13, 17, 0);
    c.Set(13, 18, 0);
    c.Set(13, 19, 0);
    // Finger shine and the cuff's seam.
    c.Set(6, 3, 255);
    c.Set(6, 4, 255);
    for (int x = 8; x <= 17; ++x)
        c.Set(x, 22, col.Glove[0]);
    return c.Img;
}

// One cloud: overlapping round puffs, lighter at the top.
void DrawCloud(Canvas& c, const Ramp& ramp, double cx, double cy, double s) {
    const double puffs[][3] = {{-16, 2, 7}, {-7, -3, 9}, {4, -5, 10}, {14, -1, 8},
                               {21, 3, 6},  {0, 3, 8},   {-11, 4, 6}, {10, 4, 7}};
    auto inside = [&](double x, double y) {
        for (const auto& p : puffs)
            if (Canvas::Sq(x - (cx + p[0] * s)) + Canvas::Sq((y - (cy + p[1] * s)) * 1.15) <=
                Canvas::Sq(p[2] * s))
                return true;
        return false;
    };
    const double top = cy - 15 * s, bottom = cy + 8 * s;
    c.ForEachCovered(inside, [&](int x, int y) {
        const double t = 1.0 - 0.75 * std::clamp((y + 0.5 - top) / (bottom - top), 0.0, 1.0);
        c.Set(x, y, Shade(ramp, t * t * 0.6 + 0.4, x, y));
    });
}

// The whole balloon-game scene, 320 by 200: sky, sun, clouds, hills and the meadow.
TImageBuffer DrawBalloonScene(const BalloonColours& col) {
    Canvas c(320, 200, 0);
    // Sky, darker blue at the top.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            c.Set(x, y, Shade(col.Sky, y / 135.0, x, y));
    // Sun with a soft glow, top right.
    c.ForEach(
        [](double x, double y) { return Canvas::Sq(x - 292) + Canvas::Sq(y - 24) <= 26 * 26; },
        [&](int x, int y) {
            const double d = std::hypot(x + 0.5 - 292, y + 0.5 - 24);
            if (d > 14) c.Set(x, y, Shade(col.Sky, y / 135.0 + 0.55 * (26 - d) / 12.0, x, y));
        });
    c.ForEachCovered(
        [](double x, double y) { return Canvas::Sq(x - 292) + Canvas::Sq(y - 24) <= 14 * 14; },
        [&](int x, int y) {
            const double d = std::hypot(x + 0.5 - 288, y + 0.5 - 20) / 18.0;
            c.Set(x, y, Shade(col.Sun, 1.0 - d, x, y));
        });
    DrawCloud(c, col.Cloud, 46, 34, 1.0);
    DrawCloud(c, col.Cloud, 160, 18, 0.75);
    DrawCloud(c, col.Cloud, 236, 62, 1.1);
    DrawCloud(c, col.Cloud, 104, 86, 0.7);
    DrawCloud(c, col.Cloud, 20, 100, 0.6);
    DrawCloud(c, col.Cloud, 296, 104, 0.55);
    // A big wheel far away on the hills.
    const double wx = 250, wy = 104, wr = 15;
    c.ThickLine(wx - 6, wy + 22, wx, wy, 1.4, col.Wheel[0]);
    c.ThickLine(wx + 6, wy + 22, wx, wy, 1.4, col.Wheel[0]);
    for (int k = 0; k < 8; ++k) {
        const double a = k * Pi / 4;
        c.ThickLine(wx, wy, wx + wr * std::cos(a), wy + wr * std::sin(a), 0.9, col.Wheel[1]);
    }
    c.ForEachCovered(
        [&](double x, double y) { return std::fabs(std::hypot(x - wx, y - wy) - wr) < 0.8; },
        [&](int x, int y) { c.Set(x, y, col.Wheel[2]); });
    const uint8_t cabins[4] = {col.Balloon[0][8], col.Balloon[2][9], col.Balloon[1][8],
                               col.Balloon[3][8]};
    for (int k = 0; k < 8; ++k) {
        const double a = k * Pi / 4 + 0.2;
        c.FillEllipse(wx + wr * std::cos(a), wy + wr * std::sin(a) + 1.5, 1.8, 1.6, cabins[k % 4]);
    }
    // Far hills.
    auto farTop = [](double x) {
        return 116 + 7 * std::sin(x / 37.0) + 4 * std::sin(x / 13.0 + 1.3);
    };
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (y + 0.5 >= farTop(x + 0.5))
                c.Set(x, y, Shade(col.FarHill, 1.0 - (y - 106) / 40.0, x, y));
    // A striped tent on the far hill.
    const double tx = 70, ty = farTop(70) - 1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double rel = (py - (ty - 13)) / 13.0; // 0 at the top, 1 at the ground
            if (rel < 0 || rel > 1) continue;
            const double hw = 2 + 8 * rel;
            if (std::fabs(px - tx) > hw) continue;
            const int stripe = static_cast<int>(std::floor((px - tx) / hw * 2.5 + 10));
            c.Set(x, y,
                  stripe % 2 ? col.TentRed[1 + (px < tx ? 0 : 1)] : col.Cloud[px < tx ? 6 : 4]);
        }
    c.ThickLine(tx, ty - 13, tx, ty - 18, 0.8, col.Trunk[0]);
    c.FillPolygon({{tx, ty - 18}, {tx + 5, ty - 16.5}, {tx, ty - 15}}, col.Balloon[2][9]);
    // Near hills and the meadow.
    auto nearTop = [](double x) {
        return 131 + 6 * std::sin(x / 47.0 + 2.0) + 3 * std::sin(x / 19.0);
    };
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const double top = nearTop(x + 0.5);
            if (y + 0.5 < top) continue;
            const double depth = (y - top) / 16.0;
            if (y < 152)
                c.Set(x, y, Shade(col.Hill, 0.95 - depth * 0.35, x, y));
            else {
                // Meadow: lighter bands, darker towards the bottom.
                const double band = 0.06 * std::sin((y - 150) * 0.55);
                c.Set(x, y, Shade(col.Grass, 0.78 - (y - 152) / 120.0 + band, x, y));
            }
        }
    // Round trees on the near hills.
    for (double tx2 : {24.0, 40.0, 206.0, 282.0, 300.0}) {
        const double base = nearTop(tx2) + 2;
        const double s = tx2 == 40.0 || tx2 == 300.0 ? 0.8 : 1.0;
        c.ThickLine(tx2, base, tx2, base - 7 * s, 2.0, col.Trunk[1]);
        c.ForEachCovered(
            [&](double x, double y) {
                return Canvas::Sq(x - tx2) + Canvas::Sq((y - (base - 11 * s)) * 0.9) <=
                       Canvas::Sq(6.5 * s);
            },
            [&](int x, int y) {
                const double t =
                    1.0 -
                    std::hypot(x + 0.5 - (tx2 - 2.5 * s), y + 0.5 - (base - 14 * s)) / (9 * s);
                c.Set(x, y, Shade(col.Hill, std::clamp(t, 0.0, 1.0) * 0.8, x, y));
            });
    }
    // Tufts and flowers in the meadow, away from the word box and the score box.
    Rng rng(2024);
    auto freeSpot = [](int x, int y) {
        if (x > 92 && x < 228 && y > 170) return false;  // word box
        if (x > 262 && y > 168 && y < 194) return false; // score box
        if (x > 146 && x < 174 && y < 186) return false; // the dart at home
        return true;
    };
    for (int i = 0; i < 90; ++i) {
        const int x = rng.Range(2, 317), y = rng.Range(156, 197);
        if (!freeSpot(x, y)) continue;
        const uint8_t dark = col.Grass[2];
        c.Set(x, y, dark);
        c.Set(x - 1, y - 1, dark);
        c.Set(x + 1, y - 1, dark);
        c.Set(x, y - 2, col.Grass[4]);
    }
    const uint8_t petals[5] = {col.Pink, col.Balloon[2][10], 255, col.Violet, col.Balloon[0][9]};
    for (int i = 0; i < 70; ++i) {
        const int x = rng.Range(3, 316), y = rng.Range(158, 196);
        if (!freeSpot(x, y) || !freeSpot(x + 3, y + 3) || !freeSpot(x - 3, y - 3)) continue;
        const uint8_t p = petals[rng.Range(0, 4)];
        const bool big = y > 178;
        c.Set(x, y + 1, col.Grass[3]);
        c.Set(x, y + 2, col.Grass[3]);
        c.Set(x - 1, y, p);
        c.Set(x + 1, y, p);
        c.Set(x, y - 1, p);
        c.Set(x, y + (big ? 1 : 0), big ? p : c.Get(x, y + 1));
        if (big) {
            c.Set(x - 1, y - 1, p);
            c.Set(x + 1, y - 1, p);
            c.Set(x - 1, y + 1, p);
            c.Set(x + 1, y + 1, p);
        }
        c.Set(x, y, col.Sun[2]);
    }
    return c.Img;
}

struct BalloonSet {
    std::vector<uint8_t> Palette;
    std::vector<TImageBuffer> Pictures; // pictures 1 .. 100 (shapes 5 .. 104)
    BalloonColours Colours;
};

BalloonSet MakeBalloonSet() {
    PaletteBuilder pb({254, 255});
    BalloonSet set;
    set.Colours = MakeBalloonPalette(pb);
    set.Palette = pb.Bytes();
    const BalloonColours& col = set.Colours;
    const TImageBuffer scene = DrawBalloonScene(col);
    auto& pics = set.Pictures;
    pics.push_back(Cropped(scene, 0, 0, 320, 151));  // 1 background
    pics.push_back(Cropped(scene, 0, 151, 320, 49)); // 2 bottom strip
    std::vector<TImageBuffer> balloons;
    for (int b = 0; b < 4; ++b)
        balloons.push_back(DrawBalloon(col.Balloon[b]));
    for (const auto& b : balloons)
        pics.push_back(b);      // 3..6 balloons
    for (int d = 0; d < 5; ++d) // 7..21 dart
        for (int f = 0; f < 3; ++f)
            pics.push_back(DrawDart(col, d * 22.5, f, false));
    pics.push_back(DrawDart(col, 0, 0, true));    // 22 stuck
    pics.push_back(DrawDart(col, 160, 0, false)); // 23 falling
    pics.push_back(DrawHand(col));                // 24 hand
    for (int b = 0; b < 4; ++b) {                 // 25..100 pieces
        std::vector<TImageBuffer> pieces =
            CutPieces(balloons[b], PieceDX[b], PieceDY[b], 19, 18, Key);
        for (auto& p : pieces)
            pics.push_back(std::move(p));
    }
    return set;
}

// ---------------------------------------------------------------------------------------------
// The shooting range (shapes 105 to 123)

struct RangeColours {
    Ramp Backdrop, Cloud, Hill, AwningRed, AwningWhite, Wood, Gold, Bulb, Counter, Bear, Tin,
        TinLabel;
    Ramp RifleWood, RifleMetal, Flash, Disc, Brass, Plush;
};

constexpr int DiscDX[9] = {0, 4, 13, 22, 28, 34, 4, 16, 24};
constexpr int DiscDY[9] = {3, 0, 0, 0, 1, 2, 5, 5, 9};

RangeColours MakeRangePalette(PaletteBuilder& pb) {
    RangeColours c;
    pb.Set(7, {34, 34, 36});
    pb.Set(22, {63, 34, 6}); // the flying disc
    pb.Set(240, {63, 4, 4}); // the rifle sight
    pb.Set(254, {6, 10, 34});
    c.Backdrop = pb.Add(14, {16, 32, 54}, {28, 44, 62}, {46, 56, 63});
    c.Cloud = pb.Add(4, {46, 52, 61}, {63, 63, 63});
    c.Hill = pb.Add(6, {10, 32, 12}, {30, 52, 18});
    c.AwningRed = pb.Add(6, {30, 2, 4}, {54, 8, 10}, {63, 26, 24});
    c.AwningWhite = pb.Add(5, {42, 40, 38}, {63, 62, 58});
    c.Wood = pb.Add(8, {14, 7, 2}, {34, 19, 7}, {54, 36, 18});
    c.Gold = pb.Add(6, {32, 20, 2}, {60, 46, 8}, {63, 62, 38});
    c.Bulb = pb.Add(4, {63, 50, 10}, {63, 63, 52});
    c.Counter = pb.Add(6, {24, 2, 6}, {48, 6, 12}, {62, 24, 24});
    c.Bear = pb.Add(6, {20, 10, 3}, {40, 24, 9}, {58, 44, 26});
    c.Tin = pb.Add(5, {18, 20, 24}, {42, 46, 50}, {62, 63, 63});
    c.TinLabel = pb.Add(3, {6, 14, 40}, {20, 34, 62});
    c.RifleWood = pb.Add(8, {16, 6, 1}, {40, 20, 6}, {60, 38, 18});
    c.RifleMetal = pb.Add(7, {3, 5, 9}, {18, 22, 28}, {46, 50, 56});
    c.Flash = pb.Add(6, {63, 18, 0}, {63, 46, 6}, {63, 63, 50});
    c.Disc = pb.Add(6, {32, 10, 0}, {63, 34, 6}, {63, 54, 30});
    c.Brass = pb.Add(5, {28, 18, 2}, {56, 42, 10}, {63, 60, 36});
    c.Plush = pb.Add(4, {30, 8, 36}, {54, 32, 62});
    return c;
}

// A small yellow duck facing left, its bottom at (X, Y).
void DrawDuck(Canvas& c, const RangeColours& col, double x, double y) {
    c.FillEllipse(x, y - 4, 6, 4, col.Gold[3]);
    c.FillEllipse(x - 4, y - 9, 3.2, 3.2, col.Gold[4]);
    c.FillPolygon({{x - 7, y - 10}, {x - 10.5, y - 8.5}, {x - 7, y - 7.5}}, col.Disc[3]);
    c.Set(static_cast<int>(x - 5), static_cast<int>(y - 10), 0);
    c.FillEllipse(x + 1, y - 4.5, 3, 1.6, col.Gold[2]);
}

TImageBuffer DrawRangeBackground(const RangeColours& col) {
    Canvas c(320, 200, 0);
    // The painted backdrop: sky, clouds and hills.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            c.Set(x, y, Shade(col.Backdrop, (y - 20) / 130.0, x, y));
    DrawCloud(c, col.Cloud, 84, 62, 0.9);
    DrawCloud(c, col.Cloud, 236, 48, 0.8);
    DrawCloud(c, col.Cloud, 168, 86, 0.55);
    auto hillTop = [](double x) {
        return 130 + 6 * std::sin(x / 29.0) + 3 * std::sin(x / 11.0 + 2);
    };
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (y + 0.5 >= hillTop(x + 0.5))
                c.Set(x, y, Shade(col.Hill, 1.0 - (y - 124) / 30.0, x, y));
    // The duck rail along the bottom of the backdrop.
    for (int x = 20; x < 300; x += 30)
        DrawDuck(c, col, x + 12, 146);
    c.FillRect(20, 146, 299, 148, col.Gold[3]);
    for (int x = 20; x < 300; ++x)
        c.Set(x, 146, col.Gold[5]), c.Set(x, 148, col.Gold[1]);
    // Left shelf: a teddy bear.
    auto bear = [&](double bx, double by) {
        const uint8_t fur = col.Bear[3], light = col.Bear[5], dark = col.Bear[1];
        c.FillEllipse(bx, by - 12, 9, 11, fur);       // body
        c.FillEllipse(bx, by - 10, 5, 6.5, light);    // belly
        c.FillEllipse(bx - 8, by - 2, 4.5, 3.5, fur); // feet
        c.FillEllipse(bx + 8, by - 2, 4.5, 3.5, fur);
        c.FillEllipse(bx - 8, by - 2, 2.5, 2, light);
        c.FillEllipse(bx + 8, by - 2, 2.5, 2, light);
        c.FillEllipse(bx - 9, by - 15, 3, 5, fur); // arms
        c.FillEllipse(bx + 9, by - 15, 3, 5, fur);
        c.FillEllipse(bx - 7, by - 33, 3.5, 3.5, fur); // ears
        c.FillEllipse(bx + 7, by - 33, 3.5, 3.5, fur);
        c.FillEllipse(bx - 7, by - 33, 1.8, 1.8, light);
        c.FillEllipse(bx + 7, by - 33, 1.8, 1.8, light);
        c.FillEllipse(bx, by - 27, 8, 7, fur);         // head
        c.FillEllipse(bx, by - 24.5, 3.5, 2.6, light); // snout
        c.Set(static_cast<int>(bx - 1), static_cast<int>(by - 26), 0);
        c.Set(static_cast<int>(bx), static_cast<int>(by - 26), 0);
        c.Set(static_cast<int>(bx - 3), static_cast<int>(by - 29), 0);
        c.Set(static_cast<int>(bx + 3), static_cast<int>(by - 29), 0);
        c.Set(static_cast<int>(bx), static_cast<int>(by - 24), dark);
        c.FillPolygon({{bx - 4, by - 21}, {bx + 4, by - 21}, {bx, by - 18}},
                      col.AwningRed[3]); // bow
    };
    // Shelves on both sides, outside the sight.
    for (int side = 0; side < 2; ++side) {
        const int x1 = side ? 258 : 20, x2 = side ? 299 : 61;
        c.FillRect(x1, 128, x2, 131, col.Wood[5]);
        for (int x = x1; x <= x2; ++x)
            c.Set(x, 128, col.Wood[7]), c.Set(x, 131, col.Wood[2]);
        c.FillRect(x1 + 3, 132, x1 + 5, 140, col.Wood[3]);
        c.FillRect(x2 - 5, 132, x2 - 3, 140, col.Wood[3]);
    }
    bear(40, 127);
    // Right shelf: a pyramid of tin cans.
    auto can = [&](double cx, double bottom) {
        for (int y = static_cast<int>(bottom) - 11; y < static_cast<int>(bottom); ++y)
            for (int x = static_cast<int>(cx) - 4; x <= static_cast<int>(cx) + 3; ++x) {
                const double t = 1.0 - std::fabs(x + 0.5 - cx + 1.2) / 5.0;
                const bool label = y >= bottom - 8 && y < bottom - 3;
                c.Set(x, y, label ? ShadeFlat(col.TinLabel, t) : Shade(col.Tin, t, x, y));
            }
        for (int x = static_cast<int>(cx) - 4; x <= static_cast<int>(cx) + 3; ++x)
            c.Set(x, static_cast<int>(bottom) - 11, col.Tin[4]);
    };
    for (int i = 0; i < 3; ++i)
        can(266 + 10 * i, 128);
    for (int i = 0; i < 2; ++i)
        can(271 + 10 * i, 117);
    can(276, 106);
    // Pillars with light bulbs on both sides.
    for (int side = 0; side < 2; ++side) {
        const int x1 = side ? 300 : 0, x2 = side ? 319 : 19;
        for (int y = 0; y < 152; ++y)
            for (int x = x1; x <= x2; ++x) {
                const double t = 0.25 + 0.6 * std::sin((x - x1 + 0.5) / 20.0 * Pi);
                c.Set(x, y, Shade(col.Wood, t, x, y));
            }
        for (int y = 0; y < 152; ++y) {
            c.Set(x1, y, col.Gold[2]);
            c.Set(x1 + 1, y, col.Gold[4]);
            c.Set(x2 - 1, y, col.Gold[4]);
            c.Set(x2, y, col.Gold[2]);
        }
        for (int k = 0; k < 7; ++k) {
            const double bx = (x1 + x2 + 1) / 2.0, by = 40 + 17 * k;
            c.FillEllipse(bx, by, 4.2, 4.2, col.Gold[1]);
            c.ForEachCovered(
                [&](double x, double y) {
                    return Canvas::Sq(x - bx) + Canvas::Sq(y - by) <= 3.4 * 3.4;
                },
                [&](int x, int y) {
                    const double d = std::hypot(x + 0.5 - (bx - 1), y + 0.5 - (by - 1)) / 4.0;
                    c.Set(x, y, ShadeFlat(col.Bulb, 1.0 - d));
                });
            c.Set(static_cast<int>(bx - 1.5), static_cast<int>(by - 1.5), 255);
        }
    }
    // The striped awning with its scalloped edge.
    constexpr int stripe = 20;
    for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 320; ++x) {
            const int s = x / stripe;
            const double local = (x % stripe + 0.5) / stripe;
            const double cy = 22.0, r = stripe / 2.0;
            const bool body = y < 22;
            const bool scallop =
                Canvas::Sq(x + 0.5 - (s * stripe + r)) + Canvas::Sq(y + 0.5 - cy) <= r * r;
            if (!body && !scallop) continue;
            const double fold = 0.35 + 0.55 * std::sin(local * Pi) - (y < 4 ? 0.2 : 0.0);
            const Ramp& ramp = s % 2 ? col.AwningWhite : col.AwningRed;
            c.Set(x, y, Shade(ramp, fold, x, y));
        }
    // A gold rod at the top.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 320; ++x)
            c.Set(x, y, col.Gold[y == 0 ? 5 : y == 1 ? 3 : 1]);
    // The counter: a wooden top and a red front with gold trim and stars.
    for (int y = 152; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            if (y < 160) {
                const double t =
                    y == 152 ? 1.0 : 0.75 - (y - 153) * 0.06 + 0.05 * std::sin(x * 0.21 + y);
                c.Set(x, y, Shade(col.Wood, t, x, y));
            } else {
                c.Set(x, y, Shade(col.Counter, 0.62 - (y - 160) / 120.0, x, y));
            }
        }
    for (int x = 0; x < 320; ++x) {
        c.Set(x, 160, col.Wood[0]);
        for (int y : {163, 164, 196, 197})
            c.Set(x, y, col.Gold[y % 2 ? 4 : 2]);
    }
    for (int xd : {52, 104, 216, 268})
        for (int y = 165; y < 196; ++y)
            c.Set(xd, y, col.Gold[2]), c.Set(xd + 1, y, col.Gold[4]);
    auto star = [&](double sx, double sy, double r) {
        std::vector<std::pair<double, double>> pts;
        for (int k = 0; k < 10; ++k) {
            const double a = -Pi / 2 + k * Pi / 5, rr = k % 2 ? r * 0.45 : r;
            pts.emplace_back(sx + rr * std::cos(a), sy + rr * std::sin(a));
        }
        c.FillPolygon(pts, col.Gold[4]);
    };
    star(78, 180, 10);
    star(242, 180, 10);
    return c.Img;
}

// The rifle seen from behind the shooter, the muzzle at the top (X 52), the butt at the
// bottom right. Recoil draws it pushed back (lower) and tipped up a little.
TImageBuffer DrawRifle(const RangeColours& col, bool recoil) {
    constexpr int W = 104, H = 92;
    Canvas c(W, H, Key);
    const double ax = 52.0, ay = recoil ? 5.0 : 1.0;   // muzzle
    const double bx = recoil ? 83.0 : 82.0, by = 95.0; // far end of the axis (below the picture)
    const double len = std::hypot(bx - ax, by - ay);
    const double dx = (bx - ax) / len, dy = (by - ay) / len; // along the rifle
    const double nx = dy, ny = -dx;                          // to the right
    enum Part { None, Barrel, Sight, Fore, Receiver, Guard, Stock, Butt };
    auto partAt = [&](double s, double t, double& shade) -> Part {
        const double hb = 2.0 + s * 0.045;
        if (s >= 0 && s < 2.5 && t > -hb - 2.2 && t < -hb + 0.3) {
            shade = 0.4;
            return Sight;
        }
        if (s >= 0 && s < 56 && std::fabs(t) <= hb) {
            shade = 0.5 - t / hb * 0.35;
            return Barrel;
        }
        if (s >= 22 && s < 58 && t > hb - 0.6 && t < hb + 3.2 + (s - 22) * 0.1) {
            shade = 0.65 - (t - hb) * 0.12;
            return Fore;
        }
        if (s >= 54 && s < 68 && t > -4.5 && t < 8.0) {
            shade = 0.55 - t * 0.05;
            return Receiver;
        }
        if (std::fabs(std::hypot(s - 69, t - 11.5) - 4.0) < 1.0) {
            shade = 0.5;
            return Guard;
        }
        if (s >= 66) {
            const double k = s - 66;
            const double left = -4.5 - k * 0.12, right = 7.0 + k * 0.45;
            if (t > left && t < right && s < 99) {
                shade = 0.8 - (t - left) / (right - left) * 0.55;
                return s > 96 ? Butt : Stock;
            }
        }
        return None;
    };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int counts[8] = {};
            double shadeSum[8] = {};
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const double px = x + (sx + 0.5) / 4 - ax, py = y + (sy + 0.5) / 4 - ay;
                    const double s = px * dx + py * dy, t = px * nx + py * ny;
                    double shade = 0;
                    const Part p = partAt(s, t, shade);
                    ++counts[p];
                    shadeSum[p] += shade;
                }
            int best = 0;
            for (int p = 1; p < 8; ++p)
                if (counts[p] > counts[best] || (best == 0 && counts[p] > 0)) best = p;
            if (best == 0 || 16 - counts[0] < 7) continue;
            const double sh = shadeSum[best] / counts[best];
            switch (best) {
            case Barrel:
            case Receiver:
            case Guard:
            case Sight:
                c.Set(x, y, ShadeFlat(col.RifleMetal, sh + 0.15));
                break;
            case Fore:
            case Stock:
                c.Set(x, y, ShadeFlat(col.RifleWood, sh + ((x + 2 * y) % 11 == 0 ? -0.15 : 0.0)));
                break;
            case Butt:
                c.Set(x, y, col.RifleMetal[1]);
                break;
            }
        }
    c.Outline(col.RifleMetal[0], [](uint8_t v) { return v != Key; });
    return c.Img;
}

// A muzzle flash: a star of Rays spikes, white in the middle, orange at the tips.
TImageBuffer DrawFlash(const RangeColours& col, int w, int h, int rays, double spin) {
    Canvas c(w, h, Key);
    const double cx = w / 2.0, cy = h / 2.0, rx = w / 2.0 - 0.5, ry = h / 2.0 - 0.5;
    c.ForEachCovered(
        [&](double x, double y) {
            const double ux = (x - cx) / rx, uy = (y - cy) / ry;
            const double r = std::hypot(ux, uy), a = std::atan2(uy, ux) + spin;
            const double edge = 0.42 + 0.58 * std::pow(std::fabs(std::cos(a * rays / 2.0)), 3.0);
            return r <= edge;
        },
        [&](int x, int y) {
            const double r = std::hypot((x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry);
            c.Set(x, y, r < 0.22 ? 255 : ShadeFlat(col.Flash, 1.0 - r * 1.05));
        });
    return c.Img;
}

// Sparks flying up and to the right from the lower left corner.
TImageBuffer DrawSparks(const RangeColours& col) {
    Canvas c(30, 22, Key);
    Rng rng(77);
    for (int k = 0; k < 9; ++k) {
        const double a = -0.15 - k * 0.17;
        const double r1 = 3 + rng.Range(0, 6), r2 = r1 + 6 + rng.Range(0, 10);
        const double x1 = 1 + r1 * std::cos(a), y1 = 21 + r1 * std::sin(a);
        const double x2 = 1 + r2 * std::cos(a), y2 = 21 + r2 * std::sin(a);
        c.ThickLine(x1, y1, x2, y2, 1.3, col.Flash[k % 2 ? 3 : 4]);
        c.FillEllipse(x2, y2, 1.2, 1.2, 255);
    }
    return c.Img;
}

// One shot of the counter: a cartridge with a copper bullet.
TImageBuffer DrawShot(const RangeColours& col) {
    Canvas c(11, 23, Key);
    c.ForEachCovered(
        [](double x, double y) {
            return y >= 0.5 && y < 9.5 &&
                   std::fabs(x - 5.5) <= 3.2 * std::sqrt(std::min(1.0, (y - 0.5) / 6.0));
        },
        [&](int x, int y) { c.Set(x, y, ShadeFlat(col.Disc, 0.75 - (x - 3) * 0.12)); });
    for (int y = 9; y < 20; ++y)
        for (int x = 2; x <= 8; ++x)
            c.Set(x, y, ShadeFlat(col.Brass, 0.95 - (x - 2) * 0.13));
    for (int x = 1; x <= 9; ++x)
        c.Set(x, 20, col.Brass[2]), c.Set(x, 21, col.Brass[1]);
    c.Set(4, 2, 255);
    c.OutlineOutside(0, Key);
    return c.Img;
}

// The clay disc whose nine pieces fly apart: the disc's box starts at (138, 93).
TImageBuffer DrawDiscWhole(const RangeColours& col) {
    Canvas c(46, 17, Key);
    const double cx = 22.5, cy = 7.5, rx = 22.5, ry = 7.5;
    c.ForEachCovered(
        [&](double x, double y) {
            return Canvas::Sq((x - cx) / rx) + Canvas::Sq((y - cy) / ry) <= 1;
        },
        [&](int x, int y) {
            const double r = std::hypot((x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry);
            const double ring = std::fabs(r - 0.6) < 0.12 ? -0.3 : 0.0;
            const double light = 0.75 - (y + 0.5 - cy) / ry * 0.25 + ring;
            c.Set(x, y, Shade(col.Disc, light, x, y));
        });
    c.Outline(255, [](uint8_t v) { return v != Key; });
    return c.Img;
}

struct RangeSet {
    std::vector<uint8_t> Palette;
    std::vector<TImageBuffer> Pictures; // pictures 1 .. 18 (shapes 106 .. 123)
    RangeColours Colours;
};

RangeSet MakeRangeSet() {
    PaletteBuilder pb({22, 240, 254, 255});
    RangeSet set;
    set.Colours = MakeRangePalette(pb);
    set.Palette = pb.Bytes();
    const RangeColours& col = set.Colours;
    auto& pics = set.Pictures;
    pics.push_back(DrawRangeBackground(col));       // 1 background
    pics.push_back(DrawShot(col));                  // 2 shot
    pics.push_back(DrawRifle(col, false));          // 3 rifle
    pics.push_back(DrawRifle(col, true));           // 4 recoil
    pics.push_back(DrawFlash(col, 12, 12, 8, 0.0)); // 5..7 flashes
    pics.push_back(DrawFlash(col, 18, 16, 8, 0.4));
    pics.push_back(DrawFlash(col, 26, 22, 10, 0.2));
    pics.push_back(DrawSparks(col));                 // 8 sparks, top-left at (175, 90)
    pics.push_back(DrawFlash(col, 40, 30, 12, 0.1)); // 9 big flash
    std::vector<TImageBuffer> pieces = CutPieces(DrawDiscWhole(col), DiscDX, DiscDY, 9, 14, Key);
    for (auto& p : pieces)
        pics.push_back(std::move(p)); // 10..18
    return set;
}

// ---------------------------------------------------------------------------------------------
// The title screen's pictures and the window icon

struct TitleSet {
    std::vector<uint8_t> Palette;
    TImageBuffer Picture, Logo;
};

TitleSet MakeTitleSet() {
    // The balloon game's colours, with 0..15 and 255 left at their defaults (the menu is drawn
    // with them) and 254 as the logo's transparent colour.
    PaletteBuilder pb({254, 255});
    const BalloonColours col = MakeBalloonPalette(pb);
    pb.Set(7, {DefaultColors[7][0], DefaultColors[7][1], DefaultColors[7][2]});
    pb.Set(254, {63, 0, 63});
    TitleSet set;
    set.Palette = pb.Bytes();

    // Framed picture: balloons rising over the fair, with a big wheel and a circus tent.
    Canvas c(296, 92, 0);
    for (int y = 0; y < 92; ++y)
        for (int x = 0; x < 296; ++x)
            c.Set(x, y, Shade(col.Sky, y / 80.0, x, y));
    c.ForEachCovered(
        [](double x, double y) { return Canvas::Sq(x - 274) + Canvas::Sq(y - 16) <= 10 * 10; },
        [&](int x, int y) {
            c.Set(x, y, Shade(col.Sun, 1.0 - std::hypot(x - 271.0, y - 13.0) / 13.0, x, y));
        });
    DrawCloud(c, col.Cloud, 150, 16, 0.55);
    DrawCloud(c, col.Cloud, 36, 58, 0.5);
    DrawCloud(c, col.Cloud, 232, 40, 0.45);
    // Big wheel.
    const double wx = 252, wy = 48, wr = 24;
    c.ThickLine(wx - 10, wy + 34, wx, wy, 1.6, col.Wheel[0]);
    c.ThickLine(wx + 10, wy + 34, wx, wy, 1.6, col.Wheel[0]);
    for (int k = 0; k < 12; ++k) {
        const double a = k * Pi / 6;
        c.ThickLine(wx, wy, wx + wr * std::cos(a), wy + wr * std::sin(a), 0.9, col.Wheel[1]);
    }
    c.ForEachCovered(
        [&](double x, double y) { return std::fabs(std::hypot(x - wx, y - wy) - wr) < 0.9; },
        [&](int x, int y) { c.Set(x, y, col.Wheel[2]); });
    for (int k = 0; k < 12; ++k) {
        const double a = k * Pi / 6 + 0.1;
        c.FillEllipse(wx + wr * std::cos(a), wy + wr * std::sin(a) + 2, 2.4, 2.2,
                      col.Balloon[k % 4][8]);
    }
    // Hills and meadow.
    for (int y = 0; y < 92; ++y)
        for (int x = 0; x < 296; ++x) {
            const double top = 70 + 4 * std::sin(x / 23.0) + 2 * std::sin(x / 9.0);
            if (y + 0.5 >= top) c.Set(x, y, Shade(col.Grass, 0.85 - (y - 66) / 40.0, x, y));
        }
    // Circus tent, striped red and white, with a flag.
    const double tx = 190, tTop = 26, tBase = 84;
    for (int y = 0; y < 92; ++y)
        for (int x = 0; x < 296; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            double hw;
            if (py < tTop || py > tBase) continue;
            if (py < 50)
                hw = (py - tTop) / 24.0 * 30.0; // roof
            else
                hw = 26.0; // walls
            if (std::fabs(px - tx) > hw) continue;
            const double rel = hw > 0 ? (px - tx) / hw : 0;
            const int stripe = static_cast<int>(std::floor(rel * 3.5 + 10));
            const bool lit = px < tx;
            if (py >= 50 && py < 52)
                c.Set(x, y, col.Balloon[2][9]);
            else if (py > 66 && std::fabs(px - tx) < 7 - (py - 66) * 0.0)
                c.Set(x, y, y < 69 ? col.TentRed[0] : col.Shaft[0]);
            else
                c.Set(x, y, stripe % 2 ? col.TentRed[lit ? 2 : 1] : col.Cloud[lit ? 7 : 5]);
        }
    for (int k = 0; k < 9; ++k)
        c.FillEllipse(tx - 28 + k * 7, 51, 3.5, 3.0, k % 2 ? col.TentRed[2] : col.Cloud[7]);
    c.ThickLine(tx, tTop, tx, tTop - 10, 1.0, col.Trunk[0]);
    c.FillPolygon({{tx + 0.5, tTop - 10}, {tx + 9, tTop - 7.5}, {tx + 0.5, tTop - 5}},
                  col.Balloon[2][9]);
    // Balloons with their strings.
    const double bpos[4][2] = {{14, 10}, {44, 26}, {76, 6}, {106, 22}};
    for (int b = 0; b < 4; ++b) {
        const TImageBuffer bal = DrawBalloon(col.Balloon[b], 0.45);
        const int bx = static_cast<int>(bpos[b][0]), by = static_cast<int>(bpos[b][1]);
        const double sx = bx + bal.Width / 2.0, sy = by + bal.Height;
        for (int k = 0; k < 40; ++k) {
            const double x = sx + 2.5 * std::sin((k + b * 7) * Pi / 10) * std::min(1.0, k / 8.0);
            c.Set(static_cast<int>(x), static_cast<int>(sy + k), 0);
        }
        c.Blit(bal, bx, by, Key);
    }
    // A dart flying up towards the last balloon.
    const TImageBuffer dart = DrawDart(col, 335, 0, false);
    c.Blit(dart, 118, 44, Key);
    set.Picture = c.Img;

    // Logo: a target with a dart in the middle.
    Canvas l(50, 48, TitleKey);
    const double lx = 22, ly = 26, lr = 20.5;
    l.ForEachCovered([&](double x, double y) { return std::hypot(x - lx, y - ly) <= lr; },
                     [&](int x, int y) {
                         const double r = std::hypot(x + 0.5 - lx, y + 0.5 - ly) / lr;
                         const int ring = static_cast<int>(r * 5);
                         const double light = 0.55 - (x + y - lx - ly) / (4 * lr);
                         const Ramp& ramp = ring % 2 ? col.Cloud : col.Balloon[0];
                         l.Set(x, y,
                               ShadeFlat(ramp, ring % 2 ? 0.6 + light * 0.5 : 0.45 + light * 0.4));
                     });
    l.Outline(col.Balloon[0][1], [](uint8_t v) { return v != TitleKey; });
    TImageBuffer logoDart = DrawDart(col, 135, 0, false);
    // The dart's point (17.5 px ahead of its centre) goes to the middle of the target.
    const double a = 135 * Pi / 180;
    const int ox = static_cast<int>(std::lround(lx - 20 + 12.0 * std::sin(a)));
    const int oy = static_cast<int>(std::lround(ly - 20 + 12.0 * std::cos(a)));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const uint8_t v = logoDart.At(x, y);
            if (v == Key) continue;
            // Leave out the part of the point that is in the target.
            const double u = x + 0.5 - 20, w = y + 0.5 - 20;
            const double along = -(u * -std::sin(a) + w * -std::cos(a));
            if (along < -9.5) continue;
            l.Set(ox + x, oy + y, v);
        }
    set.Logo = l.Img;
    return set;
}

// The window icon: a red balloon on its string, 32 by 32; the top-left pixel is transparent.
TImageBuffer MakeIcon(std::vector<uint8_t>& palette) {
    PaletteBuilder pb({254, 255});
    const BalloonColours col = MakeBalloonPalette(pb);
    palette = pb.Bytes();
    Canvas c(32, 32, Key);
    const TImageBuffer bal = DrawBalloon(col.Balloon[0], 0.4);
    const int bx = 16 - bal.Width / 2;
    for (int y = 1 + bal.Height; y < 32; ++y)
        c.Set(16 + ((y / 3) % 2), y, col.Shaft[0]);
    c.Blit(bal, bx, 1, Key);
    return c.Img;
}

// An uncompressed 8-bit palettised BMP, rows bottom-up.
std::vector<uint8_t> BmpBytes(const TImageBuffer& img, const std::vector<uint8_t>& palette) {
    const uint32_t rowBytes = (img.Width + 3u) & ~3u;
    const uint32_t dataOffset = 14 + 40 + 1024, size = dataOffset + rowBytes * img.Height;
    std::vector<uint8_t> out;
    auto put16 = [&](uint32_t v) { out.push_back(v & 0xFF), out.push_back((v >> 8) & 0xFF); };
    auto put32 = [&](uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
    out.push_back('B');
    out.push_back('M');
    put32(size);
    put32(0);
    put32(dataOffset);
    put32(40);
    put32(img.Width);
    put32(img.Height);
    put16(1);
    put16(8);
    put32(0);
    put32(rowBytes * img.Height);
    put32(2835);
    put32(2835);
    put32(256);
    put32(0);
    for (int i = 0; i < 256; ++i) {
        for (int k = 2; k >= 0; --k)
            out.push_back(static_cast<uint8_t>(palette[i * 3 + k] * 255 / 63));
        out.push_back(0);
    }
    for (int y = img.Height - 1; y >= 0; --y) {
        for (int x = 0; x < img.Width; ++x)
            out.push_back(img.At(x, y));
        for (uint32_t k = img.Width; k < rowBytes; ++k)
            out.push_back(0);
    }
    return out;
}

// The balloon game as the player sees it, put together from the pictures.
void PreviewBalloonScene(const BalloonSet& set) {
    if (PreviewDir.empty()) return;
    const auto& p = set.Pictures;
    for (int variant = 0; variant < 2; ++variant) {
        Canvas c(320, 200, 0);
        c.Blit(p[0], 0, 0);
        c.Blit(p[1], 0, 151);
        const char* words[4] = {"casa", "gatto", "sole", "pane"};
        const int ys[4] = {variant ? 6 : 40, variant ? 6 : 20, variant ? 6 : 66, variant ? 6 : 75};
        for (int i = 0; i < 4; ++i) {
            const TImageBuffer& img = p[static_cast<size_t>(i) + 2];
            const int x = 12 + 76 * i, y = ys[i];
            const bool burst = variant == 1 && i == 1;
            if (!burst) {
                c.Blit(img, x, y, Key);
                const int lw = Font.Width(words[i]) + 8, lh = Font.Height + 6;
                const int lx = x + img.Width / 2 - lw / 2, ly = y + img.Height / 2 - lh / 2 - 12;
                SceneBox(c, lx, ly, lx + lw, ly + lh, 255, 254);
                Font.Draw(c, lx + 5, ly + 3, words[i], 0);
            }
            // The string.
            const int cx = x + img.Width / 2 - (i == 0 ? 1 : 0);
            const int phase = 7 * i + 3;
            int xp = 0;
            for (int k = 0; k <= 50; ++k) {
                const int yy = y + 65 + k;
                if (yy > 150) break;
                const int xk =
                    cx + static_cast<int>(std::nearbyint(std::sin((k - phase) * Pi / 15) *
                                                         std::atan(k / 20.0) * 20 / Pi));
                c.Set(xk, yy, 0);
                if (k > 0 && std::abs(xk - xp) > 1)
                    for (int s = (xp > xk ? 1 : -1), xx = xk + s; xx != xp; xx += s)
                        c.Set(xx, yy, 0);
                xp = xk;
            }
            if (burst) {
                for (int q = 0; q < 19; ++q) {
                    const TImageBuffer& piece =
                        p[static_cast<size_t>(19 * (i + 1) + q + 1 + 5) - 1];
                    const int px = x + PieceDX[i][q], py = y + PieceDY[i][q];
                    const int vx = (px + piece.Width - (x + 32)) / 2,
                              vy = py + piece.Height - (y + 32 - 6);
                    c.Blit(piece, px + vx * 1 / 4, py + vy / 4, Key);
                }
            }
        }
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
            const TImageBuffer& dart = p[7 + 3 * 1 + 1 - 1 + 1];
            c.Blit(dart, 120 - dart.Width / 2, 100 - dart.Height / 2, Key);
            const TImageBuffer& stuck = p[21];
            c.Blit(stuck, 272 - stuck.Width / 2, 36 - stuck.Height / 2, Key);
            const TImageBuffer& fall = p[22];
            c.Blit(fall, 40, 110, Key);
        }
        Preview(variant ? "scene_balloons_burst" : "scene_balloons", c.Img, set.Palette, -1);
    }
}

// The shooting range as the player sees it.
void PreviewRangeScene(const RangeSet& set) {
    if (PreviewDir.empty()) return;
    const auto& p = set.Pictures;
    for (int variant = 0; variant < 2; ++variant) {
        Canvas c(320, 200, 0);
        c.Blit(p[0], 0, 0);
        for (int i = 1; i <= 3; ++i)
            c.Blit(p[1], 7 + 12 * (i - 1), 172, Key);
        const std::string word = "gatto";
        {
            const int w = Font.Width(word) + 8, h = Font.Height + 6;
            SceneBox(c, 160 - w / 2, 9 - h / 2, 160 - w / 2 + w, 9 - h / 2 + h, 255, 0);
            Font.DrawCentred(c, 160, 9, word, 0);
        }
        if (variant == 0) {
            // A disc flying in, and one showing its word.
            SceneEllipse(c, 91, 107, 12, 4, 22, true);
            SceneEllipse(c, 91, 107, 12, 4, 255, false);
            const int w = Font.Width("casa") + 9, h = Font.Height + 7;
            SceneBox(c, 160 - w / 2, 100 - h / 2, 160 - w / 2 + w - 1, 100 - h / 2 + h - 1, 255, 0);
            Font.DrawCentred(c, 160, 100, "casa", 0);
            c.Blit(p[2], 108, 200 - p[2].Height, Key);
        } else {
            for (int q = 0; q < 9; ++q) {
                const TImageBuffer& piece = p[static_cast<size_t>(9 + q)];
                const int px = 138 + DiscDX[q], py = 93 + DiscDY[q];
                const int vx = px + piece.Width / 2 - 160, vy = 2 * (py + piece.Height / 2 - 100);
                c.Blit(piece, px + vx * 2 / 3, py + vy * 2 / 3, Key);
            }
            c.Blit(p[3], 108, 200 - p[3].Height, Key);
            c.Blit(p[4], 160 - p[4].Width / 2, 108 - p[4].Height / 2, Key);
            c.Blit(p[8], 160 - p[8].Width / 2, 113 - p[8].Height / 2, Key);
            c.Blit(p[7], 175, 90, Key);
        }
        // The sight.
        SceneEllipse(c, 160, 100, 60, 50, 240, false);
        SceneEllipse(c, 160, 100, 96, 80, 240, false);
        for (int s = -1; s <= 1; s += 2) {
            SceneLine(c, 160 + 60 * s, 100, 160 + 96 * s, 100, 240);
            SceneLine(c, 160, 100 + 50 * s, 160, 100 + 80 * s, 240);
            for (int j = 1; j <= 5; ++j) {
                const int x = 160 + s * (60 + 6 * j), y = 100 - s * (50 + 5 * j);
                SceneLine(c, x, 99 - j, x, 101 + j, 240);
                SceneLine(c, 159 - j, y, 161 + j, y, 240);
            }
        }
        SceneOutlined(c, 294, 191, "00040", 255, 0);
        Preview(variant ? "scene_range_fire" : "scene_range", c.Img, set.Palette, -1);
    }
}

// Several pictures side by side (a contact sheet), at Scale times their size.
void PreviewSheet(const std::string& name, const std::vector<const TImageBuffer*>& imgs,
                  const std::vector<uint8_t>& pal, int transparent, int scale) {
    if (PreviewDir.empty()) return;
    int w = 2, h = 0;
    for (const TImageBuffer* img : imgs) {
        w += img->Width + 2;
        h = std::max<int>(h, img->Height);
    }
    Canvas c(w, h + 4, static_cast<uint8_t>(transparent));
    int x = 2;
    for (const TImageBuffer* img : imgs) {
        c.Blit(*img, x, 2);
        x += img->Width + 2;
    }
    Preview(name, c.Img, pal, transparent, scale);
}

// The title screen roughly as the program lays it out.
void PreviewTitleScene(const TitleSet& set, const PreviewFont& rom8) {
    Canvas c(320, 200, 2);
    for (int x = 0; x < 320; ++x)
        c.Set(x, 0, 255), c.Set(x, 199, 1);
    for (int y = 0; y < 200; ++y)
        c.Set(0, y, 255), c.Set(319, y, 1);
    auto emboss = [&](int y, const std::string& s) {
        if (rom8.Height == 0) return;
        rom8.DrawCentred(c, 159, y, s, 1);
        rom8.DrawCentred(c, 160, y - 1, s, 1);
        rom8.DrawCentred(c, 161, y, s, 0);
        rom8.DrawCentred(c, 160, y + 1, s, 0);
        rom8.DrawCentred(c, 160, y, s, 255);
    };
    emboss(16, "ZEFO");
    emboss(30, "Giochiamo con le parole");
    const int w = set.Picture.Width + 6, h = set.Picture.Height + 6;
    const int fx = 160 - w / 2, fy = 90 - h / 2;
    SceneBox(c, fx, fy, fx + w - 1, fy + h - 1, 2, 1);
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

int MakeDir(const std::string& d) {
    if (mkdir(d.c_str(), 0755) != 0 && errno != EEXIST) return -1;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string outDir;
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--preview" && i + 1 < argc)
            PreviewDir = argv[++i];
        else if (outDir.empty())
            outDir = arg;
        else
            usage = true;
    }
    if (outDir.empty() || usage) {
        std::fprintf(stderr, "usage: %s OUTDIR [--preview DIR]\n", argv[0]);
        return 2;
    }
    PreviewFont rom8;
    if (!PreviewDir.empty()) {
        if (MakeDir(PreviewDir) != 0) {
            std::fprintf(stderr, "cannot make %s\n", PreviewDir.c_str());
            return 1;
        }
        if (!Font.Load(outDir + "/bold.fon") || !rom8.Load(outDir + "/rom8.fon"))
            std::fprintf(stderr, "note: fonts missing, the scenes have no texts\n");
    }

    const TitleSet title = MakeTitleSet();
    const BalloonSet balloons = MakeBalloonSet();
    const RangeSet range = MakeRangeSet();
    std::vector<uint8_t> iconPalette;
    const TImageBuffer icon = MakeIcon(iconPalette);

    // Sizes the game relies on.
    bool ok = true;
    auto require = [&](bool cond, const std::string& what) {
        if (!cond) {
            std::fprintf(stderr, "check failed: %s\n", what.c_str());
            ok = false;
        }
    };
    const auto& bp = balloons.Pictures;
    const auto& rp = range.Pictures;
    require(bp.size() == 100 && rp.size() == 18, "picture counts");
    require(bp[0].Width == 320 && bp[0].Height == 151 && bp[1].Width == 320 && bp[1].Height == 49,
            "balloon background sizes");
    for (int i = 3; i <= 6; ++i)
        require(bp[i - 1].Width <= 70 && bp[i - 1].Height <= 70, "balloon room");
    for (int i = 7; i <= 23; ++i)
        require(bp[i - 1].Width <= 40 && bp[i - 1].Height <= 40, "dart room");
    require(rp[0].Width == 320 && rp[0].Height == 200, "range background size");
    require(rp[1].Width <= 13 && rp[1].Height <= 25, "shot room");
    require(title.Picture.Width <= 300 && title.Picture.Height <= 94, "title picture size");
    require(title.Logo.Width <= 55 && title.Logo.Height <= 50, "logo size");
    for (const TImageBuffer* bg : {&bp[0], &bp[1], &rp[0], &title.Picture})
        require(std::count(bg->Pixels.begin(), bg->Pixels.end(), Key) == 0,
                "no key colour in backgrounds");
    require(icon.At(0, 0) == Key && std::count(icon.Pixels.begin(), icon.Pixels.end(), Key) < 1024,
            "icon");
    if (!ok) return 1;

    // zefo.shd: the title set again at 1..3 (never read by the game), then both games.
    TShapeWriter zefo(1);
    zefo.AddRaw(title.Palette, false);
    zefo.AddPicture(title.Picture, true);
    zefo.AddPicture(title.Logo, true);
    zefo.AddRaw(balloons.Palette, false); // 4
    for (const TImageBuffer& p : bp)
        zefo.AddPicture(p, true);
    zefo.AddRaw(range.Palette, false); // 105
    for (const TImageBuffer& p : rp)
        zefo.AddPicture(p, true);
    require(zefo.Count() == 123, "zefo.shd holds 123 entries");

    TShapeWriter titolo(2);
    titolo.AddRaw(title.Palette, false);
    titolo.AddPicture(title.Picture, true);
    titolo.AddPicture(title.Logo, true);

    for (const auto& [name, bytes] :
         {std::pair{std::string("zefo.shd"), zefo.Bytes()},
          std::pair{std::string("titolo.shd"), titolo.Bytes()},
          std::pair{std::string("zefo.bmp"), BmpBytes(icon, iconPalette)}}) {
        const std::string path = outDir + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
            std::fclose(f) != 0) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
    }

    if (PreviewDir.empty()) return ok ? 0 : 1;
    Preview("titolo_2", title.Picture, title.Palette, -1);
    Preview("titolo_3", title.Logo, title.Palette, TitleKey, 4);
    Preview("icon", icon, iconPalette, Key, 8);
    for (size_t i = 0; i < bp.size(); ++i)
        Preview("zefo_" + std::to_string(i + 5), bp[i], balloons.Palette, i < 2 ? -1 : Key);
    for (size_t i = 0; i < rp.size(); ++i)
        Preview("zefo_" + std::to_string(i + 106), rp[i], range.Palette, i < 1 ? -1 : Key);
    PreviewBalloonScene(balloons);
    PreviewRangeScene(range);
    PreviewTitleScene(title, rom8);
    std::vector<const TImageBuffer*> sprites;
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
    for (size_t i = 1; i < rp.size(); ++i)
        sprites.push_back(&rp[i]);
    PreviewSheet("sheet_range", sprites, range.Palette, Key, 3);
    return ok ? 0 : 1;
}
