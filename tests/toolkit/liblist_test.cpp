// List boxes and file-list boxes in running dialogs: rows and scroll range, keys, mouse rows,
// drags, double clicks and Enter, the caller's focus variable, and file lists read from a real
// folder whose names are in mixed letter case.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/screen_fixture.h"
#include "support/toolkit_fixture.h"
#include "toolkit/libdialog.h"
#include "toolkit/liblist.h"

using zefotest::InputScript;
using zefotest::ToolkitFixture;

namespace {

// Notes the cmSelected commands left after its dispatch, with their senders.
class SelectLog : public TDialog {
public:
    using TDialog::TDialog;
    void HandleEvent(TEvent& e) override {
        TDialog::HandleEvent(e);
        if (e.What == evCommand && e.Command == cmSelected)
            Senders.push_back(static_cast<TView*>(e.InfoPtr));
    }
    std::vector<TView*> Senders;
};

std::vector<std::string> Entries(const TShortStrList& list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.Count; ++i)
        out.push_back(list.GetStr(static_cast<uint16_t>(i)).Str());
    return out;
}

} // namespace

// A list box on (40, 40)-(200, 100) over Count entries; the i-th entry (from 0) is i + 1
// letters long, so a row's ink width tells which entry it shows. With the 8-pixel font, rows
// are 10 pixels high from y 43, five to a page, and the text starts at x 50.
class ListBoxes : public ToolkitFixture {
protected:
    SelectLog* D = nullptr;
    TShortStrList Items{20, 10};
    TListBox* L = nullptr;
    uint16_t Focus = 0;

    void SetUp() override {
        ToolkitFixture::SetUp();
        // A press left by an earlier test, or none at all, must not make a double click.
        LeftPressTime = GetTicks() - 1000;
    }
    void Make(int count, uint16_t options = 0) {
        for (int i = 0; i < count; ++i)
            Items.Insert(NewShortStr(std::string(static_cast<size_t>(i + 1), 'x')));
        D = new SelectLog(Rect(20, 20, 300, 180), 0);
        L = new TListBox(Rect(40, 40, 200, 100), options, &Focus, &Items);
        D->Insert(L);
    }
    void TearDown() override {
        delete D;
        ToolkitFixture::TearDown();
    }
    static int32_t RowY(int row) { return 43 + row * 10; } // top of visible row 0, 1, ...
    // Pixels of colour C on the middle line of visible row Row, from the text start.
    static int InkWidth(int row, uint8_t c) {
        return CountOf(Rect(50, RowY(row) + 4, 186, RowY(row) + 4), c);
    }
    // The entry a visible row shows (-1 for none), read from the screen.
    static int ShownEntry(int row, uint8_t ink) { return InkWidth(row, ink) / 6 - 1; }
};

TEST_F(ListBoxes, HeightFitsWholeRowsAndTheBarCoversTheRestOfTheList) {
    FillPattern();
    Make(12);
    EXPECT_EQ(Pixel(60, 60), PatternAt(60, 60)); // nothing is drawn before its owner draws
    EXPECT_EQ(L->Kind, vkListBox);
    EXPECT_EQ(L->RowHeight, 10);
    EXPECT_EQ(L->PageRows, 5);
    EXPECT_EQ(L->Bounds.Y2 - L->Bounds.Y1, 55);
    EXPECT_EQ(L->ScrollBar->Bounds.X1, 190);
    EXPECT_EQ(L->ScrollBar->Bounds.Y2, 95);
    EXPECT_EQ(L->TextRect.X2, 190);
    EXPECT_FALSE(L->ScrollBar->State & sfFramed);
    EXPECT_EQ(L->ScrollBar->Min, 0);
    EXPECT_EQ(L->ScrollBar->Max, 7);
    EXPECT_EQ(L->ScrollBar->Page, 5);

    TShortStrList few(5, 5);
    uint16_t f = 0;
    TListBox fixed(Rect(40, 40, 200, 100), ofFixedSize, &f, &few);
    EXPECT_EQ(fixed.Bounds.Y2, 100); // the height as given
    EXPECT_EQ(fixed.ScrollBar->Max, 0);
}

TEST_F(ListBoxes, KeysMoveTheFocusAndScrollItIntoView) {
    Make(12);
    struct Case {
        uint16_t focus;
        int32_t top;
        std::vector<SDLKey> keys;
        uint16_t wantFocus;
        int32_t wantTop;
    };
    const std::vector<Case> cases = {
        {0, 0, {SDLK_UP}, 1, 0},        // nothing focused: Up takes the first row
        {0, 0, {SDLK_DOWN}, 1, 0},      // and so does Down
        {12, 7, {SDLK_DOWN}, 12, 7},    // the last row stays
        {3, 0, {SDLK_PAGEUP}, 1, 0},    // a page up from row 3
        {5, 0, {SDLK_DOWN}, 6, 1},      // below the page: it becomes the last visible row
        {6, 5, {SDLK_UP}, 5, 4},        // above the page: it becomes the first visible row
        {2, 0, {SDLK_PAGEDOWN}, 7, 2},  // a page down
        {10, 5, {SDLK_PAGEDOWN}, 12, 7} // a page down past the end
    };
    D->SetCurrent(L);
    for (const Case& c : cases) {
        Focus = c.focus;
        L->TopIndex = c.top;
        for (SDLKey k : c.keys)
            Script.Key(k);
        Script.Hold(1).PostCommand(cmOK);
        D->Run();
        EXPECT_EQ(Focus, c.wantFocus) << "from " << c.focus;
        EXPECT_EQ(L->TopIndex, c.wantTop) << "from " << c.focus;
    }
    // The rows on the screen follow: entry 11 (12 letters) last, focused, in the selection.
    EXPECT_EQ(ShownEntry(4, SchemeColor(clrSelectedText)), 11);
    EXPECT_EQ(ShownEntry(0, SchemeColor(clrRowText)), 7);
}

// An arrow held in the list repeats: after more than 25 ticks, then every more than 5. One
// already down when the dialog opens (its press was for what came before) moves nothing until
// it is let go and pressed again.
TEST_F(ListBoxes, AnArrowHeldInTheListRepeatsAndOneHeldFromBeforeWaitsForANewPress) {
    Make(20);
    D->SetCurrent(L);
    Script.Down(SDLK_DOWN).Hold(50).Up(SDLK_DOWN).Hold(1).PostCommand(cmOK);
    D->Run();
    EXPECT_EQ(Focus, 6); // the press and five repeats
    Focus = 1;
    L->TopIndex = 0;
    zefotest::PushKeyDown(SDLK_DOWN);
    uint16_t focusWhileHeld = 0;
    Script.Hold(50).Call([&] { focusWhileHeld = Focus; }).Up(SDLK_DOWN).Hold(1);
    Script.Key(SDLK_DOWN).Hold(1).PostCommand(cmOK);
    D->Run();
    EXPECT_EQ(focusWhileHeld, 1);
    EXPECT_EQ(Focus, 2);
}

TEST_F(ListBoxes, RowColoursFollowTheFocusAndTheActivity) {
    Make(3);
    Items.Insert(NewShortStr(std::string(40, 'y'))); // wider than the well
    Focus = 2;
    D->DrawView();
    const int32_t mid = RowY(1) + 4;
    EXPECT_EQ(Pixel(45, mid), SchemeColor(clrSelection));    // bar of the focused row
    EXPECT_EQ(Pixel(51, mid), SchemeColor(clrSelectedText)); // its text
    EXPECT_EQ(Pixel(45, RowY(0) + 4), SchemeColor(clrText)); // bar of another row
    EXPECT_EQ(Pixel(51, RowY(0) + 4), SchemeColor(clrRowText));
    EXPECT_EQ(ShownEntry(4, SchemeColor(clrRowText)), -1); // past the end: an empty row
    // The long entry is cut to the well's width less 16 pixels: 22 letters.
    EXPECT_EQ(InkWidth(3, SchemeColor(clrRowText)), 22 * 6);

    D->SetState(sfActive, false);
    EXPECT_EQ(Pixel(45, mid), SchemeColor(clrSelectionInactive));
    EXPECT_EQ(Pixel(51, mid), SchemeColor(clrRowText));
    EXPECT_EQ(Pixel(51, RowY(0) + 4), SchemeColor(clrRowTextInactive));
}

TEST_F(ListBoxes, EnterAndDoubleClickChooseTheFocusedRow) {
    Make(4);
    std::vector<uint16_t> focusAt;
    Script.Click(100, RowY(1) + 5).Hold(30).Call([&] { focusAt.push_back(Focus); });
    Script.Enter().Hold(1).Call([&] { focusAt.push_back(Focus); });
    Script.Click(100, RowY(2) + 5).Click(100, RowY(2) + 5).Hold(1);
    Script.Call([&] { focusAt.push_back(Focus); }).PostCommand(cmOK);
    D->Run();
    EXPECT_EQ(focusAt, (std::vector<uint16_t>{2, 2, 3}));
    // A single click chooses nothing; Enter and the double click do, with the list as sender.
    EXPECT_EQ(D->Senders, (std::vector<TView*>{L, L}));
    EXPECT_EQ(D->Current, L);
}

TEST_F(ListBoxes, DraggingMovesTheFocusAndHoldingBelowScrolls) {
    Make(12);
    std::vector<uint16_t> seen;
    auto note = [&] { seen.push_back(Focus); };
    Script.Press(100, RowY(0) + 5).Call(note).Move(100, RowY(3) + 5).Call(note);
    Script.Move(100, 150).Hold(60).Call([&] {
        note();
        InputScript::PushReleaseNow(100, 150);
    });
    Script.Hold(2).Move(100, RowY(0) + 5).Hold(1).Call(note).PostCommand(cmOK);
    D->Run();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[1], 4);
    EXPECT_GE(seen[2], 7); // at least three repeat steps below the list
    EXPECT_EQ(L->TopIndex, seen[2] - 5);
    EXPECT_EQ(seen[3], seen[2]); // the release ended the drag
    EXPECT_FALSE(L->State & sfTracking);
}

TEST_F(ListBoxes, TheBarsArrowsScrollTheRows) {
    Make(12);
    Script.Click(195, 90).Click(195, 90).Hold(1).PostCommand(cmOK);
    D->Run();
    EXPECT_EQ(L->TopIndex, 2);
    EXPECT_EQ(Focus, 0);
    EXPECT_EQ(ShownEntry(0, SchemeColor(clrRowText)), 2);
}

TEST_F(ListBoxes, TheCallersChangesReachTheScrollRangeAndTheFocus) {
    Make(3);
    EXPECT_EQ(L->ScrollBar->Max, 0);
    for (int i = 0; i < 5; ++i)
        Items.Insert(NewShortStr("z"));
    D->DrawView();
    EXPECT_EQ(L->ItemCount, 8);
    EXPECT_EQ(L->ScrollBar->Max, 3);
    EXPECT_EQ(L->ScrollBar->Page, 5);

    // Down to one entry, focused, then that one removed.
    Items.FreeAll();
    Items.Insert(NewShortStr("w"));
    L->SetFocused(1);
    D->DrawView();
    Items.FreeAll();
    L->ClampFocus();
    EXPECT_EQ(Focus, 0);
    EXPECT_EQ(L->TopIndex, 0);
    D->DrawView();
    EXPECT_EQ(L->ScrollBar->Max, 0);
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(InkWidth(row, SchemeColor(clrRowText)), 0) << row;
}

// A file list over a real folder "Esercizi" whose names use every letter case.
class FileLists : public ToolkitFixture {
protected:
    TDialog* D = nullptr;
    void SetUp() override {
        ToolkitFixture::SetUp();
        std::filesystem::create_directory("Esercizi");
        for (const char* name : {"Animali.PAC", "casa.pac", "FRUTTA.Pac", "ab cd.pac", "a.b.pac",
                                 "lunghissimo.pac", "note.txt", ".nascosto.pac"})
            TempFolder::Write(std::string("Esercizi/") + name, "x");
        std::filesystem::create_directory("Esercizi/Cartella.pac");
        D = new TDialog(Rect(20, 20, 300, 180), 0);
    }
    void TearDown() override {
        delete D;
        ToolkitFixture::TearDown();
    }
};

// A name with a blank would be handed on without it, and without extensions "a.b.pac" would
// come back as "a": neither is offered, since choosing it would name a file that does not exist.
TEST_F(FileLists, RegularFilesMatchingTheMaskInAnyCaseAreListedWithoutExtension) {
    ShortString target = "casa";
    auto* f =
        new TFileListBox(Rect(40, 40, 200, 100), ofNoExtension, &target, 12, "ESERCIZI\\*.PAC");
    D->Insert(f);
    EXPECT_EQ(f->Kind, vkFileListBox);
    EXPECT_EQ(f->FocusedPtr, &f->Focused);
    // In alphabetical order, whatever the letter case and the folder's own order.
    EXPECT_EQ(Entries(*f->List),
              (std::vector<std::string>{"Animali", "casa", "FRUTTA", "lunghissimo"}));
    ASSERT_GT(f->Focused, 0);
    EXPECT_EQ(f->List->GetStr(static_cast<uint16_t>(f->Focused - 1)).Str(), "casa");
    EXPECT_EQ(target.Str(), "casa");

    // Moving the focus writes the focused name into the caller's string.
    D->SetCurrent(f);
    const uint16_t start = f->Focused;
    const bool last = start == f->List->Count;
    Script.Key(last ? SDLK_UP : SDLK_DOWN).Hold(1).PostCommand(cmOK);
    D->Run();
    const uint16_t now = last ? start - 1 : start + 1;
    EXPECT_EQ(f->Focused, now);
    EXPECT_EQ(target, f->List->GetStr(static_cast<uint16_t>(now - 1)));
}

TEST_F(FileLists, ListedFormKeepsColumnsAndTargetLosesItsBlanks) {
    ShortString target = "casa.pac";
    auto* f = new TFileListBox(Rect(40, 40, 200, 100), 0, &target, 24, "esercizi/*.pac");
    D->Insert(f);
    EXPECT_EQ(Entries(*f->List),
              (std::vector<std::string>{"a       .b.pac", "Animali .PAC", "casa    .pac",
                                        "FRUTTA  .Pac", "lunghissimo.pac"}));
    ASSERT_GT(f->Focused, 0);
    EXPECT_EQ(f->List->GetStr(static_cast<uint16_t>(f->Focused - 1)).Str(), "casa    .pac");
    EXPECT_EQ(target.Str(), "casa.pac");
    f->SelectName("a       .b.pac");
    EXPECT_EQ(target.Str(), "a.b.pac");
    // Focused through SetFocused, the name comes exactly as listed.
    f->SetFocused(f->Focused);
    EXPECT_EQ(target.Str(), "a       .b.pac");
}

TEST_F(FileLists, NamesTheTargetCannotHoldAreNotOffered) {
    ShortString target = "lunghissimo";
    auto* f =
        new TFileListBox(Rect(40, 40, 200, 100), ofNoExtension, &target, 8, "Esercizi\\*.pac");
    D->Insert(f);
    EXPECT_EQ(f->List->Count, 3);
    EXPECT_EQ(f->List->IndexOfStr("lunghissimo"), -1);
    EXPECT_EQ(f->Focused, 0);
    EXPECT_TRUE(target.Empty());
}

TEST_F(FileLists, NoMatchGivesAnEmptyListAndANewMaskReadsAgain) {
    ShortString target = "casa";
    auto* f =
        new TFileListBox(Rect(40, 40, 200, 100), ofNoExtension, &target, 12, "ESERCIZI\\*.XYZ");
    D->Insert(f);
    EXPECT_EQ(f->List->Count, 0);
    EXPECT_EQ(f->Focused, 0);
    EXPECT_TRUE(target.Empty());
    D->DrawView();

    f->ReadDirectory("ESERCIZI\\*.TXT");
    EXPECT_EQ(f->Mask.Str(), "ESERCIZI\\*.TXT");
    EXPECT_EQ(Entries(*f->List), std::vector<std::string>{"note"});
    f->SelectName("note");
    EXPECT_EQ(f->Focused, 1);
    EXPECT_EQ(target.Str(), "note");
}

// Files copied from a memory stick beside the bundled ones: names that differ only in letter
// case are each an entry of their own, and each entry leads to its own file.
class CaseTwinFiles : public ToolkitFixture {
protected:
    TDialog* D = nullptr;
    void SetUp() override {
        ToolkitFixture::SetUp();
        std::filesystem::create_directory("ESERCIZI");
        for (const char* name :
             {"animali.Pac", "Animali.pac", "ANIMALI.PAC", "CASA.pac", "CASA.PAC", "zoo.pac"})
            TempFolder::Write(std::string("ESERCIZI/") + name, name);
        D = new TDialog(Rect(20, 20, 300, 180), 0);
    }
    void TearDown() override {
        delete D;
        ToolkitFixture::TearDown();
    }
    TFileListBox* List(ShortString& target) {
        auto* f =
            new TFileListBox(Rect(40, 40, 200, 100), ofNoExtension, &target, 8, "ESERCIZI\\*.PAC");
        D->Insert(f);
        return f;
    }
};

TEST_F(CaseTwinFiles, EachEntryNamesItsOwnFileAndIsFocusedByItsOwnName) {
    ShortString target = "Animali";
    TFileListBox* f = List(target);
    // Capitals first among names equal but for case; two files that would show one entry
    // ("CASA") are offered once, by the first of them.
    EXPECT_EQ(Entries(*f->List),
              (std::vector<std::string>{"ANIMALI", "Animali", "animali", "CASA", "zoo"}));
    EXPECT_EQ(f->Focused, 2);
    EXPECT_EQ(target.Str(), "Animali");

    const struct {
        const char* Name;
        uint16_t Row;      // focused by SelectName, 0 = none
        const char* Entry; // then in the target
        const char* File;  // what ListedFile gives for the name
    } cases[] = {
        {"ANIMALI", 1, "ANIMALI", "ESERCIZI\\ANIMALI.PAC"},
        {"Animali", 2, "Animali", "ESERCIZI\\Animali.pac"},
        {"animali", 3, "animali", "ESERCIZI\\animali.Pac"},
        // A name remembered in other capitals: the first entry equal to it but for case.
        {"aNIMALI", 1, "ANIMALI", "ESERCIZI\\ANIMALI.PAC"},
        {"CASA", 4, "CASA", "ESERCIZI\\CASA.PAC"},
        {"Zoo", 5, "zoo", "ESERCIZI\\zoo.pac"},
        {"nessuno", 0, "", ""},
        {"", 0, "", ""},
    };
    for (const auto& c : cases) {
        f->SelectName(c.Name);
        EXPECT_EQ(f->Focused, c.Row) << c.Name;
        EXPECT_EQ(target.Str(), c.Entry) << c.Name;
        EXPECT_EQ(TFileListBox::ListedFile("ESERCIZI\\*.PAC", ofNoExtension, c.Name).Str(), c.File)
            << c.Name;
    }
    // Each file reached by its entry is the file itself, not a twin.
    for (const char* entry : {"ANIMALI", "Animali", "animali"}) {
        const ShortString file = TFileListBox::ListedFile("ESERCIZI\\*.PAC", ofNoExtension, entry);
        EXPECT_EQ(TempFolder::Read("ESERCIZI/" + file.Str().substr(9)), file.Str().substr(9))
            << entry;
    }
}

// The folder part of the mask is kept as written (the resolver finds the folder); a list with
// extensions names the file by its whole listed name.
TEST_F(CaseTwinFiles, ListedFileKeepsTheMasksFolderAndReadsListsWithExtensions) {
    EXPECT_EQ(TFileListBox::ListedFile("esercizi/*.pac", ofNoExtension, "Animali").Str(),
              "esercizi\\Animali.pac");
    EXPECT_EQ(TFileListBox::ListedFile("ESERCIZI\\*.PAC", 0, "Animali.pac").Str(),
              "ESERCIZI\\Animali.pac");
    EXPECT_EQ(TFileListBox::ListedFile("ESERCIZI\\*.PAC", 0, "ANIMALI.PAC").Str(),
              "ESERCIZI\\ANIMALI.PAC");
    EXPECT_EQ(TFileListBox::ListedFile("ESERCIZI\\*.PIA", ofNoExtension, "Animali").Str(), "");
}

TEST(FileListNames, FormatNameLaysOutNameAndExtension) {
    struct Case {
        const char* name;
        uint8_t maxLen;
        bool noExtension;
        const char* listed;
    };
    const Case cases[] = {
        {"ABC.PAC", 255, false, "ABC     .PAC"},
        {"ABC.PAC", 255, true, "ABC"},
        {"README", 255, false, "README  ."},
        {"A.B.PAC", 255, true, "A"},
        {"A.B.PAC", 255, false, "A       .B.PAC"},
        {"ABCDEFGHIJKL.PAC", 255, true, "ABCDEFGHIJKL"},
        {"ABCDEFGHIJKLMN.PAC", 255, true, "ABCDEFGHIJKL"},
        {"X.ABCDEFGHIJKLMNOP", 255, false, "X       .ABCDEFGHIJK"},
        {"ABC.PAC", 6, false, "ABC   "},
    };
    for (const Case& c : cases) {
        ShortString s = c.name;
        TFileListBox::FormatFileName(s, c.maxLen, c.noExtension);
        EXPECT_EQ(s.Str(), c.listed) << c.name;
    }
}
