// The picture sets the art tool draws (balloon game, shooting range, title screen and icon) and
// the review previews. Each set carries its palette and its pictures in the order of the picture
// file's entries.
#pragma once

#include <string>
#include <vector>

#include "game/libballoon.h"
#include "game/librange.h"
#include "tools/art/canvas.h"

namespace art {

// ---- The balloon game (shapes 4 to 104) ------------------------------------------------------

struct BalloonColours {
    Ramp Sky, Cloud, Sun, FarHill, Hill, Grass, Trunk, Leaf, TentRed, Wheel;
    Ramp Balloon[4];
    Ramp Metal, Orange, Shaft, Glove;
    uint8_t Pink = 0, Violet = 0, FlowerWhite = 255, Black = 0;
};

constexpr int BalloonW = 64, BalloonH = 65;

// Offsets of the burst pieces (balloon B 0..3, piece Q 0..18) inside the balloon picture and of
// the disc's pieces (Q 0..8) inside the disc's box: the game's own 1-based tables, so that each
// piece is cut where the game places it.
inline int PieceDX(int b, int q) {
    return BalloonPieceDX[b + 1][q + 1];
}
inline int PieceDY(int b, int q) {
    return BalloonPieceDY[b + 1][q + 1];
}
inline int DiscDX(int q) {
    return DiscPieceDX[q + 1];
}
inline int DiscDY(int q) {
    return DiscPieceDY[q + 1];
}

struct BalloonSet {
    std::vector<uint8_t> Palette;
    std::vector<TImageBuffer> Pictures; // pictures 1 .. 100 (shapes 5 .. 104)
    BalloonColours Colours;
};

BalloonColours MakeBalloonPalette(PaletteBuilder& pb);
// A balloon with its knot at the bottom centre; Scale below 1 draws a smaller one (the title
// picture and the icon), in a box of 64 by 65 times Scale.
TImageBuffer DrawBalloon(const Ramp& ramp, double scale = 1.0);
// The dart pointing up, turned AngleDeg anticlockwise; Frame 0..2 flutters the flights.
// Stuck leaves the point out (it is in the balloon).
TImageBuffer DrawDart(const BalloonColours& col, double angleDeg, int frame, bool stuck);
BalloonSet MakeBalloonSet();

// ---- The shooting range (shapes 105 to 123) --------------------------------------------------

struct RangeColours {
    Ramp Backdrop, Cloud, Hill, AwningRed, AwningWhite, Wood, Gold, Bulb, Counter, Bear, Tin,
        TinLabel;
    Ramp ToyRed, ToyBlue, ToyYellow, ToyGreen, Cork, Flash, Disc, Plush;
};

struct RangeSet {
    std::vector<uint8_t> Palette;
    std::vector<TImageBuffer> Pictures; // pictures 1 .. 18 (shapes 106 .. 123)
    RangeColours Colours;
};

RangeSet MakeRangeSet();

// ---- The title screen's pictures and the window icon -----------------------------------------

struct TitleSet {
    std::vector<uint8_t> Palette;
    TImageBuffer Picture, Logo;
};

TitleSet MakeTitleSet();
// The window icon: a red balloon on its string, 32 by 32; the top-left pixel is transparent.
TImageBuffer MakeIcon(std::vector<uint8_t>& palette);
// An uncompressed 8-bit palettised BMP, rows bottom-up.
std::vector<uint8_t> BmpBytes(const TImageBuffer& img, const std::vector<uint8_t>& palette);

// ---- Previews for review ---------------------------------------------------------------------

// Writes PNG pictures of every entry at twice their size, and of whole game scenes put together
// from them, into PreviewDir (made when missing); the scenes' texts use bold.fon and rom8.fon
// from FontDir. Returns false when the folder cannot be made.
bool WritePreviews(const std::string& previewDir, const std::string& fontDir, const TitleSet& title,
                   const BalloonSet& balloons, const RangeSet& range, const TImageBuffer& icon,
                   const std::vector<uint8_t>& iconPalette);

} // namespace art
