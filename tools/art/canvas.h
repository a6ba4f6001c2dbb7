// The drawing kit of the art tool: palettes built from colour ramps, a canvas of palette indexes
// with anti-aliased shapes and ordered dithering, a deterministic random generator, and the cutting
// of a picture into pieces. Everything is deterministic, so the tool writes the same bytes on
// every run.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "platform/libgraph.h"

namespace art {

constexpr double Pi = 3.14159265358979323846;
constexpr uint8_t Key = 13;       // transparent colour of the game's sprites
constexpr uint8_t TitleKey = 254; // transparent colour of the title logo

// Colours and palettes

struct Rgb {
    int R = 0, G = 0, B = 0; // 6-bit components, 0..63
};

// The colour T of the way from A to B.
Rgb Mix(Rgb a, Rgb b, double t);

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
double Bayer(int x, int y);
// Colour at position T (0..1) of a ramp, dithered between neighbouring shades; or the nearest
// shade.
uint8_t Shade(const Ramp& r, double t, int x, int y);
uint8_t ShadeFlat(const Ramp& r, double t);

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
                                    int count, int maxSize, uint8_t transparent);
// The W by H part of a picture whose top-left corner is (X0, Y0).
TImageBuffer Cropped(const TImageBuffer& src, int x0, int y0, int w, int h);

// One cloud: overlapping round puffs, lighter at the top, centred on (CX, CY), Scale times its
// full size.
void DrawCloud(Canvas& c, const Ramp& ramp, double cx, double cy, double s);

// A big wheel: two legs, spokes, a rim and a cabin at every spoke, cabin k in Cabins[k % 4].
struct WheelShape {
    double X, Y, R;              // hub and rim radius
    double LegSpread, LegLength; // the legs' feet, right and left of the hub and below it
    double LegWidth, RimWidth;   // half the rim's width
    int Spokes;                  // an even number
    double CabinTurn, CabinDrop; // the cabins' angle past the spoke and their drop under it
    double CabinRx, CabinRy;
};
void DrawWheel(Canvas& c, const WheelShape& w, uint8_t leg, uint8_t spoke, uint8_t rim,
               const uint8_t (&cabins)[4]);

} // namespace art
