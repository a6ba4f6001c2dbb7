// The guide's speech box on its own: opening and closing frame by frame with the voice at full
// size, the screen put back behind it, the frame with its running marks, the layout of the
// message lines in the wide and the small box, what Say does in each mode, and which events
// the box takes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/guide_fixture.h"

using zefotest::GuideFixture;
using zefotest::ReadCentredText;
using zefotest::ReadCodedText;
using zefotest::Voices;

namespace {

class GuideBox : public GuideFixture {
protected:
    // A demonstration game of Kind, made but not run, with its background drawn; the box is
    // opening, as the game leaves it.
    void MakeGame(int kind) {
        Settings.GameKind = static_cast<uint16_t>(kind);
        Game = std::make_unique<TGame>();
        DrawBackground();
        ClearAudioRequests();
    }
    // Runs Update (and Draw) until the box is no longer in Mode; the number of Updates.
    static int RunWhile(uint16_t mode) {
        int n = 0;
        while (Guide->Mode == mode && n < 200) {
            Guide->Update();
            Guide->Draw();
            ++n;
        }
        return n;
    }
    static void Open() { RunWhile(gmOpening); }
    static void Close() {
        Guide->SetMode(gmClosing);
        RunWhile(gmClosing);
    }
    static std::vector<uint8_t> Pixels(const TGraphRect& r) {
        std::vector<uint8_t> v;
        for (int y = r.Y1; y <= r.Y2; ++y)
            for (int x = r.X1; x <= r.X2; ++x)
                v.push_back(Screen->GetPixel(x, y));
        return v;
    }
    void TearDown() override {
        Game.reset();
        GuideFixture::TearDown();
    }
    std::unique_ptr<TGame> Game;
};

} // namespace

TEST_F(GuideBox, OpensAndClosesInItsFramesAndSpeaksWhenFullyOpen) {
    struct Case {
        int Kind;
        TGraphRect Target;
        int Frames; // growing or shrinking frames; the change comes in the next one
    };
    for (const Case& c : {Case{1, GuideRectWide, 31}, Case{2, GuideRectSmall, 21}}) {
        SCOPED_TRACE(c.Kind);
        MakeGame(c.Kind);
        Guide->Message = 4;
        EXPECT_EQ(Guide->Mode, gmOpening);
        int frames = 0;
        while (Guide->Mode == gmOpening && frames < 200) {
            EXPECT_TRUE(Voices().empty());
            Guide->Update();
            ++frames;
        }
        EXPECT_EQ(frames, c.Frames + 1);
        EXPECT_EQ(Voices(), std::vector<int>{4});
        EXPECT_EQ(Guide->Mode, gmOpen);
        EXPECT_EQ(Guide->Box.X1, c.Target.X1);
        EXPECT_EQ(Guide->Box.Y2, c.Target.Y2);
        Guide->SetMode(gmClosing);
        EXPECT_EQ(RunWhile(gmClosing), c.Frames + 1);
        EXPECT_EQ(Guide->Mode, gmClosed);
        EXPECT_EQ(Guide->BackgroundSaved, 0);
        Game.reset();
    }
}

TEST_F(GuideBox, ClosingOrHidingPutsTheScreenBackAsItWas) {
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hidden" : "closed");
        MakeGame(1);
        const std::vector<uint8_t> before = Pixels(GuideRectWide);
        Open();
        EXPECT_EQ(Screen->GetPixel(0, 0), GuideOutlineColour);
        EXPECT_EQ(Screen->GetPixel(100, 30), GuideInsideColour);
        if (hide)
            Guide->SetMode(gmHidden);
        else
            Close();
        EXPECT_EQ(Pixels(GuideRectWide), before);
        Game.reset();
    }
}

TEST_F(GuideBox, TheFrameHasTwoOutlinesABandAndTwoMarksThatRunRoundIn120Frames) {
    MakeGame(1);
    Guide->Message = 22; // no text
    Open();
    struct Mark {
        uint16_t Angle;
        std::vector<std::pair<int, int>> Points;
    };
    const std::vector<Mark> marks = {
        {0, {{159, 1}, {159, 3}, {160, 57}, {160, 59}}},
        {90, {{318, 30}, {316, 30}, {1, 30}, {3, 30}}},
    };
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.Angle);
        Guide->Angle = m.Angle;
        Guide->Draw();
        for (auto [x, y] : m.Points)
            EXPECT_EQ(Screen->GetPixel(x, y), GuideMarkColour) << x << "," << y;
    }
    // Away from the marks: outline, band, outline, inside.
    const std::vector<uint8_t> across = {Screen->GetPixel(0, 20), Screen->GetPixel(2, 20),
                                         Screen->GetPixel(4, 20), Screen->GetPixel(5, 20)};
    EXPECT_EQ(across, (std::vector<uint8_t>{0, 6, 0, 255}));
    EXPECT_EQ(Screen->GetPixel(319, 60), GuideOutlineColour);
    EXPECT_EQ(Screen->GetPixel(317, 58), GuideBandColour);

    Guide->Angle = 0;
    std::vector<uint16_t> angles;
    for (int i = 0; i < 120; ++i) {
        Guide->Update();
        angles.push_back(Guide->Angle);
    }
    EXPECT_EQ(angles.front(), 3);
    EXPECT_EQ(angles[118], 357);
    EXPECT_EQ(angles.back(), 0);
}

TEST_F(GuideBox, MessageLinesAreLaidOutInTheWideAndTheSmallBox) {
    struct Line {
        int X, Y;
        bool Centred;
        std::string Text;
    };
    struct Case {
        int Kind;
        uint16_t Message;
        std::vector<Line> Lines;
    };
    const std::vector<Case> cases = {
        // Three lines: step 12, the block from y 15, the last line centred at (159, 45).
        {1, 1, {{140, 15, false, "M01-0"}, {140, 27, false, "M01-1"}, {159, 45, true, "M01-2"}}},
        // Two lines: step 15, line 0 at y 19, the last at y 41.
        {1, 3, {{140, 19, false, "M03-0"}, {159, 41, true, "M03-1"}}},
        // One line in the small box, centred.
        {2, 7, {{110, 15, true, "M07-0"}}},
    };
    const uint8_t colour = static_cast<uint8_t>(GuideTextColour);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        MakeGame(c.Kind);
        Guide->Message = c.Message;
        Open();
        for (const Line& l : c.Lines) {
            const std::string read = l.Centred ? ReadCentredText(l.X, l.Y, 5, colour)
                                               : ReadCodedText(l.X, l.Y - 3, 5, colour);
            EXPECT_EQ(read, l.Text);
        }
        Game.reset();
    }
}

TEST_F(GuideBox, AMessageEndsAtItsDashOrAfterTenEntries) {
    MakeGame(1);
    EXPECT_EQ(GuideMessageLines(1).size(), 3u);
    EXPECT_EQ(GuideMessageLines(20).size(), 10u);
    EXPECT_TRUE(GuideMessageLines(22).empty());
    // A message without lines draws no text: the inside stays white.
    Guide->Message = 22;
    Open();
    bool text = false;
    for (int y = 5; y <= 55; ++y)
        for (int x = 5; x <= 314; ++x)
            text = text || Screen->GetPixel(x, y) == GuideTextColour;
    EXPECT_FALSE(text);
}

TEST_F(GuideBox, SayOpensOrShowsTheBoxAndSpeaksOnlyWhenItIsOpen) {
    struct Case {
        const char* Name;
        uint16_t From;
        uint16_t How;
        uint16_t Mode;
        bool SpeaksAtOnce;
    };
    const std::vector<Case> cases = {
        {"open", gmOpen, 1, gmOpen, true},
        {"opening", gmOpening, 2, gmOpening, false},
        {"closing", gmClosing, 1, gmOpening, false},
        {"closed, grow", gmClosed, 1, gmOpening, false},
        {"closed, at once", gmClosed, 2, gmOpen, true},
        {"hidden, at once", gmHidden, 2, gmOpen, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MakeGame(1);
        Open();
        if (c.From == gmClosed) Close();
        if (c.From != gmOpen && c.From != gmClosed) Guide->SetMode(c.From);
        ClearAudioRequests();
        Guide->Say(5, c.How);
        EXPECT_EQ(Guide->Message, 5);
        EXPECT_EQ(Guide->Mode, c.Mode);
        EXPECT_EQ(Voices(), c.SpeaksAtOnce ? std::vector<int>{5} : std::vector<int>{});
        if (c.Mode == gmOpening) {
            Open();
            EXPECT_EQ(Voices(), std::vector<int>{5});
        }
        Game.reset();
    }
}

TEST_F(GuideBox, TakesKeysOnlyWhileOpenOrClosedAndLeavesEscAndOtherEvents) {
    MakeGame(1);
    auto key = [](uint16_t code) {
        TEvent e;
        e.What = evKeyDown;
        e.KeyCode = code;
        return e;
    };
    // Opening: the key goes on to the game.
    TEvent e = key('a');
    Guide->HandleKey(e);
    EXPECT_EQ(e.What, evKeyDown);
    EXPECT_EQ(GuideStep, gbWelcome);
    Open();
    // Esc belongs to the game's quit question; a mouse event is no key.
    e = key(kbGameEsc);
    Guide->HandleKey(e);
    EXPECT_EQ(e.What, evKeyDown);
    e = TEvent();
    e.What = evMouse;
    Guide->HandleKey(e);
    EXPECT_EQ(e.What, evMouse);
    EXPECT_EQ(GuideStep, gbWelcome);
    // A speak request says its message and stays.
    ClearAudioRequests();
    e = TEvent();
    e.What = evSay;
    e.Command = 4;
    Guide->HandleKey(e);
    EXPECT_EQ(e.What, evSay);
    EXPECT_EQ(Guide->Message, 4);
    EXPECT_EQ(Voices(), std::vector<int>{4});
    // Open: a key is the script's and is used up.
    e = key('a');
    Guide->HandleKey(e);
    EXPECT_EQ(e.What, evNothing);
    EXPECT_EQ(GuideStep, gbShownThrow);
}
