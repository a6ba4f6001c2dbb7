// The balloon game's pictures (shapes 4 to 104 of zefo.shd): palette, background and bottom
// strip, four balloons, the dart in five directions with three flutter frames, the stuck and the
// falling dart, the pointing hand and the 76 burst pieces.
#include "tools/art/art.h"

namespace art {

BalloonColours MakeBalloonPalette(PaletteBuilder& pb) {
    BalloonColours c;
    pb.Set(7, {12, 12, 24});  // dark slate grey of the highlighted label, under white text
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

TImageBuffer DrawBalloon(const Ramp& ramp, double scale) {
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

namespace {

enum DartPart { None, Needle, Barrel, Ring, Shaft, Flight, Stripe, DartPartCount };

// The part of the dart at (U, V) of its own frame: U across to the right, V along the dart
// from its centre towards the tail (the point at negative V).
DartPart DartPartAt(double u, double v, int frame, bool stuck) {
    const double flapL[3] = {1.0, 0.78, 1.0}, flapR[3] = {1.0, 1.0, 0.78};
    v += 2.0; // the dart two pixels towards its point: at home its tail stays above the word box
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
}

// The colour of a dart pixel of the given part whose samples lie at U across on average.
uint8_t DartColour(const BalloonColours& col, int part, double u) {
    const double side = std::clamp(0.55 - u * 0.2, 0.0, 1.0); // lit from the left
    switch (part) {
    case Needle:
        return ShadeFlat(col.Metal, 0.55 + (u < 0 ? 0.35 : 0.0));
    case Barrel:
        return ShadeFlat(col.Balloon[0], 0.35 + side * 0.5);
    case Ring:
        return ShadeFlat(col.Balloon[2], 0.45 + side * 0.45);
    case Shaft:
        return col.Shaft[1];
    case Flight:
        return ShadeFlat(col.Balloon[2], 0.5 + side * 0.4);
    default:
        return ShadeFlat(col.Orange, 0.4 + side * 0.4); // the stripe
    }
}

// Each pixel takes the part that covers most of its 16 samples (at least 4 of them for the thin
// needle, 6 for the rest).
void PaintDartParts(Canvas& c, const BalloonColours& col, double ca, double sa, int frame,
                    bool stuck) {
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            int count[DartPartCount] = {};
            double su[DartPartCount] = {};
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const double px = x + (sx + 0.5) / 4 - 20.0, py = y + (sy + 0.5) / 4 - 20.0;
                    const double u = px * ca - py * sa, v = px * sa + py * ca;
                    const DartPart p = DartPartAt(u, v, frame, stuck);
                    ++count[p];
                    su[p] += u;
                }
            int best = 0;
            for (int p = 1; p < DartPartCount; ++p)
                if (count[p] > count[best] || (best == 0 && count[p] > 0)) best = p;
            const int total = 16 - count[0];
            if (best == 0 || total < (best == Needle ? 4 : 6)) continue;
            c.Set(x, y, DartColour(col, best, su[best] / count[best]));
        }
}

// A dark edge around barrel and flights (not around the thin point).
void DarkenDartEdge(Canvas& c, const BalloonColours& col) {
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
}

// Little strokes where the point of a stuck dart went in.
void DrawDartImpact(Canvas& c, double ca, double sa) {
    const double tipV = -10.0; // where the cut barrel ends, after the shift of DartPartAt
    for (double ray : {-50.0, -20.0, 20.0, 50.0}) {
        const double r = ray * Pi / 180.0;
        const double du = std::sin(r), dv = -std::cos(r);
        for (double k = 2.5; k <= 5.0; k += 0.5) {
            const double u = du * k, v = tipV + dv * k;
            const double px = u * ca + v * sa, py = -u * sa + v * ca;
            c.Set(static_cast<int>(std::floor(px + 20.0)), static_cast<int>(std::floor(py + 20.0)),
                  255);
        }
    }
}

} // namespace

TImageBuffer DrawDart(const BalloonColours& col, double angleDeg, int frame, bool stuck) {
    Canvas c(40, 40, Key);
    const double a = angleDeg * Pi / 180.0, ca = std::cos(a), sa = std::sin(a);
    PaintDartParts(c, col, ca, sa, frame, stuck);
    DarkenDartEdge(c, col);
    if (stuck) DrawDartImpact(c, ca, sa);
    return c.Img;
}

namespace {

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

// ---- The balloon-game scene, 320 by 200, drawn in layers from the sky down ----------------

// Sky, darker blue at the top, and the sun with a soft glow at the top right.
void DrawSkyAndSun(Canvas& c, const BalloonColours& col) {
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            c.Set(x, y, Shade(col.Sky, y / 135.0, x, y));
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
}

// A big wheel far away on the hills, with cabins in the balloons' colours.
void DrawFarWheel(Canvas& c, const BalloonColours& col) {
    const WheelShape w{250, 104, 15, 6, 22, 1.4, 0.8, 8, 0.2, 1.5, 1.8, 1.6};
    const uint8_t cabins[4] = {col.Balloon[0][8], col.Balloon[2][9], col.Balloon[1][8],
                               col.Balloon[3][8]};
    DrawWheel(c, w, col.Wheel[0], col.Wheel[1], col.Wheel[2], cabins);
}

double FarHillTop(double x) {
    return 116 + 7 * std::sin(x / 37.0) + 4 * std::sin(x / 13.0 + 1.3);
}
double NearHillTop(double x) {
    return 131 + 6 * std::sin(x / 47.0 + 2.0) + 3 * std::sin(x / 19.0);
}

// The far hills with a striped tent on them.
void DrawFarHills(Canvas& c, const BalloonColours& col) {
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (y + 0.5 >= FarHillTop(x + 0.5))
                c.Set(x, y, Shade(col.FarHill, 1.0 - (y - 106) / 40.0, x, y));
    const double tx = 70, ty = FarHillTop(70) - 1;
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
}

// The near hills and the meadow in lighter bands, with round trees on the hills.
void DrawNearHills(Canvas& c, const BalloonColours& col) {
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const double top = NearHillTop(x + 0.5);
            if (y + 0.5 < top) continue;
            const double depth = (y - top) / 16.0;
            if (y < 152)
                c.Set(x, y, Shade(col.Hill, 0.95 - depth * 0.35, x, y));
            else {
                const double band = 0.06 * std::sin((y - 150) * 0.55);
                c.Set(x, y, Shade(col.Grass, 0.78 - (y - 152) / 120.0 + band, x, y));
            }
        }
    for (double tx2 : {24.0, 40.0, 206.0, 282.0, 300.0}) {
        const double base = NearHillTop(tx2) + 2;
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
}

// Whether the meadow may carry a tuft or a flower at (X, Y): not behind the word box, the score
// box or the dart at home.
bool FreeMeadowSpot(int x, int y) {
    if (x > 92 && x < 228 && y > 170) return false;  // word box
    if (x > 262 && y > 168 && y < 194) return false; // score box
    if (x > 146 && x < 174 && y < 186) return false; // the dart at home
    return true;
}

// Tufts and flowers scattered over the meadow.
void DrawMeadowFlowers(Canvas& c, const BalloonColours& col) {
    Rng rng(2024);
    for (int i = 0; i < 90; ++i) {
        const int x = rng.Range(2, 317), y = rng.Range(156, 197);
        if (!FreeMeadowSpot(x, y)) continue;
        const uint8_t dark = col.Grass[2];
        c.Set(x, y, dark);
        c.Set(x - 1, y - 1, dark);
        c.Set(x + 1, y - 1, dark);
        c.Set(x, y - 2, col.Grass[4]);
    }
    const uint8_t petals[5] = {col.Pink, col.Balloon[2][10], 255, col.Violet, col.Balloon[0][9]};
    for (int i = 0; i < 70; ++i) {
        const int x = rng.Range(3, 316), y = rng.Range(158, 196);
        if (!FreeMeadowSpot(x, y) || !FreeMeadowSpot(x + 3, y + 3) || !FreeMeadowSpot(x - 3, y - 3))
            continue;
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
}

// The whole balloon-game scene, 320 by 200: sky, sun, clouds, hills and the meadow.
TImageBuffer DrawBalloonScene(const BalloonColours& col) {
    Canvas c(320, 200, 0);
    DrawSkyAndSun(c, col);
    DrawFarWheel(c, col);
    DrawFarHills(c, col);
    DrawNearHills(c, col);
    DrawMeadowFlowers(c, col);
    return c.Img;
}

} // namespace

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
        int dx[19], dy[19];
        for (int q = 0; q < 19; ++q) {
            dx[q] = PieceDX(b, q);
            dy[q] = PieceDY(b, q);
        }
        std::vector<TImageBuffer> pieces = CutPieces(balloons[b], dx, dy, 19, 18, Key);
        for (auto& p : pieces)
            pics.push_back(std::move(p));
    }
    return set;
}

} // namespace art
