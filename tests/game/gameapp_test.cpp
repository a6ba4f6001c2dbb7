// The game's application object: start-up and shut-down in order, MENU.CFG across two starts,
// and the start-up failures that end the program with their exit codes.
#include <SDL.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "game/gameapp.h"
#include "game/mainmenu.h"
#include "game/zefodata.h"
#include "platform/libgraph.h"
#include "platform/libsdl.h"
#include "support/app_fixture.h"
#include "support/not_a_file.h"
#include "toolkit/libscreens.h"

using zefotest::TNotAFile;

namespace {
// Runs Body in a child process after the start-up files are written; the child's exit code
// tells the outcome.
template <class F>
void StartAndRun(F body, int code, const char* stderrPattern = "") {
    EXPECT_EXIT(body(), ::testing::ExitedWithCode(code), stderrPattern);
}
} // namespace

TEST(GameApp, StartsUpAndShutsDownInOrder) {
    TempFolder tmp;
    WriteStartupFiles();
    StartAndRun(
        [] {
            auto* app = new TGameApp();
            char *title = nullptr, *icon = nullptr;
            SDL_WM_GetCaption(&title, &icon);
            bool ok = std::string(title) == "Zefo di prova" && std::string(icon) == "Zefo";
            ok = ok && std::filesystem::is_directory("ESERCIZI");
            ok = ok && Screen && Screen->WindowSurface && Screen->WindowSurface->h == 400;
            ok = ok && CurrentFont && CurrentFont != SystemFont && CurrentFont->Height() == 8;
            ok = ok && AppStrings && AppStrings->Entry(201) == ShortString("Zefo");
            delete app;
            ok = ok && Screen == nullptr && std::filesystem::file_size("MENU.CFG") == 589;
            std::exit(ok ? 0 : 5);
        },
        0);
}

TEST(GameApp, PlainFileNamedEserciziCountsAsPresent) {
    TempFolder tmp;
    WriteStartupFiles();
    TempFolder::Write("ESERCIZI", "x");
    StartAndRun(
        [] {
            delete new TGameApp();
            std::exit(std::filesystem::is_regular_file("ESERCIZI") ? 0 : 5);
        },
        0);
}

// ESERCIZI a link to a folder that is not there (on a memory stick not plugged in; another
// user's link in a shared folder, which the player could not remove): the start says so in one
// line and goes on, making nothing at the link's name nor at its end.
TEST(GameApp, ExerciseFolderWhoseLinkLeadsNowhereIsToldAndNothingIsMade) {
    const bool root = ::geteuid() == 0;
    for (const bool othersLink : {false, true}) {
        if (othersLink && !root) continue; // giving a link away needs root
        SCOPED_TRACE(othersLink ? "another user's link in a sticky folder" : "the player's link");
        TempFolder tmp;
        WriteStartupFiles();
        std::filesystem::create_directory_symlink("chiavetta/esercizi", "ESERCIZI");
        if (othersLink) {
            ASSERT_EQ(::lchown("ESERCIZI", 12345, 12345), 0);
            std::filesystem::permissions(".", std::filesystem::perms::all |
                                                  std::filesystem::perms::sticky_bit);
        }
        StartAndRun([] { delete new TGameApp(); std::exit(0); }, 0,
                    "zefowin: ESERCIZI leads to chiavetta/esercizi, which is not there: no "
                    "exercises until it is\n");
        EXPECT_TRUE(std::filesystem::is_symlink("ESERCIZI"));
        EXPECT_FALSE(std::filesystem::exists("chiavetta"));
    }
}

TEST(GameApp, BrokenIconEndsTheStartWithAnErrorCode) {
    // The icon is part of the installation: a missing or unusable one ends the start with a
    // non-zero code naming it, instead of a silent code 0. One that stands there but cannot be
    // used is the player's copy kept by the update: the line says that deleting it brings the
    // bundled copy back; a missing one comes back by itself.
    const char* remedy = "; delete /.*/icona\\.bmp: the next start brings the bundled copy back\n";
    struct Case {
        const char* what;
        int width, bpp;
        bool write;
        int code;
        std::string line;
    } cases[] = {
        {"missing", 32, 8, false, 2, "in ICONA\\.BMP, exit code 2 \\([a-z ]*\\)\n"},
        {"20 wide", 20, 8, true, 1, std::string("in ICONA\\.BMP, exit code 1 .*") + remedy},
        {"24-bit", 32, 24, true, 1, std::string("in ICONA\\.BMP, exit code 1 .*") + remedy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        WriteStartupFiles("ICONA.BMP");
        if (c.write) WriteIcon("icona.bmp", c.width, 32, c.bpp);
        StartAndRun([] { delete new TGameApp(); std::exit(0); }, c.code, c.line.c_str());
    }
}

// A message file that cannot be read, or that is damaged so that it gives no name for the icon
// (cut short before its "APP" section, garbage, or without the entry), ends the start naming
// that file, not the icon whose name it would have given.
TEST(GameApp, UnreadableOrDamagedMessageFileEndsTheStartNamingIt) {
    const std::string installed = TempFolder::Read(std::string(ZEFO_SOURCE_DIR) + "/data/zefo.str");
    ASSERT_NE(installed.find("[APP&]"), std::string::npos);
    std::string garbage(3000, '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 7919 + 13) % 256);
    const struct {
        const char* What;
        std::string Content; // written as zefo.str, except for the first two cases
        int Code;
        const char* Line;
    } cases[] = {
        {"missing", "", 2, "in ZEFO\\.STR, exit code 2"},
        {"a folder", "", 21, "in ZEFO\\.STR, exit code 21"},
        {"cut short", installed.substr(0, installed.find("[APP&]") + 40), 1,
         "in ZEFO\\.STR \\(no text for entry 202 of section APP\\), exit code 1"},
        {"garbage", garbage, 1, "in ZEFO\\.STR .*, exit code 1"},
        {"no entry for the icon", "[APP&]\r\n200:Zefo\r\n", 1, "in ZEFO\\.STR .*, exit code 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TempFolder tmp;
        WriteStartupFiles();
        std::filesystem::remove("zefo.str");
        const std::string what = c.What;
        if (what == "a folder") std::filesystem::create_directory("zefo.str");
        else if (what != "missing")
            TempFolder::Write("zefo.str", c.Content);
        StartAndRun(
            [] {
                delete new TGameApp();
                std::exit(0);
            },
            c.Code, c.Line);
    }
}

// A message file damaged further on (cut short, a section renamed) gives the start its icon but
// lacks texts that the title screen or the main menu needs: the start ends with code 1 naming
// ZEFO.STR, the section and the entry, before the screen is drawn with an empty caption or
// opens a folder in place of a file. The intact file gets through both screens.
TEST(GameApp, DamagedMessageFileEndsBeforeTheScreenThatNeedsTheLostText) {
    const std::string installed = TempFolder::Read(std::string(ZEFO_SOURCE_DIR) + "/data/zefo.str");
    auto renamed = [&](const std::string& header, const std::string& as) {
        std::string s = installed;
        const size_t at = s.find(header);
        return at == std::string::npos ? std::string() : s.replace(at, header.size(), as);
    };
    const struct {
        const char* What;
        std::string Content;
        int Code;
        const char* Said;
    } cases[] = {
        {"intact", installed, 0, ""},
        {"cut at 70 %", installed.substr(0, installed.size() * 7 / 10), 1,
         "in ZEFO\\.STR \\(no text for entry 6 of section PROJECT\\), exit code 1 "},
        {"cut at 90 %", installed.substr(0, installed.size() * 9 / 10), 1,
         "in ZEFO\\.STR \\(no text for entry 6 of section PROJECT\\), exit code 1 "},
        {"[PROJECT&] renamed", renamed("[PROJECT&]", "[Project&]"), 1,
         "in ZEFO\\.STR \\(no text for entry 6 of section PROJECT\\), exit code 1 "},
        {"[MENU&] renamed", renamed("[MENU&]", "[Menu&]"), 1,
         "in ZEFO\\.STR \\(no text for entry 1 of section MENU\\), exit code 1 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_FALSE(c.Content.empty());
        TempFolder tmp;
        WriteStartupFiles();
        TempFolder::Write("zefo.str", c.Content);
        StartAndRun(
            [] {
                auto* app = new TGameApp();
                // The title picture of the installation.
                ProgDir = ShortString(std::string(ZEFO_SOURCE_DIR) + "/data/");
                delete new TTitleScreen();
                delete new TMainMenu();
                delete app;
                std::exit(0);
            },
            c.Code, c.Said);
    }
}

// A folder, or a FIFO (whose open would wait for a writer for good), where a start-up file
// belongs is no file: the message file's code is the folder's, the icon and the system font
// are missing, config.ini is unreadable, so every key takes its default and the start goes on.
// MENU.CFG and the register would swallow every write to them (and make every game keep
// another backup of the results log): the start says so once and ends. The entry stays.
TEST(GameApp, AFolderOrFifoInPlaceOfAStartUpFileIsNoFile) {
    const struct {
        const char* Entry;
        int Code;
        const char* Line;
    } cases[] = {
        {"zefo.str", 21,
         "in ZEFO\\.STR, exit code 21 \\(not a regular file\\); remove /.*/zefo\\.str "
         "\\(a (folder|FIFO)\\): the next start brings the bundled copy back\n"},
        {"zefo.bmp", 21,
         "zefo\\.bmp, exit code 21 \\(not a regular file\\); remove /.*/zefo\\.bmp "
         "\\(a (folder|FIFO)\\): the next start brings the bundled copy back\n"},
        {"rom8.fon", 21,
         "ROM8\\.fon, exit code 21 \\(not a regular file\\); remove /.*/rom8\\.fon "
         "\\(a (folder|FIFO)\\): the next start brings the bundled copy back\n"},
        {"config.ini", 0, ""},
        {"MENU.CFG", 1, "MENU\\.CFG \\(a folder or other non-file stands where this file belongs"},
        {"utenti.ana", 1, "UTENTI\\.ANA \\(a folder or other non-file stands"},
        {"UTENTI.DAT", 1, "UTENTI\\.DAT \\(a folder or other non-file stands"},
    };
    for (const auto& c : cases)
        for (const TNotAFile kind : {TNotAFile::Folder, TNotAFile::Fifo}) {
            SCOPED_TRACE(std::string(c.Entry) + " as " + zefotest::NotAFileName(kind));
            TempFolder tmp;
            WriteStartupFiles();
            zefotest::PlantNotAFile(kind, c.Entry);
            StartAndRun(
                [] {
                    zefotest::Deadline deadline;
                    auto* app = new TGameApp();
                    // The defaults of config.ini: full screen and sound.
                    const bool defaults = (VideoFlags & SDL_FULLSCREEN) && AudioAvailable();
                    delete app;
                    std::exit(defaults ? 0 : 5);
                },
                c.Code, c.Line);
            EXPECT_EQ(std::filesystem::status(c.Entry).type(),
                      kind == TNotAFile::Folder ? std::filesystem::file_type::directory
                                                : std::filesystem::file_type::fifo);
        }
}

TEST(GameApp, ShortMenuCfgEndsTheStartWithCodeOne) {
    TempFolder tmp;
    WriteStartupFiles();
    TempFolder::Write("MENU.CFG", std::string(50, '\0'));
    StartAndRun([] { delete new TGameApp(); std::exit(0); }, 1, "MENU.CFG");
    EXPECT_EQ(std::filesystem::file_size("MENU.CFG"), 50u); // left as it was
}

// An empty MENU.CFG (as a crash while it was being created leaves it) holds no settings: the start
// goes on with the defaults, as without the file, and the end writes it whole.
TEST(GameApp, EmptyMenuCfgCountsAsMissing) {
    TempFolder tmp;
    WriteStartupFiles();
    TempFolder::Write("MENU.CFG", "");
    StartAndRun(
        [] {
            auto* app = new TGameApp();
            const bool defaults = UserName.Get().Empty() && Settings.GameKind == gkBalloons &&
                                  Settings.ShotsChoice == 2 && Settings.ScanTime == 10;
            delete app;
            std::exit(defaults && std::filesystem::file_size("MENU.CFG") == 589 ? 0 : 5);
        },
        0);
}

TEST(GameApp, SecondStartReadsWhatTheFirstWrote) {
    TempFolder tmp;
    WriteStartupFiles();
    StartAndRun(
        [] {
            auto* app = new TGameApp();
            UserName = ShortString("Luca");
            Settings.GameKind = gkRange;
            delete app;
            UserName = ShortString();
            Settings = TUserSettings();
            app = new TGameApp();
            bool ok = UserName.Get() == ShortString("Luca") && Settings.GameKind == gkRange;
            delete app;
            std::exit(ok ? 0 : 5);
        },
        0);
}

TEST(GameApp, ClosingTheWindowWritesTheSessionsSettings) {
    // A close by the window manager ends the program with code 0 and keeps what the player
    // chose in this session, as the program's own quit does.
    TempFolder tmp;
    WriteStartupFiles();
    GTEST_FLAG_SET(death_test_style, "fast"); // the child writes into this test's folder
    EXPECT_EXIT(
        {
            new TGameApp();
            UserName = ShortString("Bruno");
            Settings.GameKind = 2;
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
            ReadKey();
            std::exit(3); // not reached
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string cfg = TempFolder::Read("MENU.CFG");
    ASSERT_EQ(cfg.size(), 589u);
    EXPECT_EQ(cfg.substr(0, 6), std::string("\5Bruno"));
    EXPECT_EQ(cfg[39], 2); // the game kind
    // Written whole through a temporary file: nothing else is left in the folder.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        files += entry.path().filename() != "ESERCIZI";
    EXPECT_EQ(files, 5); // the start-up files and MENU.CFG
}
