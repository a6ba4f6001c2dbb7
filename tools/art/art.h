// The picture sets the art tool draws (balloon game, shooting range, title screen and icon) and
// the review previews. Each set carries its palette and its pictures in the order of the picture
// file's entries.
#pragma once

#include <string>
#include <vector>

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

// Offsets of the exploded disc's nine pieces inside the disc's box.
constexpr int DiscDX[9] = {0, 4, 13, 22, 28, 34, 4, 16, 24};
constexpr int DiscDY[9] = {3, 0, 0, 0, 1, 2, 5, 5, 9};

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
