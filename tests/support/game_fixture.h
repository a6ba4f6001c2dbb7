// Test fixture of the games: the platform started as the application starts it (SDL layer,
// clock, 320 by 200 screen, event manager, message file) in a temporary folder that holds a
// small picture file ZEFO.SHD, the fonts and exercise files, and an input script that plays a
// real game through pushed SDL events.
//
// Feeding and pace: the game presents the screen once per frame (and a modal loop once per
// turn). The test screen hands every presentation to the script, on the program's own thread.
// The clock is the tests' virtual clock, which moves only when the program sleeps: a frame's
// work takes no time and its pacing sleeps to the frame's end, so every frame lasts exactly its
// 5 ticks, a game of many seconds runs in a moment, and every timer of the game sees exactly
// the time it would see in play (a test may make frames slow with TickStep). The script pushes
// its next step only when everything pushed before has been read, so every key reaches a frame
// of its own and nothing is lost to the type-ahead flush. A game that runs far longer than any
// test expects is ended (and the time-out recorded), so a test never hangs.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/liberror.h"
#include "base/librandom.h"
#include "game/libgame.h"
#include "game/zefoaudio.h"
#include "game/zefodata.h"
#include "platform/libapp.h"
#include "platform/libevent.h"
#include "platform/libgraph.h"
#include "platform/libsdl.h"
#include "platform/libtimer.h"
#include "support/exercise_notices.h"
#include "support/temp_folder.h"
#include "support/test_app.h"
#include "support/user_log.h"
#include "support/virtual_clock.h"
#include "support/x_keys.h"
#include "toolkit/libscreens.h"

namespace zefotest {

// A font file of 224 fixed-width glyphs of 8 rows for characters 32 to 255, with Row(code, r)
// giving row r of each glyph.
template <typename RowOf> std::vector<uint8_t> FixedFontFile(uint8_t width, RowOf row) {
    const uint8_t first = 32, height = 8;
    const uint16_t count = 224;
    std::vector<uint8_t> desc = {0, first, count & 0xFF, count >> 8, height, width, 1};
    std::vector<uint8_t> glyphs;
    for (int c = 0; c < count; ++c)
        for (int r = 0; r < height; ++r)
            glyphs.push_back(row(first + c, r));
    std::vector<uint8_t> file = {0xB4,
                                 0xF7,
                                 static_cast<uint8_t>(desc.size()),
                                 0,
                                 static_cast<uint8_t>(glyphs.size() & 0xFF),
                                 static_cast<uint8_t>(glyphs.size() >> 8)};
    file.insert(file.end(), desc.begin(), desc.end());
    file.insert(file.end(), glyphs.begin(), glyphs.end());
    return file;
}

// A fixed-width 8 by 8 font for characters 32 to 255 whose glyphs can be read back from the
// screen: row 0 is solid, row 1 holds the character's code as bits (leftmost = highest), the
// other rows are empty.
inline std::vector<uint8_t> CodedFont() {
    return FixedFontFile(8, [](int code, int r) {
        return static_cast<uint8_t>(r == 0 ? 0xFF : r == 1 ? code : 0);
    });
}

// Reads N characters of the coded font drawn in Colour with the top-left pixel of the first
// cell at (X, Y), from the screen or from an image.
inline std::string ReadCodedText(int x, int y, int n, uint8_t colour,
                                 const TImageBuffer* img = nullptr) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        int code = 0;
        for (int k = 0; k < 8; ++k) {
            const int px = x + 8 * i + k, py = y + 1;
            const uint8_t v = img ? img->At(px, py) : Screen->GetPixel(px, py);
            code = (code << 1) | (v == colour ? 1 : 0);
        }
        s += static_cast<char>(code);
    }
    return s;
}

// A fixed-width font 4 by 8, narrower than CodedFont, whose glyphs can be read back as well: row
// 0 holds three pixels and a gap, rows 1 and 2 the high and the low four bits of the
// character's code, the other rows are empty.
inline std::vector<uint8_t> NarrowCodedFont() {
    return FixedFontFile(4, [](int code, int r) {
        return static_cast<uint8_t>(r == 0   ? 0xE0
                                    : r == 1 ? code & 0xF0
                                    : r == 2 ? (code << 4) & 0xF0
                                             : 0);
    });
}

// Reads N characters of the narrow coded font drawn in Colour with the top-left pixel of the
// first cell at (X, Y), from the screen or from an image.
inline std::string ReadNarrowCodedText(int x, int y, int n, uint8_t colour,
                                       const TImageBuffer* img = nullptr) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        int code = 0;
        for (int row = 1; row <= 2; ++row)
            for (int k = 0; k < 4; ++k) {
                const int px = x + 4 * i + k, py = y + row;
                const uint8_t v = img ? img->At(px, py) : Screen->GetPixel(px, py);
                code = (code << 1) | (v == colour ? 1 : 0);
            }
        s += static_cast<char>(code);
    }
    return s;
}

// Reads a text of N characters drawn centred on (CX, CY) in the coded font, or in the narrow
// coded font (the word box of a word whose balloon label is set in it): the narrow font's top
// row leaves every cell's last column clear.
inline std::string ReadCentredText(int cx, int cy, int n, uint8_t colour) {
    const int narrowX = cx - (4 * n - 1) / 2, y = cy - 3;
    bool narrow = n > 0;
    for (int i = 0; i < n; ++i)
        narrow = narrow && Screen->GetPixel(narrowX + 4 * i, y) == colour &&
                 Screen->GetPixel(narrowX + 4 * i + 3, y) != colour;
    if (narrow) return ReadNarrowCodedText(narrowX, y, n, colour);
    return ReadCodedText(cx - (8 * n - 1) / 2, y, n, colour);
}

// Reads the text of a balloon label in Colour, set in CodedFont or in NarrowCodedFont: the text
// starts at the label's first pixel of that colour on row 3; CodedFont's top row is solid
// across a cell, NarrowCodedFont's leaves the cell's last column clear.
inline std::string ReadLabelText(const TImageBuffer& label, uint8_t colour = 0) {
    const int y = 3;
    int x = 0;
    while (x < label.Width && label.At(x, y) != colour)
        ++x;
    int run = 0;
    while (x + run < label.Width && label.At(x + run, y) == colour)
        ++run;
    if (run != 3) return ReadCodedText(x, y, run / 8, colour, &label);
    int n = 0;
    while (x + 4 * n + 2 < label.Width && label.At(x + 4 * n, y) == colour)
        ++n;
    return ReadNarrowCodedText(x, y, n, colour, &label);
}

// --- The picture file ZEFO.SHD: version 1, every entry stored unpacked. ---

// Colours of the fixture's pictures.
constexpr uint8_t BalloonColour = 40; // balloon i is BalloonColour + i
constexpr uint8_t DartColour = 60;    // dart direction d is DartColour + d
constexpr uint8_t StuckColour = 70;
constexpr uint8_t FallColour = 71;
constexpr uint8_t PieceColour = 80; // pieces of balloon b are PieceColour + b
constexpr uint8_t DiscPieceColour = 90;
constexpr uint8_t ShotColour = 91;
constexpr uint8_t RifleColour = 92;
constexpr uint8_t RecoilColour = 93;
constexpr uint8_t FlashColour = 94;

// The background pattern: neighbouring pixels differ and no pixel has a colour that the game
// draws with (0, 7, 13, 22, 240, 254, 255 and the sprite colours above).
inline uint8_t SkyAt(int x, int y) {
    return static_cast<uint8_t>(100 + (x * 7 + y * 13) % 100);
}

inline TImageBuffer Solid(int w, int h, uint8_t colour) {
    return TImageBuffer(static_cast<uint16_t>(w), static_cast<uint16_t>(h), colour);
}

// A dart picture whose shape shows its orientation: the top row solid, the rest a single
// column at the left edge.
inline TImageBuffer DartPicture(uint8_t colour) {
    TImageBuffer img(8, 24, 13);
    for (int x = 0; x < 8; ++x)
        img.At(x, 0) = colour;
    for (int y = 0; y < 24; ++y)
        img.At(0, y) = colour;
    return img;
}

inline std::vector<uint8_t> PictureBlock(const TImageBuffer& img) {
    std::vector<uint8_t> b = {static_cast<uint8_t>(img.Width), static_cast<uint8_t>(img.Width >> 8),
                              static_cast<uint8_t>(img.Height),
                              static_cast<uint8_t>(img.Height >> 8)};
    b.insert(b.end(), img.Pixels.begin(), img.Pixels.end());
    return b;
}

inline std::vector<uint8_t> GamePictureFile() {
    std::vector<std::vector<uint8_t>> entries(124); // 1..123
    for (int i = 1; i <= 3; ++i)
        entries[i] = PictureBlock(Solid(1, 1, 0));
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 768; ++i)
        palette[i] = static_cast<uint8_t>((i * 5) % 64);
    // The balloon game: pictures 0 .. 100 are entries 4 .. 104.
    entries[4] = palette;
    TImageBuffer sky(320, 151), strip(320, 49);
    for (int y = 0; y < 151; ++y)
        for (int x = 0; x < 320; ++x)
            sky.At(x, y) = SkyAt(x, y);
    for (int y = 0; y < 49; ++y)
        for (int x = 0; x < 320; ++x)
            strip.At(x, y) = SkyAt(x, y + 151);
    entries[5] = PictureBlock(sky);
    entries[6] = PictureBlock(strip);
    for (int b = 1; b <= 4; ++b) {
        TImageBuffer balloon = Solid(64, 65, static_cast<uint8_t>(BalloonColour + b));
        balloon.At(0, 0) = 13; // a transparent corner
        entries[4 + b + 2] = PictureBlock(balloon);
    }
    for (int d = 0; d <= 4; ++d)
        for (int f = 0; f <= 2; ++f)
            entries[4 + 7 + 3 * d + f] =
                PictureBlock(DartPicture(static_cast<uint8_t>(DartColour + d)));
    entries[4 + 22] = PictureBlock(DartPicture(StuckColour));
    entries[4 + 23] = PictureBlock(DartPicture(FallColour));
    entries[4 + 24] = PictureBlock(Solid(16, 20, 30));
    for (int b = 1; b <= 4; ++b)
        for (int p = 1; p <= 19; ++p)
            entries[4 + 19 * b + p + 5] =
                PictureBlock(Solid(6, 6, static_cast<uint8_t>(PieceColour + b)));
    // The shooting range: pictures 0 .. 18 are entries 105 .. 123.
    entries[105] = palette;
    TImageBuffer range(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            range.At(x, y) = SkyAt(x, y);
    entries[106] = PictureBlock(range);
    entries[107] = PictureBlock(Solid(11, 20, ShotColour));
    entries[108] = PictureBlock(Solid(104, 60, RifleColour));
    entries[109] = PictureBlock(Solid(104, 58, RecoilColour));
    entries[110] = PictureBlock(Solid(10, 10, FlashColour));
    entries[111] = PictureBlock(Solid(16, 16, FlashColour));
    entries[112] = PictureBlock(Solid(22, 22, FlashColour));
    entries[113] = PictureBlock(Solid(30, 20, FlashColour));
    entries[114] = PictureBlock(Solid(24, 24, FlashColour));
    for (int p = 1; p <= 9; ++p)
        entries[114 + p] = PictureBlock(Solid(8, 6, DiscPieceColour));

    std::vector<uint8_t> file = {0xC3, 0xAB, 0, 0};
    const size_t indexSize = 123 * 8;
    size_t offset = 4 + indexSize;
    std::vector<uint8_t> index, data;
    for (int i = 1; i <= 123; ++i) {
        const auto& e = entries[i];
        const uint32_t off = static_cast<uint32_t>(offset);
        for (int k = 0; k < 4; ++k)
            index.push_back(static_cast<uint8_t>(off >> (8 * k)));
        index.push_back(static_cast<uint8_t>(e.size()));
        index.push_back(static_cast<uint8_t>(e.size() >> 8));
        index.push_back(0);
        index.push_back(0);
        data.insert(data.end(), e.begin(), e.end());
        offset += e.size();
    }
    file.insert(file.end(), index.begin(), index.end());
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// --- Input, one step per presentation. ---

class GameScript {
public:
    // A key pressed and let go. Unicode as X reports it: without one given, the control
    // character X supplies with the key (127 for Delete), else 0.
    GameScript& Key(SDLKey sym, uint16_t unicode = 0) {
        if (unicode == 0) unicode = XCharOf(sym);
        Step s(Step::Sdl);
        s.Events = {KeyEvent(SDL_KEYDOWN, sym, unicode), KeyEvent(SDL_KEYUP, sym, 0)};
        Steps.push_back(s);
        return *this;
    }
    // A key chosen when the step comes up (for instance the key of the balloon to hit).
    GameScript& KeyOf(std::function<SDLKey()> sym) {
        Step s(Step::Sdl);
        s.SymFn = std::move(sym);
        Steps.push_back(s);
        return *this;
    }
    GameScript& Esc() { return Key(SDLK_ESCAPE, 27); }
    GameScript& Enter() { return Key(SDLK_RETURN, 13); }
    // A key going down or up alone (held as long as a child holds a switch); Unicode as for
    // Key.
    GameScript& Down(SDLKey sym, uint16_t unicode = 0) {
        if (unicode == 0) unicode = XCharOf(sym);
        Step s(Step::Sdl);
        s.Events = {KeyEvent(SDL_KEYDOWN, sym, unicode)};
        Steps.push_back(s);
        return *this;
    }
    GameScript& Up(SDLKey sym) {
        Step s(Step::Sdl);
        s.Events = {KeyEvent(SDL_KEYUP, sym, 0)};
        Steps.push_back(s);
        return *this;
    }
    // The space bar going down or up alone (a switch held and let go).
    GameScript& SpaceDown() {
        Step s(Step::Sdl);
        s.Events = {KeyEvent(SDL_KEYDOWN, SDLK_SPACE, 32)};
        Steps.push_back(s);
        return *this;
    }
    GameScript& SpaceUp() {
        Step s(Step::Sdl);
        s.Events = {KeyEvent(SDL_KEYUP, SDLK_SPACE, 0)};
        Steps.push_back(s);
        return *this;
    }
    // Waits, presentation after presentation, until Cond holds.
    GameScript& When(std::function<bool()> cond) {
        Step s(Step::When);
        s.Cond = std::move(cond);
        Steps.push_back(s);
        return *this;
    }
    // Lets N presentations pass.
    GameScript& Wait(int n) {
        auto left = std::make_shared<int>(n);
        return When([left] { return (*left)-- <= 0; });
    }
    // Runs test code at a presentation.
    GameScript& Call(std::function<void()> fn) {
        Step s(Step::Call);
        s.Fn = std::move(fn);
        Steps.push_back(s);
        return *this;
    }

    bool Finished() const { return Steps.empty(); }
    bool TimedOut() const { return TimedOutFlag; }

    // Called at every presentation, on the program's thread.
    void Turn() {
        ++Turns;
        if (Clock) Clock->Advance(TickStep);
        if (Turns > MaxTurns) {
            // Far past any test's length: end the game (and any question that is open).
            if (!TimedOutFlag) {
                TimedOutFlag = true;
                Steps.clear();
            }
            AbortGame = true;
            TEvent e;
            e.What = evCommand;
            e.Command = 4; // cmClose
            PostEvent(e);
            return;
        }
        while (!Steps.empty()) {
            Step& s = Steps.front();
            if (s.Kind == Step::When) {
                if (!s.Cond()) return;
                Steps.pop_front();
                continue;
            }
            if (s.Kind == Step::Call) {
                s.Fn();
                Steps.pop_front();
                continue;
            }
            // Everything pushed before must have been read first.
            SDL_Event peek[4];
            if (SDL_PeepEvents(peek, 4, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0) return;
            if (KeyQueueLength() > 0) return;
            if (s.SymFn) {
                const SDLKey sym = s.SymFn();
                s.Events = {KeyEvent(SDL_KEYDOWN, sym, 0), KeyEvent(SDL_KEYUP, sym, 0)};
            }
            for (SDL_Event e : s.Events)
                SDL_PushEvent(&e);
            Steps.pop_front();
            return;
        }
    }

    // Ticks that every presentation takes on top of the program's own waits (a slow machine).
    int32_t TickStep = 0;
    VirtualClock* Clock = nullptr; // the fixture's clock
    long MaxTurns = 40000;
    long Turns = 0;

private:
    struct Step {
        enum Type { Sdl, When, Call };
        explicit Step(Type kind) : Kind(kind) {}
        Type Kind;
        std::vector<SDL_Event> Events;
        std::function<bool()> Cond;
        std::function<void()> Fn;
        std::function<SDLKey()> SymFn;
    };
    static SDL_Event KeyEvent(Uint8 type, SDLKey sym, uint16_t unicode) {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.unicode = unicode;
        return e;
    }
    std::deque<Step> Steps;
    bool TimedOutFlag = false;
};

using GameScreen = ScreenWithScript<GameScript>;

// The application object's start-up with the GameScreen in video mode 2.
using GameTestApp = TestAppWith<GameScreen>;

inline std::string GameMessages() {
    return "[APP&]\r\n1:~O~K\r\n2:Vuoi uscire?\r\n3:~S~i\r\n4:~N~o\r\n5:~N~ome\r\n"
           "9:Errore nella scrittura dei dati.\r\n"
           "[ERRORS&]\r\n2:File mancante\r\n"
           "[TOPTEN&]\r\n1:I migliori dieci\r\n2:Nome\r\n3:Punti\r\n4:Come ti chiami?\r\n"
           "[MENU&]\r\n" +
           ExerciseNoticeMessages() +
           "[GAME&]\r\n1:Esercizio vuoto\r\n2:Scegli un altro esercizio\r\n"
           "3:I risultati non sono stati salvati.\r\n4:Lettere sconosciute\r\n5:riga\r\n"
           "6:Nessun gruppo intero\r\n";
}

class GameFixture : public ::testing::Test {
protected:
    VirtualTime Time;
    TempFolder Folder;
    GameTestApp* App = nullptr;
    GameScript Script;

    virtual void WriteFiles() {
        TempFolder::Write("rom8.fon", TinyFixedFont());
        TempFolder::Write("bold.fon", CodedFont());
        TempFolder::Write("comic.fon", TinyFixedFont(6, 8));
        TempFolder::Write("narrow.fon", NarrowCodedFont());
        TempFolder::Write("zefo.str", GameMessages());
        TempFolder::Write("config.ini", "[GLOBAL]\r\nFULLSCREEN=0\r\nNATIVE=1\r\nAUDIO=0\r\n");
        TempFolder::Write("zefo.shd", GamePictureFile());
        std::filesystem::create_directory("ESERCIZI");
    }

    void SetUp() override {
        WriteFiles();
        FreeKeyQueue();
        RepeatKey = 0;
        KeyHeldAside = 0;
        RepeatFirst = 0;
        KbFlags = 0;
        RawMouseX = RawMouseY = 0;
        RawMouseLeft = RawMouseRight = 0;
        CursorShown = 0;
        ShowCount = 0;
        SoundOn = 0;
        DrawColor = 15;
        TransparentColor = 0;
        Settings = TUserSettings();
        Settings.MusicOn = 0;
        Settings.TopTenOn = 0;
        Settings.RecordResults = 1;
        UserName = ShortString("Anna");
        DemoMode = 0;
        TopTenFileName = ShortString("ZEFO.HIT"); // as the main menu sets it
        Script.Clock = &Time.Clock;
        App = new GameTestApp();
        static_cast<GameScreen*>(Screen)->Script = &Script;
        RandSeed(7);
        ClearAudioRequests();
    }

    void TearDown() override {
        EXPECT_FALSE(Script.TimedOut()) << "the game ran far longer than the test expected";
        if (Screen) static_cast<GameScreen*>(Screen)->Script = nullptr;
        // Posted events that a finished game left behind are not the next test's.
        TEvent e;
        for (int i = 0; i < 100; ++i)
            NextEvent(e);
        delete App;
        App = nullptr;
        CursorShown = 0;
        ShowCount = 0;
        DemoMode = 0;
    }

    // An exercise file in ESERCIZI.
    static void WriteExercise(const std::string& name, const std::string& text) {
        TempFolder::Write("ESERCIZI/" + name, text);
    }

    // Makes, runs and ends one game, as the main program does. The script sees only the
    // game's own presentations, not the one that ends it.
    void PlayGame() {
        auto* game = new TGame();
        game->Run();
        static_cast<GameScreen*>(Screen)->Script = nullptr;
        delete game;
        static_cast<GameScreen*>(Screen)->Script = &Script;
    }

    // The entries of UTENTI.DAT, in file order.
    static std::vector<LogEntry> ReadLog() {
        std::vector<LogEntry> out;
        const std::string bytes = TempFolder::Read("utenti.dat");
        size_t p = 4;
        while (p + 4 <= bytes.size()) {
            LogEntry e;
            e.Id = static_cast<uint16_t>(static_cast<uint8_t>(bytes[p]) |
                                         (static_cast<uint8_t>(bytes[p + 1]) << 8));
            const size_t len =
                static_cast<uint8_t>(bytes[p + 2]) | (static_cast<uint8_t>(bytes[p + 3]) << 8);
            e.Payload.assign(bytes.begin() + static_cast<long>(p + 4),
                             bytes.begin() +
                                 static_cast<long>(std::min(bytes.size(), p + 4 + len)));
            out.push_back(e);
            p += 4 + len;
        }
        return out;
    }
    // The kinds of the log's records.
    static std::vector<int> LogKinds() {
        std::vector<int> kinds;
        for (const LogEntry& e : ReadLog())
            kinds.push_back(e.Kind());
        return kinds;
    }
};

} // namespace zefotest
