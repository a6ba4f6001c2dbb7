// Drawing primitives and image operations of the screen object.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/libgraph.h"

// Does nothing for a point outside the inclusive box Clip.X1..X2, Clip.Y1..Y2; otherwise writes
// only the low byte of Color between Lock and Unlock, and does not call AddDirtyRect.
void TGraphScreen::PutPixelRaw(int32_t x, int32_t y, uint16_t color) {
    if (x < Clip.X1 || x > Clip.X2 || y < Clip.Y1 || y > Clip.Y2) return;
    Lock();
    *PixelAddress(x, y) = static_cast<uint8_t>(color);
    Unlock();
}

// AddDirtyRect gets the one-pixel box even when PutPixelRaw dropped the point outside Clip.
void TGraphScreen::PutPixel(int32_t x, int32_t y, uint16_t color) {
    PutPixelRaw(x, y, color);
    AddDirtyRect(x, y, x, y);
}

// Reads the surface with no check against Clip or the surface size, so X and Y must lie on the
// surface.
uint8_t TGraphScreen::GetPixel(int32_t x, int32_t y) { return *PixelAddress(x, y); }

// Draws with DrawColor and calls no AddDirtyRect (Line does that). A horizontal or vertical line
// is filled as a one-pixel-wide rectangle through SDL_FillRect, without the Clip test that
// PutPixelRaw makes.
void TGraphScreen::LineRaw(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 == x2 || y1 == y2) {
        SDL_Rect r;
        r.x = static_cast<Sint16>(std::min(x1, x2));
        r.y = static_cast<Sint16>(std::min(y1, y2));
        r.w = static_cast<Uint16>(std::abs(x2 - x1) + 1);
        r.h = static_cast<Uint16>(std::abs(y2 - y1) + 1);
        SDL_FillRect(Surface, &r, static_cast<Uint8>(DrawColor));
        return;
    }
    // A and B count the pixels along each axis, both ends included; the loop runs over the longer
    // one and adds the shorter count to E, stepping the other axis each time E reaches the longer
    // count. For (0,0)-(4,1), a=5 and b=2, and the pixels are (0,0),(1,0),(2,0),(3,1),(4,1).
    const int32_t a = std::abs(x2 - x1) + 1;
    const int32_t b = std::abs(y2 - y1) + 1;
    const int32_t sx = x2 < x1 ? -1 : 1;
    const int32_t sy = y2 < y1 ? -1 : 1;
    int32_t e = 0, x = x1, y = y1;
    // When A equals B the x loop is taken; E reaches A at every step, so each pixel steps both
    // axes.
    if (b > a) {
        for (int32_t i = 0; i < b; ++i) {
            PutPixelRaw(x, y, DrawColor);
            e += a;
            if (e >= b) {
                e -= b;
                x += sx;
            }
            y += sy;
        }
    } else {
        for (int32_t i = 0; i < a; ++i) {
            PutPixelRaw(x, y, DrawColor);
            e += b;
            if (e >= a) {
                e -= a;
                y += sy;
            }
            x += sx;
        }
    }
}

void TGraphScreen::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    LineRaw(x1, y1, x2, y2);
    // The box is the endpoints' bounding box, whatever order the ends were given in.
    AddDirtyRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

// Each corner is drawn by two of the four lines.
void TGraphScreen::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Line(x1, y1, x2, y1);
    Line(x1, y2, x2, y2);
    Line(x1, y1, x1, y2);
    Line(x2, y1, x2, y2);
}

// Fills with Color rather than DrawColor, and is not checked against Clip.
void TGraphScreen::Bar(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t color) {
    // A box with its corners given in reverse order is drawn as the same box.
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    SDL_Rect r;
    r.x = static_cast<Sint16>(x1);
    r.y = static_cast<Sint16>(y1);
    r.w = static_cast<Uint16>(x2 - x1 + 1);
    r.h = static_cast<Uint16>(y2 - y1 + 1);
    SDL_FillRect(Surface, &r, static_cast<Uint8>(color));
    AddDirtyRect(x1, y1, x2, y2);
}

// Corners may come in either order. For (0,0)-(9,4) the result is 10*5+4 = 54.
uint32_t TGraphScreen::ImageSize(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    uint16_t w = static_cast<uint16_t>(std::abs(x2 - x1) + 1);
    uint16_t h = static_cast<uint16_t>(std::abs(y2 - y1) + 1);
    return static_cast<uint32_t>(w) * h + 4;
}

uint32_t TGraphScreen::ImageSizeOf(const TImageBuffer& img) {
    // Passing 1..Width and 1..Height makes the computed width and height exactly Width and Height.
    return ImageSize(1, 1, img.Width, img.Height);
}

namespace {
// A mask of the bytes of V that differ from Key: 0xFF for each such byte, 0 for the others.
uint64_t NotKeyBytes(uint64_t v, uint8_t key) {
    // Each byte of X is 0 exactly where V's byte equals Key. Adding 0x7F to the low seven bits
    // sets the top bit unless they are all 0, with no carry between bytes (0x7F+0x7F=0xFE). The OR
    // adds bytes whose only set bit is the top one. With key 0x05, byte 0x05 gives 0x7F (top
    // clear) and byte 0x85 gives 0xFF.
    constexpr uint64_t Low7 = 0x7F7F7F7F7F7F7F7FULL;
    const uint64_t x = v ^ (0x0101010101010101ULL * key);
    const uint64_t top = ((x & Low7) + Low7) | x; // top bit of each byte set where it is not 0
    // Moves each top bit to bit 0 and multiplies by 0xFF, which spreads it over its byte without
    // carries, since every byte is then 0 or 1.
    return ((top & ~Low7) >> 7) * 0xFF;
}
} // namespace

// A null Src or Dst means the surface, with its own pitch and MaxX+1 by MaxY+1 size. A buffer's
// pitch is its width. Modes: 0 copy, 1 xor, 2 or, 3 and, 4 inverted source, 5 source except
// TransparentColor pixels, 6 source only onto TransparentColor pixels. Calls no AddDirtyRect.
void TGraphScreen::Blit(int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, int32_t dx, int32_t dy,
                        const TImageBuffer* src, TImageBuffer* dst, uint16_t mode) {
    Lock();
    const uint8_t* sBase;
    int32_t sw, sh, sPitch;
    if (src) {
        sBase = src->Pixels.data();
        sw = src->Width;
        sh = src->Height;
        sPitch = sw;
    } else {
        sBase = static_cast<const uint8_t*>(Surface->pixels);
        sw = MaxX + 1;
        sh = MaxY + 1;
        sPitch = Surface->pitch;
    }
    uint8_t* dBase;
    int32_t dw, dh, dPitch;
    if (dst) {
        dBase = dst->Pixels.data();
        dw = dst->Width;
        dh = dst->Height;
        dPitch = dw;
    } else {
        dBase = static_cast<uint8_t*>(Surface->pixels);
        dw = MaxX + 1;
        dh = MaxY + 1;
        dPitch = Surface->pitch;
    }
    // A start left of the source moves the destination right by the same amount, so each copied
    // pixel keeps its place. For sx1=-3 and dx=10, the copy starts at source 0 and destination 13.
    if (sx1 < 0) {
        dx -= sx1;
        sx1 = 0;
    }
    if (sy1 < 0) {
        dy -= sy1;
        sy1 = 0;
    }
    // A destination left of or above the target is cut the same way, so the copy always
    // stays inside the destination.
    if (dx < 0) {
        sx1 -= dx;
        dx = 0;
    }
    if (dy < 0) {
        sy1 -= dy;
        dy = 0;
    }
    // Ends are cut to the source first, then the width and height to the destination.
    if (sx2 > sw - 1) sx2 = sw - 1;
    if (sy2 > sh - 1) sy2 = sh - 1;
    int32_t w = sx2 - sx1 + 1;
    int32_t h = sy2 - sy1 + 1;
    if (dx + w > dw) w = dw - dx;
    if (dy + h > dh) h = dh - dy;
    // A box emptied by the cuts, or a mode above 6, copies nothing but still locks and unlocks.
    if (w > 0 && h > 0 && mode <= 6) {
        const auto t = static_cast<uint8_t>(TransparentColor);
        for (int32_t r = 0; r < h; ++r) {
            const uint8_t* s = sBase + (sy1 + r) * sPitch + sx1;
            uint8_t* d = dBase + (dy + r) * dPitch + dx;
            switch (mode) {
            case 0: std::copy(s, s + w, d); break;
            case 1: for (int32_t k = 0; k < w; ++k) d[k] ^= s[k]; break;
            case 2: for (int32_t k = 0; k < w; ++k) d[k] |= s[k]; break;
            case 3: for (int32_t k = 0; k < w; ++k) d[k] &= s[k]; break;
            case 4: for (int32_t k = 0; k < w; ++k) d[k] = static_cast<uint8_t>(~s[k]); break;
            case 5:
            case 6: {
                // Eight pixels at a time where the rows do not overlap, then one by one.
                int32_t k = 0;
                // Word steps are taken only when the two rows share no bytes, which can happen
                // only in a blit within one buffer. Otherwise the byte loop keeps the one-by-one
                // order.
                if (d + w <= s || s + w <= d) {
                    for (; k + 8 <= w; k += 8) {
                        uint64_t sv, dv;
                        std::memcpy(&sv, s + k, 8);
                        std::memcpy(&dv, d + k, 8);
                        // Keep marks the destination bytes to leave: in mode 5 where the source
                        // holds the key, in mode 6 where the destination does not.
                        const uint64_t keep = mode == 5 ? ~NotKeyBytes(sv, t) : NotKeyBytes(dv, t);
                        dv = (dv & keep) | (sv & ~keep);
                        std::memcpy(d + k, &dv, 8);
                    }
                }
                // Handles the last w mod 8 pixels, or the whole row when the rows overlap.
                for (; k < w; ++k)
                    if (mode == 5 ? s[k] != t : d[k] == t) d[k] = s[k];
                break;
            }
            }
        }
    }
    Unlock();
}

void TGraphScreen::GetImage(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TImageBuffer& img) {
    // Sizes Img from the corners, so x2 >= x1 and y2 >= y1 are expected, then copies the surface
    // box into it.
    img.SetSize(static_cast<uint16_t>(x2 - x1 + 1), static_cast<uint16_t>(y2 - y1 + 1));
    Blit(x1, y1, x2, y2, 0, 0, nullptr, &img, 0);
}

void TGraphScreen::PutImage(int32_t x, int32_t y, const TImageBuffer& img, uint16_t mode) {
    Blit(0, 0, img.Width - 1, img.Height - 1, x, y, &img, nullptr, mode);
    // The full image box goes to AddDirtyRect even when Blit cut the copy at the surface edge.
    AddDirtyRect(x, y, x + img.Width - 1, y + img.Height - 1);
}

void TGraphScreen::PutImageCentered(int32_t x, int32_t y, const TImageBuffer& img, uint16_t mode) {
    // Integer halves: a width of 5 puts the left edge at x-2.
    PutImage(x - img.Width / 2, y - img.Height / 2, img, mode);
}

void TGraphScreen::CopyImageRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
                                 TImageBuffer& img, const TImageBuffer* src) {
    // A null Src copies from the surface.
    img.SetSize(static_cast<uint16_t>(x2 - x1 + 1), static_cast<uint16_t>(y2 - y1 + 1));
    Blit(x1, y1, x2, y2, 0, 0, src, &img, 0);
}

void TGraphScreen::PutImageInto(int32_t x, int32_t y, const TImageBuffer& src, TImageBuffer& dst,
                                uint16_t mode) {
    // Writes only into Dst, so nothing goes to AddDirtyRect.
    Blit(0, 0, src.Width - 1, src.Height - 1, x, y, &src, &dst, mode);
}

// An image inside Clip goes whole through PutImage, and one wholly outside draws nothing.
// Otherwise only its part inside Clip is blitted and marked. For x=-5, width 20 and Clip.X1=0,
// source columns 5 to 19 go to screen columns 0 to 14.
void TGraphScreen::PutImageClipped(int32_t x, int32_t y, const TImageBuffer& img, uint16_t mode) {
    const int32_t x2 = x + img.Width - 1, y2 = y + img.Height - 1;
    if (x >= Clip.X1 && y >= Clip.Y1 && x2 <= Clip.X2 && y2 <= Clip.Y2) {
        PutImage(x, y, img, mode);
        return;
    }
    if (x > Clip.X2 || y > Clip.Y2 || x2 < Clip.X1 || y2 < Clip.Y1) return;
    const int32_t cx1 = std::max(x, Clip.X1), cy1 = std::max(y, Clip.Y1);
    const int32_t cx2 = std::min(x2, Clip.X2), cy2 = std::min(y2, Clip.Y2);
    Blit(cx1 - x, cy1 - y, cx2 - x, cy2 - y, cx1, cy1, &img, nullptr, mode);
    AddDirtyRect(cx1, cy1, cx2, cy2);
}

void TGraphScreen::MirrorImage(const TImageBuffer& src, TImageBuffer& dst) {
    // Column k of Src lands in column Width-1-k of Dst.
    dst.SetSize(src.Width, src.Height);
    for (int r = 0; r < src.Height; ++r)
        for (int k = 0; k < src.Width; ++k) dst.At(src.Width - 1 - k, r) = src.At(k, r);
}

void TGraphScreen::FlipImage(const TImageBuffer& src, TImageBuffer& dst) {
    // Row r of Src lands in row Height-1-r of Dst.
    dst.SetSize(src.Width, src.Height);
    for (int r = 0; r < src.Height; ++r)
        for (int k = 0; k < src.Width; ++k) dst.At(k, src.Height - 1 - r) = src.At(k, r);
}

void TGraphScreen::SetAspect(uint16_t xa, uint16_t ya) {
    XAspect = xa;
    YAspect = ya;
}

void TGraphScreen::GetAspect(uint16_t& xa, uint16_t& ya) {
    xa = XAspect;
    ya = YAspect;
}

namespace {
// R x YAspect / XAspect rounded to the nearest integer, halves to even.
int32_t AspectRadius(int32_t r) {
    // With XAspect 0, R is returned unscaled. For r=10, YAspect 4 and XAspect 3, 13.33 gives 13;
    // for r=5, YAspect 1 and XAspect 2, 2.5 gives 2.
    if (XAspect == 0) return r;
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(r) * YAspect / XAspect));
}

template <class Plot>
void WalkEllipse(int32_t rx, int32_t ry, Plot plot) {
    const int64_t a2 = static_cast<int64_t>(rx) * rx, b2 = static_cast<int64_t>(ry) * ry;
    int64_t x = 0, y = ry, px = 0, py = 2 * a2 * y;
    int64_t d = b2 - a2 * ry + a2 / 4;
    while (px < py) {
        plot(static_cast<int32_t>(x), static_cast<int32_t>(y));
        if (d > 0) {
            --y;
            py -= 2 * a2;
            d -= py;
        }
        ++x;
        px += 2 * b2;
        d += b2 + px;
    }
    // Carries the decision value over to the second loop, which tests the midpoint between columns
    // rather than rows.
    d += ((3 * (a2 - b2)) / 2 - (px + py)) / 2;
    while (y >= 0) {
        plot(static_cast<int32_t>(x), static_cast<int32_t>(y));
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
} // namespace

std::vector<std::pair<int32_t, int32_t>> EllipseQuarter(int32_t rx, int32_t ry) {
    std::vector<std::pair<int32_t, int32_t>> points;
    // Points come in walk order, with no mirrored quarters.
    WalkEllipse(rx, ry, [&](int32_t x, int32_t y) { points.emplace_back(x, y); });
    return points;
}

void EllipseInto(TImageBuffer& img, int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint8_t c) {
    // Mirrored points outside Img are skipped. Points on an axis are written twice with the same
    // colour.
    auto plot = [&](int32_t x, int32_t y) {
        if (x >= 0 && y >= 0 && x < img.Width && y < img.Height) img.At(x, y) = c;
    };
    WalkEllipse(rx, ry, [&](int32_t x, int32_t y) {
        plot(cx + x, cy + y);
        plot(cx - x, cy + y);
        plot(cx + x, cy - y);
        plot(cx - x, cy - y);
    });
}

// Only the vertical radius is scaled by the aspect.
void TGraphScreen::Circle(int32_t x, int32_t y, int32_t r) { Ellipse(x, y, r, AspectRadius(r)); }

void TGraphScreen::FillCircle(int32_t x, int32_t y, int32_t r) {
    FillEllipse(x, y, r, AspectRadius(r));
}

void TGraphScreen::Ellipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry) {
    WalkEllipse(rx, ry, [&](int32_t x, int32_t y) {
        // Points on an axis are put once rather than twice, since their mirrors coincide.
        if (x != 0) {
            PutPixel(cx + x, cy + y, DrawColor);
            PutPixel(cx - x, cy + y, DrawColor);
            if (y != 0) {
                PutPixel(cx + x, cy - y, DrawColor);
                PutPixel(cx - x, cy - y, DrawColor);
            }
        } else {
            PutPixel(cx, cy + y, DrawColor);
            if (y != 0) PutPixel(cx, cy - y, DrawColor);
        }
    });
}

void TGraphScreen::FillEllipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry) {
    // Each point draws the span between its left and right mirrors. A point at x 0 draws the
    // vertical centre line between its upper and lower mirrors, so an ellipse of rx 0 still fills
    // as a line.
    WalkEllipse(rx, ry, [&](int32_t x, int32_t y) {
        if (x != 0) {
            Line(cx + x, cy + y, cx - x, cy + y);
            if (y != 0) Line(cx + x, cy - y, cx - x, cy - y);
        } else {
            PutPixel(cx, cy + y, DrawColor);
            if (y != 0) Line(cx, cy + y, cx, cy - y);
        }
    });
}
