// Draws every picture of the installation by code and writes:
//   zefo.shd    the game's picture file (version 1, entries 1 to 123)
//   titolo.shd  the title screen's picture file (version 2: palette, framed picture, logo)
//   zefo.bmp    the 32 by 32 window icon (8-bit, palettised, uncompressed)
// Everything is deterministic: the same program gives the same bytes on every run. The pictures
// are drawn in tools/art/ (balloons.cpp, range.cpp, title.cpp on the drawing kit of canvas.h).
//
// Usage: make_art OUTDIR [--preview DIR]
// With --preview, PNG pictures of every entry at twice their size, and of whole game scenes
// put together from them, are written to DIR for review (sprites over a grey check pattern,
// so that stray transparent pixels show); the scenes' texts use the fonts in OUTDIR.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/shapewriter.h"
#include "tools/art/art.h"

using namespace art;

namespace {

// Checks the sizes the game relies on; prints each failed check.
bool SizesFit(const TitleSet& title, const BalloonSet& balloons, const RangeSet& range,
              const TImageBuffer& icon) {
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
    if (!ok) return false;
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
    return ok;
}

// zefo.shd: the title set again at 1..3 (never read by the game), then both games.
std::vector<uint8_t> GamePictureFile(const TitleSet& title, const BalloonSet& balloons,
                                     const RangeSet& range) {
    TShapeWriter zefo(1);
    zefo.AddRaw(title.Palette, false);
    zefo.AddPicture(title.Picture, true);
    zefo.AddPicture(title.Logo, true);
    zefo.AddRaw(balloons.Palette, false); // 4
    for (const TImageBuffer& p : balloons.Pictures)
        zefo.AddPicture(p, true);
    zefo.AddRaw(range.Palette, false); // 105
    for (const TImageBuffer& p : range.Pictures)
        zefo.AddPicture(p, true);
    return zefo.Count() == 123 ? zefo.Bytes() : std::vector<uint8_t>{};
}

std::vector<uint8_t> TitlePictureFile(const TitleSet& title) {
    TShapeWriter titolo(2);
    titolo.AddRaw(title.Palette, false);
    titolo.AddPicture(title.Picture, true);
    titolo.AddPicture(title.Logo, true);
    return titolo.Bytes();
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
        std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string outDir, previewDir;
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--preview" && i + 1 < argc)
            previewDir = argv[++i];
        else if (outDir.empty())
            outDir = arg;
        else
            usage = true;
    }
    if (outDir.empty() || usage) {
        std::fprintf(stderr, "usage: %s OUTDIR [--preview DIR]\n", argv[0]);
        return 2;
    }

    const TitleSet title = MakeTitleSet();
    const BalloonSet balloons = MakeBalloonSet();
    const RangeSet range = MakeRangeSet();
    std::vector<uint8_t> iconPalette;
    const TImageBuffer icon = MakeIcon(iconPalette);
    if (!SizesFit(title, balloons, range, icon)) return 1;

    const std::vector<uint8_t> zefo = GamePictureFile(title, balloons, range);
    if (zefo.empty()) {
        std::fprintf(stderr, "check failed: zefo.shd holds 123 entries\n");
        return 1;
    }
    for (const auto& [name, bytes] :
         {std::pair{std::string("zefo.shd"), zefo},
          std::pair{std::string("titolo.shd"), TitlePictureFile(title)},
          std::pair{std::string("zefo.bmp"), BmpBytes(icon, iconPalette)}})
        if (!WriteFile(outDir + "/" + name, bytes)) return 1;

    if (previewDir.empty()) return 0;
    return WritePreviews(previewDir, outDir, title, balloons, range, icon, iconPalette) ? 0 : 1;
}
