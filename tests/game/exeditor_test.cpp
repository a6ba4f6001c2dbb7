// The exercise editor on real files in a temporary folder, driven through pushed SDL input:
// reading the items, moving between them with the number field, adding and removing items,
// the refusal of incomplete items, saving under the same or a new name with the exact bytes
// written, closing without saving, the refusal of names that are not plain file names, and the
// exercises menu with its notices.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/liberror.h"
#include "base/libfile.h"
#include "game/exeditor.h"
#include "game/libexer.h"
#include "game/zefodata.h"
#include "support/menu_dialogs_fixture.h"
#include "support/other_editors.h"
#include "support/small_disk.h"
#include "support/teacher_files.h"
#include "toolkit/libedit.h"

using zefotest::MenuDialogFixture;
namespace fs = std::filesystem;

namespace {

const std::string Sample = "cane\r\ngatto\r\ntopo\r\nleone\r\n"
                           "sole\r\nuna parola molto lunga\r\nmare\r\nluna\r\n"
                           "resto\r\n";

std::vector<std::string> Words(const TExerciseItem& item) {
    std::vector<std::string> v;
    for (const auto& w : item.Words)
        v.push_back(w.Get().Str());
    return v;
}

std::vector<std::string> LinesOf(const TExerciseEditor& e) {
    std::vector<std::string> v;
    for (const auto& w : e.Lines)
        v.push_back(w.Get().Str());
    return v;
}

// The names in a folder, sorted.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> v;
    for (const auto& entry : fs::directory_iterator(folder))
        v.push_back(entry.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

class ExerciseEditor : public MenuDialogFixture {
protected:
    void SetUp() override {
        MenuDialogFixture::SetUp();
        fs::create_directory("ESERCIZI");
        TempFolder::Write("ESERCIZI/prova.pac", Sample);
        Settings.GameKind = gkBalloons;
        Settings.Exercise(1) = ShortString("prova");
    }

    // Row fields of the editor at (135..250) on the rows 45, 71, 97 and 123.
    static int RowY(int row) { return 54 + 26 * (row - 1); }
    // Focuses row R, removes its N characters and types Text.
    void Retype(int row, int n, const std::string& text) {
        Script.Click(190, RowY(row)).Key(SDLK_END);
        for (int i = 0; i < n; ++i)
            Script.Key(SDLK_BACKSPACE, 8);
        Script.Text(text);
    }
    void Plus() { Script.Click(165, 165); }
    void Minus() { Script.Click(80, 165); }
    void SaveButton() { Script.Click(210, 165); }
    // In the save-as dialog: replaces the N characters of the proposed name with Name.
    void TypeName(int n, const std::string& name) {
        Script.Key(SDLK_END);
        for (int i = 0; i < n; ++i)
            Script.Key(SDLK_BACKSPACE, 8);
        Script.Text(name);
    }
    // The text of the edit field of the dialog on top.
    std::string TopField() const {
        std::string s;
        if (TDialog* d = Top())
            d->ForEach([&](TView* v) {
                if (auto* f = dynamic_cast<TEditField*>(v)) s = f->Data.Get().Str();
            });
        return s;
    }
};

TEST_F(ExerciseEditor, ReadsEveryWordCutToFifteenAndDropsALastShortGroup) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::vector<std::string>> items;
    } cases[] = {
        {"nine lines, one too long",
         Sample,
         {{"cane", "gatto", "topo", "leone"}, {"sole", "una parola molt", "mare", "luna"}}},
        {"a blank line is skipped as the game skips it",
         "cane\r\ntopo\r\n\r\ngatto\r\nleone\r\nsole\r\nmare\r\nluna\r\nstella\r\n",
         {{"cane", "topo", "gatto", "leone"}, {"sole", "mare", "luna", "stella"}}},
        {"a line of blanks and tabs is skipped, blanks at a word's ends dropped",
         "a\r\n \t \r\n  b\t\r\nc\r\nd\r\n",
         {{"a", "b", "c", "d"}}},
        {"a tab between two words is a blank",
         "gatto\tnero\r\nb\r\nc\r\nd\r\n",
         {{"gatto nero", "b", "c", "d"}}},
        {"classic Mac line ends",
         "a\rb\rc\rd\re\rf\rg\rh\r",
         {{"a", "b", "c", "d"}, {"e", "f", "g", "h"}}},
        {"mixed line ends", "a\r\nb\rc\nd\r", {{"a", "b", "c", "d"}}},
        {"bare line feeds, no end at the last line", "a\nb\nc\nd", {{"a", "b", "c", "d"}}},
        {"character 26 ends the file",
         "a\r\nb\r\nc\r\nd\r\n\x1A"
         "e\r\nf\r\ng\r\nh\r\n",
         {{"a", "b", "c", "d"}}},
        {"three lines only", "a\r\nb\r\nc\r\n", {}},
    };
    for (const Case& c : cases) {
        TempFolder::Write("ESERCIZI/x.pac", c.bytes);
        auto* e = new TExerciseEditor("ESERCIZI\\x.pac");
        EXPECT_EQ(e->TitleText->Text, ShortString("x.pac")) << c.what;
        // A file without a complete item still gives one empty item to edit.
        const size_t count = std::max<size_t>(c.items.size(), 1);
        ASSERT_EQ(e->Items->Count, static_cast<int32_t>(count)) << c.what;
        for (size_t i = 0; i < c.items.size(); ++i)
            EXPECT_EQ(Words(*e->Items->At(static_cast<int32_t>(i))), c.items[i]) << c.what;
        EXPECT_EQ(LinesOf(*e), c.items.empty() ? std::vector<std::string>(4) : c.items[0])
            << c.what;
        EXPECT_EQ(e->ItemField->Max, static_cast<int32_t>(count)) << c.what;
        EXPECT_EQ(e->ItemNo, 1) << c.what;
        EXPECT_EQ(e->ShownItem, 1) << c.what;
        delete e;
    }
}

// The editor shows each item as the game plays it: the same four words, the word to find last,
// whatever blank lines, line ends and tabs the file holds.
TEST_F(ExerciseEditor, ShowsTheItemsTheGamePlays) {
    const std::vector<std::string> files = {
        Sample,
        "cane\r\ntopo\r\n\r\ngallo\r\ngatto\r\nsole\r\nmare\r\nluna\r\nstella\r\n",
        "\r\n\r\ncane\rtopo\r\n\t\ngallo\ngatto nero\t\r",
        "a\nb\n   \nc\nd\ne\nf\ng\nh",
    };
    for (const std::string& file : files) {
        TempFolder::Write("ESERCIZI/x.pac", file);
        TExerciseList game("x.pac");
        auto* e = new TExerciseEditor("ESERCIZI\\x.pac");
        ASSERT_EQ(e->Items->Count, game.Count) << file;
        for (int32_t i = 0; i < game.Count; ++i) {
            // The game's item: a use counter, then four words each ended by a NUL.
            std::vector<std::string> played;
            std::string rest = game.At(i)->Str().substr(1);
            for (size_t end; (end = rest.find('\0')) != std::string::npos; rest.erase(0, end + 1))
                played.push_back(rest.substr(0, end));
            EXPECT_EQ(Words(*e->Items->At(i)), played) << file;
        }
        delete e;
    }
}

// Files as teachers make them (long lines, lines added by other editors, Windows' ANSI, curly
// apostrophes): the editor shows the four words the game plays, each cut as the game cuts it,
// and saving writes them in Latin-1 as shown.
TEST_F(ExerciseEditor, ShowsAndSavesATeachersFileAsTheGamePlaysIt) {
    for (const zefotest::TeacherFile& c : zefotest::TeacherFiles()) {
        TempFolder::Write("ESERCIZI/prova.pac", c.Bytes);
        TExerciseList game("prova.pac");
        ASSERT_EQ(game.Count, 1) << c.What;
        game.NewRound();
        std::vector<std::string> played;
        for (int s = 1; s <= 4; ++s)
            played.push_back(game.Answers[s].Get().Str());
        auto* e = new TExerciseEditor("ESERCIZI\\prova.pac");
        EXPECT_FALSE(e->UnknownLetters) << c.What;
        EXPECT_EQ(LinesOf(*e), c.Words) << c.What;
        EXPECT_EQ(game.WordText().Str(), c.Words[3]) << c.What;
        std::vector<std::string> shown = LinesOf(*e);
        std::sort(shown.begin(), shown.end());
        std::sort(played.begin(), played.end());
        EXPECT_EQ(played, shown) << c.What;
        std::vector<std::string> notes;
        SaveButton();
        Note(notes).Enter();
        Note(notes).Enter();
        EXPECT_EQ(RunOverMenu(e), cmClose) << c.What;
        std::string latin1;
        for (const std::string& w : c.Words)
            latin1 += w + "\r\n";
        EXPECT_EQ(TempFolder::Read("ESERCIZI/prova.pac"), latin1) << c.What;
    }
}

TEST_F(ExerciseEditor, NewExerciseHasOneEmptyItemAndTheLayoutOfRowsAndNumberField) {
    auto* e = new TExerciseEditor("");
    EXPECT_EQ(e->TitleText->Text, ShortString("Nuovo esercizio"));
    EXPECT_EQ(e->TitleText->ActiveColor, SchemeColor(clrHotKey));
    EXPECT_EQ(e->Items->Count, 1);
    EXPECT_TRUE(e->AllEmpty());
    EXPECT_EQ(e->Current, e->ItemField);
    EXPECT_EQ(e->ItemField->Min, 1);
    EXPECT_EQ(e->ItemField->Max, 1);
    int row = 0;
    e->ForEach([&](TView* v) {
        auto* field = dynamic_cast<TEditField*>(v);
        if (!field || field == e->ItemField) return;
        ++row;
        EXPECT_EQ(field->Bounds.X1, 135) << row;
        EXPECT_EQ(field->Bounds.Y1, 45 + 26 * (row - 1)) << row;
        EXPECT_EQ(field->MaxLen, 15) << row;
        auto* label = dynamic_cast<TLabel*>(field->Prev);
        ASSERT_NE(label, nullptr) << row;
        EXPECT_EQ(label->Link, field) << row;
        EXPECT_EQ(label->HotKey, '0' + row) << row;
        const std::string word = row < 4 ? "Parola" : "Giusta";
        EXPECT_EQ(label->Text.Str(), "~" + std::to_string(row) + "~ " + word) << row;
    });
    EXPECT_EQ(row, 4);
    delete e;
}

TEST_F(ExerciseEditor, MovesBetweenItemsKeepingTheEditsOfEach) {
    auto* e = new TExerciseEditor("ESERCIZI\\prova.pac");
    std::vector<std::vector<std::string>> shown;
    auto note = [&] { shown.push_back(LinesOf(*e)); };
    Retype(1, 4, "lupo");
    Plus();
    Script.Hold(1).Call(note);
    Minus();
    Script.Hold(1).Call(note);
    // A number typed into the field and taken over with Enter.
    Script.Click(115, 165).Key(SDLK_DELETE).Char('2').Enter().Hold(1).Call(note);
    Script.Esc().Hold(1).Char('n');
    EXPECT_EQ(RunOverMenu(e), cmClose);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], (std::vector<std::string>{"sole", "una parola molt", "mare", "luna"}));
    EXPECT_EQ(shown[1], (std::vector<std::string>{"lupo", "gatto", "topo", "leone"}));
    EXPECT_EQ(shown[2], shown[0]);
    EXPECT_EQ(TempFolder::Read("ESERCIZI/prova.pac"), Sample); // closed without saving
}

TEST_F(ExerciseEditor, AddsAnItemAfterTheLastCompleteOneAndRemovesItWhenLeftEmpty) {
    auto* e = new TExerciseEditor("ESERCIZI\\prova.pac");
    std::vector<std::string> asked;
    struct State {
        int32_t count, itemNo, max;
        std::vector<std::string> lines;
    };
    std::vector<State> states;
    auto note = [&] {
        states.push_back({e->Items->Count, e->ItemNo, e->ItemField->Max, LinesOf(*e)});
    };
    Plus();
    Script.Char('+'); // the plus key on the last item, which is complete
    Note(asked).Enter().Hold(1).Call(note);
    Minus();
    Note(asked).Char('n').Hold(1).Call(note);
    Minus();
    Note(asked).Enter().Hold(1).Call(note);
    Script.Esc().Hold(1).Char('n');
    RunOverMenu(e);
    EXPECT_EQ(asked, (std::vector<std::string>{"Aggiungo?", "Tolgo il vuoto?", "Tolgo il vuoto?"}));
    ASSERT_EQ(states.size(), 3u);
    const std::vector<std::string> empty(4);
    const std::vector<std::string> second = {"sole", "una parola molt", "mare", "luna"};
    EXPECT_EQ(states[0].count, 3);
    EXPECT_EQ(states[0].itemNo, 3);
    EXPECT_EQ(states[0].max, 3);
    EXPECT_EQ(states[0].lines, empty);
    // Answered no: the empty item stays shown.
    EXPECT_EQ(states[1].count, 3);
    EXPECT_EQ(states[1].itemNo, 3);
    EXPECT_EQ(states[1].lines, empty);
    // Answered yes: it is gone and the item before it is shown.
    EXPECT_EQ(states[2].count, 2);
    EXPECT_EQ(states[2].itemNo, 2);
    EXPECT_EQ(states[2].max, 2);
    EXPECT_EQ(states[2].lines, second);
}

TEST_F(ExerciseEditor, EmptyFirstItemRemovedWhenLeftForward) {
    // An empty item before others: leaving it forward removes it, and the next item, now
    // numbered 1, is shown.
    TempFolder::Write("ESERCIZI/prova.pac",
                      "a\r\nb\r\nc\r\nd\r\nsole\r\nluna\r\nmare\r\nvento\r\n");
    auto* e = new TExerciseEditor("ESERCIZI\\prova.pac");
    std::vector<std::string> asked;
    int32_t count = 0, itemNo = 0;
    std::vector<std::string> lines;
    for (int row = 1; row <= 4; ++row)
        Retype(row, 1, "");
    Plus();
    Note(asked).Enter().Hold(1).Call([&] {
        count = e->Items->Count;
        itemNo = e->ItemNo;
        lines = LinesOf(*e);
    });
    Script.Esc().Hold(1).Char('n');
    RunOverMenu(e);
    EXPECT_EQ(asked, (std::vector<std::string>{"Tolgo il vuoto?"}));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(itemNo, 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"sole", "luna", "mare", "vento"}));
}

TEST_F(ExerciseEditor, IncompleteItemIsNeitherLeftNorExtendedNorSaved) {
    auto* e = new TExerciseEditor("ESERCIZI\\prova.pac");
    std::vector<std::string> shown;
    std::vector<int32_t> itemNo;
    Retype(3, 4, "");
    Plus();
    Note(shown).Enter().Hold(1).Call([&] { itemNo.push_back(e->ItemNo); });
    SaveButton();
    Note(shown).Enter().Hold(1).Call([&] { shown.push_back(TopTexts()); });
    Script.Esc();
    Note(shown).Char('n');
    EXPECT_EQ(RunOverMenu(e), cmClose);
    EXPECT_EQ(itemNo, (std::vector<int32_t>{1}));
    // One notice for the move (not a second one for the plus button), one for the save, the
    // editor still open after it, then the save question of the close box.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], "Attenzione|Incompleto");
    EXPECT_EQ(shown[1], "Attenzione|Incompleto");
    EXPECT_EQ(shown[2], "prova.pac|~1~ Parola|~2~ Parola|~3~ Parola|~4~ Giusta");
    EXPECT_EQ(shown[3], "Salvo?");
    EXPECT_EQ(TempFolder::Read("ESERCIZI/prova.pac"), Sample);
}

TEST_F(ExerciseEditor, SingleItemPlusAsksToAddWhenCompleteAndWarnsWhenNot) {
    std::vector<std::string> shown;
    auto* e = new TExerciseEditor("");
    Plus();
    Note(shown).Enter();
    Retype(1, 0, "a");
    Retype(2, 0, "b");
    Retype(3, 0, "c");
    Retype(4, 0, "d");
    Plus();
    Note(shown).Char('n');
    Script.Hold(1).Esc().Hold(1).Char('n');
    RunOverMenu(e);
    EXPECT_EQ(shown, (std::vector<std::string>{"Attenzione|Incompleto", "Aggiungo?"}));
}

TEST_F(ExerciseEditor, SavesUnderTheSameNameReplacingTheFileWhole) {
    auto* e = new TExerciseEditor("ESERCIZI\\prova.pac");
    std::vector<std::string> shown;
    std::string proposed;
    Retype(2, 5, "gattino");
    SaveButton();
    Note(shown).Call([&] { proposed = TopField(); }).Enter();
    Note(shown).Enter();
    EXPECT_EQ(RunOverMenu(e), cmClose);
    EXPECT_EQ(proposed, "prova");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Nome:|~N~ome");
    EXPECT_EQ(shown[1], "Fatto|Salvato");
    // The same file, found whatever its letter case, with the ninth line gone and the long
    // word cut; nothing else left in the folder.
    EXPECT_EQ(TempFolder::Read("ESERCIZI/prova.pac"),
              "cane\r\ngattino\r\ntopo\r\nleone\r\nsole\r\nuna parola molt\r\nmare\r\nluna\r\n");
    EXPECT_EQ(Listing("ESERCIZI"), (std::vector<std::string>{"prova.pac"}));
}

// A save that the disk refuses (read-only; the reason has no text of its own here) is told,
// the old file stays, and the editor stays open with the player's words.
TEST_F(ExerciseEditor, ASaveTheDiskRefusesIsToldAndTheEditorStays) {
    SmallDisk disk(256 * 1024, false);
    if (!disk.Mounted()) GTEST_SKIP() << SmallDisk::NotMounted;
    fs::remove_all("ESERCIZI");
    fs::create_directory_symlink(disk.Path, "ESERCIZI");
    TempFolder::Write("ESERCIZI/prova.pac", Sample);
    disk.SetReadOnly(true);
    auto* e = new TExerciseEditor("ESERCIZI\\prova.pac");
    std::vector<std::string> shown;
    std::vector<std::string> lines;
    Retype(2, 5, "gattino");
    SaveButton();
    Note(shown).Enter();
    Note(shown).Enter();
    Script.Hold(1).Call([&] { lines = LinesOf(*e); }).Esc();
    Note(shown).Char('n');
    EXPECT_EQ(RunOverMenu(e), cmClose);
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Nome:|~N~ome", "Esercizio non salvato|Errore di scrittura", "Salvo?"}));
    EXPECT_EQ(lines, (std::vector<std::string>{"cane", "gattino", "topo", "leone"}));
    EXPECT_EQ(TempFolder::Read("ESERCIZI/prova.pac"), Sample);
    const auto noted = TakeWriteFailures(); // named on stderr at the end
    ASSERT_EQ(noted.size(), 1u);
    EXPECT_EQ(noted[0].first, ShortString("ESERCIZI\\prova.pac")); // the file by its own name
    EXPECT_EQ(noted[0].second, EROFS);
    fs::remove("ESERCIZI");
}

// The exercises kept elsewhere through a folder link: the player's own link takes the save to
// the file it leads to and stays; another user's link is refused with the notice that names the
// link, and nothing is written, made or removed through it.
TEST_F(ExerciseEditor, ASaveThroughAFolderLinkGoesOnlyThroughTheTeachersOwn) {
    for (const bool foreign : {false, true}) {
        SCOPED_TRACE(foreign ? "another user's link" : "the player's own link");
        if (foreign && ::geteuid() != 0) continue; // giving a link away needs root
        fs::remove_all("ESERCIZI");
        fs::remove_all("kept");
        fs::create_directory("kept");
        TempFolder::Write("kept/prova.pac", Sample);
        fs::create_directory_symlink("kept", "ESERCIZI");
        if (foreign) {
            ASSERT_EQ(::lchown("ESERCIZI", 65534, 65534), 0);
        }
        auto* e = new TExerciseEditor("ESERCIZI\\prova.pac");
        std::vector<std::string> shown;
        Retype(2, 5, "gattino");
        SaveButton();
        Note(shown).Enter();
        Note(shown).Enter();
        // A save closes the editor; one refused leaves it open, with its question at Esc.
        if (foreign) {
            Script.Hold(1).Esc();
            Note(shown).Char('n');
        }
        EXPECT_EQ(RunOverMenu(e), cmClose);
        const std::string saved =
            "cane\r\ngattino\r\ntopo\r\nleone\r\nsole\r\nuna parola molt\r\nmare\r\nluna\r\n";
        if (foreign) {
            EXPECT_EQ(shown,
                      (std::vector<std::string>{
                          "Nome:|~N~ome", "Esercizio non salvato|Link di un altro utente: ESERCIZI",
                          "Salvo?"}));
            const auto noted = TakeWriteFailures();
            ASSERT_EQ(noted.size(), 1u);
            EXPECT_EQ(noted[0].second, ForeignLinkError);
        } else {
            EXPECT_EQ(shown, (std::vector<std::string>{"Nome:|~N~ome", "Fatto|Salvato"}));
        }
        EXPECT_EQ(TempFolder::Read("kept/prova.pac"), foreign ? Sample : saved);
        EXPECT_EQ(Listing("kept"), std::vector<std::string>{"prova.pac"});
        EXPECT_TRUE(fs::is_symlink("ESERCIZI"));
    }
    fs::remove("ESERCIZI");
}

TEST_F(ExerciseEditor, CloseBoxAsksWhetherToSave) {
    struct Case {
        const char* what;
        SDLKey answer;
        bool saved;
    } cases[] = {{"no", SDLK_n, false}, {"Esc", SDLK_ESCAPE, false}, {"yes", SDLK_RETURN, true}};
    for (const Case& c : cases) {
        TempFolder::Write("ESERCIZI/prova.pac", Sample);
        auto* e = new TExerciseEditor("ESERCIZI\\prova.pac");
        std::vector<std::string> shown;
        Retype(1, 4, "orso");
        Script.Esc();
        Note(shown);
        if (c.answer == SDLK_n)
            Script.Char('n');
        else
            Script.Key(c.answer, c.answer == SDLK_RETURN ? 13 : 27);
        if (c.saved) {
            Script.Hold(1).Enter(); // the proposed name
            Note(shown).Enter();
        }
        EXPECT_EQ(RunOverMenu(e), cmClose) << c.what;
        ASSERT_GE(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown[0], "Salvo?") << c.what;
        const std::string text = TempFolder::Read("ESERCIZI/prova.pac");
        EXPECT_EQ(text.substr(0, 6), c.saved ? "orso\r\n" : "cane\r\n") << c.what;
        EXPECT_EQ(text == Sample, !c.saved) << c.what;
    }
}

// Closing an editor whose words are as it opened them asks nothing and leaves the file as it
// is: a file of another editor (UTF-16, words longer than the editor keeps, blank lines), a
// word changed and typed back, an item left and come back to, a new exercise left empty.
TEST_F(ExerciseEditor, ClosingWithNothingChangedAsksNothingAndKeepsTheFile) {
    const std::string utf16 = zefotest::Utf16(u"citt\u00E0\r\n\r\nuna parola molto lunga\r\n"
                                              u"mare\r\nluna\r\nsole\r\nvento\r\nneve\r\n",
                                              false);
    struct Case {
        const char* what;
        std::string bytes; // empty: a new exercise
        std::function<void()> edit;
    } cases[] = {
        {"opened and closed", Sample, [] {}},
        {"UTF-16 with a blank line and a long word", utf16, [] {}},
        {"a word changed and typed back", Sample,
         [this] {
             Retype(2, 5, "orso");
             Retype(2, 4, "gatto");
         }},
        {"the next item and back", Sample,
         [this] {
             Plus();
             Minus();
         }},
        {"a new exercise left empty", "", [] {}},
    };
    for (const Case& c : cases) {
        if (!c.bytes.empty()) TempFolder::Write("ESERCIZI/prova.pac", c.bytes);
        auto* e = new TExerciseEditor(c.bytes.empty() ? "" : "ESERCIZI\\prova.pac");
        c.edit();
        Script.Esc();
        EXPECT_EQ(RunOverMenu(e), cmClose) << c.what;
        EXPECT_TRUE(Script.Finished()) << c.what;
        EXPECT_FALSE(Script.TimedOut()) << c.what; // no question waited for an answer
        EXPECT_EQ(Listing("ESERCIZI"), (std::vector<std::string>{"prova.pac"})) << c.what;
        if (!c.bytes.empty()) {
            EXPECT_TRUE(TempFolder::Read("ESERCIZI/prova.pac") == c.bytes) << c.what;
        }
    }
}

TEST_F(ExerciseEditor, NewExerciseIsSavedUnderTheTypedNameWithTheKindsExtension) {
    Settings.GameKind = gkRange;
    auto* e = new TExerciseEditor("");
    std::string proposed = "?";
    Retype(1, 0, "uno");
    Retype(2, 0, "due");
    Retype(3, 0, "tre");
    Retype(4, 0, "quattro");
    Plus();
    Script.Hold(1).Enter(); // yes, a second item
    Retype(1, 0, "A");
    Retype(2, 0, "B");
    Retype(3, 0, "C");
    Retype(4, 0, "D");
    SaveButton();
    Script.Hold(1).Call([&] { proposed = TopField(); });
    TypeName(0, "nuovo");
    Script.Enter().Hold(1).Enter();
    EXPECT_EQ(RunOverMenu(e), cmClose);
    EXPECT_EQ(proposed, "");
    EXPECT_EQ(TempFolder::Read("ESERCIZI/nuovo.PIA"),
              "uno\r\ndue\r\ntre\r\nquattro\r\nA\r\nB\r\nC\r\nD\r\n");
    EXPECT_EQ(Listing("ESERCIZI"), (std::vector<std::string>{"nuovo.PIA", "prova.pac"}));
}

// Names that are no plain file name, or that the exercise list would not give back as they are
// (it hands its choice on without blanks, cuts a name at its first dot and hides a name that
// begins with one), are refused with the notice and nothing is written. No name at all (the
// field emptied, or only blanks in it) is refused with the notice that asks for one.
TEST_F(ExerciseEditor, NamesThatAreNotPlainFileNamesAreRefused) {
    // Up to 8 characters fit the field.
    const std::vector<std::string> names = {
        "",   "a/b",        "..", "..\\zefo", "x..y", "/tmp",     "prova 1",   "a.b",
        ".x", "Citt\xE0 1", " ",  "a+b",      "a*",   "citt\xE0", "perch\xE9", "   "};
    const auto top = Listing(".");
    for (const std::string& name : names) {
        auto* e = new TExerciseEditor("ESERCIZI\\prova.pac");
        std::vector<std::string> shown;
        SaveButton();
        Script.Hold(1);
        TypeName(5, name);
        Script.Enter();
        Note(shown).Enter();
        // Still in the save-as dialog: Esc leaves it and the editor stays open.
        Note(shown).Esc();
        Note(shown).Esc().Hold(1).Char('n');
        EXPECT_EQ(RunOverMenu(e), cmClose) << name;
        const bool none = name.find_first_not_of(' ') == std::string::npos;
        EXPECT_EQ(shown,
                  (std::vector<std::string>{
                      none ? "Attenzione|Nome mancante" : "Attenzione|Nome non valido",
                      "Nome:|~N~ome", "prova.pac|~1~ Parola|~2~ Parola|~3~ Parola|~4~ Giusta"}))
            << name;
        EXPECT_EQ(Listing("ESERCIZI"), (std::vector<std::string>{"prova.pac"})) << name;
        EXPECT_EQ(Listing("."), top) << name;
        EXPECT_EQ(TempFolder::Read("ESERCIZI/prova.pac"), Sample) << name;
    }
    // A name found in a file list may hold other characters, as long as it comes back.
    EXPECT_FALSE(IsPlainExerciseName(""));
    EXPECT_FALSE(IsPlainExerciseName("a\\b"));
    EXPECT_FALSE(IsPlainExerciseName("a.b"));
    EXPECT_FALSE(IsPlainExerciseName("prova 1"));
    EXPECT_TRUE(IsPlainExerciseName("a+b"));
    EXPECT_FALSE(IsValidNewExerciseName("Citt\xE0_1"));
    EXPECT_TRUE(IsValidNewExerciseName("ANIMALI-2"));
    EXPECT_FALSE(IsValidNewExerciseName("a+b"));
}

// The name typed after a refusal is taken: "prova 1" refused, "prova_1" saved and listed.
TEST_F(ExerciseEditor, AfterARefusalACorrectedNameIsSaved) {
    auto* e = new TExerciseEditor("ESERCIZI\\prova.pac");
    std::vector<std::string> shown;
    SaveButton();
    Script.Hold(1);
    TypeName(5, "prova 1");
    Script.Enter();
    Note(shown).Enter();
    TypeName(7, "prova_1");
    Script.Enter().Hold(1);
    Note(shown).Enter();
    EXPECT_EQ(RunOverMenu(e), cmClose);
    EXPECT_EQ(shown, (std::vector<std::string>{"Attenzione|Nome non valido", "Fatto|Salvato"}));
    EXPECT_EQ(Listing("ESERCIZI"), (std::vector<std::string>{"prova.pac", "prova_1.PAC"}));
    EXPECT_EQ(TempFolder::Read("ESERCIZI/prova_1.PAC"), "cane\r\ngatto\r\ntopo\r\nleone\r\n"
                                                        "sole\r\nuna parola molt\r\nmare\r\n"
                                                        "luna\r\n");
}

// Blanks typed around the name (a switch on the space bar types them) are not part of it: "  gi"
// then End and a blank saves as "gi", and "gi" is what the list gives back.
TEST_F(ExerciseEditor, BlanksAroundTheNameAreNotPartOfIt) {
    auto* e = new TExerciseEditor("ESERCIZI\\prova.pac");
    std::vector<std::string> shown;
    SaveButton();
    Script.Hold(1);
    TypeName(5, "");
    Script.Space().Space().Text("gi").Space().Enter().Hold(1);
    Note(shown).Enter();
    EXPECT_EQ(RunOverMenu(e), cmClose);
    EXPECT_EQ(shown, (std::vector<std::string>{"Fatto|Salvato"}));
    EXPECT_EQ(Listing("ESERCIZI"), (std::vector<std::string>{"gi.PAC", "prova.pac"}));
}

// Saving under the name of another exercise file of the kind being saved (the bundled CIBO.PAC
// of two groups), in any capitals, asks first, naming that exercise as the list shows it. No is
// the answer at hand: Enter, as Esc, keeps its words and brings the name dialog back with the
// name typed, for another name; "Si" replaces it, under its own file name. The same through
// "Nuovo esercizio" and through "Modifica esercizio" with the proposed name changed.
TEST_F(ExerciseEditor, SavingUnderAnotherExercisesNameAsksBeforeReplacingIt) {
    const std::string cibo = "pane\r\npasta\r\nriso\r\nmela\r\nsale\r\nolio\r\naceto\r\npepe\r\n";
    const std::string fourWords = "uno\r\ndue\r\ntre\r\nquattro\r\n";
    const std::string provaSaved =
        "cane\r\ngatto\r\ntopo\r\nleone\r\nsole\r\nuna parola molt\r\nmare\r\nluna\r\n";
    enum Answer { NoByEnter, NoByEsc, Yes };
    struct Case {
        const char* what;
        char command;      // 'n' new exercise, 'm' the chosen one, prova
        const char* typed; // over the proposed name
        Answer answer;
    } cases[] = {
        {"new, No by Enter, then another name", 'n', "CIBO", NoByEnter},
        {"new, No by Esc", 'n', "CIBO", NoByEsc},
        {"new, Si", 'n', "CIBO", Yes},
        {"new, in other capitals, Si", 'n', "cibo", Yes},
        {"edit, in other capitals, No by Enter, then another name", 'm', "Cibo", NoByEnter},
        {"edit, No by Esc", 'm', "CIBO", NoByEsc},
        {"edit, Si", 'm', "CIBO", Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("ESERCIZI");
        fs::create_directory("ESERCIZI");
        TempFolder::Write("ESERCIZI/prova.pac", Sample);
        TempFolder::Write("ESERCIZI/CIBO.PAC", cibo);
        const bool edit = c.command == 'm';
        std::vector<std::string> shown;
        std::string field;
        Script.Char(c.command).Hold(1);
        if (!edit) {
            Retype(1, 0, "uno");
            Retype(2, 0, "due");
            Retype(3, 0, "tre");
            Retype(4, 0, "quattro");
        }
        SaveButton();
        Script.Hold(1);
        TypeName(edit ? 5 : 0, c.typed);
        Script.Enter();
        Note(shown); // the question
        if (c.answer == Yes) {
            Script.Char('s');
            Note(shown).Enter(); // saved
        } else {
            if (c.answer == NoByEnter)
                Script.Enter();
            else
                Script.Esc();
            Note(shown).Call([&] { field = TopField(); });
            if (c.answer == NoByEnter) {
                TypeName(static_cast<int>(std::string(c.typed).size()), "CIBO2");
                Script.Enter();
                Note(shown).Enter(); // saved
            } else {
                Script.Esc();         // the name dialog left: the editor stays
                Script.Hold(1).Esc(); // closing it asks whether to save what changed
                if (!edit) Note(shown).Char('n');
            }
        }
        Script.Hold(1).Esc(); // the exercises menu
        EXPECT_EQ(RunOverMenu(new TExercisesMenu()), cmClose);
        const std::string asked = "Esiste gia' l'esercizio CIBO. Sostituirlo?";
        const std::string written = edit ? provaSaved : fourWords;
        switch (c.answer) {
        case Yes:
            EXPECT_EQ(shown, (std::vector<std::string>{asked, "Fatto|Salvato"}));
            EXPECT_EQ(TempFolder::Read("ESERCIZI/CIBO.PAC"), written);
            EXPECT_EQ(Listing("ESERCIZI"), (std::vector<std::string>{"CIBO.PAC", "prova.pac"}));
            break;
        case NoByEnter:
            EXPECT_EQ(shown, (std::vector<std::string>{asked, "Nome:|~N~ome", "Fatto|Salvato"}));
            EXPECT_EQ(field, c.typed);
            EXPECT_EQ(TempFolder::Read("ESERCIZI/CIBO.PAC"), cibo);
            EXPECT_EQ(TempFolder::Read("ESERCIZI/CIBO2.PAC"), written);
            EXPECT_EQ(Listing("ESERCIZI"),
                      (std::vector<std::string>{"CIBO.PAC", "CIBO2.PAC", "prova.pac"}));
            break;
        case NoByEsc: {
            const std::vector<std::string> closed = {asked, "Nome:|~N~ome"};
            const std::vector<std::string> asksToSave = {asked, "Nome:|~N~ome", "Salvo?"};
            EXPECT_EQ(shown, edit ? closed : asksToSave);
            EXPECT_EQ(field, c.typed);
            EXPECT_EQ(TempFolder::Read("ESERCIZI/CIBO.PAC"), cibo);
            EXPECT_EQ(Listing("ESERCIZI"), (std::vector<std::string>{"CIBO.PAC", "prova.pac"}));
            break;
        }
        }
        if (c.answer != Yes || !edit) {
            EXPECT_EQ(TempFolder::Read("ESERCIZI/prova.pac"), Sample);
        }
    }
}

// A name that no other exercise file of the kind holds asks nothing: the file being edited
// itself, in any capitals, is written again; a file of the other kind of the same name (another
// list, played by the other game) stays beside the new one.
TEST_F(ExerciseEditor, SavingUnderItsOwnNameOrAnotherKindsAsksNothing) {
    const std::string provaSaved =
        "cane\r\ngatto\r\ntopo\r\nleone\r\nsole\r\nuna parola molt\r\nmare\r\nluna\r\n";
    const std::string range = "pane\r\npasta\r\nriso\r\nmela\r\n";
    struct Case {
        const char* what;
        const char* typed;
        std::string file; // the file written
        std::vector<std::string> listing;
    } cases[] = {
        {"its own name", "prova", "prova.pac", {"CIBO.PIA", "prova.pac"}},
        {"its own name in capitals", "PROVA", "prova.pac", {"CIBO.PIA", "prova.pac"}},
        {"the name of a file of the other kind",
         "CIBO",
         "CIBO.PAC",
         {"CIBO.PAC", "CIBO.PIA", "prova.pac"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("ESERCIZI");
        fs::create_directory("ESERCIZI");
        TempFolder::Write("ESERCIZI/prova.pac", Sample);
        TempFolder::Write("ESERCIZI/CIBO.PIA", range);
        std::vector<std::string> shown;
        Script.Char('m').Hold(1);
        SaveButton();
        Script.Hold(1);
        TypeName(5, c.typed);
        Script.Enter();
        Note(shown).Enter();
        Script.Hold(1).Esc();
        EXPECT_EQ(RunOverMenu(new TExercisesMenu()), cmClose);
        EXPECT_EQ(shown, (std::vector<std::string>{"Fatto|Salvato"}));
        EXPECT_EQ(TempFolder::Read("ESERCIZI/" + c.file), provaSaved);
        EXPECT_EQ(TempFolder::Read("ESERCIZI/CIBO.PIA"), range);
        EXPECT_EQ(Listing("ESERCIZI"), c.listing);
    }
}

// A teacher adds "città", "perché", "caffè" with another editor: a Linux one (UTF-8), Windows
// Notepad saving "Unicode" (UTF-16 with its byte-order mark), a Mac tool that keeps accents as
// marks of their own (UTF-8 NFD). The editor shows the same letters as for the Latin-1 file the
// program writes, cuts a word at fifteen letters (not bytes), and saves Latin-1.
TEST_F(ExerciseEditor, AnExerciseFromAnotherEditorShowsItsLettersAndIsSavedInLatin1) {
    const std::vector<std::string> words = {
        "citt\xE0", "perch\xE9", "caff\xE8",
        "\xE0\xE8\xE9\xEC\xF2\xF9\xE0\xE8\xE9\xEC\xF2\xF9\xE0\xE8\xE9"};
    const std::string latin1 = "citt\xE0\r\nperch\xE9\r\ncaff\xE8\r\n"
                               "\xE0\xE8\xE9\xEC\xF2\xF9\xE0\xE8\xE9\xEC\xF2\xF9\xE0\xE8\xE9\r\n";
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"Latin-1", latin1},
        {"UTF-8, sixteen letters on the last line",
         "citt\xC3\xA0\nperch\xC3\xA9\ncaff\xC3\xA8\n"
         "\xC3\xA0\xC3\xA8\xC3\xA9\xC3\xAC\xC3\xB2\xC3\xB9\xC3\xA0\xC3\xA8\xC3\xA9\xC3\xAC\xC3\xB2"
         "\xC3\xB9"
         "\xC3\xA0\xC3\xA8\xC3\xA9\xC3\xAC\n"},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF"
                                         "citt\xC3\xA0\r\nperch\xC3\xA9\r\ncaff\xC3\xA8\r\n"
                                         "\xC3\xA0\xC3\xA8\xC3\xA9\xC3\xAC\xC3\xB2\xC3\xB9\xC3\xA0"
                                         "\xC3\xA8\xC3\xA9\xC3\xAC\xC3\xB2\xC3\xB9"
                                         "\xC3\xA0\xC3\xA8\xC3\xA9\r\n"},
        {"UTF-16 little-endian, sixteen letters on the last line",
         zefotest::Utf16(u"citt\u00E0\r\nperch\u00E9\r\ncaff\u00E8\r\n"
                         u"\u00E0\u00E8\u00E9\u00EC\u00F2\u00F9\u00E0\u00E8\u00E9\u00EC\u00F2"
                         u"\u00F9\u00E0\u00E8\u00E9\u00EC\r\n",
                         false)},
        {"UTF-16 big-endian",
         zefotest::Utf16(u"citt\u00E0\r\nperch\u00E9\r\ncaff\u00E8\r\n"
                         u"\u00E0\u00E8\u00E9\u00EC\u00F2\u00F9\u00E0\u00E8\u00E9\u00EC\u00F2"
                         u"\u00F9\u00E0\u00E8\u00E9\r\n",
                         true)},
        {"UTF-8 NFD, sixteen letters on the last line",
         "citta\xCC\x80\nperche\xCC\x81\ncaffe\xCC\x80\n"
         "a\xCC\x80"
         "e\xCC\x80"
         "e\xCC\x81"
         "i\xCC\x80"
         "o\xCC\x80"
         "u\xCC\x80"
         "a\xCC\x80"
         "e\xCC\x80"
         "e\xCC\x81"
         "i\xCC\x80"
         "o\xCC\x80"
         "u\xCC\x80"
         "a\xCC\x80"
         "e\xCC\x80"
         "e\xCC\x81"
         "i\xCC\x80\n"},
    };
    for (const Case& c : cases) {
        TempFolder::Write("ESERCIZI/prova.pac", c.bytes);
        auto* e = new TExerciseEditor("ESERCIZI\\prova.pac");
        ASSERT_EQ(e->Items->Count, 1) << c.what;
        EXPECT_FALSE(e->UnknownLetters) << c.what;
        EXPECT_EQ(LinesOf(*e), words) << c.what;
        std::vector<std::string> shown;
        SaveButton();
        Note(shown).Enter();
        Note(shown).Enter();
        EXPECT_EQ(RunOverMenu(e), cmClose) << c.what;
        EXPECT_EQ(TempFolder::Read("ESERCIZI/prova.pac"), latin1) << c.what;
    }
}

// The words of Count items, "a1", "b1", "c1", "d1", "a2", ..., as the editor writes them.
std::string ManyItems(int count) {
    std::string s;
    for (int i = 1; i <= count; ++i)
        for (const char* w : {"a", "b", "c", "d"})
            s += w + std::to_string(i) + "\r\n";
    return s;
}

// Ink of the item number's digits along the middle of its field's well, in pixels: the test
// font's digits are solid cells 6 pixels wide.
int32_t ItemNumberInk(const TExerciseEditor& e) {
    const TGraphRect& b = e.ItemField->Bounds;
    int32_t ink = 0;
    for (int32_t x = b.X1 + 4; x <= b.X2 - 4; ++x)
        if (Screen->GetPixel(x, (b.Y1 + b.Y2) / 2) == SchemeColor(clrLight)) ++ink;
    return ink;
}

// As many items as the editor holds: the number field shows the number of the last one whole,
// and saving without a change gives back the same file.
TEST_F(ExerciseEditor, AFileOfAsManyItemsAsTheEditorHoldsIsSavedWhole) {
    const std::string bytes = ManyItems(MaxCollectionSize);
    TempFolder::Write("ESERCIZI/prova.pac", bytes);
    auto* e = new TExerciseEditor("ESERCIZI\\prova.pac");
    EXPECT_EQ(e->Items->Count, MaxCollectionSize);
    int32_t ink = 0;
    std::vector<std::string> shown;
    Script.Key(SDLK_END).Key(SDLK_BACKSPACE, 8).Text("16380").Enter().Hold(1);
    Script.Call([&] { ink = ItemNumberInk(*e); });
    SaveButton();
    Note(shown).Enter();
    Note(shown).Enter();
    EXPECT_EQ(RunOverMenu(e), cmClose);
    EXPECT_EQ(ink, 5 * 6); // "16380"
    EXPECT_EQ(shown, (std::vector<std::string>{"Nome:|~N~ome", "Fatto|Salvato"}));
    EXPECT_TRUE(TempFolder::Read("ESERCIZI/prova.pac") == bytes);
}

// Pixels of the caret's block over the item number's digits (their first five columns: the
// block of a caret after a digit reaches one pixel into its sixth).
int32_t CaretOnItemNumber(const TExerciseEditor& e) {
    const TGraphRect& b = e.ItemField->Bounds;
    const int32_t digits = static_cast<int32_t>(e.ItemField->Text.Length());
    int32_t covered = 0;
    for (int32_t y = b.Y1 + 2; y <= b.Y2 - 2; ++y)
        for (int32_t d = 0; d < digits; ++d)
            for (int32_t x = b.X1 + 8 + 6 * d; x < b.X1 + 8 + 6 * d + 5; ++x)
                if (Screen->GetPixel(x, y) == SchemeColor(clrSelection)) ++covered;
    return covered;
}

// The item number shows whole in its field, the caret's block after it: when the editor opens
// (on a new exercise, on one of two items) and after "+" and "-" moved to another item.
TEST_F(ExerciseEditor, TheItemNumberShowsWholeWithTheCaretAfterIt) {
    struct Case {
        const char* what;
        std::string bytes; // empty: a new exercise
        std::vector<std::string> numbers;
    } cases[] = {
        {"a new exercise", "", {"1", "1", "1"}},
        {"two items", Sample, {"1", "2", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.bytes.empty()) TempFolder::Write("ESERCIZI/prova.pac", c.bytes);
        auto* e = new TExerciseEditor(c.bytes.empty() ? "" : "ESERCIZI\\prova.pac");
        std::vector<std::string> numbers;
        std::vector<int32_t> covered;
        auto note = [&] {
            numbers.push_back(e->ItemField->Text.Str());
            covered.push_back(CaretOnItemNumber(*e));
        };
        Script.Hold(1).Call(note);
        Script.Char('+').Hold(1);
        if (c.bytes.empty()) Script.Enter().Hold(1); // the notice: the item is empty
        Script.Call(note);
        Script.Char('-').Hold(1).Call(note);
        Script.Esc();
        EXPECT_EQ(RunOverMenu(e), cmClose);
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(covered, (std::vector<int32_t>{0, 0, 0}));
    }
}

class ExercisesMenu : public ExerciseEditor {
protected:
    // "Elimina esercizio" on the chosen exercise, answered yes, whose deletion fails: the texts
    // of the question and of the notice are noted in Shown, then the menu is closed.
    void DeleteChosenAndNoteTheNotice(std::vector<std::string>& shown) {
        Script.Char('e');
        Note(shown).Enter(); // yes
        Note(shown).Enter(); // the notice
        Note(shown).Esc();   // back in the exercises menu
        EXPECT_EQ(RunOverMenu(new TExercisesMenu()), cmClose);
    }
};

// Text that is no Latin-1 letters (a letter Latin-1 cannot hold, "€", "ő", in UTF-8 or
// UTF-16; an accent that makes no Latin-1 letter with its own; NULs of UTF-16 saved without
// its byte-order mark) is never shown as other letters: the editor does not open, a notice
// names the file, the first line holding such a letter and the letter, and the file keeps
// every byte.
TEST_F(ExercisesMenu, AnExerciseWithTextThatIsNoLettersIsNamedInANoticeAndKept) {
    const struct {
        std::string bytes;
        std::string place;
    } cases[] = {
        {"costa\r\n5 \xE2\x82\xAC\r\nc\r\nd\r\n", "prova.pac, riga 2: simbolo dell'euro"},
        {"citt\xC3\xA0\nGy\xC5\x91r\nc\nd\n", "prova.pac, riga 2: U+0151"},
        {zefotest::Utf16(u"costa\r\nb\r\n5 \u20AC\r\nd\r\n", false),
         "prova.pac, riga 3: simbolo dell'euro"},
        {"costa\nc\xCC\x81\nc\nd\n", "prova.pac, riga 2: accento \xB4"},
        {"a\rb\rc\r5 \x80\r", "prova.pac, riga 4: simbolo dell'euro"},
        {"citt\xC3\xA0\nperch\xE9\npo\x85\nd\n", "prova.pac, riga 3: puntini"},
        {zefotest::Utf16(u"costa\r\nb\r\nc\r\nd\r\n", false, false),
         "prova.pac, riga 1: carattere nullo"},
    };
    for (const auto& c : cases) {
        TempFolder::Write("ESERCIZI/prova.pac", c.bytes);
        auto* editor = new TExerciseEditor("ESERCIZI\\prova.pac");
        EXPECT_TRUE(editor->UnknownLetters);
        delete editor;
        std::vector<std::string> shown;
        Script.Char('m');
        Note(shown).Enter().Hold(1).Esc();
        EXPECT_EQ(RunOverMenu(new TExercisesMenu()), cmClose);
        EXPECT_EQ(shown, (std::vector<std::string>{"Lettere sconosciute|" + c.place}));
        EXPECT_EQ(TempFolder::Read("ESERCIZI/prova.pac"), c.bytes);
    }
}

// A list saved by a spreadsheet as CSV is shown as the game reads it: the editor does not open
// on cells of quotes and separators, the notice the game shows names the file and the first
// line that shows it and says how to save the list, and the file keeps every byte.
TEST_F(ExercisesMenu, ASpreadsheetsExportIsToldInTheGamesNoticeAndKept) {
    const struct {
        std::string bytes;
        std::string place;
    } cases[] = {
        {"\"cane\";\"topo\";\"gallo\";\"gatto\"\r\n",
         "prova.pac, riga 1: \"cane\";\"topo\";\"gallo\";\"g..."},
        {"cane;\r\ntopo;\r\ngallo;\r\ngatto;\r\n", "prova.pac, riga 1: cane;"},
        {"\r\ncane,topo,gallo,gatto\r\nsole,mare,luna,stella\r\n",
         "prova.pac, riga 2: cane,topo,gallo,gatto"},
    };
    for (const auto& c : cases) {
        TempFolder::Write("ESERCIZI/prova.pac", c.bytes);
        std::vector<std::string> shown;
        Script.Char('m');
        Note(shown).Enter().Hold(1).Esc();
        EXPECT_EQ(RunOverMenu(new TExercisesMenu()), cmClose);
        EXPECT_EQ(shown, (std::vector<std::string>{"Foglio di calcolo:|" + c.place +
                                                   "|Salvalo come testo, una parola per riga."}));
        EXPECT_EQ(TempFolder::Read("ESERCIZI/prova.pac"), c.bytes);
    }
}

TEST_F(ExerciseEditor, FileThatCannotBeOpenedEndsTheProgramWithItsCode) {
    EXPECT_EXIT(new TExerciseEditor("ESERCIZI\\manca.pac"), ::testing::ExitedWithCode(2), "");
}

TEST_F(ExercisesMenu, CommandsWorkOnTheChosenExerciseOrExplainWhyNot) {
    struct Case {
        const char* what;
        const char* chosen;
        char key;
        std::string shown; // the dialog the command opened
    } cases[] = {
        {"new", "prova", 'n', "Nuovo esercizio|~1~ Parola|~2~ Parola|~3~ Parola|~4~ Giusta"},
        {"edit", "prova", 'm', "prova.pac|~1~ Parola|~2~ Parola|~3~ Parola|~4~ Giusta"},
        {"edit, nothing chosen", "", 'm', "Un momento|Nessun esercizio"},
        {"edit, file gone", "sparito", 'm', "Un momento|Non c'e' piu'"},
        {"delete, nothing chosen", "", 'e', "Un momento|Nessun esercizio"},
        {"delete", "prova", 'e', "Elimino prova?"},
        {"edit, not a plain name", "../prova", 'm', "Un momento|Nessun esercizio"},
        {"delete, not a plain name", "..\\prova", 'e', "Un momento|Nessun esercizio"},
    };
    for (const Case& c : cases) {
        Settings.Exercise(1) = ShortString(c.chosen);
        std::vector<std::string> shown;
        Script.Char(c.key);
        // Esc closes what opened (an editor with nothing changed without a question).
        Note(shown).Esc().Hold(1);
        Script.Esc();
        EXPECT_EQ(RunOverMenu(new TExercisesMenu()), cmClose) << c.what;
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown[0], c.shown) << c.what;
        EXPECT_EQ(Listing("ESERCIZI"), (std::vector<std::string>{"prova.pac"})) << c.what;
        EXPECT_EQ(Settings.Exercise(1).Get(), ShortString(c.chosen)) << c.what;
    }
}

// A file of more items than the editor holds is not opened: a notice names the limit, and the
// file stays as it is, whatever is pressed next.
TEST_F(ExercisesMenu, AFileLongerThanTheEditorHoldsIsRefusedWithTheLimit) {
    for (const int items : {MaxCollectionSize + 1, 100000}) {
        SCOPED_TRACE(items);
        const std::string bytes = ManyItems(items);
        TempFolder::Write("ESERCIZI/prova.pac", bytes);
        std::vector<std::string> shown;
        Script.Char('m');
        Note(shown).Enter(); // the notice
        Note(shown).Esc();   // back in the exercises menu, which ends
        EXPECT_EQ(RunOverMenu(new TExercisesMenu()), cmClose);
        EXPECT_EQ(shown,
                  (std::vector<std::string>{"Attenzione|Troppi gruppi, al massimo: 16380.", ""}));
        EXPECT_TRUE(TempFolder::Read("ESERCIZI/prova.pac") == bytes);
        EXPECT_EQ(Listing("ESERCIZI"), (std::vector<std::string>{"prova.pac"}));
    }
}

TEST_F(ExercisesMenu, DeleteErasesTheFileOnlyWhenConfirmed) {
    for (bool yes : {false, true}) {
        std::vector<std::string> shown;
        Script.Char('e').Hold(1);
        if (yes)
            Script.Enter();
        else
            Script.Char('n');
        Script.Hold(1).Esc();
        RunOverMenu(new TExercisesMenu());
        EXPECT_EQ(fs::exists("ESERCIZI/prova.pac"), !yes);
        EXPECT_FALSE(fs::exists("TMP.$$$"));
    }
}

// A file made immutable (chattr +i) in a folder that can be written: the deletion is refused
// (EPERM) by the file, and told so, not as a folder that cannot be written; the line at the end
// says the file was not deleted, by its path as the player sees it. A folder made immutable is
// the folder's refusal, told as such.
TEST_F(ExercisesMenu, AProtectedFileIsToldAsTheFilesRefusalAndTheFoldersAsTheFolders) {
    struct Case {
        const char* what;
        const char* immutable; // the entry made so
        const char* notice;
    } cases[] = {
        {"the file", "ESERCIZI/prova.pac", "Non eliminato: prova.pac|File protetto"},
        {"the folder", "ESERCIZI", "Non eliminato: prova.pac|Errore di scrittura"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> shown;
        {
            ImmutableEntry entry(c.immutable);
            if (!entry.Made()) GTEST_SKIP() << "skipped: no file can be made immutable here";
            DeleteChosenAndNoteTheNotice(shown);
        }
        EXPECT_EQ(shown, (std::vector<std::string>{"Elimino prova?", c.notice, ""}));
        EXPECT_EQ(TempFolder::Read("ESERCIZI/prova.pac"), Sample);
        ::testing::internal::CaptureStderr();
        ReportWriteFailures(); // as at the program's end
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "zefowin: ESERCIZI/prova.pac was not deleted (Operation not permitted)\n");
    }
}

// A deletion that the disk refuses (ESERCIZI a link to a class folder that is read-only; a file
// the system holds) is told with the file's name over the reason; the file, and so the list's
// row, and the choice stay as they were.
TEST_F(ExercisesMenu, ADeletionThatFailsIsToldAndChangesNothing) {
    struct Case {
        const char* what;
        bool readOnly; // else the file is pinned
        std::string notice;
        int code;
    } cases[] = {
        {"a read-only folder", true, "Non eliminato: prova.pac|Errore di scrittura", EROFS},
        {"a file the system holds", false, "Non eliminato: prova.pac|File in uso", EBUSY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallDisk disk(256 * 1024, false);
        if (!disk.Mounted()) GTEST_SKIP() << SmallDisk::NotMounted;
        fs::remove_all("ESERCIZI");
        fs::create_directory_symlink(disk.Path, "ESERCIZI");
        TempFolder::Write("ESERCIZI/prova.pac", Sample);
        std::unique_ptr<PinnedFile> pinned;
        if (c.readOnly)
            disk.SetReadOnly(true);
        else
            pinned = std::make_unique<PinnedFile>(disk.Path + "/prova.pac");
        std::vector<std::string> shown;
        DeleteChosenAndNoteTheNotice(shown);
        EXPECT_EQ(shown, (std::vector<std::string>{"Elimino prova?", c.notice, ""}));
        EXPECT_EQ(TempFolder::Read("ESERCIZI/prova.pac"), Sample);
        EXPECT_EQ(ExerciseFilePath("prova", ".PAC"), ShortString("ESERCIZI\\prova.pac"));
        EXPECT_EQ(Settings.Exercise(1).Get(), ShortString("prova"));
        const auto noted = TakeWriteFailures(); // named on stderr at the end
        ASSERT_EQ(noted.size(), 1u);
        EXPECT_EQ(noted[0].first, ShortString("ESERCIZI\\prova.pac"));
        EXPECT_EQ(noted[0].second, c.code);
        pinned.reset();
        fs::remove("ESERCIZI");
    }
}

// The bundled ANIMALI.PAC beside a teacher's Animali.pac: each entry of the list is opened
// under its own file's name with its own words, saved into its own file and deleted alone; the
// twin keeps every byte. A name chosen in other capitals than its only file's is that file.
struct CaseTwinCase {
    std::vector<std::pair<std::string, std::string>> Files; // name, words
    const char* Chosen;
    std::string Own;  // the chosen entry's file
    std::string Twin; // the other file, or ""
};
const CaseTwinCase CaseTwinCases[] = {
    {{{"ANIMALI.PAC", "cane\r\ngatto\r\ntopo\r\nmucca\r\n"},
      {"Animali.pac", "rosa\r\nviola\r\nblu\r\ngiallo\r\n"}},
     "Animali",
     "Animali.pac",
     "ANIMALI.PAC"},
    {{{"ANIMALI.PAC", "cane\r\ngatto\r\ntopo\r\nmucca\r\n"},
      {"Animali.pac", "rosa\r\nviola\r\nblu\r\ngiallo\r\n"}},
     "ANIMALI",
     "ANIMALI.PAC",
     "Animali.pac"},
    {{{"ANIMALI.pac", "cane\r\ngatto\r\ntopo\r\nmucca\r\n"},
      {"Animali.PAC", "rosa\r\nviola\r\nblu\r\ngiallo\r\n"}},
     "ANIMALI",
     "ANIMALI.pac",
     "Animali.PAC"},
    {{{"animali.pac", "sole\r\nluna\r\nmare\r\nstella\r\n"}}, "ANIMALI", "animali.pac", ""},
};

class CaseTwins : public ExerciseEditor {
protected:
    void Write(const CaseTwinCase& c) {
        fs::remove_all("ESERCIZI");
        fs::create_directory("ESERCIZI");
        for (const auto& [name, words] : c.Files)
            TempFolder::Write("ESERCIZI/" + name, words);
        Settings.Exercise(1) = ShortString(c.Chosen);
    }
    static std::string WordsOf(const CaseTwinCase& c, const std::string& file) {
        for (const auto& [name, words] : c.Files)
            if (name == file) return words;
        return {};
    }
};

TEST_F(CaseTwins, ModificaOpensTheEntrysOwnFileAndSalvaRewritesOnlyIt) {
    for (const CaseTwinCase& c : CaseTwinCases) {
        SCOPED_TRACE(c.Own);
        Write(c);
        std::vector<std::string> shown;
        std::string proposed;
        std::vector<std::string> first;
        Script.Char('m');
        Note(shown).Call([&] {
            if (auto* e = dynamic_cast<TExerciseEditor*>(Top())) first = LinesOf(*e);
        });
        Retype(1, 8, "nuova");
        SaveButton();
        Note(shown).Call([&] { proposed = TopField(); }).Enter();
        Note(shown).Enter();
        Script.Hold(1).Esc();
        EXPECT_EQ(RunOverMenu(new TExercisesMenu()), cmClose);
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[0], c.Own + "|~1~ Parola|~2~ Parola|~3~ Parola|~4~ Giusta");
        const std::string own = WordsOf(c, c.Own);
        EXPECT_EQ(first[0] + "\r\n", own.substr(0, own.find('\n') + 1));
        EXPECT_EQ(proposed, c.Own.substr(0, c.Own.find('.')));
        EXPECT_EQ(shown[2], "Fatto|Salvato");
        EXPECT_EQ(TempFolder::Read("ESERCIZI/" + c.Own), "nuova" + own.substr(own.find('\r')));
        if (!c.Twin.empty()) {
            EXPECT_EQ(TempFolder::Read("ESERCIZI/" + c.Twin), WordsOf(c, c.Twin));
        }
        EXPECT_EQ(Listing("ESERCIZI").size(), c.Files.size());
    }
}

TEST_F(CaseTwins, EliminaDeletesTheEntrysOwnFileAndDropsTheChoice) {
    for (const CaseTwinCase& c : CaseTwinCases) {
        SCOPED_TRACE(c.Own);
        Write(c);
        std::vector<std::string> shown;
        Script.Char('e');
        Note(shown).Enter().Hold(1).Esc();
        RunOverMenu(new TExercisesMenu());
        EXPECT_EQ(shown, std::vector<std::string>{std::string("Elimino ") + c.Chosen + "?"});
        EXPECT_FALSE(fs::exists("ESERCIZI/" + c.Own));
        if (!c.Twin.empty()) {
            EXPECT_EQ(TempFolder::Read("ESERCIZI/" + c.Twin), WordsOf(c, c.Twin));
        }
        EXPECT_EQ(Settings.Exercise(1).Get(), ShortString());
    }
}

TEST_F(ExercisesMenu, MenuButtonsStandOneBelowTheOther) {
    auto* m = new TExercisesMenu();
    EXPECT_EQ(m->Bounds.X1, 104);
    EXPECT_EQ(m->Bounds.Y2, 182);
    const int top[] = {131, 146, 161};
    for (int i = 0; i < 3; ++i) {
        TView* b = m->At(i + 1);
        EXPECT_EQ(b->Kind, vkMenuButton) << i;
        EXPECT_EQ(b->Bounds.X1, 107) << i;
        EXPECT_EQ(b->Bounds.X2, 302) << i;
        EXPECT_EQ(b->Bounds.Y1, top[i]) << i;
        EXPECT_EQ(b->Bounds.Y2, top[i] + 14) << i;
    }
    EXPECT_EQ(m->Current, m->At(1));
    delete m;
}
