// The screen object (TGraphScreen), part one of three: video modes, palette, clipping, dirty
// rectangles and presentation. Drawing is in libdraw.cpp, fonts and text in libfont.cpp.
#include "platform/libgraph.h"

#include <algorithm>
#include <cstring>

#include "base/liberror.h"
#include "platform/libsdl.h"
#include "platform/libtimer.h"

// Screen state shared with the drawing and font code. The mode constructors set MaxColor, MaxX,
// MaxY and the aspect.
uint16_t MaxColor = 0, MaxX = 0, MaxY = 0;
uint16_t XAspect = 1, YAspect = 1;
// Holds 256 entries of red, green and blue bytes. SetPalette and SetRGB take components from 0 to
// 63 and shift them left by 2 for SDL, while the "8" variants take 0 to 255 unshifted.
uint8_t Palette[768] = {};
uint32_t VideoFlags = 0;
uint8_t Native320 = 0;
uint8_t Stretch = 0;
uint8_t WindowBits = 0;
TBitmapFont* SystemFont = nullptr;
uint16_t DrawColor = 15;
uint16_t TransparentColor = 0;
TBitmapFont* ActiveFont = nullptr;
uint16_t JustifyH = 0, JustifyV = 2;
TGraphScreen* Screen = nullptr;

// Components are on the 0 to 63 scale, so 63 becomes 252 once SetDefaultPalette shifts it.
const uint8_t DefaultColors[16][3] = {
    {0, 0, 0},   {21, 21, 21}, {42, 42, 42}, {0, 42, 0},   {21, 63, 21}, {42, 0, 0},
    {63, 21, 21}, {0, 0, 42},  {21, 21, 63}, {42, 21, 0},  {63, 63, 21}, {42, 0, 42},
    {63, 21, 63}, {0, 42, 42}, {21, 63, 63}, {63, 63, 63}};

void SetGraphRect(TGraphRect& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    r.X1 = x1;
    r.Y1 = y1;
    r.X2 = x2;
    r.Y2 = y2;
}

// Stretching maps each group of 5 picture rows to 12 window rows (200 to 480), taking 2, 2, 3, 2
// and 3 rows. For y = 7: group 1 gives 12, remainder 2 gives 4, and nothing is added, so row 16,
// with 3 rows from StretchRowCount.
int32_t StretchRowStart(int32_t y) {
    return (y / 5) * 12 + (y % 5) * 2 + ((y % 5) > 2 ? 1 : 0);
}

int32_t StretchRowCount(int32_t y) { return (y % 5 == 2 || y % 5 == 4) ? 3 : 2; }

// Every dirty slot starts empty, so the first AddDirtyRect sets its slot instead of growing a zero
// box.
TGraphScreen::TGraphScreen() {
    MaxColor = MaxX = MaxY = 0;
    XAspect = YAspect = 1;
    for (auto& r : DirtyRects) r.X1 = EmptyRectMark;
    std::memset(Palette, 0, sizeof Palette);
}

// The system font is freed, the picture is cleared and shown in colour 0, and then the surfaces
// are freed, in that order.
TGraphScreen::~TGraphScreen() {
    FreeFont(SystemFont);
    Shutdown();
    // The off-screen picture of the scaled modes is ours to free (the window's own surface
    // belongs to SDL, which leaves it alone here).
    CloseMode();
}

void TGraphScreen::Shutdown() {
    if (!Surface) return; // no video mode was ever opened: nothing to clear
    ClearScreen(0);
    Update();
}

// Mode 2 is a 320 by 200 picture of 8 bits: either a native 320 by 200 window, or an off-screen
// surface scaled twice into a 640-wide window that is 480 rows high when stretched or full-screen
// and 400 rows otherwise. Mode 4 is a 640 by 480 window of 8 bits drawn directly. Any other mode
// gives false.
bool TGraphScreen::SetMode(uint16_t mode) {
    if (mode == 2 && Native320) {
        Surface = SDL_SetVideoMode(320, 200, 8, VideoFlags);
        return Surface != nullptr;
    }
    if (mode == 2) {
        int h = (Stretch || (VideoFlags & SDL_FULLSCREEN)) ? 480 : 400;
        // A window of the display's own depth: the picture is converted through the palette
        // while it is scaled, instead of by SDL through a shadow copy afterwards.
        int bits = WindowBits;
        const SDL_VideoInfo* info = SDL_GetVideoInfo();
        // WindowBits 0 takes the display's depth; the depth is never below 8.
        if (bits == 0 && info && info->vfmt) bits = info->vfmt->BitsPerPixel;
        WindowSurface = SDL_SetVideoMode(640, h, std::max(bits, 8), VideoFlags);
        if (!WindowSurface) return false;
        Surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 200, 8, 0, 0, 0, 0);
        if (!Surface) return false;
        // Shown holds what the window last received. It starts at zero, so the first Update
        // differs wherever the picture is not colour 0.
        Shown.assign(320 * 200, 0);
        const SDL_Color* colors = Surface->format->palette->colors;
        // Maps picture colour index to window pixel value. An 8-bit window uses the index itself,
        // since its palette is set along with the picture's.
        for (int i = 0; i < 256; ++i)
            WindowColors[i] = WindowSurface->format->BytesPerPixel == 1
                                  ? static_cast<uint32_t>(i)
                                  : SDL_MapRGB(WindowSurface->format, colors[i].r, colors[i].g,
                                               colors[i].b);
        return true;
    }
    if (mode == 4) {
        Surface = SDL_SetVideoMode(640, 480, 8, VideoFlags);
        return Surface != nullptr;
    }
    return false;
}

void TGraphScreen::CloseMode() {
    if (WindowSurface) {
        SDL_FreeSurface(WindowSurface);
        WindowSurface = nullptr;
    }
    if (Surface) {
        SDL_FreeSurface(Surface);
        Surface = nullptr;
    }
}

void TGraphScreen::ClearScreen(uint16_t color) { Bar(0, 0, MaxX, MaxY, color); }

// The lock is not counted: a second Lock does nothing and the first Unlock releases it. A failed
// lock is retried every 10 ms with no limit.
void TGraphScreen::Lock() {
    if (LockCount != 0) return;
    LockCount = 1;
    while (SDL_LockSurface(Surface) != 0) SleepMs(10);
}

void TGraphScreen::Unlock() {
    if (LockCount == 0) return;
    SDL_UnlockSurface(Surface);
    LockCount = 0;
}

// Assumes one byte per pixel and does no bounds check; the caller keeps x and y on the surface.
uint8_t* TGraphScreen::PixelAddress(int32_t x, int32_t y) {
    return static_cast<uint8_t*>(Surface->pixels) + y * Surface->pitch + x;
}

// Shift 2 scales 0 to 63 up to 0 to 252 (63 << 2 = 252). Count must not exceed 256.
void TGraphScreen::SetSdlColors(int first, int count, const uint8_t* rgb, int shift) {
    SDL_Color colors[256];
    for (int i = 0; i < count; ++i) {
        colors[i].r = static_cast<Uint8>(rgb[i * 3] << shift);
        colors[i].g = static_cast<Uint8>(rgb[i * 3 + 1] << shift);
        colors[i].b = static_cast<Uint8>(rgb[i * 3 + 2] << shift);
        colors[i].unused = 0;
    }
    ApplySdlColors(first, count, colors);
}

// An 8-bit window takes the colours itself. A deeper window holds converted values that do not
// follow palette changes, so its WindowColors are mapped again and the whole window is repainted.
void TGraphScreen::ApplySdlColors(int first, int count, SDL_Color* colors) {
    const bool trueColor = WindowSurface && WindowSurface->format->BytesPerPixel > 1;
    if (WindowSurface && !trueColor) SDL_SetColors(WindowSurface, colors, first, count);
    if (Surface) SDL_SetColors(Surface, colors, first, count);
    if (!trueColor) return;
    for (int i = 0; i < count; ++i)
        WindowColors[first + i] =
            SDL_MapRGB(WindowSurface->format, colors[i].r, colors[i].g, colors[i].b);
    RepaintWindow();
}

void TGraphScreen::SetPalette(const uint8_t* pal) {
    // Pal may be Palette itself, and then the overlapping copy is skipped.
    if (pal != Palette) std::memcpy(Palette, pal, 768);
    SetSdlColors(0, 256, Palette, 2);
}

void TGraphScreen::SetPalette8(const uint8_t* pal) {
    if (pal != Palette) std::memcpy(Palette, pal, 768);
    SetSdlColors(0, 256, Palette, 0);
}

void TGraphScreen::GetPalette(uint8_t* pal) { std::memcpy(pal, Palette, 768); }

void TGraphScreen::SetRGB(uint16_t index, uint8_t r, uint8_t g, uint8_t b) {
    // The index wraps to 0 to 255, so 256 sets colour 0.
    index &= 0xFF;
    Palette[index * 3] = r;
    Palette[index * 3 + 1] = g;
    Palette[index * 3 + 2] = b;
    SetSdlColors(index, 1, Palette + index * 3, 2);
}

void TGraphScreen::SetRGB8(uint16_t index, uint8_t r, uint8_t g, uint8_t b) {
    index &= 0xFF;
    Palette[index * 3] = r;
    Palette[index * 3 + 1] = g;
    Palette[index * 3 + 2] = b;
    SetSdlColors(index, 1, Palette + index * 3, 0);
}

void TGraphScreen::GetRGB(uint16_t index, uint8_t& r, uint8_t& g, uint8_t& b) {
    index &= 0xFF;
    r = Palette[index * 3];
    g = Palette[index * 3 + 1];
    b = Palette[index * 3 + 2];
}

// With no surface, only the Palette array changes.
void TGraphScreen::SetDefaultPalette() {
    // Colours 0 to 15 and 255 as SetRGB would set them one by one, in one palette change: the
    // other colours are handed over as SDL holds them.
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k) Palette[i * 3 + k] = DefaultColors[i][k];
    // Colour 255 is white.
    Palette[765] = Palette[766] = Palette[767] = 63;
    if (!Surface) return;
    SDL_Color colors[256];
    for (int i = 0; i < 256; ++i) {
        if (i >= 16 && i < 255) {
            colors[i] = Surface->format->palette->colors[i];
            continue;
        }
        colors[i].r = static_cast<Uint8>(Palette[i * 3] << 2);
        colors[i].g = static_cast<Uint8>(Palette[i * 3 + 1] << 2);
        colors[i].b = static_cast<Uint8>(Palette[i * 3 + 2] << 2);
        colors[i].unused = 0;
    }
    ApplySdlColors(0, 256, colors);
}

// Converts inclusive corners to a width and height: 0 to 319 gives a width of 320.
void TGraphScreen::SetClip(const TGraphRect& r) {
    Clip = r;
    SDL_Rect sr;
    sr.x = static_cast<Sint16>(r.X1);
    sr.y = static_cast<Sint16>(r.Y1);
    sr.w = static_cast<Uint16>(r.X2 - r.X1 + 1);
    sr.h = static_cast<Uint16>(r.Y2 - r.Y1 + 1);
    SDL_SetClipRect(Surface, &sr);
}

void TGraphScreen::ResetClip() {
    TGraphRect r;
    SetGraphRect(r, 0, 0, MaxX, MaxY);
    SetClip(r);
}

// Grows the current slot to the box around both: (10,10,20,20) plus (30,5,40,15) gives
// (10,5,40,20). An empty slot is simply set.
void TGraphScreen::AddDirtyRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    TGraphRect& r = DirtyRects[CurrentDirty];
    if (r.X1 == EmptyRectMark) {
        SetGraphRect(r, x1, y1, x2, y2);
        return;
    }
    r.X1 = std::min(r.X1, x1);
    r.Y1 = std::min(r.Y1, y1);
    r.X2 = std::max(r.X2, x2);
    r.Y2 = std::max(r.Y2, y2);
}

// Marks the area and presents all pending areas at once.
void TGraphScreen::RefreshRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    AddDirtyRect(x1, y1, x2, y2);
    Update();
}

// Only slots 1 to DirtyCount are in the set; slot 0 is not read by these loops.
bool TGraphScreen::IsDirty() {
    for (int i = 1; i <= DirtyCount; ++i)
        if (DirtyRects[i].X1 != EmptyRectMark) return true;
    return false;
}

void TGraphScreen::SetDirtyCount(uint16_t n) {
    // The set holds 1 to 32 rectangles; other counts are clamped.
    n = std::clamp<uint16_t>(n, 1, MaxDirtyRects);
    if (n < DirtyCount) {
        // Dropped rectangles are merged into slot 1, so no pending area is lost when the set
        // shrinks.
        CurrentDirty = 1;
        for (int i = n + 1; i <= DirtyCount; ++i) {
            const TGraphRect& r = DirtyRects[i];
            if (r.X1 != EmptyRectMark) AddDirtyRect(r.X1, r.Y1, r.X2, r.Y2);
        }
        CurrentDirty = 1;
    } else if (n > DirtyCount) {
        for (int i = DirtyCount + 1; i <= n; ++i) DirtyRects[i].X1 = EmptyRectMark;
    }
    DirtyCount = n;
    // Keeps CurrentDirty inside the set after a shrink.
    if (n < CurrentDirty) CurrentDirty = 1;
}

void TGraphScreen::SetCurrentDirty(uint16_t n) {
    // Only rectangles of the set can be grown; other numbers are clamped.
    CurrentDirty = std::clamp<uint16_t>(n, 1, DirtyCount);
}

// Writes picture row y, columns x1 to x2, into the window with each pixel doubled across. The row
// is repeated 2 times, or 2 or 3 times when stretched. In full-screen without stretching, 40
// window rows sit above the picture, so row 10 starts at window row 60. The window must be locked.
void TGraphScreen::WriteWindowRow(int32_t y, int32_t x1, int32_t x2, const uint8_t* row) {
    const int32_t offset = (!Stretch && (VideoFlags & SDL_FULLSCREEN)) ? 40 : 0;
    const int32_t first = Stretch ? StretchRowStart(y) : 2 * y + offset;
    const int32_t rows = Stretch ? StretchRowCount(y) : 2;
    const int bpp = WindowSurface->format->BytesPerPixel;
    const int pitch = WindowSurface->pitch;
    auto* out = static_cast<uint8_t*>(WindowSurface->pixels) + first * pitch + 2 * x1 * bpp;
    const uint8_t* in = row + x1;
    const int32_t n = x2 - x1 + 1;
    switch (bpp) {
    case 1:
        for (int32_t k = 0; k < n; ++k) out[2 * k] = out[2 * k + 1] = in[k];
        break;
    case 2: {
        auto* o = reinterpret_cast<uint16_t*>(out);
        for (int32_t k = 0; k < n; ++k)
            o[2 * k] = o[2 * k + 1] = static_cast<uint16_t>(WindowColors[in[k]]);
        break;
    }
    case 3:
        for (int32_t k = 0; k < n; ++k) {
            const uint32_t v = WindowColors[in[k]];
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
            // Three-byte pixels are written in the memory byte order of the mapped value.
            const uint8_t b0 = static_cast<uint8_t>(v), b2 = static_cast<uint8_t>(v >> 16);
#else
            const uint8_t b0 = static_cast<uint8_t>(v >> 16), b2 = static_cast<uint8_t>(v);
#endif
            const uint8_t b1 = static_cast<uint8_t>(v >> 8);
            uint8_t* p = out + 6 * k;
            p[0] = p[3] = b0;
            p[1] = p[4] = b1;
            p[2] = p[5] = b2;
        }
        break;
    default:
        // Both window pixels of a picture pixel in one 8-byte store.
        for (int32_t k = 0; k < n; ++k) {
            // The multiplier puts the 32-bit value in both halves: 0x00AABBCC becomes
            // 0x00AABBCC00AABBCC.
            const uint64_t twice = WindowColors[in[k]] * 0x100000001ULL;
            std::memcpy(out + 8 * k, &twice, 8);
        }
        break;
    }
    // The extra window rows are copies of the first row just written.
    for (int32_t extra = 1; extra < rows; ++extra)
        std::memcpy(out + extra * pitch, out, static_cast<size_t>(2 * n * bpp));
}

// Splits the rectangle row by row into tile-column pieces and compares each piece with Shown.
// Changed pieces, or every piece when Whole is set, are copied into Shown, marked in Sent by tile
// band and column, and written to the window. Neighbouring pieces are joined into one
// WriteWindowRow call. The window must be locked.
void TGraphScreen::CopyChangedTiles(const TGraphRect& r, bool whole,
                                    uint8_t (&sent)[TileRows][TileColumns]) {
    const auto* src = static_cast<const uint8_t*>(Surface->pixels);
    for (int32_t y = r.Y1; y <= r.Y2; ++y) {
        const uint8_t* in = src + y * Surface->pitch;
        uint8_t* shown = Shown.data() + y * 320;
        // Runs of neighbouring changed tiles are copied and converted in one go.
        int32_t runStart = -1, runEnd = -1;
        for (int32_t c = r.X1 / TileWidth; c <= r.X2 / TileWidth; ++c) {
            const int32_t x1 = std::max(r.X1, c * TileWidth);
            const int32_t x2 = std::min(r.X2, c * TileWidth + TileWidth - 1);
            const auto n = static_cast<size_t>(x2 - x1 + 1);
            // A whole tile fills the two 8-byte words, so one XOR test replaces a memcmp.
            if (n == TileWidth) {
                // A whole tile: compared and copied as two 8-byte words.
                uint64_t a[2], b[2];
                std::memcpy(a, in + x1, TileWidth);
                std::memcpy(b, shown + x1, TileWidth);
                if (!whole && ((a[0] ^ b[0]) | (a[1] ^ b[1])) == 0) continue;
                std::memcpy(shown + x1, a, TileWidth);
            } else {
                if (!whole && std::memcmp(in + x1, shown + x1, n) == 0) continue;
                std::memcpy(shown + x1, in + x1, n);
            }
            sent[y / TileHeight][c] = 1;
            // An unchanged piece breaks the run, so the run ends and is written before a new one
            // starts.
            if (runStart >= 0 && x1 != runEnd + 1) {
                WriteWindowRow(y, runStart, runEnd, shown);
                runStart = -1;
            }
            if (runStart < 0) runStart = x1;
            runEnd = x2;
        }
        if (runStart >= 0) WriteWindowRow(y, runStart, runEnd, shown);
    }
}

// In each tile band, every run of sent tiles either extends the box left by the band above, when
// that box starts and ends on the same columns, or opens a new box. Pairs of boxes are then merged
// until none qualify, and the boxes are sent as window rectangles in one SDL_UpdateRects call.
void TGraphScreen::PresentTiles(const uint8_t (&sent)[TileRows][TileColumns]) {
    // Each band's runs of sent tiles, joined with the same run of the band above.
    struct Box {
        int c1, c2, b1, b2;
    };
    Box boxes[TileRows * TileColumns];
    int count = 0;
    int openAt[TileColumns];
    std::fill(std::begin(openAt), std::end(openAt), -1);
    for (int b = 0; b < TileRows; ++b) {
        int nextOpen[TileColumns];
        std::fill(std::begin(nextOpen), std::end(nextOpen), -1);
        for (int c = 0; c < TileColumns;) {
            if (!sent[b][c]) {
                ++c;
                continue;
            }
            const int c1 = c;
            while (c < TileColumns && sent[b][c]) ++c;
            int i = openAt[c1];
            // OpenAt is indexed by a run's first column in the band above. A run over columns 3 to
            // 5 in bands 0 and 1 becomes one box over bands 0 to 1.
            if (i >= 0 && boxes[i].c2 == c - 1) {
                boxes[i].b2 = b;
            } else {
                i = count++;
                boxes[i] = {c1, c - 1, b, b};
            }
            nextOpen[c1] = i;
        }
        std::copy(std::begin(nextOpen), std::end(nextOpen), std::begin(openAt));
    }
    if (count == 0) return;
    // Boxes whose joint box covers at most two tiles more than they do are sent as one: a
    // request fewer costs more than the few pixels sent twice or again.
    auto area = [](const Box& b) { return (b.c2 - b.c1 + 1) * (b.b2 - b.b1 + 1); };
    for (bool joined = true; joined;) {
        joined = false;
        for (int i = 0; i < count && !joined; ++i)
            for (int j = i + 1; j < count && !joined; ++j) {
                const Box u{std::min(boxes[i].c1, boxes[j].c1), std::max(boxes[i].c2, boxes[j].c2),
                            std::min(boxes[i].b1, boxes[j].b1), std::max(boxes[i].b2, boxes[j].b2)};
                // Two single tiles at columns 0 and 2 of one band join: their joint box is 3
                // tiles, no more than 1 + 1 + 2.
                if (area(u) > area(boxes[i]) + area(boxes[j]) + 2) continue;
                boxes[i] = u;
                // The last box fills slot j, and the scan starts again after each merge.
                boxes[j] = boxes[--count];
                joined = true;
            }
    }
    const int32_t offset = (!Stretch && (VideoFlags & SDL_FULLSCREEN)) ? 40 : 0;
    SDL_Rect rects[TileRows * TileColumns];
    for (int i = 0; i < count; ++i) {
        const int32_t x1 = boxes[i].c1 * TileWidth, x2 = boxes[i].c2 * TileWidth + TileWidth - 1;
        const int32_t y1 = boxes[i].b1 * TileHeight, y2 = boxes[i].b2 * TileHeight + TileHeight - 1;
        // Bottom is exclusive: without stretching, picture row y2 covers window rows 2 * y2 and 2
        // * y2 + 1, so bottom is 2 * y2 + 2 (plus the offset).
        const int32_t top = Stretch ? StretchRowStart(y1) : 2 * y1 + offset;
        const int32_t bottom =
            Stretch ? StretchRowStart(y2) + StretchRowCount(y2) : 2 * y2 + 2 + offset;
        rects[i].x = static_cast<Sint16>(2 * x1);
        rects[i].y = static_cast<Sint16>(top);
        rects[i].w = static_cast<Uint16>(2 * (x2 - x1 + 1));
        rects[i].h = static_cast<Uint16>(bottom - top);
    }
    SDL_UpdateRects(WindowSurface, count, rects);
}

// Redraws the whole window from Shown, for example after a palette change in a window deeper than
// 8 bits. When the window is taller than the unstretched 400 rows, the bands above and below are
// filled with colour 0, and an SDL_UpdateRect of all zeros sends the whole window.
void TGraphScreen::RepaintWindow() {
    if (!WindowSurface || Shown.empty()) return;
    // Rows of the window outside the picture show colour 0.
    const int32_t offset = (!Stretch && (VideoFlags & SDL_FULLSCREEN)) ? 40 : 0;
    if (!Stretch && WindowSurface->h > 400) {
        SDL_Rect top{0, 0, 640, static_cast<Uint16>(offset)};
        SDL_Rect bottom{0, static_cast<Sint16>(offset + 400), 640,
                        static_cast<Uint16>(WindowSurface->h - 400 - offset)};
        SDL_FillRect(WindowSurface, &top, WindowColors[0]);
        SDL_FillRect(WindowSurface, &bottom, WindowColors[0]);
    }
    SDL_LockSurface(WindowSurface);
    for (int32_t y = 0; y < 200; ++y) WriteWindowRow(y, 0, 319, Shown.data() + y * 320);
    SDL_UnlockSurface(WindowSurface);
    SDL_UpdateRect(WindowSurface, 0, 0, 0, 0);
}

// Each pending rectangle is clipped to the screen. In the scaled mode its changed tiles are
// copied; otherwise the surface area is sent directly. Every slot is emptied, even one that
// clipping left empty. The window is locked once across all rectangles, then unlocked, and the
// sent tiles are presented in one go.
void TGraphScreen::Update() {
    uint8_t sent[TileRows][TileColumns] = {};
    bool locked = false;
    for (int i = 1; i <= DirtyCount; ++i) {
        TGraphRect& r = DirtyRects[i];
        if (r.X1 == EmptyRectMark) continue;
        if (r.X1 < 0) r.X1 = 0;
        if (r.Y1 < 0) r.Y1 = 0;
        if (r.X2 > MaxX) r.X2 = MaxX;
        if (r.Y2 > MaxY) r.Y2 = MaxY;
        if (r.X2 >= r.X1 && r.Y2 >= r.Y1 && Surface) {
            if (WindowSurface) {
                // Only the tiles that differ from what the window shows are copied and sent;
                // the whole picture is always sent whole (a repaint).
                if (!locked) SDL_LockSurface(WindowSurface);
                locked = true;
                // A rectangle covering the whole screen is copied without comparison, which
                // repaints everything.
                const bool whole = r.X1 == 0 && r.Y1 == 0 && r.X2 == MaxX && r.Y2 == MaxY;
                CopyChangedTiles(r, whole, sent);
            } else {
                SDL_UpdateRect(Surface, r.X1, r.Y1, static_cast<Uint32>(r.X2 - r.X1 + 1),
                               static_cast<Uint32>(r.Y2 - r.Y1 + 1));
            }
        }
        r.X1 = EmptyRectMark;
    }
    if (!locked) return;
    SDL_UnlockSurface(WindowSurface);
    PresentTiles(sent);
}

// Reverses the window mapping. When stretched, window row 16 lies in group 1 (picture row 5) at
// place 4, which is picture row 2 of the group, giving 7, matching StretchRowStart(7) = 16. Rows
// in the border bands fall outside the picture and are clamped to 0 or MaxY.
void TGraphScreen::WindowToPicture(int32_t& x, int32_t& y) const {
    if (!WindowSurface) return;
    x /= 2;
    if (Stretch) {
        static const int8_t RowInGroup[12] = {0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4};
        y = (y / 12) * 5 + RowInGroup[y % 12];
    } else {
        y = (y - ((VideoFlags & SDL_FULLSCREEN) ? 40 : 0)) / 2;
    }
    x = std::clamp<int32_t>(x, 0, MaxX);
    y = std::clamp<int32_t>(y, 0, MaxY);
}

// A mode that cannot be opened, or a missing ROM8 font, ends the program. Without stretching, the
// whole window, border bands included, is cleared to colour 0 before any picture is drawn.
TGraphScreen320::TGraphScreen320() {
    if (!SetMode(2)) FatalError(VideoModeFailed);
    CatchDisplayLoss();
    MaxColor = 255;
    MaxX = 319;
    MaxY = 199;
    XAspect = 6;
    YAspect = 5;
    if (!Stretch && WindowSurface) {
        SDL_Rect all{0, 0, 640, 480};
        SDL_FillRect(WindowSurface, &all, WindowColors[0]);
        // The height is limited to the window's, which is 400 rows in a window that is not
        // full-screen.
        SDL_UpdateRect(WindowSurface, 0, 0, 640, 480 > WindowSurface->h ? WindowSurface->h : 480);
    }
    uint16_t code = LoadFont("ROM8", SystemFont);
    if (code != 0) FatalProgramFileError("ROM8.fon", code);
    SetFont(SystemFont);
    SetGraphRect(Clip, 0, 0, MaxX, MaxY);
}

// The caller owns the returned screen.
TGraphScreen320* TGraphScreen320::InitCleared() {
    auto* s = new TGraphScreen320();
    s->ClearScreen(0);
    return s;
}

// A direct 640 by 480 screen with 16 colours and the rom16 font. It ends the program when the mode
// or the font fails.
TGraphScreen640::TGraphScreen640() {
    if (!SetMode(4)) FatalError(VideoModeFailed);
    CatchDisplayLoss();
    MaxColor = 15;
    MaxX = 639;
    MaxY = 479;
    ModeHook();
    uint16_t code = LoadFont("rom16", SystemFont);
    if (code != 0) FatalProgramFileError("rom16.fon", code);
    SetFont(SystemFont);
    SetGraphRect(Clip, 0, 0, MaxX, MaxY);
}

TGraphScreen640* TGraphScreen640::InitCleared() {
    auto* s = new TGraphScreen640();
    s->ClearScreen(0);
    return s;
}
