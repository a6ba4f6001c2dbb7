// The screen object: window sizes and row mapping of the modes, dirty rectangles, palette,
// lines, ellipses, images, text, the font loader and the start-up failures.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

#include "platform/libgraph.h"
#include "platform/libsdl.h"
#include "support/temp_folder.h"

// The boxes that the program asks SDL to present in one call, recorded for the tests of this
// program, then presented by SDL as usual.
static std::vector<SDL_Rect> SentBoxes;
extern "C" void SDL_UpdateRects(SDL_Surface* s, int n, SDL_Rect* rects) {
    SentBoxes.insert(SentBoxes.end(), rects, rects + n);
    using Fn = void (*)(SDL_Surface*, int, SDL_Rect*);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "SDL_UpdateRects"));
    if (real) real(s, n, rects);
}

namespace {

enum class Mode { Native, Doubled, FullScreen, Stretched };

// A 320 by 200 screen in one of the display modes, on SDL's dummy video driver.
class ScreenTest : public ::testing::Test {
protected:
    TempFolder Tmp;
    std::unique_ptr<TGraphScreen> S;

    void Open(Mode mode) {
        TempFolder::Write("rom8.fon", TinyFixedFont());
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        Native320 = mode == Mode::Native;
        Stretch = mode == Mode::Stretched;
        VideoFlags = mode == Mode::FullScreen ? SDL_FULLSCREEN : 0;
        S.reset(TGraphScreen320::InitCleared());
        Screen = S.get();
        S->SetDefaultPalette();
        S->Update();
    }
    void TearDown() override {
        S.reset(); // frees the off-screen picture of the scaled modes
        Screen = nullptr;
        SDL_Quit();
        Native320 = Stretch = 0;
        VideoFlags = 0;
        WindowBits = 0;
    }
    uint8_t WindowPixel(int x, int y) {
        SDL_Surface* w = S->WindowSurface ? S->WindowSurface : S->Surface;
        return static_cast<uint8_t*>(w->pixels)[y * w->pitch + x];
    }
    // Window rows that hold colour C in window column X.
    std::set<int> RowsWithColor(int x, uint8_t c) {
        SDL_Surface* w = S->WindowSurface;
        std::set<int> rows;
        for (int y = 0; y < w->h; ++y)
            if (WindowPixel(x, y) == c) rows.insert(y);
        return rows;
    }
    std::set<std::pair<int, int>> PixelsOf(uint8_t c, int x1 = 0, int y1 = 0, int x2 = 319,
                                           int y2 = 199) {
        std::set<std::pair<int, int>> px;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (S->GetPixel(x, y) == c) px.insert({x, y});
        return px;
    }
    TGraphRect Dirty(int n) { return S->DirtyRects[n]; }
};

} // namespace

TEST_F(ScreenTest, WindowSizesOfTheModes) {
    struct Case {
        Mode mode;
        int w, h;
        bool window;
    } cases[] = {{Mode::Native, 320, 200, false},
                 {Mode::Doubled, 640, 400, true},
                 {Mode::FullScreen, 640, 480, true},
                 {Mode::Stretched, 640, 480, true}};
    for (const auto& c : cases) {
        Open(c.mode);
        SDL_Surface* v = SDL_GetVideoSurface();
        EXPECT_EQ(v->w, c.w);
        EXPECT_EQ(v->h, c.h);
        EXPECT_EQ(S->WindowSurface != nullptr, c.window);
        EXPECT_EQ(MaxX, 319);
        EXPECT_EQ(MaxY, 199);
        TearDown();
    }
}

TEST_F(ScreenTest, RowMappingOfTheScaledModes) {
    struct Case {
        Mode mode;
        std::set<int> row0, row2, row199;
    } cases[] = {
        {Mode::Doubled, {0, 1}, {4, 5}, {398, 399}},
        {Mode::FullScreen, {40, 41}, {44, 45}, {438, 439}},
        {Mode::Stretched, {0, 1}, {4, 5, 6}, {477, 478, 479}},
    };
    for (const auto& c : cases) {
        Open(c.mode);
        S->PutPixel(10, 0, 4);
        S->PutPixel(10, 2, 5);
        S->PutPixel(10, 199, 6);
        S->Update();
        EXPECT_EQ(RowsWithColor(20, 4), c.row0);
        EXPECT_EQ(RowsWithColor(21, 4), c.row0); // each pixel is doubled across
        EXPECT_EQ(RowsWithColor(20, 5), c.row2);
        EXPECT_EQ(RowsWithColor(20, 6), c.row199);
        EXPECT_EQ(RowsWithColor(22, 4), std::set<int>{});
        TearDown();
    }
}

TEST_F(ScreenTest, StretchedRowsTable) {
    const int starts[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21};
    const int counts[] = {2, 2, 3, 2, 3, 2, 2, 3, 2, 3};
    for (int y = 0; y < 10; ++y) {
        EXPECT_EQ(StretchRowStart(y), starts[y]) << y;
        EXPECT_EQ(StretchRowCount(y), counts[y]) << y;
    }
    EXPECT_EQ(StretchRowStart(199) + StretchRowCount(199), 480);
}

TEST_F(ScreenTest, OnlyDirtyRectanglesArePresented) {
    Open(Mode::Doubled);
    // Draw straight into the surface without marking: Update must not present it.
    *S->PixelAddress(100, 100) = 9;
    S->PutPixel(5, 5, 7);
    EXPECT_TRUE(S->IsDirty());
    S->Update();
    EXPECT_FALSE(S->IsDirty());
    EXPECT_EQ(WindowPixel(10, 10), 7);
    EXPECT_EQ(WindowPixel(200, 200), 0);
    S->RefreshRect(0, 0, MaxX, MaxY);
    EXPECT_EQ(WindowPixel(201, 201), 9);
}

TEST_F(ScreenTest, DirtyRectangleSet) {
    Open(Mode::Native);
    S->SetDirtyCount(2);
    S->SetCurrentDirty(2);
    S->AddDirtyRect(50, 60, 70, 80);
    S->SetCurrentDirty(1);
    S->AddDirtyRect(10, 10, 20, 20);
    S->SetDirtyCount(1);
    EXPECT_EQ(S->GetCurrentDirty(), 1);
    TGraphRect r = Dirty(1);
    EXPECT_EQ(std::make_tuple(r.X1, r.Y1, r.X2, r.Y2), std::make_tuple(10, 10, 70, 80));
    // Growing the set empties the new rectangle even when it held an old box.
    S->SetDirtyCount(2);
    EXPECT_EQ(Dirty(2).X1, EmptyRectMark);
    // A mark outside the clip still marks; a box wholly outside presents nothing.
    S->Update();
    TGraphRect clip{0, 0, 10, 10};
    S->SetClip(clip);
    S->PutPixel(100, 100, 3);
    EXPECT_TRUE(S->IsDirty());
    EXPECT_EQ(S->GetPixel(100, 100), 0);
    S->AddDirtyRect(400, 300, 500, 400);
    S->Update();
    EXPECT_FALSE(S->IsDirty());
}

TEST_F(ScreenTest, Palette) {
    Open(Mode::Doubled);
    uint8_t r, g, b;
    S->GetRGB(255, r, g, b);
    EXPECT_EQ(std::make_tuple(r, g, b), std::make_tuple(63, 63, 63));
    S->SetRGB(100, 10, 20, 30);
    S->SetRGB8(101, 200, 10, 10);
    S->SetRGB(4, 1, 2, 3);
    S->SetDefaultPalette();
    S->GetRGB(100, r, g, b);
    EXPECT_EQ(std::make_tuple(r, g, b), std::make_tuple(10, 20, 30)); // 16..254 untouched
    for (SDL_Surface* surface : {S->WindowSurface, S->Surface}) {
        const SDL_Color* c = surface->format->palette->colors;
        EXPECT_EQ(c[100].g, 80);
        EXPECT_EQ(c[101].r, 200); // as SDL held it, not taken again from Palette
        EXPECT_EQ(std::make_tuple(c[4].r, c[4].g, c[4].b), std::make_tuple(84, 252, 84));
        EXPECT_EQ(c[255].b, 252);
    }
    uint8_t pal[768] = {};
    pal[3 * 7] = 70; // above 63: only the low 8 bits of 70 x 4 reach SDL
    S->SetPalette(pal);
    EXPECT_EQ(S->Surface->format->palette->colors[7].r, static_cast<uint8_t>(280));
}

TEST_F(ScreenTest, Lines) {
    Open(Mode::Native);
    S->SetColor(4);
    S->Line(0, 0, 3, 1);
    using P = std::set<std::pair<int, int>>;
    EXPECT_EQ(PixelsOf(4, 0, 0, 10, 10), (P{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
    S->ClearScreen(0);
    S->Line(3, 1, 0, 0);
    EXPECT_EQ(PixelsOf(4, 0, 0, 10, 10), (P{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
    S->Update();
    S->Line(5, 5, 5, 5);
    TGraphRect r = Dirty(1);
    EXPECT_EQ(std::make_tuple(r.X1, r.Y1, r.X2, r.Y2), std::make_tuple(5, 5, 5, 5));
    EXPECT_EQ(S->GetPixel(5, 5), 4);
    S->Update();
    S->Line(30, 20, 10, 25);
    r = Dirty(1);
    EXPECT_EQ(std::make_tuple(r.X1, r.Y1, r.X2, r.Y2), std::make_tuple(10, 20, 30, 25));
}

TEST_F(ScreenTest, Ellipses) {
    Open(Mode::Native);
    using P = std::set<std::pair<int, int>>;
    S->SetColor(2);
    S->Ellipse(50, 50, 2, 1);
    EXPECT_EQ(PixelsOf(2), (P{{49, 49}, {51, 49}, {50, 49}, {48, 50}, {52, 50}, {49, 51}, {51, 51},
                              {50, 51}}));
    S->ClearScreen(0);
    S->Ellipse(50, 50, 3, 0);
    EXPECT_EQ(PixelsOf(2), (P{{50, 50}}));
    S->ClearScreen(0);
    S->Ellipse(50, 50, 0, 3);
    EXPECT_EQ(PixelsOf(2).size(), 7u);
    S->ClearScreen(0);
    S->Circle(50, 50, 3); // the aspect makes it Ellipse(3, 2)
    std::set<std::pair<int, int>> circle = PixelsOf(2);
    S->ClearScreen(0);
    S->Ellipse(50, 50, 3, 2);
    EXPECT_EQ(PixelsOf(2), circle);
    S->ClearScreen(0);
    S->FillEllipse(100, 100, 4, 3);
    auto filled = PixelsOf(2);
    EXPECT_TRUE(filled.count({100, 100}));
    EXPECT_TRUE(filled.count({104, 100}));
    EXPECT_FALSE(filled.count({105, 100}));
    EXPECT_TRUE(filled.count({100, 97}));
}

// The transparent modes on wide rows (copied several pixels at a time) against the rule pixel
// by pixel, for keys whose bits lie at either end of the byte, and a copy within the screen
// that overlaps itself.
TEST_F(ScreenTest, TransparentModesOnWideRows) {
    Open(Mode::Native);
    for (uint8_t key : {0, 13, 127, 128, 255}) {
        for (uint16_t mode : {5, 6}) {
            SCOPED_TRACE(testing::Message() << "key " << int(key) << ", mode " << mode);
            S->SetTransparent(key);
            TImageBuffer img(37, 3);
            std::vector<uint8_t> before;
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 37; ++x) {
                    const int n = x * 7 + y * 3;
                    img.At(x, y) = n % 3 == 0 ? key : static_cast<uint8_t>(key ^ (1 << (n % 8)));
                    const uint8_t under = n % 4 == 0 ? key : static_cast<uint8_t>(n * 29);
                    *S->PixelAddress(5 + x, 50 + y) = under;
                    before.push_back(under);
                }
            S->PutImage(5, 50, img, mode);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 37; ++x) {
                    const uint8_t under = before[static_cast<size_t>(y * 37 + x)];
                    const uint8_t src = img.At(x, y);
                    const uint8_t want = mode == 5 ? (src != key ? src : under)
                                                   : (under == key ? src : under);
                    ASSERT_EQ(S->GetPixel(5 + x, 50 + y), want) << x << "," << y;
                }
        }
    }
    // Within the screen, three pixels to the right over itself: each pixel is read after the
    // ones left of it were written, as a copy pixel by pixel does.
    S->SetTransparent(0);
    for (int x = 0; x < 40; ++x) *S->PixelAddress(x, 120) = static_cast<uint8_t>(x % 5 ? x : 0);
    S->Blit(0, 120, 29, 120, 3, 120, nullptr, nullptr, 5);
    uint8_t row[40];
    for (int x = 0; x < 40; ++x) row[x] = static_cast<uint8_t>(x % 5 ? x : 0);
    for (int x = 0; x < 30; ++x)
        if (row[x] != 0) row[x + 3] = row[x];
    for (int x = 0; x < 40; ++x) EXPECT_EQ(S->GetPixel(x, 120), row[x]) << x;
}

TEST_F(ScreenTest, ImagesAndRasterModes) {
    Open(Mode::Native);
    TImageBuffer img(30, 2, 8);
    S->PutImage(300, 10, img, 0);
    EXPECT_EQ(S->GetPixel(319, 11), 8);
    TGraphRect r = Dirty(1);
    EXPECT_EQ(std::make_tuple(r.X1, r.Y1, r.X2, r.Y2), std::make_tuple(300, 10, 329, 11));

    // Mode 5 keeps the destination where the image holds the transparent colour; mode 6
    // writes only where the destination holds it.
    S->ClearScreen(1);
    S->SetTransparent(13);
    TImageBuffer spr(3, 1);
    spr.Pixels = {5, 13, 6};
    S->PutImage(0, 0, spr, 5);
    EXPECT_EQ(S->GetPixel(0, 0), 5);
    EXPECT_EQ(S->GetPixel(1, 0), 1);
    S->PutPixel(0, 1, 13);
    S->PutImage(0, 1, spr, 6);
    EXPECT_EQ(S->GetPixel(0, 1), 5);
    EXPECT_EQ(S->GetPixel(2, 1), 1);

    struct Case {
        uint16_t mode;
        uint8_t dst, src, result;
    } modes[] = {{0, 0x0F, 0x3C, 0x3C}, {1, 0x0F, 0x3C, 0x33}, {2, 0x0F, 0x3C, 0x3F},
                 {3, 0x0F, 0x3C, 0x0C}, {4, 0x0F, 0x3C, 0xC3}, {7, 0x0F, 0x3C, 0x0F}};
    for (const auto& m : modes) {
        S->PutPixel(200, 100, m.dst);
        TImageBuffer one(1, 1, m.src);
        S->PutImage(200, 100, one, m.mode);
        EXPECT_EQ(S->GetPixel(200, 100), m.result) << m.mode;
    }

    // GetImage of a box reaching off the screen fills only what lies on the screen.
    TImageBuffer got(4, 4, 77);
    S->PutPixel(0, 0, 9);
    S->GetImage(-2, -2, 1, 1, got);
    EXPECT_EQ(got.At(2, 2), 9);
    EXPECT_EQ(got.At(0, 0), 77);

    TImageBuffer mirrored, flipped;
    spr.Pixels = {1, 2, 3};
    S->MirrorImage(spr, mirrored);
    EXPECT_EQ(mirrored.Pixels, (std::vector<uint8_t>{3, 2, 1}));
    TImageBuffer column(1, 3);
    column.Pixels = {1, 2, 3};
    S->FlipImage(column, flipped);
    EXPECT_EQ(flipped.Pixels, (std::vector<uint8_t>{3, 2, 1}));
}

TEST_F(ScreenTest, ClippedImages) {
    Open(Mode::Native);
    S->Update();
    TGraphRect clip{100, 100, 149, 149};
    S->SetClip(clip);
    TImageBuffer img(10, 10, 4);
    S->PutImageClipped(200, 200, img, 0);
    EXPECT_FALSE(S->IsDirty());
    S->PutImageClipped(95, 145, img, 0);
    EXPECT_EQ(S->GetPixel(100, 149), 4);
    EXPECT_EQ(S->GetPixel(99, 149), 0);
    EXPECT_EQ(S->GetPixel(100, 150), 0);
    TGraphRect r = Dirty(1);
    EXPECT_EQ(std::make_tuple(r.X1, r.Y1, r.X2, r.Y2), std::make_tuple(100, 145, 104, 149));
    // Bars obey the SDL clip that SetClip also sets.
    S->Bar(0, 0, 319, 199, 3);
    EXPECT_EQ(S->GetPixel(0, 0), 0);
    EXPECT_EQ(S->GetPixel(120, 120), 3);
}

TEST_F(ScreenTest, TextMeasuringJustificationAndClipping) {
    Open(Mode::Native);
    EXPECT_EQ(S->TextWidth("AB"), 16);
    EXPECT_EQ(S->TextWidth(ShortString("A\xC8")), 8); // outside the font: no room
    EXPECT_EQ(S->TextHeight(), 8);
    S->SetColor(6);
    S->Update();
    S->SetTextJustify(0, 2);
    S->DrawTextAt(10, 20, "A");
    TGraphRect r = Dirty(1);
    EXPECT_EQ(std::make_tuple(r.X1, r.Y1, r.X2, r.Y2), std::make_tuple(10, 20, 17, 27));
    EXPECT_EQ(S->GetPixel(10, 20), 6);
    S->Update();
    S->SetTextJustify(2, 0); // right: the last column is X + 1; bottom: the last row is Y
    S->DrawTextAt(100, 50, "A");
    r = Dirty(1);
    EXPECT_EQ(std::make_tuple(r.X1, r.Y1, r.X2, r.Y2), std::make_tuple(94, 43, 101, 50));
    S->Update();
    S->SetTextJustify(1, 1);
    S->DrawTextAt(100, 100, "AB");
    EXPECT_EQ(Dirty(1).X1, 100 - 15 / 2);
    S->Update();
    S->DrawTextAt(10, 10, "");
    S->DrawTextAt(10, 10, ShortString("\xC8\xC9"));
    EXPECT_FALSE(S->IsDirty());
    // Text crossing the clip is cut, but its whole box is marked.
    S->SetTextJustify(0, 2);
    S->ClearScreen(0);
    S->Update();
    TGraphRect clip{0, 0, 203, 199};
    S->SetClip(clip);
    S->DrawTextAt(200, 150, "A");
    EXPECT_EQ(S->GetPixel(203, 150), 6);
    EXPECT_EQ(S->GetPixel(204, 150), 0);
    EXPECT_EQ(Dirty(1).X2, 207);
}

TEST_F(ScreenTest, FontLoaderResults) {
    Open(Mode::Native);
    TBitmapFont* f = reinterpret_cast<TBitmapFont*>(1);
    EXPECT_EQ(S->LoadFont("NOFONT", f), 2);
    EXPECT_EQ(f, nullptr);
    TempFolder::Write("bad.fon", std::string("\xB5\xF7\x07\x00\x00\x00", 6));
    EXPECT_EQ(S->LoadFont("BAD", f), 1);
    auto font = TinyFixedFont();
    font[6] = 2; // type above 1
    TempFolder::Write("type.fon", font);
    EXPECT_EQ(S->LoadFont("type", f), 1);
    font = TinyFixedFont();
    font.erase(font.end() - 10, font.end()); // shorter than its header announces
    TempFolder::Write("short.fon", font);
    EXPECT_EQ(S->LoadFont("short", f), 1);
    TempFolder::Write("Good.fon", TinyFixedFont(6, 9));
    ASSERT_EQ(S->LoadFont("GOOD", f), 0);
    EXPECT_EQ(f->Height(), 9);
    S->FreeFont(f);
    EXPECT_EQ(f, nullptr);
}

TEST(ScreenStart, MissingSystemFontOrVideoModeEndTheProgram) {
    TempFolder tmp;
    auto open = [] {
        SDL_Init(SDL_INIT_VIDEO);
        TGraphScreen320::InitCleared();
        std::exit(0);
    };
    EXPECT_EXIT(open(), ::testing::ExitedWithCode(2), "ROM8.fon");
    TempFolder::Write("rom8.fon", std::string("junk!!"));
    EXPECT_EXIT(open(), ::testing::ExitedWithCode(1), "ROM8.fon");
    TempFolder::Write("rom8.fon", TinyFixedFont());
    auto refused = [] {
        // No video driver: the window cannot be made.
        setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
        SDL_Init(SDL_INIT_VIDEO);
        TGraphScreen320::InitCleared();
        std::exit(0);
    };
    EXPECT_EXIT(refused(), ::testing::ExitedWithCode(258 & 0xFF), "258");
}

TEST_F(ScreenTest, RegainingTheFocusRepaintsPaletteAndPicture) {
    Open(Mode::Doubled);
    *S->PixelAddress(30, 30) = 12; // drawn but never presented
    Palette[12 * 3] = 40;          // changed behind SDL's back
    SDL_Event e{};
    e.type = SDL_ACTIVEEVENT;
    e.active.gain = 1;
    e.active.state = SDL_APPINPUTFOCUS;
    SDL_PushEvent(&e);
    PumpEvents();
    EXPECT_EQ(WindowPixel(60, 60), 12);
    EXPECT_EQ(S->WindowSurface->format->palette->colors[12].r, 160);
}

// What the window should hold at (X, Y): the colour of the picture pixel scaled there (colour
// 0 in the rows outside the picture), in the window's own pixel format.
static uint32_t ExpectedWindowPixel(TGraphScreen& s, int x, int y) {
    int py;
    if (Stretch) {
        py = 0;
        while (StretchRowStart(py) + StretchRowCount(py) <= y) ++py;
    } else {
        py = (y - ((VideoFlags & SDL_FULLSCREEN) ? 40 : 0)) / 2;
        if (y < ((VideoFlags & SDL_FULLSCREEN) ? 40 : 0)) py = -1;
    }
    const uint8_t index = (py >= 0 && py <= 199) ? s.GetPixel(x / 2, py) : 0;
    SDL_PixelFormat* f = s.WindowSurface->format;
    if (f->BytesPerPixel == 1) return index;
    const SDL_Color c = s.Surface->format->palette->colors[index];
    return SDL_MapRGB(f, c.r, c.g, c.b);
}

static uint32_t RawWindowPixel(SDL_Surface* w, int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(w->pixels) + y * w->pitch +
                       x * w->format->BytesPerPixel;
    switch (w->format->BytesPerPixel) {
    case 1: return p[0];
    case 2: return *reinterpret_cast<const uint16_t*>(p);
    case 3: return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
    default: return *reinterpret_cast<const uint32_t*>(p);
    }
}

// Window pixels that differ from the picture scaled through the palette.
static int WindowFaults(TGraphScreen& s) {
    int faults = 0;
    for (int y = 0; y < s.WindowSurface->h; ++y)
        for (int x = 0; x < 640; ++x)
            if (RawWindowPixel(s.WindowSurface, x, y) != ExpectedWindowPixel(s, x, y)) ++faults;
    return faults;
}

TEST_F(ScreenTest, PresentedWindowIsThePictureThroughThePaletteAtEveryDepth) {
    for (Mode mode : {Mode::Doubled, Mode::FullScreen, Mode::Stretched}) {
        for (uint8_t bits : {8, 16, 24, 32}) {
            SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << ", "
                                            << int(bits) << " bits");
            WindowBits = bits;
            Open(mode);
            ASSERT_EQ(S->WindowSurface->format->BitsPerPixel, bits);
            uint8_t pal[768];
            for (int i = 0; i < 768; ++i) pal[i] = static_cast<uint8_t>((i * 37 + i / 3) % 64);
            S->SetPalette(pal);
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 320; ++x)
                    *S->PixelAddress(x, y) = static_cast<uint8_t>(x * 3 + y * 5);
            S->RefreshRect(0, 0, MaxX, MaxY);
            EXPECT_EQ(WindowFaults(*S), 0);
            // Small changes in two rectangles, one drawn unmarked inside a marked box.
            S->SetDirtyCount(2);
            S->SetCurrentDirty(2);
            S->Bar(300, 190, 319, 199, 17);
            S->SetCurrentDirty(1);
            S->PutPixel(5, 7, 200);
            S->PutPixel(60, 33, 201);
            *S->PixelAddress(40, 20) = 202;
            *S->PixelAddress(100, 100) = 203; // outside every mark: not shown
            S->Update();
            EXPECT_EQ(WindowFaults(*S), Stretch ? 2 * StretchRowCount(100) : 4);
            *S->PixelAddress(100, 100) = static_cast<uint8_t>(100 * 3 + 100 * 5); // as before
            EXPECT_EQ(WindowFaults(*S), 0);
            // A palette change shows at once, without a presentation.
            S->SetRGB(200, 63, 0, 0);
            EXPECT_EQ(WindowFaults(*S), 0);
            S->SetDirtyCount(1);
            TearDown();
        }
    }
}

TEST_F(ScreenTest, OnlyWhatChangedIsSent) {
    WindowBits = 32;
    Open(Mode::Doubled);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) *S->PixelAddress(x, y) = static_cast<uint8_t>(x + y);
    S->RefreshRect(0, 0, MaxX, MaxY);
    // A box marked over most of the picture in which three spots changed.
    SentBoxes.clear();
    const std::pair<int, int> spots[] = {{10, 10}, {300, 15}, {150, 190}};
    for (auto [x, y] : spots) *S->PixelAddress(x, y) = 250;
    S->AddDirtyRect(0, 0, 319, 199 - 1);
    S->Update();
    EXPECT_EQ(WindowFaults(*S), 0);
    int sentPixels = 0;
    for (const SDL_Rect& b : SentBoxes) sentPixels += b.w * b.h;
    EXPECT_GT(sentPixels, 0);
    EXPECT_LE(sentPixels, 3 * 32 * 16); // three tiles of 16 by 8 picture pixels
    for (auto [x, y] : spots) {
        bool inside = false;
        for (const SDL_Rect& b : SentBoxes)
            inside = inside || (2 * x >= b.x && 2 * x + 1 < b.x + b.w && 2 * y >= b.y &&
                                2 * y + 1 < b.y + b.h);
        EXPECT_TRUE(inside) << x << "," << y;
    }
    // Marked again with nothing changed: nothing is sent.
    SentBoxes.clear();
    S->AddDirtyRect(0, 0, 200, 100);
    S->Update();
    EXPECT_TRUE(SentBoxes.empty());
    // Two changes one tile apart go out as one box.
    *S->PixelAddress(40, 40) = 251;
    *S->PixelAddress(72, 40) = 251;
    S->AddDirtyRect(40, 40, 72, 40);
    S->Update();
    EXPECT_EQ(SentBoxes.size(), 1u);
    EXPECT_EQ(WindowFaults(*S), 0);
}

TEST_F(ScreenTest, MousePositionsArePicturePixelsInTheScaledModes) {
    struct Case {
        Mode mode;
        int wx, wy, px, py;
    } cases[] = {{Mode::Native, 100, 50, 100, 50},   {Mode::Doubled, 201, 399, 100, 199},
                 {Mode::FullScreen, 0, 41, 0, 0},    {Mode::FullScreen, 639, 479, 319, 199},
                 {Mode::Stretched, 20, 6, 10, 2},    {Mode::Stretched, 20, 7, 10, 3}};
    for (const auto& c : cases) {
        Open(c.mode);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<Uint16>(c.wx);
        e.motion.y = static_cast<Uint16>(c.wy);
        SDL_PushEvent(&e);
        PumpEvents();
        EXPECT_EQ(RawMouseX, c.px);
        EXPECT_EQ(RawMouseY, c.py);
        TearDown();
    }
}
