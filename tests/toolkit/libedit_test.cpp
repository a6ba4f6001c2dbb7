// Input lines and numeric fields in a running dialog: every editing key, insert and overwrite,
// the maximum length, scrolling with the caret, the caret on the screen, and the numeric
// field's range, step, buttons and taking over of typed text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/toolkit_fixture.h"
#include "toolkit/libdialog.h"
#include "toolkit/libedit.h"

using zefotest::ToolkitFixture;

namespace {

class CommandLog : public TDialog {
public:
    using TDialog::TDialog;
    void HandleEvent(TEvent& e) override {
        TDialog::HandleEvent(e);
        if (e.What == evCommand && e.Command != cmOK && e.Command != cmClose) {
            Commands.push_back(e.Command);
            Senders.push_back(static_cast<TView*>(e.InfoPtr));
        }
    }
    std::vector<uint16_t> Commands;
    std::vector<TView*> Senders;
};

} // namespace

class EditFields : public ToolkitFixture {
protected:
    CommandLog* D = nullptr;
    TEditField* E = nullptr;
    ShortString Value;
    void SetUp() override {
        ToolkitFixture::SetUp();
        D = new CommandLog(Rect(20, 20, 300, 180), 0);
        // 100 pixels wide: room for 84 pixels of text, 14 characters of the 6-pixel font.
        E = new TEditField(Rect(40, 40, 140, 56), 0, Value, 30);
        D->Insert(E);
        D->SetCurrent(E);
    }
    void TearDown() override {
        delete D;
        ToolkitFixture::TearDown();
    }
    // Runs the script, then closes the dialog.
    void RunScript() {
        Script.Hold(1).PostCommand(cmClose);
        D->Run();
    }
    // Notes the caret and the text at this point of the script.
    std::vector<std::pair<int, std::string>> Marks;
    void Mark() {
        Script.Call([this] { Marks.emplace_back(E->CurPos, Value.Str()); });
    }
};

TEST_F(EditFields, TypingAndCaretKeysEditTheBoundString) {
    Script.Text("ciao");
    Mark(); // ciao|
    Script.Key(SDLK_LEFT).Key(SDLK_LEFT).Key(SDLK_BACKSPACE);
    Mark(); // c|ao
    Script.Key(SDLK_DELETE);
    Mark(); // c|o
    Script.Key(SDLK_HOME).Char('X');
    Mark(); // X|co
    Script.Key(SDLK_END).Char('!');
    Mark(); // Xco!|
    Script.Key(SDLK_HOME).Key(SDLK_BACKSPACE).Key(SDLK_LEFT);
    Mark(); // |Xco!: nothing changes at the start
    Script.Key(SDLK_END).Key(SDLK_DELETE).Key(SDLK_RIGHT);
    Mark(); // Xco!|: nothing changes at the end
    Script.Key(SDLK_HOME).Key(SDLK_INSERT).Text("AB");
    Mark(); // AB|o!
    Script.Key(SDLK_END).Char('Z');
    Mark(); // ABo!Z|: overwrite at the end appends
    RunScript();
    std::vector<std::pair<int, std::string>> want = {
        {4, "ciao"}, {1, "cao"},  {1, "co"},   {1, "Xco"},   {4, "Xco!"},
        {0, "Xco!"}, {4, "Xco!"}, {2, "ABo!"}, {5, "ABo!Z"},
    };
    EXPECT_EQ(Marks, want);
    EXPECT_TRUE(E->Options & ofOverwrite); // the mode survives
    EXPECT_TRUE(D->Commands.empty());      // the keys were consumed by the field
}

TEST_F(EditFields, ControlKeysAsXSendsThemTypeNoMarks) {
    // Delete comes from X with the character 127 and Ctrl+Backspace takes the code 127 from
    // the key table: neither may land in the text as a character.
    Script.Text("abc").Key(SDLK_HOME).Key(SDLK_DELETE);
    Mark(); // |bc
    Script.Key(SDLK_END).Ctrl(SDLK_BACKSPACE).Key(SDLK_DELETE);
    Mark(); // bc|
    RunScript();
    std::vector<std::pair<int, std::string>> want = {{0, "bc"}, {2, "bc"}};
    EXPECT_EQ(Marks, want);
}

TEST_F(EditFields, MaximumLengthRefusesCharactersAndOverwriteReplacesInside) {
    delete D;
    D = new CommandLog(Rect(20, 20, 300, 180), 0);
    FixedString<20> name;
    name = ShortString("ABCDE");
    E = new TEditField(Rect(40, 40, 200, 56), 0, name, 5);
    D->Insert(E);
    D->SetCurrent(E);
    Script.Char('x');                  // full: refused at the start
    Script.Key(SDLK_INSERT).Char('y'); // overwrite inside a full text replaces
    Script.Key(SDLK_END).Char('z');    // overwrite at the end of a full text is refused
    Script.Hold(1).PostCommand(cmClose);
    D->Run();
    EXPECT_EQ(name.Get(), ShortString("yBCDE"));
    EXPECT_EQ(E->MaxLen, 5);

    // A bound field of capacity 20 never takes more than 20, whatever MaxLen says.
    TEditField wide(Rect(0, 0, 100, 20), 0, name, 40);
    EXPECT_EQ(wide.MaxLen, 20);
}

TEST_F(EditFields, EnterPostsSelectedOrFocusesTheLinkOtherKeysPassOn) {
    auto* other = new TEditField(Rect(40, 70, 140, 86), 0, Value, 30);
    D->Insert(other);
    TView* afterLinkedEnter = nullptr;
    TView* afterTab = nullptr;
    Script.Char('a').Enter().Hold(1).Call([&] { E->Link = other; }).Enter();
    Script.Hold(1).Call([&] { afterLinkedEnter = D->Current; }).Tab().Hold(1);
    Script.Call([&] { afterTab = D->Current; });
    RunScript();
    EXPECT_EQ(D->Commands, std::vector<uint16_t>{cmSelected});
    EXPECT_EQ(D->Senders, std::vector<TView*>{E});
    EXPECT_EQ(afterLinkedEnter, other);
    // Tab is no key of the field: it passed on and moved the focus (wrapping to the close box).
    EXPECT_EQ(afterTab, D->CloseBox);
    EXPECT_EQ(E->Execute(), cmSelected);
}

TEST_F(EditFields, LosingTheFocusPutsTheCaretBackAtTheStart) {
    Value = "una frase molto lunga da scorrere";
    int caretBefore = -1;
    Script.Key(SDLK_END).Call([&] { caretBefore = E->CurPos; }).Tab().Hold(1);
    RunScript();
    EXPECT_EQ(caretBefore, static_cast<int>(Value.Length()));
    EXPECT_NE(D->Current, E);
    EXPECT_EQ(E->CurPos, 0);
    EXPECT_EQ(E->FirstPos, 0);
}

TEST_F(EditFields, LongTextScrollsToKeepTheCaretVisible) {
    Value = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"; // 30 characters, 180 pixels
    std::vector<int> first;
    auto note = [&] { Script.Call([&] { first.push_back(E->FirstPos); }); };
    Script.Hold(1);
    note(); // 0
    for (int i = 0; i < 13; ++i)
        Script.Key(SDLK_RIGHT);
    note(); // caret under character 14, the last one shown: 1 scrolled out
    Script.Key(SDLK_END);
    note(); // the last character, with room for the caret: 18 scrolled out
    uint8_t caret = 0, beyond = 0, text = 0;
    Script.Call([&] {
        caret = Pixel(122, 50); // the caret cell after the last character
        beyond = Pixel(127, 50);
        text = Pixel(60, 46);
    });
    Script.Key(SDLK_HOME);
    note(); // back to the first character
    RunScript();
    EXPECT_EQ(first, (std::vector<int>{0, 1, 18, 0}));
    EXPECT_EQ(caret, SchemeColor(clrSelection));
    EXPECT_EQ(beyond, SchemeColor(clrText)); // the dark face of the well
    EXPECT_EQ(text, SchemeColor(clrLight));  // light on the dark well
}

TEST_F(EditFields, CaretIsTheLowerHalfInInsertModeAndAFullBlockInOverwrite) {
    Value = "AB";
    uint8_t insTop = 0, insBottom = 0, ovrTop = 0, ovrBottom = 0;
    // At the end of the text the caret is a blank's cell from x 60; the field's centre row is
    // 48 and the font 8 high, so the cell spans the glyphs' rows 45 to 52.
    Script.Key(SDLK_END).Hold(1).Call([&] {
        insTop = Pixel(62, 45);
        insBottom = Pixel(62, 52);
    });
    Script.Key(SDLK_INSERT).Hold(1).Call([&] {
        ovrTop = Pixel(62, 45);
        ovrBottom = Pixel(62, 52);
    });
    RunScript();
    EXPECT_EQ(insTop, SchemeColor(clrText));
    EXPECT_EQ(insBottom, SchemeColor(clrSelection));
    EXPECT_EQ(ovrTop, SchemeColor(clrSelection));
    EXPECT_EQ(ovrBottom, SchemeColor(clrSelection));
    // Not focused: no caret, the text in the row colour.
    D->SetCurrent(D->CloseBox);
    EXPECT_EQ(Pixel(62, 52), SchemeColor(clrText));
    EXPECT_EQ(Pixel(49, 46), SchemeColor(clrRowText));
}

// Edit fields in an application font whose glyphs (all but the blank) are hollow boxes 6 by 8
// with a clear last column, so what lies under a letter shows through it.
class HollowLetters : public EditFields {
protected:
    void WriteFiles() override {
        EditFields::WriteFiles();
        std::vector<uint8_t> font = TinyFixedFont(6, 8);
        const size_t glyphs = 13, rows = 8; // after the header; one byte a row
        for (size_t ch = 1; ch < 96; ++ch)
            for (size_t r = 0; r < rows; ++r)
                font[glyphs + ch * rows + r] = (r == 0 || r == rows - 1) ? 0xF8 : 0x88;
        TempFolder::Write("bold.fon", font);
    }
};

// A mend: the character under the caret lay on a full block in both modes, so insert and
// overwrite looked alike wherever the caret stood on a character, and a teacher who had pressed
// Ins by mistake saw no sign before letters were overwritten. In the middle of a text, switched
// with the Ins key: overwrite covers the whole cell with the block, the letter on it in the
// selection's text colour; insert covers the lower half only, the letter's upper half light on
// the dark well like the text beside it, its lower half in the selection's text colour on the
// block. The block reaches a pixel further left and down than the glyph's cell (and up in
// overwrite), so the part of a letter on it has the block's colour around it.
TEST_F(HollowLetters, InsertAndOverwriteLookDifferentInTheMiddleOfAText) {
    Value = "WWW";
    // The field's centre row is 48 and the font 8 high: the second "W" has its cell at x 54 to
    // 59, rows 45 to 52, after the first one's x 48 to 53. The picture of x 53 to 59, rows 44 to
    // 53: B the block, L the light text, d the dark well (the selection's text colour too).
    const auto picture = [this] {
        std::vector<std::string> rows;
        for (int32_t y = 44; y <= 53; ++y) {
            std::string row;
            for (int32_t x = 53; x <= 59; ++x) {
                const uint8_t c = Pixel(x, y);
                row += c == SchemeColor(clrSelection)                                   ? 'B'
                       : c == SchemeColor(clrLight)                                     ? 'L'
                       : c == SchemeColor(clrText) && c == SchemeColor(clrSelectedText) ? 'd'
                                                                                        : '?';
            }
            rows.push_back(row);
        }
        return rows;
    };
    std::vector<std::string> insert, overwrite, insertAgain;
    Script.Key(SDLK_HOME).Key(SDLK_RIGHT).Hold(1).Call([&] { insert = picture(); });
    Script.Key(SDLK_INSERT).Hold(1).Call([&] { overwrite = picture(); });
    Script.Key(SDLK_INSERT).Hold(1).Call([&] { insertAgain = picture(); });
    RunScript();
    const std::vector<std::string> inInsert{
        "ddddddd",                                  //
        "dLLLLLd", "dLdddLd", "dLdddLd", "dLdddLd", // the upper half on the well
        "BdBBBdB", "BdBBBdB", "BdBBBdB", "BdddddB", // the lower half on the block
        "BBBBBBB"};
    const std::vector<std::string> inOverwrite{"BBBBBBB", //
                                               "BdddddB", "BdBBBdB", "BdBBBdB",
                                               "BdBBBdB", "BdBBBdB", "BdBBBdB",
                                               "BdBBBdB", "BdddddB", "BBBBBBB"};
    EXPECT_EQ(insert, inInsert);
    EXPECT_EQ(overwrite, inOverwrite);
    EXPECT_EQ(insertAgain, inInsert);
}

class NumberFields : public ToolkitFixture {
protected:
    CommandLog* D = nullptr;
    TNumberField* N = nullptr;
    int32_t Value = 5;
    void Make(int32_t min, int32_t max, int32_t step) {
        D = new CommandLog(Rect(20, 20, 300, 180), 0);
        N = new TNumberField(Rect(100, 100, 200, 112), 0, "-", "+", '-', '+', min, max, step,
                             &Value);
        D->Insert(N);
    }
    void TearDown() override {
        delete D;
        ToolkitFixture::TearDown();
    }
};

TEST_F(NumberFields, NormalizeClampsAndSnapsOntoTheStepsFromMin) {
    struct Case {
        int32_t min, max, step, value, want;
    } cases[] = {
        {1, 20, 3, 8, 7}, {1, 20, 3, 25, 19}, {1, 20, 3, 0, 1},     {-5, 3, 1, -9, -5},
        {-5, 3, 2, 2, 1}, {10, 5, 1, 7, 5},   {0, 100, 10, 99, 90},
    };
    for (const auto& c : cases) {
        int32_t v = c.value;
        TNumberField f(Rect(100, 100, 200, 112), 0, "-", "+", 0, 0, c.min, c.max, c.step, &v);
        EXPECT_EQ(v, c.want) << c.min << ".." << c.max << " step " << c.step << " of " << c.value;
        EXPECT_EQ(f.Text, IntToShortStr(c.want));
    }
    int32_t v = 0;
    TNumberField a(Rect(0, 0, 100, 12), 0, "-", "+", 0, 0, 1, 12, 1, &v);
    TNumberField b(Rect(0, 0, 100, 12), 0, "-", "+", 0, 0, -5, 3, 1, &v);
    EXPECT_EQ(a.MaxLen, 2);
    EXPECT_EQ(b.MaxLen, 2);
    v = 11;
    a.SetRange(1, 8, 2);
    EXPECT_EQ(v, 7);
}

// A range that grows or shrinks after the field was made takes numbers as long as its own: a
// field made for 1..9 whose range grew to 1..12 takes "12" typed.
TEST_F(NumberFields, TypedNumbersAreAsLongAsTheRangeSetLast) {
    struct Case {
        int32_t max;
        const char* typed;
        int32_t want;
    } cases[] = {{12, "12", 12}, {12, "123", 12}, {100, "100", 100}, {5, "12", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Value = 3;
        Make(1, 9, 1);
        N->SetRange(1, c.max, 1);
        D->SetCurrent(N);
        Script.Key(SDLK_DELETE).Text(c.typed).Enter().Hold(1).PostCommand(cmClose);
        D->Run();
        EXPECT_EQ(Value, c.want);
        delete D;
        D = nullptr;
    }
}

TEST_F(NumberFields, ButtonsSitAtTheEndsAndJoinTheOwnerBeforeTheRun) {
    Make(1, 12, 1);
    EXPECT_EQ(N->Bounds.X1, 115);
    EXPECT_EQ(N->Bounds.X2, 185);
    EXPECT_EQ(N->MinusButton->Bounds.X1, 100);
    EXPECT_EQ(N->MinusButton->Bounds.X2, 112);
    EXPECT_EQ(N->PlusButton->Bounds.X1, 188);
    EXPECT_EQ(N->PlusButton->Bounds.X2, 200);
    EXPECT_EQ(N->MinusButton->Options, 0x103);
    EXPECT_EQ(N->MinusButton->Command, cmStepDown);
    EXPECT_EQ(N->PlusButton->Command, cmStepUp);
    const uint16_t before = D->Count;
    Script.PostCommand(cmClose);
    D->Run();
    EXPECT_EQ(D->Count, before + 2);
    EXPECT_EQ(N->Prev, N->MinusButton);
    EXPECT_EQ(N->Next, N->PlusButton);
    EXPECT_EQ(N->MinusButton->Owner, D);
    // A second run does not link them again.
    Script.PostCommand(cmClose);
    D->Run();
    EXPECT_EQ(D->Count, before + 2);
}

TEST_F(NumberFields, ButtonsStepWithinTheRangeAndTheirCommandsReachTheOwner) {
    Value = 2;
    Make(1, 3, 1);
    std::vector<int32_t> seen;
    auto note = [&] { Script.Hold(1).Call([&] { seen.push_back(Value); }); };
    Script.Click(105, 105);
    note(); // 1
    Script.Click(105, 105);
    note(); // 1: at Min nothing happens
    Script.Char('+');
    note(); // 2: the plus button's hot key
    Script.Click(195, 105).Click(195, 105);
    note(); // 3, then held at Max
    Script.Hold(1).PostCommand(cmClose);
    D->Run();
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 1, 2, 3}));
    EXPECT_EQ(D->Commands,
              (std::vector<uint16_t>{cmStepDown, cmStepDown, cmStepUp, cmStepUp, cmStepUp}));
    EXPECT_EQ(N->Text, ShortString("3"));
}

TEST_F(NumberFields, TypedTextIsTakenOverOnEnterOrWhenLeavingTheField) {
    Value = 5;
    Make(1, 12, 1);
    D->SetCurrent(N);
    int32_t whileTyping = -1;
    std::string textWhileTyping;
    Script.Key(SDLK_DELETE).Text("99x").Call([&] {
        whileTyping = Value;
        textWhileTyping = N->Text.Str();
    });
    Script.Enter().Hold(1);
    int32_t afterEnter = -1, beforeLeaving = -1;
    Script.Call([&] { afterEnter = Value; });
    Script.Key(SDLK_HOME).Key(SDLK_DELETE).Key(SDLK_DELETE).Text("-3");
    Script.Call([&] { beforeLeaving = Value; }).Tab().Hold(1).PostCommand(cmClose);
    D->Run();
    EXPECT_EQ(whileTyping, 5);
    EXPECT_EQ(textWhileTyping, "99"); // the letter fell through to the other controls
    EXPECT_EQ(afterEnter, 12);
    EXPECT_EQ(D->Commands.front(), cmSelected);
    EXPECT_EQ(beforeLeaving, 12);
    // Leaving the field took "-3" over: clamped to Min.
    EXPECT_EQ(Value, 1);
    EXPECT_EQ(N->Text, ShortString("1"));
    EXPECT_EQ(N->WasFocused, 0);
}
