// The marked-up text viewer: the display lines a small marked-up text is wrapped into (with
// their alignment, colour, indent and label bytes) checked line by line, their drawing on the
// screen (alignments, justified spacing, labels, colours), paging keys in a running dialog,
// and the fatal ends for a broken tag and a missing file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/toolkit_fixture.h"
#include "toolkit/libdialog.h"
#include "toolkit/libviewer.h"

using zefotest::ToolkitFixture;

namespace {

// A file of the given lines, each ended by a carriage return and a line feed.
void WriteText(const std::string& name, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& l : lines)
        bytes += l + "\r\n";
    TempFolder::Write(name, bytes);
}

// Words "w001 w002 ...": every word 4 letters, 5 characters with its blank.
std::string Words(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) {
        char w[8];
        std::snprintf(w, sizeof w, "w%03d", i);
        if (!s.empty()) s += ' ';
        s += w;
    }
    return s;
}

} // namespace

// The help dialog's viewer on (20, 30)-(300, 180): a text panel from x 20 to 290 with 245
// pixels of room per line, which the 6-pixel font fills with 40 characters; indent units of 6
// pixels; lines 10 pixels high, 13 to a page.
class Viewer : public ToolkitFixture {
protected:
    TTextViewer* V = nullptr;
    void TearDown() override {
        delete V;
        ToolkitFixture::TearDown();
    }
    void Open(const std::vector<std::string>& lines, uint16_t options = ofMarkup) {
        WriteText("aiuto.txt", lines);
        V = new TTextViewer(Rect(20, 30, 300, 180), options, "aiuto.txt");
    }
    // Each display line as "alignment colour indent label|text"; an empty line as "".
    std::vector<std::string> Rows() const {
        std::vector<std::string> out;
        for (int32_t i = 0; i < V->Lines->Count; ++i) {
            const ShortString s = V->Lines->GetStr(static_cast<uint16_t>(i));
            if (s.Empty()) {
                out.emplace_back();
                continue;
            }
            out.push_back(std::to_string(s.At(0)) + " " + std::to_string(s.At(1)) + " " +
                          std::to_string(s.At(2)) + " " + std::to_string(s.At(3)) + "|" +
                          s.Copy(5, 255).Str());
        }
        return out;
    }
    // Middle pixel row of display row I on the screen.
    static int32_t RowMid(int i) { return 38 + 10 * i + 4; }
    // Starts of the runs of colour C along the middle of display row I.
    static std::vector<int32_t> RunStarts(int i, uint8_t c) {
        std::vector<int32_t> starts;
        for (int32_t x = 21; x < 290; ++x)
            if (Pixel(x, RowMid(i)) == c && Pixel(x - 1, RowMid(i)) != c) starts.push_back(x);
        return starts;
    }
    static int32_t LastInk(int i, uint8_t c) {
        int32_t last = -1;
        for (int32_t x = 21; x < 290; ++x)
            if (Pixel(x, RowMid(i)) == c) last = x;
        return last;
    }
};

TEST_F(Viewer, MetricsFollowTheFontAndTheBounds) {
    Open({"uno"});
    EXPECT_EQ(V->Kind, vkTextViewer);
    EXPECT_EQ(V->LineHeight, 10);
    EXPECT_EQ(V->IndentUnit, 6);
    EXPECT_EQ(V->PageLines, 13);
    EXPECT_EQ(V->TextRect.X2, 290);
    EXPECT_EQ(V->ScrollBar->Bounds.X1, 290);
    EXPECT_EQ(V->ScrollBar->Bounds.X2, 300);
    EXPECT_FALSE(V->ScrollBar->State & sfFramed);
}

TEST_F(Viewer, NewFontLoadsTheFileAgainWithItsMetrics) {
    Open({"<R1>" + Words(1, 10)});
    ASSERT_EQ(V->Lines->Count, 2);
    V->SetFont(SystemFont); // 8 pixels wide: 30 characters of room, indent units of 8
    EXPECT_EQ(V->Font, SystemFont);
    EXPECT_EQ(V->ScrollBar->Font, SystemFont);
    EXPECT_EQ(V->IndentUnit, 8);
    EXPECT_EQ(V->FileName.Str(), "aiuto.txt");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0 0 1 0|" + Words(1, 5) + " ",
                                                "0 0 0 0|" + Words(6, 10)}));
}

TEST_F(Viewer, TagsAreTakenOutAndSetAlignmentAndColour) {
    Open({"a<<b", "<c>centro", "<X>x<>y", "<S>sinistra <K12>rosso", "<D><k7>destra",
          "<K300><g>tutto", "<Kx>nero"});
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0 0 0 0|a<b", "2 0 0 0|centro", "2 0 0 0|xy",
                                                "0 12 0 0|sinistra rosso", "1 7 0 0|destra",
                                                "3 44 0 0|tutto", "3 0 0 0|nero"}));
}

TEST_F(Viewer, TextWrittenAsALiteralShowsAsItIs) {
    const struct {
        std::string Text, Shown;
    } cases[] = {
        {"a<b", "a<b"},
        {"<", "<"},
        {"x<y<<", "x<y<<"},
        {"<K10>rosso", "<K10>rosso"},
        // Doubled it would pass 255 characters: cut before the '<' that would lose its pair.
        {std::string(200, '<'), std::string(127, '<')},
    };
    for (const auto& c : cases) {
        Open({MarkupLiteral(c.Text).Str()});
        std::string shown;
        for (const std::string& row : Rows())
            shown += row.substr(row.find('|') + 1);
        EXPECT_EQ(shown, c.Shown) << c.Text;
        delete V;
        V = nullptr;
    }
}

TEST_F(Viewer, LongLinesBreakAfterTheLastBlankOrHyphenThatFits) {
    const std::string hyphens = "aaaaaaaaaa-bbbbbbbbbb-cccccccccc-dddddddddd";
    Open({Words(1, 10), hyphens, std::string(50, 'x')});
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "0 0 0 0|" + Words(1, 8) + " ", "0 0 0 0|" + Words(9, 10),
                          "0 0 0 0|aaaaaaaaaa-bbbbbbbbbb-cccccccccc-", "0 0 0 0|dddddddddd",
                          "0 0 0 0|" + std::string(40, 'x'), "0 0 0 0|" + std::string(10, 'x')}));
}

TEST_F(Viewer, IndentMovesOnlyTheFirstLineOfEachParagraph) {
    // Indent 3: the first line has 18 pixels less room (37 characters).
    Open({"<R3>" + Words(1, 12), Words(1, 2)});
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"0 0 3 0|" + Words(1, 7) + " ", "0 0 0 0|" + Words(8, 12),
                                        "0 0 3 0|" + Words(1, 2)}));
    V->DrawView();
    const uint8_t ink = SchemeColor(clrText);
    EXPECT_EQ(RunStarts(0, ink).front(), 33 + 18);
    EXPECT_EQ(RunStarts(1, ink).front(), 33);
}

TEST_F(Viewer, HangingLabelKeepsTheTextInOneColumn) {
    // Indent 1, label 3: "1. " in the margin, the text 3 units in, on every line.
    Open({"<R1><N3>1. " + Words(1, 16)});
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0 0 0 3|1. " + Words(1, 7) + " ",
                                                "0 0 3 0|" + Words(8, 14) + " ",
                                                "0 0 3 0|" + Words(15, 16)}));
    V->DrawView();
    const uint8_t ink = SchemeColor(clrText);
    EXPECT_EQ(RunStarts(0, ink), (std::vector<int32_t>{33, 51, 81, 111, 141, 171, 201, 231}));
    EXPECT_EQ(RunStarts(1, ink).front(), 51);
    EXPECT_EQ(RunStarts(2, ink).front(), 51);

    // Label 3 without indent: the first line keeps its whole room, yet shows its label.
    delete V;
    Open({"<N3>1. " + Words(1, 10)});
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0 0 0 3|1. " + Words(1, 7) + " ",
                                                "0 0 3 0|" + Words(8, 10)}));
}

TEST_F(Viewer, JoinedLinesMakeOneParagraph) {
    Open({"<P>one", "two", "", "a<<b", "c", "<Q>four", "five"});
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0 0 0 0|one two", "", "0 0 0 0|a<b c four",
                                                "0 0 0 0|five"}));

    // The first-line flag is not set again by an empty line: the next paragraph starts
    // without its indent.
    delete V;
    Open({"<P><R2>" + Words(1, 10), "", "dopo"});
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0 0 2 0|" + Words(1, 7) + " ",
                                                "0 0 0 0|" + Words(8, 10), "", "0 0 0 0|dopo"}));
}

TEST_F(Viewer, JoinedParagraphEndsWhereItsEndTagStands) {
    Open({"<P><G>" + Words(1, 6), Words(7, 10) + "<F>", "<Q>solo"});
    EXPECT_EQ(Rows(), (std::vector<std::string>{"3 0 0 0|" + Words(1, 8) + " ",
                                                "0 0 0 0|" + Words(9, 10), "3 0 0 0|solo"}));
}

TEST_F(Viewer, JustifiedLinesSpanTheRoomExceptAParagraphsEnd) {
    Open({"<G>" + Words(1, 10), "<F>" + Words(1, 10), "solo"});
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"3 0 0 0|" + Words(1, 8) + " ", "3 0 0 0|" + Words(9, 10),
                                        "3 0 0 0|" + Words(1, 8) + " ", "0 0 0 0|" + Words(9, 10),
                                        "3 0 0 0|solo"}));
    V->DrawView();
    const uint8_t ink = SchemeColor(clrText);
    // Eight words of 24 pixels over 245: gaps of 53 / 7 pixels, positions rounded.
    const std::vector<int32_t> spread = {33, 65, 96, 128, 159, 191, 222, 254};
    EXPECT_EQ(RunStarts(0, ink), spread);
    EXPECT_EQ(LastInk(0, ink), 33 + 245 - 1);
    // Without an end tag the last line is spread too; with it, drawn left.
    EXPECT_EQ(RunStarts(1, ink), (std::vector<int32_t>{33, 33 + 245 - 24}));
    EXPECT_EQ(RunStarts(3, ink), (std::vector<int32_t>{33, 63}));
    EXPECT_EQ(RunStarts(4, ink), std::vector<int32_t>{33}); // one word: at the left
}

TEST_F(Viewer, AlignmentsAndColoursOnTheScreen) {
    Open({"<D>fine", "<C>mezzo", "<S><K12>rosso", "senza marcatura"});
    V->DrawView();
    // Right: the last column is 13 pixels in from the panel's edge, plus one.
    EXPECT_EQ(RunStarts(0, SchemeColor(clrText)), std::vector<int32_t>{255});
    EXPECT_EQ(LastInk(0, SchemeColor(clrText)), 278);
    // Centred on x 155: 30 pixels from 141.
    EXPECT_EQ(RunStarts(1, SchemeColor(clrText)), std::vector<int32_t>{141});
    EXPECT_EQ(LastInk(1, SchemeColor(clrText)), 170);
    EXPECT_EQ(Pixel(33, RowMid(2)), 12);
    EXPECT_EQ(Pixel(33, RowMid(3)), 12); // the colour holds for the lines after it
    EXPECT_EQ(Pixel(30, RowMid(2)), SchemeColor(clrFace));

    // Inactive, every text is drawn in the text colour on the inactive face.
    V->SetState(sfActive, false);
    EXPECT_EQ(Pixel(33, RowMid(2)), SchemeColor(clrText));
    EXPECT_EQ(Pixel(30, RowMid(2)), SchemeColor(clrFaceInactive));
}

TEST_F(Viewer, WithoutMarkupLinesStayAsWrittenAndAreCutToTheRoom) {
    Open({"<C>non un tag", std::string(50, 'x'), ""}, 0);
    ASSERT_EQ(V->Lines->Count, 3);
    EXPECT_EQ(V->Lines->GetStr(0).Str(), "<C>non un tag");
    EXPECT_EQ(V->Lines->GetStr(1).Str(), std::string(50, 'x'));
    V->DrawView();
    EXPECT_EQ(RunStarts(0, SchemeColor(clrText)).front(), 33);
    EXPECT_EQ(LastInk(1, SchemeColor(clrText)), 33 + 240 - 1); // 40 characters shown
}

TEST_F(Viewer, PagingKeysAndTheBarMoveTheTopLine) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 30; ++i)
        lines.push_back("riga " + std::to_string(i));
    Open(lines);
    EXPECT_EQ(V->ScrollBar->Max, 17);
    EXPECT_EQ(V->ScrollBar->Page, 13);
    auto* d = new TDialog(Rect(10, 10, 310, 190), 0);
    d->Insert(V);
    d->SetCurrent(V);
    std::vector<int32_t> seen;
    auto note = [&] { seen.push_back(V->TopLine); };
    Script.Key(SDLK_PAGEDOWN).Call(note).Key(SDLK_PAGEDOWN).Call(note);
    Script.Key(SDLK_PAGEUP).Call(note).Key(SDLK_HOME).Call(note).Key(SDLK_END).Call(note);
    Script.Key(SDLK_UP).Call(note).Key(SDLK_HOME).Key(SDLK_DOWN).Call(note);
    Script.Click(295, 175).Call(note).Hold(1).PostCommand(cmOK);
    d->Run();
    V = nullptr; // the dialog owns it now
    EXPECT_EQ(seen, (std::vector<int32_t>{13, 17, 4, 0, 17, 16, 1, 2}));
    delete d;
}

TEST_F(Viewer, ShowsTheLinesFromTheTopLineDown) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 20; ++i)
        lines.push_back(std::string(static_cast<size_t>(i), 'z'));
    Open(lines);
    V->TopLine = 5;
    V->DrawView();
    EXPECT_EQ(LastInk(0, SchemeColor(clrText)), 33 + 6 * 6 - 1); // line 6
    EXPECT_EQ(LastInk(12, SchemeColor(clrText)), 33 + 18 * 6 - 1);
}

// A file longer than the viewer holds (16,380 display lines): the lines that fit are kept,
// and with a note the last of them gives way to the note and the number of display lines not
// shown; a line wrapped in two counts twice. Without a note the lines beyond are left out as
// before. A new font loads the file again with its note.
TEST_F(Viewer, AFileLongerThanTheViewerHoldsEndsWithItsNote) {
    const int32_t kept = MaxCollectionSize;
    const struct {
        const char* What;
        uint16_t Options;
        int Lines;        // lines of the file, "riga N" from 0
        bool WrappedLast; // the file's last line wraps into two display lines
        const char* Note;
        std::string Last; // the last line kept, after its draw prefix with mark-up
    } cases[] = {
        {"as many as it holds", ofMarkup, kept, false, "Non mostrate:", "riga 16379"},
        {"one more", ofMarkup, kept + 1, false, "Non mostrate:", "Non mostrate: 2"},
        {"a last line wrapped in two", ofMarkup, kept, true, "Non mostrate:", "Non mostrate: 2"},
        {"many more", ofMarkup, 3 * kept, false, "Non mostrate:", "Non mostrate: 32761"},
        {"without mark-up", 0, kept + 9, false, "Non mostrate:", "Non mostrate: 10"},
        {"without a note", ofMarkup, kept + 9, false, "", "riga 16379"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<std::string> lines;
        for (int i = 0; i < c.Lines; ++i)
            lines.push_back("riga " + std::to_string(i));
        if (c.WrappedLast) lines.back() = Words(1, 10);
        WriteText("lungo.txt", lines);
        V = new TTextViewer(Rect(20, 30, 300, 180), c.Options, "lungo.txt", c.Note);
        for (int load = 0; load < 2; ++load) {
            ASSERT_EQ(V->Lines->Count, kept);
            const size_t prefix = c.Options & ofMarkup ? 5 : 1;
            EXPECT_EQ(V->Lines->GetStr(kept - 1).Copy(prefix, 255).Str(), c.Last);
            EXPECT_EQ(V->Lines->GetStr(kept - 2).Copy(prefix, 255).Str(), "riga 16378");
            V->SetFont(SystemFont); // a new load in the wider font; the lines stay short
        }
        delete V;
        V = nullptr;
    }
}

using ViewerDeathTest = Viewer;

TEST_F(ViewerDeathTest, UnclosedTagOrMissingFileEndsTheProgram) {
    WriteText("rotto.txt", {"buono", "un <K5 senza chiusura"});
    EXPECT_EXIT(TTextViewer(Rect(20, 30, 300, 180), ofMarkup, "rotto.txt"),
                ::testing::ExitedWithCode(1), "rotto.txt");
    WriteText("finale.txt", {"ultimo <"});
    EXPECT_EXIT(TTextViewer(Rect(20, 30, 300, 180), ofMarkup, "finale.txt"),
                ::testing::ExitedWithCode(1), "finale.txt");
    EXPECT_EXIT(TTextViewer(Rect(20, 30, 300, 180), ofMarkup, "manca.txt"),
                ::testing::ExitedWithCode(2), "manca.txt");
}
