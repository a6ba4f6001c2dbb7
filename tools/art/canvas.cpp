// The drawing kit of the art tool: colour mixing, shading, cutting pictures into pieces, clouds.
#include "tools/art/canvas.h"

namespace art {

// Each component is rounded on its own; T is not clamped, so values outside 0..1 carry on past A
// or B. Example: R from 10 to 20 at T 0.25 gives 12.5, which rounds to 13.
Rgb Mix(Rgb a, Rgb b, double t) {
    auto m = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return {m(a.R, b.R), m(a.G, b.G), m(a.B, b.B)};
}

// 4 by 4 ordered dither thresholds in (0, 1).
double Bayer(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // Adding 0.5 keeps every threshold strictly between 0 and 1, from 0.03125 to 0.96875.
    return (m[y & 3][x & 3] + 0.5) / 16.0;
}

uint8_t Shade(const Ramp& r, double t, int x, int y) {
    // T is scaled to a ramp position, and its fraction is then tested against the pixel's
    // threshold. Example: a ramp of 5 at T 0.6 gives 2.4. The fraction 0.4 beats the thresholds of
    // cells 0..5, so 6 of every 16 pixels take shade 3 and the rest take shade 2.
    t = std::clamp(t, 0.0, 1.0) * (r.size() - 1);
    int i = static_cast<int>(std::floor(t));
    if (t - i > Bayer(x, y)) ++i;
    return r[std::min<size_t>(static_cast<size_t>(i), r.size() - 1)];
}
uint8_t ShadeFlat(const Ramp& r, double t) {
    // No dithering: rounds to the nearest shade of the ramp.
    const int i = static_cast<int>(std::lround(std::clamp(t, 0.0, 1.0) * (r.size() - 1)));
    return r[static_cast<size_t>(i)];
}

std::vector<TImageBuffer> CutPieces(const TImageBuffer& src, const int* dx, const int* dy,
                                    int count, int maxSize, uint8_t transparent) {
    // The first pass gives each shape pixel to the piece whose box holds it and whose anchor, 30%
    // into the box, lies nearest. Strict less-than keeps the lower piece on a tie. Pixels in no
    // box stay -1 and appear in no piece.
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
        // Starting at 1 turns a piece with no pixels into a 1 by 1 transparent picture. Otherwise
        // the size reaches the farthest owned pixel, at most MaxSize.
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
                // A box may reach past the source's right or bottom edge.
                if (sx < src.Width && sy < src.Height &&
                    owner[static_cast<size_t>(sy) * src.Width + sx] == p)
                    piece.At(x, y) = src.At(sx, sy);
            }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

TImageBuffer Cropped(const TImageBuffer& src, int x0, int y0, int w, int h) {
    // No clipping is done here, so the caller keeps the rectangle inside the source.
    TImageBuffer out(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.At(x, y) = src.At(x0 + x, y0 + y);
    return out;
}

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
        // T runs from 1 at the top to 0.25 at the bottom. Squaring it maps the shade to
        // 0.4375..1.0.
        const double t = 1.0 - 0.75 * std::clamp((y + 0.5 - top) / (bottom - top), 0.0, 1.0);
        c.Set(x, y, Shade(ramp, t * t * 0.6 + 0.4, x, y));
    });
}

void DrawWheel(Canvas& c, const WheelShape& w, uint8_t leg, uint8_t spoke, uint8_t rim,
               const uint8_t (&cabins)[4]) {
    // Pi / half is one spoke step, 2 Pi / Spokes: 45 degrees for 8 spokes. Legs, spokes, rim and
    // cabins are drawn in that order, each over the last.
    const int half = w.Spokes / 2;
    c.ThickLine(w.X - w.LegSpread, w.Y + w.LegLength, w.X, w.Y, w.LegWidth, leg);
    c.ThickLine(w.X + w.LegSpread, w.Y + w.LegLength, w.X, w.Y, w.LegWidth, leg);
    for (int k = 0; k < w.Spokes; ++k) {
        const double a = k * Pi / half;
        c.ThickLine(w.X, w.Y, w.X + w.R * std::cos(a), w.Y + w.R * std::sin(a), 0.9, spoke);
    }
    c.ForEachCovered(
        [&](double x, double y) {
            // The ring reaches RimWidth on each side of radius R.
            return std::fabs(std::hypot(x - w.X, y - w.Y) - w.R) < w.RimWidth;
        },
        [&](int x, int y) { c.Set(x, y, rim); });
    for (int k = 0; k < w.Spokes; ++k) {
        const double a = k * Pi / half + w.CabinTurn;
        c.FillEllipse(w.X + w.R * std::cos(a), w.Y + w.R * std::sin(a) + w.CabinDrop, w.CabinRx,
                      w.CabinRy, cabins[k % 4]);
    }
}

} // namespace art
