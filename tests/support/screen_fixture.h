// Shared test fixture: a real 320 by 200 screen under SDL's dummy video driver, made in a
// temporary folder that holds a tiny valid system font, plus helpers that push SDL input events
// the way a person would produce them.
//
// Usage: derive a fixture from zefotest::ScreenFixture (override ConfigureVideo to pick the
// scaled window instead of the native mode). SetUp leaves the current folder in the temporary
// folder and `Screen` made and cleared; TearDown destroys the screen, stops SDL and removes the
// folder.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "platform/libgraph.h"
#include "platform/libsdl.h"
#include "support/x_keys.h"
#include "support/virtual_clock.h"

namespace zefotest {

// Writes a fixed-width font file (type 0): characters 32 to 127, 8 by 8 pixels, one byte per
// row. The space is blank; every other glyph is filled with rows of GlyphRow.
inline void WriteTinyFont(const std::string& path, uint8_t glyphRow = 0xFF) {
    const uint16_t count = 96, height = 8;
    std::vector<uint8_t> descriptor = {0, 32, count & 0xFF, count >> 8, height, 8, 1};
    std::vector<uint8_t> glyphs(static_cast<size_t>(count) * height, glyphRow);
    for (int r = 0; r < height; ++r)
        glyphs[static_cast<size_t>(r)] = 0; // the space
    std::vector<uint8_t> file = {0xB4,
                                 0xF7,
                                 static_cast<uint8_t>(descriptor.size()),
                                 0,
                                 static_cast<uint8_t>(glyphs.size() & 0xFF),
                                 static_cast<uint8_t>(glyphs.size() >> 8)};
    file.insert(file.end(), descriptor.begin(), descriptor.end());
    file.insert(file.end(), glyphs.begin(), glyphs.end());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
}

// --- Input as SDL delivers it (pushed events come back in order from SDL_PollEvent). ---

inline void PushKeyDown(SDLKey sym, uint16_t unicode = 0, uint8_t scancode = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    // SDL does not fill it for pushed events; X gives control keys their character too.
    e.key.keysym.unicode = unicode != 0 ? unicode : XCharOf(sym);
    SDL_PushEvent(&e);
}

inline void PushKeyUp(SDLKey sym) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
}

// A key typed and let go.
inline void PushKeyPress(SDLKey sym, uint16_t unicode = 0) {
    PushKeyDown(sym, unicode);
    PushKeyUp(sym);
}

// Mouse motion to (X, Y) in window pixels (picture pixels in the native mode).
inline void PushMouseMotion(uint16_t x, uint16_t y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

// Button is SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, ...
inline void PushMouseButton(uint8_t button, bool down, uint16_t x = 0, uint16_t y = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.type = e.type;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

class ScreenFixture : public ::testing::Test {
protected:
    std::filesystem::path OldDir;
    std::filesystem::path Folder;
    VirtualTime Time;

    // Picks the video mode before the screen is made. Default: the native 320 by 200 mode in a
    // window, no stretching.
    virtual void ConfigureVideo() {
        Native320 = 1;
        Stretch = 0;
        VideoFlags = 0;
    }

    void SetUp() override {
        OldDir = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "zefo-screen-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        Folder = tmpl;
        std::filesystem::current_path(Folder);
        WriteTinyFont("rom8.fon");
        ConfigureVideo();
        ResetInputState();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // Screen state that earlier tests may have changed.
        DrawColor = 15;
        TransparentColor = 0;
        Screen = TGraphScreen320::InitCleared();
        Screen->Update();
    }

    void TearDown() override {
        // The screen frees its own off-screen picture; SDL's shutdown frees the video surface.
        delete Screen;
        Screen = nullptr;
        SDL_Quit();
        ResetInputState();
        DiscardFolder();
    }

    // Leaves and removes the temporary folder now (a death test calls it before the process
    // ends, since TearDown never runs there).
    void DiscardFolder() {
        if (Folder.empty()) return;
        std::error_code ec;
        std::filesystem::current_path(OldDir, ec);
        std::filesystem::remove_all(Folder, ec);
        Folder.clear();
    }

    // The SDL layer's input state starts as at load: no keys, no repeat, no buttons held.
    static void ResetInputState() {
        FreeKeyQueue();
        RepeatKey = 0;
        KeyHeldAside = 0;
        RepeatFirst = 0;
        KbFlags = 0;
        RawMouseX = RawMouseY = 0;
        RawMouseLeft = RawMouseRight = 0;
    }

    // A byte of the picture (the drawing surface).
    static uint8_t Pixel(int32_t x, int32_t y) { return Screen->GetPixel(x, y); }

    // A byte of the presented window (scaled modes only).
    static uint8_t WindowPixel(int32_t x, int32_t y) {
        SDL_Surface* w = Screen->WindowSurface;
        return static_cast<const uint8_t*>(w->pixels)[y * w->pitch + x];
    }

    // Fills the picture (without marking it) with a pattern in which neighbouring pixels
    // differ, so a restore to the wrong place shows. Its colours lie from 16 to 215.
    static void FillPattern() {
        for (int32_t y = 0; y <= MaxY; ++y)
            for (int32_t x = 0; x <= MaxX; ++x)
                *Screen->PixelAddress(x, y) = static_cast<uint8_t>(16 + (x * 7 + y * 13) % 200);
    }
    static uint8_t PatternAt(int32_t x, int32_t y) {
        return static_cast<uint8_t>(16 + (x * 7 + y * 13) % 200);
    }
    // Number of picture pixels that differ from the pattern.
    static int PatternDamage() {
        int n = 0;
        for (int32_t y = 0; y <= MaxY; ++y)
            for (int32_t x = 0; x <= MaxX; ++x)
                if (Pixel(x, y) != PatternAt(x, y)) ++n;
        return n;
    }
};

} // namespace zefotest
