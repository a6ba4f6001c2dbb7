// The screen object (TGraphScreen), part one of three: video modes, palette, clipping, dirty
// rectangles and presentation. Drawing is in libdraw.cpp, fonts and text in libfont.cpp.
#include "platform/libgraph.h"

#include <algorithm>
#include <cstring>

#include "platform/liberror.h"
#include "platform/libtimer.h"

uint16_t MaxColor = 0, MaxX = 0, MaxY = 0;
uint16_t XAspect = 1, YAspect = 1;
uint8_t Palette[768] = {};
uint32_t VideoFlags = 0;
uint8_t Native320 = 0;
uint8_t Stretch = 0;
TBitmapFont* SystemFont = nullptr;
uint16_t DrawColor = 15;
uint16_t TransparentColor = 0;
TBitmapFont* ActiveFont = nullptr;
uint16_t JustifyH = 0, JustifyV = 2;
TGraphScreen* Screen = nullptr;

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

int32_t StretchRowStart(int32_t y) {
    return (y / 5) * 12 + (y % 5) * 2 + ((y % 5) > 2 ? 1 : 0);
}

int32_t StretchRowCount(int32_t y) { return (y % 5 == 2 || y % 5 == 4) ? 3 : 2; }

TGraphScreen::TGraphScreen() {
    MaxColor = MaxX = MaxY = 0;
    XAspect = YAspect = 1;
    for (auto& r : DirtyRects) r.X1 = EmptyRectMark;
    std::memset(Palette, 0, sizeof Palette);
}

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

bool TGraphScreen::SetMode(uint16_t mode) {
    if (mode == 2 && Native320) {
        Surface = SDL_SetVideoMode(320, 200, 8, VideoFlags);
        return Surface != nullptr;
    }
    if (mode == 2) {
        int h = (Stretch || (VideoFlags & SDL_FULLSCREEN)) ? 480 : 400;
        WindowSurface = SDL_SetVideoMode(640, h, 8, VideoFlags);
        if (!WindowSurface) return false;
        Surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 200, 8, 0, 0, 0, 0);
        return Surface != nullptr;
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

uint8_t* TGraphScreen::PixelAddress(int32_t x, int32_t y) {
    return static_cast<uint8_t*>(Surface->pixels) + y * Surface->pitch + x;
}

void TGraphScreen::SetSdlColors(int first, int count, const uint8_t* rgb, int shift) {
    SDL_Color colors[256];
    for (int i = 0; i < count; ++i) {
        colors[i].r = static_cast<Uint8>(rgb[i * 3] << shift);
        colors[i].g = static_cast<Uint8>(rgb[i * 3 + 1] << shift);
        colors[i].b = static_cast<Uint8>(rgb[i * 3 + 2] << shift);
        colors[i].unused = 0;
    }
    if (WindowSurface) SDL_SetColors(WindowSurface, colors, first, count);
    if (Surface) SDL_SetColors(Surface, colors, first, count);
}

void TGraphScreen::SetPalette(const uint8_t* pal) {
    if (pal != Palette) std::memcpy(Palette, pal, 768);
    SetSdlColors(0, 256, Palette, 2);
}

void TGraphScreen::SetPalette8(const uint8_t* pal) {
    if (pal != Palette) std::memcpy(Palette, pal, 768);
    SetSdlColors(0, 256, Palette, 0);
}

void TGraphScreen::GetPalette(uint8_t* pal) { std::memcpy(pal, Palette, 768); }

void TGraphScreen::SetRGB(uint16_t index, uint8_t r, uint8_t g, uint8_t b) {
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

void TGraphScreen::SetDefaultPalette() {
    for (uint16_t i = 0; i < 16; ++i)
        SetRGB(i, DefaultColors[i][0], DefaultColors[i][1], DefaultColors[i][2]);
    SetRGB(255, 63, 63, 63);
}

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

void TGraphScreen::RefreshRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    AddDirtyRect(x1, y1, x2, y2);
    Update();
}

bool TGraphScreen::IsDirty() {
    for (int i = 1; i <= DirtyCount; ++i)
        if (DirtyRects[i].X1 != EmptyRectMark) return true;
    return false;
}

void TGraphScreen::SetDirtyCount(uint16_t n) {
    // The set holds 1 to 32 rectangles; other counts are clamped.
    n = std::clamp<uint16_t>(n, 1, MaxDirtyRects);
    if (n < DirtyCount) {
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
    if (n < CurrentDirty) CurrentDirty = 1;
}

void TGraphScreen::SetCurrentDirty(uint16_t n) {
    // Only rectangles of the set can be grown; other numbers are clamped.
    CurrentDirty = std::clamp<uint16_t>(n, 1, DirtyCount);
}

void TGraphScreen::PresentScaled(const TGraphRect& r) {
    const int32_t offset = (!Stretch && (VideoFlags & SDL_FULLSCREEN)) ? 40 : 0;
    SDL_LockSurface(WindowSurface);
    SDL_LockSurface(Surface);
    const auto* src = static_cast<const uint8_t*>(Surface->pixels);
    auto* dst = static_cast<uint8_t*>(WindowSurface->pixels);
    const int32_t width = r.X2 - r.X1 + 1;
    for (int32_t y = r.Y1; y <= r.Y2; ++y) {
        const uint8_t* in = src + y * Surface->pitch + r.X1;
        int32_t first = Stretch ? StretchRowStart(y) : 2 * y + offset;
        int32_t rows = Stretch ? StretchRowCount(y) : 2;
        uint8_t* out = dst + first * WindowSurface->pitch + 2 * r.X1;
        for (int32_t k = 0; k < width; ++k) {
            out[2 * k] = in[k];
            out[2 * k + 1] = in[k];
        }
        for (int32_t extra = 1; extra < rows; ++extra)
            std::memcpy(out + extra * WindowSurface->pitch, out, static_cast<size_t>(2 * width));
    }
    SDL_UnlockSurface(Surface);
    SDL_UnlockSurface(WindowSurface);
    if (Stretch) {
        int32_t top = StretchRowStart(r.Y1);
        int32_t height = StretchRowStart(r.Y2) + StretchRowCount(r.Y2) - top;
        SDL_UpdateRect(WindowSurface, 2 * r.X1, top, static_cast<Uint32>(2 * width),
                       static_cast<Uint32>(height));
    } else {
        SDL_UpdateRect(WindowSurface, 2 * r.X1, 2 * r.Y1 + offset, static_cast<Uint32>(2 * width),
                       static_cast<Uint32>(2 * (r.Y2 - r.Y1 + 1)));
    }
}

void TGraphScreen::Update() {
    for (int i = 1; i <= DirtyCount; ++i) {
        TGraphRect& r = DirtyRects[i];
        if (r.X1 == EmptyRectMark) continue;
        if (r.X1 < 0) r.X1 = 0;
        if (r.Y1 < 0) r.Y1 = 0;
        if (r.X2 > MaxX) r.X2 = MaxX;
        if (r.Y2 > MaxY) r.Y2 = MaxY;
        if (r.X2 >= r.X1 && r.Y2 >= r.Y1 && Surface) {
            if (WindowSurface) PresentScaled(r);
            else SDL_UpdateRect(Surface, r.X1, r.Y1, static_cast<Uint32>(r.X2 - r.X1 + 1),
                                static_cast<Uint32>(r.Y2 - r.Y1 + 1));
        }
        r.X1 = EmptyRectMark;
    }
}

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

TGraphScreen320::TGraphScreen320() {
    if (!SetMode(2)) FatalError(VideoModeFailed);
    MaxColor = 255;
    MaxX = 319;
    MaxY = 199;
    XAspect = 6;
    YAspect = 5;
    if (!Stretch && WindowSurface) {
        SDL_Rect all{0, 0, 640, 480};
        SDL_FillRect(WindowSurface, &all, 0);
        SDL_UpdateRect(WindowSurface, 0, 0, 640, 480 > WindowSurface->h ? WindowSurface->h : 480);
    }
    uint16_t code = LoadFont("ROM8", SystemFont);
    if (code != 0) FatalErrorMsg("ROM8.fon", code);
    SetFont(SystemFont);
    SetGraphRect(Clip, 0, 0, MaxX, MaxY);
}

TGraphScreen320* TGraphScreen320::InitCleared() {
    auto* s = new TGraphScreen320();
    s->ClearScreen(0);
    return s;
}

TGraphScreen640::TGraphScreen640() {
    if (!SetMode(4)) FatalError(VideoModeFailed);
    MaxColor = 15;
    MaxX = 639;
    MaxY = 479;
    ModeHook();
    uint16_t code = LoadFont("rom16", SystemFont);
    if (code != 0) FatalErrorMsg("rom16.fon", code);
    SetFont(SystemFont);
    SetGraphRect(Clip, 0, 0, MaxX, MaxY);
}

TGraphScreen640* TGraphScreen640::InitCleared() {
    auto* s = new TGraphScreen640();
    s->ClearScreen(0);
    return s;
}
