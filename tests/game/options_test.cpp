// The options, text-case and timing dialogs run through SDL input: every control writes its
// own field of the settings record, the key-click box acts while the dialog is open, the
// clear command clears the top ten only when confirmed, where a link leads it, and the sliders
// reach both ends of their ranges.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/liberror.h"
#include "base/libfile.h"
#include "game/exeditor.h"
#include "game/mainmenu.h"
#include "game/options.h"
#include "game/zefodata.h"
#include "support/menu_dialogs_fixture.h"
#include "toolkit/libcluster.h"
#include "toolkit/libscroll.h"

using zefotest::MenuDialogFixture;

namespace {

// The settings record as it reaches MENU.CFG.
std::array<uint8_t, TUserSettings::ByteSize> Bytes() {
    return Settings.ToBytes();
}

} // namespace

class OptionsDialog : public MenuDialogFixture {
protected:
    void WriteFiles() override {
        MenuDialogFixture::WriteFiles();
        // The reason of a refused link's end that is no file.
        std::ofstream("zefo.str", std::ios::binary | std::ios::app)
            << "[ERRORS&]\r\n21:Non e' un file\r\n";
    }
    // Ten reset rows, as a new table holds them: names of 20 dashes stored with their halves
    // exchanged, scores 0.
    static std::string ResetTable() {
        std::string row = std::string(1, '\x14') + std::string(20, '\xD2') + std::string(4, '\0');
        std::string table;
        for (int i = 0; i < 10; ++i)
            table += row;
        return table;
    }
};

TEST_F(OptionsDialog, EachControlWritesItsOwnFieldOfTheRecord) {
    struct Case {
        const char* what;
        char key;
        size_t offset; // of the field in the record
        uint8_t before, after;
    } cases[] = {
        {"record results", 'r', 28, 0, 1}, {"top ten", 'c', 29, 1, 0},
        {"balloon sway", 'o', 30, 1, 0},   {"hide word", 'p', 31, 0, 1},
        {"key clicks", 's', 32, 0, 1},     {"music", 'm', 33, 1, 0},
        {"effects", 'f', 34, 1, 0},        {"voice", 'v', 35, 1, 0},
        {"two shots", '2', 26, 2, 1},      {"keys F1 to F4", '1', 24, 1, 2},
    };
    for (const Case& c : cases) {
        Settings = TUserSettings{};
        const auto old = Bytes();
        ASSERT_EQ(old[c.offset], c.before) << c.what;
        Script.Char(c.key).Esc();
        EXPECT_EQ(RunOverMenu(new TOptionsDialog()), cmClose) << c.what;
        const auto now = Bytes();
        EXPECT_EQ(now[c.offset], c.after) << c.what;
        for (size_t i = 0; i < now.size(); ++i)
            if (i != c.offset) {
                EXPECT_EQ(now[i], old[i]) << c.what << ", byte " << i;
            }
    }
    // The radio buttons that are chosen already leave their values alone.
    Settings = TUserSettings{};
    Script.Char('3').Char('9').Esc();
    RunOverMenu(new TOptionsDialog());
    EXPECT_EQ(Settings.ShotsChoice, 2);
    EXPECT_EQ(Settings.KeySet, 1);
}

TEST_F(OptionsDialog, OpensOnTheCloseBoxAndTabVisitsTheControlsInOrder) {
    auto* d = new TOptionsDialog();
    EXPECT_EQ(d->Bounds.X1, 25);
    EXPECT_EQ(d->Bounds.Y1, 10);
    EXPECT_EQ(d->Bounds.X2, 295);
    EXPECT_EQ(d->Bounds.Y2, 190);
    // What the focused view is, noted while the dialog lives (ExecView deletes it).
    struct Seen {
        uint16_t Kind;
        TGraphRect Bounds;
    };
    std::vector<Seen> seen;
    auto note = [&] { seen.push_back({d->Current->Kind, d->Current->Bounds}); };
    Script.Call(note);
    for (int i = 0; i < 7; ++i)
        Script.Tab().Hold(1).Call(note);
    Script.Esc();
    RunOverMenu(d);
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[0].Kind, vkCloseBox);
    const uint16_t kinds[] = {vkCheckCluster, vkPushButton,   vkRadioCluster,
                              vkCheckCluster, vkRadioCluster, vkPushButton};
    const TGraphRect places[] = {{35, 30, 155, 100},  {35, 110, 155, 128},  {35, 138, 155, 180},
                                 {165, 30, 285, 100}, {165, 110, 285, 152}, {165, 162, 285, 180}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(seen[i + 1].Kind, kinds[i]) << i;
        EXPECT_EQ(seen[i + 1].Bounds.X1, places[i].X1) << i;
        EXPECT_EQ(seen[i + 1].Bounds.Y1, places[i].Y1) << i;
        EXPECT_EQ(seen[i + 1].Bounds.X2, places[i].X2) << i;
        EXPECT_EQ(seen[i + 1].Bounds.Y2, places[i].Y2) << i;
    }
    EXPECT_EQ(seen[7].Kind, vkCloseBox);
}

TEST_F(OptionsDialog, KeyClickBoxSwitchesTheFeedbackWhileTheDialogIsOpen) {
    Settings.KeyClickOn = 1;
    SoundOn = 1;
    std::vector<int> sound;
    auto note = [&] { sound.push_back(SoundOn); };
    Script.Char('s').Hold(1).Call(note).Char('s').Hold(1).Call(note).Esc();
    RunOverMenu(new TOptionsDialog());
    EXPECT_EQ(sound, (std::vector<int>{0, 1}));
    EXPECT_EQ(Settings.KeyClickOn, 1);
}

TEST_F(OptionsDialog, ClearCommandClearsTheTopTenOnlyWhenConfirmed) {
    // The title without its marks, cut to 40 characters, then "?" with no blank before it.
    const std::string question = "Azzera la classifica dei dieci giocatori?";
    const std::string old(250, 'x');
    struct Case {
        const char* what;
        bool fileThere;
        bool yes; // Enter answers yes; otherwise the answer key
        SDLKey answer;
    } cases[] = {
        {"yes", true, true, SDLK_RETURN},
        {"no", true, false, SDLK_n},
        {"Esc", true, false, SDLK_ESCAPE},
        {"yes without a file", false, true, SDLK_RETURN},
    };
    for (const Case& c : cases) {
        std::filesystem::remove("ZEFO.HIT");
        std::filesystem::remove("zefo.hit");
        if (c.fileThere) TempFolder::Write("ZEFO.HIT", old);
        std::vector<std::string> shown;
        Script.Char('a');
        Note(shown);
        if (c.answer == SDLK_n)
            Script.Char('n');
        else
            Script.Key(c.answer, c.answer == SDLK_RETURN ? 13 : 27);
        if (c.yes) Note(shown).Enter();
        Script.Hold(1).Esc();
        RunOverMenu(new TOptionsDialog());
        ASSERT_GE(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown[0], question) << c.what;
        if (c.yes) {
            ASSERT_EQ(shown.size(), 2u) << c.what;
            EXPECT_EQ(shown[1], "Fatto|Azzerata") << c.what;
            // A new table takes the name in the letters the view uses.
            EXPECT_EQ(TempFolder::Read(c.fileThere ? "ZEFO.HIT" : "zefo.hit"), ResetTable())
                << c.what;
        } else {
            EXPECT_EQ(shown.size(), 1u) << c.what;
            EXPECT_EQ(TempFolder::Read("ZEFO.HIT"), old) << c.what;
        }
        EXPECT_FALSE(std::filesystem::exists("TMP.$$$")) << c.what;
    }
}

// The top ten kept elsewhere through a link (a teacher's backed-up folder): clearing it clears
// the table the player's own link leads to, and the link stays; another user's link, and an
// own link to something that is no file (a FIFO), are refused with the table's notice over the
// reason, the link named, and nothing changes.
TEST_F(OptionsDialog, ClearingALinkedTopTenClearsTheTableItLeadsTo) {
    namespace fs = std::filesystem;
    const std::string old(250, 'x');
    struct Case {
        const char* what;
        bool foreign;
        bool fifo;
        std::string notice;
    } cases[] = {
        {"the player's own link", false, false, "Fatto|Azzerata"},
        {"another user's link", true, false,
         "Classifica non azzerata|Link di un altro utente: ZEFO.HIT"},
        {"a link to a FIFO", false, true, "Classifica non azzerata|Non e' un file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.foreign && ::geteuid() != 0) continue; // giving a link away needs root
        fs::remove_all("kept");
        fs::remove("ZEFO.HIT");
        fs::create_directory("kept");
        if (c.fifo)
            ASSERT_EQ(::mkfifo("kept/zefo.hit", 0644), 0);
        else
            TempFolder::Write("kept/zefo.hit", old);
        fs::create_symlink("kept/zefo.hit", "ZEFO.HIT");
        if (c.foreign) {
            ASSERT_EQ(::lchown("ZEFO.HIT", 65534, 65534), 0);
        }
        std::vector<std::string> shown;
        Script.Char('a').Enter();
        Note(shown).Enter();
        Script.Hold(1).Esc();
        RunOverMenu(new TOptionsDialog());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], c.notice);
        EXPECT_TRUE(fs::is_symlink("ZEFO.HIT"));
        EXPECT_EQ(fs::read_symlink("ZEFO.HIT"), "kept/zefo.hit");
        if (c.fifo) {
            EXPECT_EQ(fs::symlink_status("kept/zefo.hit").type(), fs::file_type::fifo);
        } else {
            EXPECT_EQ(TempFolder::Read("kept/zefo.hit"), c.foreign ? old : ResetTable());
        }
        const auto noted = TakeWriteFailures();
        if (c.foreign || c.fifo) {
            ASSERT_EQ(noted.size(), 1u);
            EXPECT_EQ(noted[0].second, c.foreign ? ForeignLinkError : EISDIR);
        } else {
            EXPECT_TRUE(noted.empty());
        }
        EXPECT_EQ(std::distance(fs::directory_iterator("kept"), {}), 1);
    }
}

TEST_F(OptionsDialog, TextCaseDialogSetsBothCases) {
    std::vector<std::string> shown;
    Script.Char('l');
    Note(shown);
    Script.Char('2').Char('6').Esc().Hold(1).Esc();
    RunOverMenu(new TOptionsDialog());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Settings.TargetCase, 2);
    EXPECT_EQ(Settings.AnswerCase, 3);
    // The other fields keep their defaults.
    TUserSettings expected;
    expected.TargetCase = 2;
    expected.AnswerCase = 3;
    EXPECT_EQ(Settings.ToBytes(), expected.ToBytes());
}

TEST_F(OptionsDialog, TextCaseClustersAreTitledAndBound) {
    auto* d = new TCaseOptionsDialog();
    ASSERT_EQ(d->Count, 3); // the close box and two clusters
    auto* target = dynamic_cast<TRadioCluster*>(d->At(1));
    auto* answers = dynamic_cast<TRadioCluster*>(d->At(2));
    ASSERT_NE(target, nullptr);
    ASSERT_NE(answers, nullptr);
    EXPECT_EQ(target->Title, ShortString("Bersaglio"));
    EXPECT_EQ(answers->Title, ShortString("Parole"));
    EXPECT_EQ(target->Bounds.X1, 30);
    EXPECT_EQ(target->Bounds.Y2, 140);
    EXPECT_EQ(answers->Bounds.X1, 160);
    EXPECT_EQ(d->Current, d->CloseBox);
    Script.Char('3').Char('4').Char('1').Esc();
    RunOverMenu(d);
    EXPECT_EQ(Settings.TargetCase, 1);
    EXPECT_EQ(Settings.AnswerCase, 1);
    Script.Char('3').Char('5').Esc();
    RunOverMenu(new TCaseOptionsDialog());
    EXPECT_EQ(Settings.TargetCase, 3);
    EXPECT_EQ(Settings.AnswerCase, 2);
}

// Each row of both groups shows its whole focus frame when it has the focus, also the rows
// above another row, whose frame shares a line with the next row's.
TEST_F(OptionsDialog, TextCaseRowsShowTheirWholeFocusFrame) {
    std::vector<std::string> frames;
    const auto look = [&] {
        auto* cluster = dynamic_cast<TGroup*>(Top()->Current);
        ASSERT_NE(cluster, nullptr);
        const TGraphRect r = cluster->Current->Bounds;
        int missing = 0;
        for (int32_t x = r.X1 - 1; x <= r.X2 + 1; ++x)
            missing += (Pixel(x, r.Y1 - 1) != SchemeColor(clrFocus)) +
                       (Pixel(x, r.Y2 + 1) != SchemeColor(clrFocus));
        for (int32_t y = r.Y1; y <= r.Y2; ++y)
            missing += (Pixel(r.X1 - 1, y) != SchemeColor(clrFocus)) +
                       (Pixel(r.X2 + 1, y) != SchemeColor(clrFocus));
        frames.push_back(std::to_string(r.Y1) + (missing ? " open" : " whole"));
    };
    Script.Tab().Hold(1).Call(look);
    Script.Key(SDLK_DOWN).Hold(1).Call(look);
    Script.Key(SDLK_DOWN).Hold(1).Call(look);
    Script.Tab().Hold(1).Call(look);
    Script.Key(SDLK_DOWN).Hold(1).Call(look);
    Script.Esc();
    RunOverMenu(new TCaseOptionsDialog());
    EXPECT_EQ(frames, (std::vector<std::string>{"92 whole", "106 whole", "120 whole", "92 whole",
                                                "106 whole"}));
}

class TimingDialog : public MenuDialogFixture {
protected:
    static std::vector<TValueSlider*> Sliders(TDialog* d) {
        std::vector<TValueSlider*> v;
        d->ForEach([&](TView* p) {
            if (auto* s = dynamic_cast<TValueSlider*>(p)) v.push_back(s);
        });
        return v;
    }
    // Takes the slider's thumb with the mouse and drops it at X.
    void DragThumb(TValueSlider* s, int x) {
        Script.Call([s] {
            const int tx = (s->ThumbRect.X1 + s->ThumbRect.X2) / 2;
            const int ty = (s->ThumbRect.Y1 + s->ThumbRect.Y2) / 2;
            SDL_Event m{}, b{};
            m.type = SDL_MOUSEMOTION;
            m.motion.x = static_cast<Uint16>(tx);
            m.motion.y = static_cast<Uint16>(ty);
            b.type = SDL_MOUSEBUTTONDOWN;
            b.button.button = SDL_BUTTON_LEFT;
            b.button.state = SDL_PRESSED;
            b.button.x = m.motion.x;
            b.button.y = m.motion.y;
            SDL_PushEvent(&m);
            SDL_PushEvent(&b);
        });
        const int y = (s->Bounds.Y1 + s->Bounds.Y2) / 2;
        Script.Move(x, y).Release(x, y);
    }
};

TEST_F(TimingDialog, SlidersReachBothEndsOfTheirRanges) {
    struct Case {
        const char* what;
        int32_t* var;
        int32_t min, max;
    } cases[] = {
        {"balloon wait", &Settings.BalloonWait, 0, 60},
        {"word time", &Settings.WordTime, 1, 600},
        {"word pause", &Settings.WordPause, 1, 10},
    };
    auto* d = new TTimingDialog();
    const auto sliders = Sliders(d);
    ASSERT_EQ(sliders.size(), 3u);
    std::vector<int32_t> seen;
    for (int i = 0; i < 3; ++i) {
        DragThumb(sliders[i], 0);
        Script.Call([&, i] { seen.push_back(*cases[i].var); });
        DragThumb(sliders[i], 319);
        Script.Call([&, i] { seen.push_back(*cases[i].var); });
    }
    Script.Esc();
    RunOverMenu(d);
    ASSERT_EQ(seen.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[2 * i], cases[i].min) << cases[i].what;
        EXPECT_EQ(seen[2 * i + 1], cases[i].max) << cases[i].what;
        EXPECT_EQ(*cases[i].var, cases[i].max) << cases[i].what;
    }
}

TEST_F(TimingDialog, LayoutOpensOnTheFirstSliderAndItsLabelFocusesItAgain) {
    auto* d = new TTimingDialog();
    const auto sliders = Sliders(d);
    ASSERT_EQ(sliders.size(), 3u);
    const int top[] = {60, 120, 155};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sliders[i]->Bounds.X1, 60) << i;
        EXPECT_EQ(sliders[i]->Bounds.X2, 170) << i;
        EXPECT_EQ(sliders[i]->Bounds.Y2, top[i] + 10) << i;
        // Each slider's label stands just before it and names it.
        auto* label = dynamic_cast<TLabel*>(sliders[i]->Prev);
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(label->Link, sliders[i]) << i;
        // The unit follows it.
        auto* unit = dynamic_cast<TStaticText*>(sliders[i]->Next);
        ASSERT_NE(unit, nullptr) << i;
        EXPECT_EQ(unit->Text, ShortString(i == 1 ? "decimi" : "sec")) << i;
    }
    auto* heading = dynamic_cast<TStaticText*>(d->At(1));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->Text, ShortString("PALLONCINI"));
    EXPECT_EQ(heading->ActiveColor, SchemeColor(clrHotKey));
    EXPECT_EQ(heading->InactiveColor, SchemeColor(clrHotKeyInactive));

    std::vector<TView*> seen;
    auto note = [&] { seen.push_back(d->Current); };
    Script.Call(note).Tab().Hold(1).Call(note).Char('a').Hold(1).Call(note);
    // The shown values start from the settings; the arrow keys step the focused slider.
    Script.Key(SDLK_RIGHT).Key(SDLK_RIGHT).Char('p').Key(SDLK_LEFT).Esc();
    RunOverMenu(d);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], sliders[0]);
    EXPECT_EQ(seen[1], sliders[1]);
    EXPECT_EQ(seen[2], sliders[0]);
    EXPECT_EQ(Settings.BalloonWait, 7);
    EXPECT_EQ(Settings.WordTime, 50);
    EXPECT_EQ(Settings.WordPause, 1);
}

// The main menu's timing and exercises buttons open their dialogs over it.
TEST_F(OptionsDialog, MainMenuOpensTheTimingDialogAndTheExercisesMenu) {
    auto* menu = new TMainMenu();
    std::vector<std::string> opened;
    auto note = [&] {
        TDialog* top = dynamic_cast<TDialog*>(menu->Last);
        opened.push_back(dynamic_cast<TTimingDialog*>(top)    ? "timing"
                         : dynamic_cast<TExercisesMenu*>(top) ? "exercises"
                                                              : "other");
    };
    Script.PostCommand(cmTiming).Hold(2).Call(note).Esc().Hold(2);
    Script.PostCommand(cmExercises).Hold(2).Call(note).Esc().Hold(2).Key(SDLK_F10);
    EXPECT_EQ(menu->Run(), cmStart);
    delete menu;
    EXPECT_EQ(opened, (std::vector<std::string>{"timing", "exercises"}));
}
