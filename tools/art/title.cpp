// The title screen's pictures (titolo.shd, and entries 1 to 3 of zefo.shd) and the window icon
// (zefo.bmp), in the balloon game's colours.
#include "tools/art/art.h"

namespace art {

namespace {

// Sky with the sun at the top right and three clouds.
void DrawTitleSky(Canvas& c, const BalloonColours& col) {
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
}

// The big wheel at the right, its cabins in the balloons' colours.
void DrawTitleWheel(Canvas& c, const BalloonColours& col) {
    const WheelShape w{252, 48, 24, 10, 34, 1.6, 0.9, 12, 0.1, 2, 2.4, 2.2};
    const uint8_t cabins[4] = {col.Balloon[0][8], col.Balloon[1][8], col.Balloon[2][8],
                               col.Balloon[3][8]};
    DrawWheel(c, w, col.Wheel[0], col.Wheel[1], col.Wheel[2], cabins);
}

// Hills and meadow.
void DrawTitleMeadow(Canvas& c, const BalloonColours& col) {
    for (int y = 0; y < 92; ++y)
        for (int x = 0; x < 296; ++x) {
            const double top = 70 + 4 * std::sin(x / 23.0) + 2 * std::sin(x / 9.0);
            if (y + 0.5 >= top) c.Set(x, y, Shade(col.Grass, 0.85 - (y - 66) / 40.0, x, y));
        }
}

// Circus tent, striped red and white, with a flag.
void DrawCircusTent(Canvas& c, const BalloonColours& col) {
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
}

// Balloons rising on their strings, and a dart flying up towards the last one.
void DrawTitleBalloons(Canvas& c, const BalloonColours& col) {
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
}

// Logo: a target with a dart in the middle.
TImageBuffer MakeLogo(const BalloonColours& col) {
    Canvas l(50, 48, TitleKey);
    // The target ends above row 46, so the help box over the title screen (down to picture row
    // 190) covers all of it.
    const double lx = 22, ly = 25, lr = 20.5;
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
    return l.Img;
}

} // namespace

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
    DrawTitleSky(c, col);
    DrawTitleWheel(c, col);
    DrawTitleMeadow(c, col);
    DrawCircusTent(c, col);
    DrawTitleBalloons(c, col);
    set.Picture = c.Img;
    set.Logo = MakeLogo(col);
    return set;
}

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

} // namespace art
