// The shooting range's pictures (shapes 105 to 123 of zefo.shd): palette, background, the shot
// of the shot counter (a cork), the toy cork gun at rest and fired, the muzzle flashes and the
// nine pieces of the exploded disc.
#include "tools/art/art.h"

namespace art {

namespace {

RangeColours MakeRangePalette(PaletteBuilder& pb) {
    RangeColours c;
    pb.Set(7, {12, 12, 24}); // dark slate grey of the blinking word box, under white text
    pb.Set(22, {63, 34, 6}); // the flying disc
    pb.Set(240, {63, 4, 4}); // the sight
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
    c.ToyRed = pb.Add(6, {36, 2, 6}, {60, 10, 12}, {63, 40, 38});
    c.ToyBlue = pb.Add(6, {4, 8, 30}, {10, 30, 62}, {40, 52, 63});
    c.ToyYellow = pb.Add(5, {44, 30, 0}, {63, 54, 6}, {63, 63, 40});
    c.ToyGreen = pb.Add(6, {4, 24, 6}, {14, 50, 12}, {44, 63, 34});
    c.Cork = pb.Add(5, {30, 18, 8}, {50, 34, 18}, {60, 48, 32});
    c.Flash = pb.Add(6, {63, 18, 0}, {63, 46, 6}, {63, 63, 50});
    c.Disc = pb.Add(6, {32, 10, 0}, {63, 34, 6}, {63, 54, 30});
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

// The painted backdrop: sky, clouds and hills, and the duck rail along its bottom.
void DrawBackdrop(Canvas& c, const RangeColours& col) {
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
    for (int x = 20; x < 300; x += 30)
        DrawDuck(c, col, x + 12, 146);
    c.FillRect(20, 146, 299, 148, col.Gold[3]);
    for (int x = 20; x < 300; ++x)
        c.Set(x, 146, col.Gold[5]), c.Set(x, 148, col.Gold[1]);
}

// A teddy bear sitting with its bottom at (BX, BY).
void DrawBear(Canvas& c, const RangeColours& col, double bx, double by) {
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
}

// A tin can centred on CX standing on row Bottom.
void DrawCan(Canvas& c, const RangeColours& col, double cx, double bottom) {
    for (int y = static_cast<int>(bottom) - 11; y < static_cast<int>(bottom); ++y)
        for (int x = static_cast<int>(cx) - 4; x <= static_cast<int>(cx) + 3; ++x) {
            const double t = 1.0 - std::fabs(x + 0.5 - cx + 1.2) / 5.0;
            const bool label = y >= bottom - 8 && y < bottom - 3;
            c.Set(x, y, label ? ShadeFlat(col.TinLabel, t) : Shade(col.Tin, t, x, y));
        }
    for (int x = static_cast<int>(cx) - 4; x <= static_cast<int>(cx) + 3; ++x)
        c.Set(x, static_cast<int>(bottom) - 11, col.Tin[4]);
}

// Shelves on both sides, outside the sight: a teddy bear on the left, a pyramid of tin cans
// on the right.
void DrawShelves(Canvas& c, const RangeColours& col) {
    for (int side = 0; side < 2; ++side) {
        const int x1 = side ? 258 : 20, x2 = side ? 299 : 61;
        c.FillRect(x1, 128, x2, 131, col.Wood[5]);
        for (int x = x1; x <= x2; ++x)
            c.Set(x, 128, col.Wood[7]), c.Set(x, 131, col.Wood[2]);
        c.FillRect(x1 + 3, 132, x1 + 5, 140, col.Wood[3]);
        c.FillRect(x2 - 5, 132, x2 - 3, 140, col.Wood[3]);
    }
    DrawBear(c, col, 40, 127);
    for (int i = 0; i < 3; ++i)
        DrawCan(c, col, 266 + 10 * i, 128);
    for (int i = 0; i < 2; ++i)
        DrawCan(c, col, 271 + 10 * i, 117);
    DrawCan(c, col, 276, 106);
}

// Pillars with light bulbs on both sides.
void DrawPillars(Canvas& c, const RangeColours& col) {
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
}

// The striped awning with its scalloped edge, and a gold rod at the top.
void DrawAwning(Canvas& c, const RangeColours& col) {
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
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 320; ++x)
            c.Set(x, y, col.Gold[y == 0 ? 5 : y == 1 ? 3 : 1]);
}

// A five-pointed gold star of radius R centred on (SX, SY).
void DrawStar(Canvas& c, const RangeColours& col, double sx, double sy, double r) {
    std::vector<std::pair<double, double>> pts;
    for (int k = 0; k < 10; ++k) {
        const double a = -Pi / 2 + k * Pi / 5, rr = k % 2 ? r * 0.45 : r;
        pts.emplace_back(sx + rr * std::cos(a), sy + rr * std::sin(a));
    }
    c.FillPolygon(pts, col.Gold[4]);
}

// The counter: a wooden top and a red front with gold trim and stars.
void DrawCounter(Canvas& c, const RangeColours& col) {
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
    DrawStar(c, col, 78, 180, 10);
    DrawStar(c, col, 242, 180, 10);
}

TImageBuffer DrawRangeBackground(const RangeColours& col) {
    Canvas c(320, 200, 0);
    DrawBackdrop(c, col);
    DrawShelves(c, col);
    DrawPillars(c, col);
    DrawAwning(c, col);
    DrawCounter(c, col);
    return c.Img;
}

enum GunPart { None, Cork, Rim, Barrel, Band, Body, Guard, Stock, Butt, GunPartCount };

// The part of the toy cork gun at S along its axis from the top of the cork and T across it (to
// the right), and its shade there (lit from the left). Without the cork (it has flown off) the
// barrel's mouth is open.
GunPart GunPartAt(double s, double t, bool withCork, double& shade) {
    const double hb = 3.0 + s * 0.05; // the barrel widens towards the shooter
    shade = 0.75 - t / 8.0 * 0.45;
    if (withCork && s >= 0 && s < 9 && std::fabs(t) <= 4.6 - s * 0.15) return Cork;
    if (s >= 8 && s < 12 && std::fabs(t) <= hb + 1.3)
        return !withCork && s < 9.5 && std::fabs(t) < hb - 0.8 ? Body : Rim;
    if (s >= 12 && s < 56 && std::fabs(t) <= hb)
        return (std::fmod(s - 12, 13.0) < 3.0) ? Band : Barrel;
    if (s >= 54 && s < 68 && t > -5.5 && t < 9.0) return Body;
    if (std::fabs(std::hypot(s - 69, t - 12.0) - 4.0) < 1.1) return Guard;
    if (s >= 66 && s < 99) {
        const double k = s - 66;
        const double left = -5.0 - k * 0.12, right = 7.5 + k * 0.45;
        if (t > left && t < right) {
            shade = 0.85 - (t - left) / (right - left) * 0.5;
            return s > 95 ? Butt : Stock;
        }
    }
    return None;
}

uint8_t GunColour(const RangeColours& col, int part, double shade, int x, int y) {
    switch (part) {
    case Cork:
        return (x * 7 + y * 5) % 9 == 0 ? col.Cork[0] : ShadeFlat(col.Cork, shade + 0.1);
    case Rim:
    case Band:
    case Guard:
        return ShadeFlat(col.ToyYellow, shade + 0.1);
    case Barrel:
        return ShadeFlat(col.ToyRed, shade);
    case Body:
        return ShadeFlat(col.ToyBlue, shade);
    case Stock:
        return ShadeFlat(col.ToyGreen, shade);
    default:
        return ShadeFlat(col.ToyRed, shade - 0.2); // the butt
    }
}

// The cork's string: from the side of the barrel, hanging in a loop up to the cork at rest, or
// stretched up out of the picture towards the flying cork.
void DrawCorkString(Canvas& c, const RangeColours& col, double ax, double ay, double dx, double dy,
                    bool withCork) {
    const double nx = dy, ny = -dx;
    const double s0 = 30, t0 = -(3.0 + 30 * 0.05) - 0.5; // knot on the barrel's left side
    const double x0 = ax + s0 * dx + t0 * nx, y0 = ay + s0 * dy + t0 * ny;
    const double x1 = withCork ? ax + 4 * dx - 4.2 * nx : ax - 7,
                 y1 = withCork ? ay + 4 * dy - 4.2 * ny : -2;
    const double sag = withCork ? 9.0 : 2.0;
    double px = x0, py = y0;
    for (int k = 1; k <= 40; ++k) {
        const double u = k / 40.0;
        const double x = x0 + (x1 - x0) * u - sag * std::sin(u * Pi), y = y0 + (y1 - y0) * u;
        c.ThickLine(px, py, x, y, 1.0, col.Cork[0]);
        px = x, py = y;
    }
}

// The toy cork gun seen from behind the player, the cork at the top (X 52), the stock at the
// bottom right, with a string from the barrel to the cork. Fired, it is pushed back (lower) and
// tipped up a little, its cork gone and the string stretched after it.
TImageBuffer DrawPopgun(const RangeColours& col, bool fired) {
    constexpr int W = 104, H = 92;
    Canvas c(W, H, Key);
    const double ax = 52.0, ay = fired ? 5.0 : 1.0;   // top of the cork
    const double bx = fired ? 83.0 : 82.0, by = 95.0; // far end of the axis (below the picture)
    const double len = std::hypot(bx - ax, by - ay);
    const double dx = (bx - ax) / len, dy = (by - ay) / len; // along the gun
    const double nx = dy, ny = -dx;                          // to the right
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int counts[GunPartCount] = {};
            double shadeSum[GunPartCount] = {};
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const double px = x + (sx + 0.5) / 4 - ax, py = y + (sy + 0.5) / 4 - ay;
                    const double s = px * dx + py * dy, t = px * nx + py * ny;
                    double shade = 0;
                    const GunPart p = GunPartAt(s, t, !fired, shade);
                    ++counts[p];
                    shadeSum[p] += shade;
                }
            int best = 0;
            for (int p = 1; p < GunPartCount; ++p)
                if (counts[p] > counts[best] || (best == 0 && counts[p] > 0)) best = p;
            if (best == 0 || 16 - counts[0] < 7) continue;
            c.Set(x, y, GunColour(col, best, shadeSum[best] / counts[best], x, y));
        }
    c.Outline(col.ToyBlue[0], [](uint8_t v) { return v != Key; });
    DrawCorkString(c, col, ax, ay, dx, dy, !fired);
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

// One shot of the counter: a cork standing on its narrow end, its top face seen a little from
// above, with a few darker pores.
TImageBuffer DrawShot(const RangeColours& col) {
    Canvas c(11, 23, Key);
    c.ForEachCovered(
        [](double x, double y) {
            const double half = 4.6 - (y - 8.0) * 0.09; // narrower towards the bottom
            return y >= 8.0 && y < 22.0 && std::fabs(x - 5.5) <= half;
        },
        [&](int x, int y) { c.Set(x, y, ShadeFlat(col.Cork, 0.85 - (x - 1) * 0.09)); });
    c.FillEllipse(5.5, 8.0, 4.6, 2.2, col.Cork[4]); // the top face
    for (auto [x, y] : {std::pair{3, 12}, {7, 14}, {4, 17}, {6, 19}, {5, 8}, {3, 7}})
        c.Set(x, y, col.Cork[1]);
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

} // namespace

RangeSet MakeRangeSet() {
    PaletteBuilder pb({22, 240, 254, 255});
    RangeSet set;
    set.Colours = MakeRangePalette(pb);
    set.Palette = pb.Bytes();
    const RangeColours& col = set.Colours;
    auto& pics = set.Pictures;
    pics.push_back(DrawRangeBackground(col));       // 1 background
    pics.push_back(DrawShot(col));                  // 2 shot: a cork
    pics.push_back(DrawPopgun(col, false));         // 3 the toy gun with its cork
    pics.push_back(DrawPopgun(col, true));          // 4 fired
    pics.push_back(DrawFlash(col, 12, 12, 8, 0.0)); // 5..7 flashes
    pics.push_back(DrawFlash(col, 18, 16, 8, 0.4));
    pics.push_back(DrawFlash(col, 26, 22, 10, 0.2));
    pics.push_back(DrawSparks(col));                 // 8 sparks, top-left at (175, 90)
    pics.push_back(DrawFlash(col, 40, 30, 12, 0.1)); // 9 big flash
    int dx[9], dy[9];
    for (int q = 0; q < 9; ++q) {
        dx[q] = DiscDX(q);
        dy[q] = DiscDY(q);
    }
    std::vector<TImageBuffer> pieces = CutPieces(DrawDiscWhole(col), dx, dy, 9, 14, Key);
    for (auto& p : pieces)
        pics.push_back(std::move(p)); // 10..18
    return set;
}

} // namespace art
