// Checks of the texts of the installation in data/: the message file ZEFO.STR, the help texts,
// the exercises, SWITCHES.INI, AUDIO.CFG and config.ini. The message file is read through the
// program's own reader, from the data folder as the current folder, exactly as the game does.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "base/libfile.h"
#include "base/libstr.h"
#include "base/objects.h"
#include "game/libexer.h"
#include "game/libguide.h"
#include "platform/libgraph.h"

namespace fs = std::filesystem;

namespace {

const fs::path DataDir = fs::path(ZEFO_SOURCE_DIR) / "data";

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of a text file that must end every line with CR LF; a failure names the file.
std::vector<std::string> CrLfLines(const fs::path& path) {
    const std::string bytes = ReadBytes(path);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t lf = bytes.find('\n', start);
        if (lf == std::string::npos) {
            ADD_FAILURE() << path << ": last line has no line end";
            lines.push_back(bytes.substr(start));
            break;
        }
        std::string line = bytes.substr(start, lf - start);
        if (line.empty() || line.back() != '\r')
            ADD_FAILURE() << path << ": line " << lines.size() + 1 << " does not end with CR LF";
        else
            line.pop_back();
        lines.push_back(line);
        start = lf + 1;
    }
    return lines;
}

// A Latin-1 text never holds a UTF-8 sequence for an accented letter (0xC3 then 0x80..0xBF)
// nor the end-of-file byte 26 that would cut the file short for the text readers.
void ExpectLatin1Text(const fs::path& path) {
    const std::string bytes = ReadBytes(path);
    ASSERT_FALSE(bytes.empty()) << path;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        ASSERT_NE(c, 26) << path << " at byte " << i;
        if (c == 0xC3 && i + 1 < bytes.size()) {
            const auto d = static_cast<unsigned char>(bytes[i + 1]);
            ASSERT_FALSE(d >= 0x80 && d <= 0xBF) << path << ": UTF-8 text at byte " << i;
        }
    }
}

// The hot key of a caption: the character after its first '~', upper-cased; 0 when none.
char HotKeyOf(const std::string& caption) {
    const size_t t = caption.find('~');
    if (t == std::string::npos || t + 1 >= caption.size()) return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[t + 1])));
}

std::string WithoutTilde(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '~'), s.end());
    return s;
}

// ---- ZEFO.STR -------------------------------------------------------------------------------

class MessageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        OldDir = fs::current_path();
        fs::current_path(DataDir);
        File = std::make_unique<TMsgFile>(ShortString("ZEFO.STR"));
    }
    void TearDown() override { fs::current_path(OldDir); }

    std::string Entry(const char* section, int n) const {
        std::unique_ptr<TMsgSection> s(File->OpenSection(section));
        return s->Entry(n).Str();
    }
    // The lines of guide message N: entries 10N, 10N+1, ... before the entry "-". Fails when
    // no "-" comes within ten entries.
    std::vector<std::string> GuideLines(int n) const {
        std::vector<std::string> lines;
        for (int k = 10 * n; k < 10 * n + 10; ++k) {
            const std::string line = Entry("GAME", k);
            if (line == "-") return lines;
            lines.push_back(line);
        }
        ADD_FAILURE() << "GAME message " << n << " has no \"-\" entry";
        return lines;
    }

    fs::path OldDir;
    std::unique_ptr<TMsgFile> File;
};

// Every entry the program reads, by section.
const std::map<std::string, std::vector<int>> AuthoredEntries = {
    {"APP", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 200, 201, 202}},
    {"MENU",
     {1,  2,  3,   7,   8,   9,   10,  11,  12,  13,  17,  18,  19,  20,  21,  22,  23, 24, 25, 26,
      27, 28, 30,  31,  32,  33,  34,  35,  38,  40,  41,  42,  43,  44,  46,  47,  48, 49, 50, 51,
      52, 53, 54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,  66,  67,  68, 69, 70, 71,
      72, 73, 74,  75,  76,  77,  78,  79,  80,  81,  82,  83,  84,  90,  91,  92,  93, 94, 95, 96,
      97, 98, 100, 101, 102, 103, 104, 105, 106, 107, 109, 110, 111, 112, 113, 114, 115, 116,
      117, 118, 119, 120, 121}},
    {"PROJECT", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {"TOPTEN", {1, 2, 3, 4, 5, 6}},
    {"GAME", {1, 2, 3, 5, 6}},
};

// Error codes the file layer can report when the data folder cannot be written (errno values
// of creating, writing, closing or erasing a file, and its own codes: a link of another user, no
// backup name left for an old log).
// clang-format off
const std::vector<int> WriteErrorCodes = {1,  2,  4,  5,  6,  11, 12,  13,  16,
                                          17, 19, 20, 21, 22, 23, 24,  26,  27,
                                          28, 30, 36, 40, 75, 95, 116, 122, ForeignLinkError,
                                          NoLogBackupName};
// clang-format on

TEST_F(MessageFileTest, EveryEntryTheProgramReadsHasAText) {
    for (const auto& [section, entries] : AuthoredEntries)
        for (int n : entries)
            EXPECT_FALSE(Entry(section.c_str(), n).empty()) << section << " " << n;
    for (int code : WriteErrorCodes)
        EXPECT_FALSE(Entry("ERRORS", code).empty()) << "ERRORS " << code;
}

// Notices of a failed write say what went wrong. Code 21 stands for a folder and for anything
// else that is no regular file (a FIFO, a device at a link's end): the text claims no folder.
// A table that could not be cleared is not called "not saved".
TEST_F(MessageFileTest, NoticesOfAFailedWriteSayWhatHappened) {
    EXPECT_EQ(Entry("ERRORS", 21), "Al posto del file c'\xE8 qualcosa che non \xE8 un file.");
    EXPECT_EQ(Entry("TOPTEN", 5), "La classifica non \xE8 stata salvata.");
    EXPECT_EQ(Entry("TOPTEN", 6), "La classifica non \xE8 stata azzerata.");
}

TEST_F(MessageFileTest, FixedFileNamesAndNames) {
    EXPECT_EQ(Entry("APP", 202), "ZEFO.BMP");
    EXPECT_EQ(Entry("MENU", 2), "MENU.TXT");
    EXPECT_EQ(Entry("MENU", 3), "zefo.hit");
    EXPECT_EQ(Entry("PROJECT", 8), "TITOLO.TXT");
    EXPECT_EQ(Entry("PROJECT", 9), "TITOLO");
    // The help texts named here are shipped under the lower-cased name the screens open.
    EXPECT_TRUE(fs::is_regular_file(DataDir / LowerStr(Entry("MENU", 2)).Str()));
    EXPECT_TRUE(fs::is_regular_file(DataDir / LowerStr(Entry("PROJECT", 8)).Str()));
    // The title of a new exercise is compared with real "name.ext" titles: it has no dot.
    EXPECT_EQ(Entry("MENU", 52).find('.'), std::string::npos);
    // Window caption and icon title are plain ASCII.
    for (int n : {200, 201})
        for (char c : Entry("APP", n))
            EXPECT_LT(static_cast<unsigned char>(c), 128) << "APP " << n;
}

TEST_F(MessageFileTest, FileIsLatin1WithCrLfAndKnownSectionsOnly) {
    const fs::path path = DataDir / "zefo.str";
    ExpectLatin1Text(path);
    const std::vector<std::string> lines = CrLfLines(path);
    const std::vector<std::string> known = {"GAME", "ERRORS", "APP", "MENU", "PROJECT", "TOPTEN"};
    std::vector<std::string> headers;
    std::map<std::string, std::set<std::string>> numbers;
    std::string current;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 255u) << line;
        if (line.size() > 3 && line.front() == '[' && line.compare(line.size() - 2, 2, "&]") == 0) {
            current = line.substr(1, line.size() - 3);
            headers.push_back(current);
            continue;
        }
        // A line that starts like a header but is none would not end the section: avoid it.
        EXPECT_NE(line.substr(0, 1), "[") << line;
        const size_t colon = line.find(':');
        if (!line.empty() &&
            (std::isdigit(static_cast<unsigned char>(line[0])) || line[0] == '-') &&
            colon != std::string::npos) {
            const std::string number = line.substr(0, colon);
            EXPECT_TRUE(numbers[current].insert(number).second)
                << "entry " << number << " twice in " << current;
        }
    }
    // Each section once, and no header name that merely starts with a section's name (the
    // reader enters such a header too).
    ASSERT_EQ(headers.size(), known.size());
    for (const std::string& h : headers) {
        EXPECT_EQ(std::count(known.begin(), known.end(), h), 1) << h;
        for (const std::string& k : known)
            if (h != k) {
                EXPECT_NE(h.rfind(k, 0), 0u) << h << " starts with " << k;
            }
    }
    // The guide box rereads its lines every frame: its section comes first.
    EXPECT_EQ(headers.front(), "GAME");
}

TEST_F(MessageFileTest, GuideMessagesAreWellFormed) {
    // Messages shown in the small box must fit on one line; the wide box takes up to three.
    const std::set<int> small = {7, 8, 9, 11, 15};
    for (int n = 1; n <= LastGuideMessage; ++n) {
        const std::vector<std::string> lines = GuideLines(n);
        ASSERT_FALSE(lines.empty()) << "GAME message " << n;
        if (small.count(n))
            EXPECT_EQ(lines.size(), 1u) << "GAME message " << n;
        else
            EXPECT_LE(lines.size(), 3u) << "GAME message " << n;
        for (const std::string& line : lines) {
            EXPECT_FALSE(line.empty()) << "GAME message " << n;
            EXPECT_EQ(line.find('~'), std::string::npos) << "GAME message " << n;
        }
    }
}

// The function keys a text names: "F" and a number at the start of a word.
std::set<int> FunctionKeysNamed(const std::vector<std::string>& lines) {
    std::set<int> keys;
    for (const std::string& line : lines)
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            const auto at = [&](size_t k) { return static_cast<unsigned char>(line[k]); };
            if (line[i] == 'F' && std::isdigit(at(i + 1)) && (i == 0 || !std::isalnum(at(i - 1))))
                keys.insert(std::atoi(line.c_str() + i + 1));
        }
    return keys;
}

// The balloon keys a text names: 1 for F9 to F12, 2 for F1 to F4, each set once.
std::set<int> KeySetsNamed(const std::vector<std::string>& lines) {
    std::set<int> sets;
    for (int key : FunctionKeysNamed(lines)) {
        if (key >= 9 && key <= 12) sets.insert(1);
        if (key >= 1 && key <= 4) sets.insert(2);
    }
    return sets;
}

// The options choose the balloons' keys, F9 to F12 or F1 to F4, and the guide shows the message
// of the chosen set (KeySetMessages): each of those names its own set only, the others name no
// balloon key, and the two sets' messages say the same with the other keys.
TEST_F(MessageFileTest, GuideMessagesNameTheKeysOfTheSetTheyAreChosenFor) {
    std::map<int, int> setOf;
    for (int set : {1, 2})
        for (uint16_t n : KeySetMessages[set])
            setOf[n] = set;
    for (int n = 1; n <= LastGuideMessage; ++n) {
        const std::set<int> named = KeySetsNamed(GuideLines(n));
        if (setOf.count(n))
            EXPECT_EQ(named, std::set<int>{setOf[n]}) << "GAME message " << n;
        else
            EXPECT_TRUE(named.empty()) << "GAME message " << n << " names a balloon key";
    }
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"F12", "F4"}, {"F11", "F3"}, {"F10", "F2"}, {"F9", "F1"}};
    for (size_t i = 0; i < std::size(KeySetMessages[1]); ++i) {
        std::vector<std::string> lines = GuideLines(KeySetMessages[1][i]);
        for (std::string& line : lines)
            for (const auto& [high, low] : keys)
                for (size_t at; (at = line.find(high)) != std::string::npos;)
                    line.replace(at, high.size(), low);
        EXPECT_EQ(lines, GuideLines(KeySetMessages[2][i]))
            << "GAME messages " << KeySetMessages[1][i] << " and " << KeySetMessages[2][i];
    }
}

// With the switch device the guide says the switch's messages where the script says 2 and 4
// (SwitchMessages), so no message heard then names a function key; the switch's own messages
// tell the player to press the switch.
TEST_F(MessageFileTest, GuideMessagesHeardWithTheSwitchNameNoFunctionKey) {
    std::set<int> keyMessages;
    for (int set : {1, 2})
        keyMessages.insert(std::begin(KeySetMessages[set]), std::end(KeySetMessages[set]));
    for (int n = 1; n <= LastGuideMessage; ++n) {
        if (keyMessages.count(n)) continue;
        EXPECT_TRUE(FunctionKeysNamed(GuideLines(n)).empty())
            << "GAME message " << n << " names a function key";
    }
    for (uint16_t n : SwitchMessages) {
        const std::vector<std::string> lines = GuideLines(n);
        EXPECT_NE(lines.empty() ? std::string::npos : lines.back().find("sensore"),
                  std::string::npos)
            << "GAME message " << n << " does not end by naming the switch";
    }
}

// Captions whose hot key is their '~' letter, grouped by the dialog they share. Fixed keys of
// the same dialog (digits of prefixes) are listed as extra characters.
struct HotKeyDialog {
    const char* Name;
    std::vector<std::pair<const char*, int>> Captions;
    std::string FixedKeys;
};

const std::vector<HotKeyDialog> HotKeyDialogs = {
    {"main menu", {{"APP", 5}, {"MENU", 9}, {"MENU", 17}, {"MENU", 46}}, "12"},
    {"options",
     {{"MENU", 43},
      {"MENU", 35},
      {"MENU", 91},
      {"MENU", 92},
      {"MENU", 32},
      {"MENU", 33},
      {"MENU", 34},
      {"MENU", 61},
      {"MENU", 30},
      {"MENU", 31},
      {"MENU", 25},
      {"MENU", 38}},
     "23"},
    {"text case",
     {{"MENU", 26}, {"MENU", 27}, {"MENU", 28}, {"MENU", 93}, {"MENU", 94}, {"MENU", 95}},
     ""},
    {"timing", {{"MENU", 22}, {"MENU", 23}, {"MENU", 24}}, ""},
    {"switch set-up", {{"MENU", 80}, {"MENU", 81}, {"MENU", 82}}, ""},
    {"users", {{"MENU", 65}, {"MENU", 66}, {"MENU", 67}}, ""},
    {"results", {{"MENU", 40}, {"MENU", 41}, {"MENU", 42}}, ""},
    {"exercises", {{"MENU", 47}, {"MENU", 48}, {"MENU", 49}}, ""},
    {"editor", {{"MENU", 53}}, "1234-+"},
    {"yes/no question", {{"APP", 3}, {"APP", 4}}, ""},
    {"retry question", {{"APP", 7}, {"APP", 8}}, ""},
    {"name dialogs", {{"APP", 5}}, ""},
};

TEST_F(MessageFileTest, HotKeysAreMarkedAndUniqueInEachDialog) {
    for (const HotKeyDialog& dialog : HotKeyDialogs) {
        std::string keys = dialog.FixedKeys;
        for (const auto& [section, n] : dialog.Captions) {
            const std::string caption = Entry(section, n);
            EXPECT_EQ(std::count(caption.begin(), caption.end(), '~'), 2)
                << dialog.Name << ": " << section << " " << n << " '" << caption << "'";
            const char key = HotKeyOf(caption);
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(key)))
                << dialog.Name << ": " << section << " " << n;
            EXPECT_EQ(keys.find(key), std::string::npos)
                << dialog.Name << ": hot key '" << key << "' of " << section << " " << n
                << " is taken";
            keys += key;
        }
    }
    // Texts that the program prefixes with its own "~digit~ " carry no mark of their own.
    for (int n : {20, 21, 51, 54, 96})
        EXPECT_EQ(Entry("MENU", n).find('~'), std::string::npos) << n;
}

// The menus and dialogs that open over the main menu take none of its hot keys: a teacher
// presses the main menu's Alt letters from habit in whatever is open. In the users, results and
// exercises menus, which stay open when a command of theirs ends, the main menu's letter "Alt+E"
// for "Esercizi" must not run one of their commands, such as deleting an exercise or a user; in
// the dialogs of settings it must not change a child's setting unnoticed ("Alt+N" ticking
// "Nascondi parola" in the options, "Alt+T" putting a switch player back on the keyboard). The
// dialogs of settings keep their digits, which their items name ("~2~ colpi", "Tasti F~1~-F4").
TEST_F(MessageFileTest, MenusAndDialogsOverTheMainMenuUseNoHotKeyOfIt) {
    const auto dialog = [](const std::string& name) {
        return *std::find_if(HotKeyDialogs.begin(), HotKeyDialogs.end(),
                             [&](const HotKeyDialog& d) { return d.Name == name; });
    };
    std::string mainKeys = dialog("main menu").FixedKeys;
    for (const auto& [section, n] : dialog("main menu").Captions)
        mainKeys += HotKeyOf(Entry(section, n));
    EXPECT_EQ(mainKeys, "12NDTE");
    const std::pair<const char*, bool> overs[] = {
        {"users", false},    {"results", false}, {"exercises", false},   {"options", true},
        {"text case", true}, {"timing", true},   {"switch set-up", true}};
    for (const auto& [over, lettersOnly] : overs)
        for (const auto& [section, n] : dialog(over).Captions) {
            const char key = HotKeyOf(Entry(section, n));
            if (lettersOnly && !std::isalpha(static_cast<unsigned char>(key))) continue;
            EXPECT_EQ(mainKeys.find(key), std::string::npos)
                << over << ": hot key '" << key << "' of " << section << " " << n
                << " is the main menu's";
        }
}

// ---- Help texts -----------------------------------------------------------------------------

// The help-text lines with their tags checked the viewer's way: "<<" is a literal '<', any
// other '<' opens a tag that must close with '>' on the same line.
void CheckMarkup(const fs::path& path, std::vector<std::string>* plainLines) {
    ExpectLatin1Text(path);
    const std::vector<std::string> lines = CrLfLines(path);
    ASSERT_FALSE(lines.empty()) << path;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        EXPECT_LE(line.size(), 250u) << path << " line " << i + 1;
        std::string plain;
        for (size_t p = 0; p < line.size(); ++p) {
            if (line[p] != '<') {
                plain += line[p];
                continue;
            }
            if (p + 1 < line.size() && line[p + 1] == '<') {
                plain += '<';
                ++p;
                continue;
            }
            const size_t close = line.find('>', p + 1);
            ASSERT_NE(close, std::string::npos) << path << " line " << i + 1 << ": '<' not closed";
            const std::string tag = line.substr(p + 1, close - p - 1);
            ASSERT_FALSE(tag.empty()) << path << " line " << i + 1;
            const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(tag[0])));
            EXPECT_NE(std::string("SDCGKRNPQF").find(letter), std::string::npos)
                << path << " line " << i + 1 << ": unknown tag <" << tag << ">";
            if (letter == 'K') {
                // Colours that look the same under every palette the menus run with.
                const int colour = std::stoi(tag.substr(1));
                EXPECT_TRUE(colour <= 15 || colour == 255) << path << " line " << i + 1;
            }
            p = close;
        }
        if (plainLines) plainLines->push_back(plain);
    }
}

TEST(HelpTextTest, MarkupIsWellFormed) {
    for (const char* name : {"menu.txt", "titolo.txt"}) {
        SCOPED_TRACE(name);
        CheckMarkup(DataDir / name, nullptr);
    }
}

TEST(HelpTextTest, MenuHelpNamesEveryCommand) {
    std::vector<std::string> lines;
    CheckMarkup(DataDir / "menu.txt", &lines);
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    for (const char* key :
         {"F1 ", "F2 ", "F6 ", "F7 ", "F8 ", "F9 ", "F10 ", "Esc", "Dimostrazione", "Tempi",
          "Esercizi", "sensor", "palloncini", "tiro a segno"})
        EXPECT_NE(all.find(key), std::string::npos) << key;
}

// The help texts name the choices that the screens they describe offer, by the captions the
// screens show: the three letter cases of "Tipo di lettere" (after their digit), and "Sensori",
// which must be chosen in the switch set-up before its device list takes a choice.
TEST_F(MessageFileTest, HelpTextsNameTheChoicesOfTheScreensTheyDescribe) {
    const auto plainText = [](const char* name) {
        std::vector<std::string> lines;
        CheckMarkup(DataDir / name, &lines);
        std::string all;
        for (const std::string& l : lines)
            all += l + " ";
        return all;
    };
    const std::string menuHelp = plainText("menu.txt");
    for (int n : {26, 27, 28}) {
        const std::string choice = WithoutTilde(Entry("MENU", n)).substr(2);
        EXPECT_NE(menuHelp.find(choice), std::string::npos) << "menu.txt: " << choice;
    }
    const std::string device = WithoutTilde(Entry("MENU", 81));
    const std::string sensors = device.substr(0, device.find(' '));
    for (const char* name : {"menu.txt", "titolo.txt"})
        EXPECT_NE(plainText(name).find("F6, scegli " + sensors + " e poi il dispositivo"),
                  std::string::npos)
            << name;
}

// ---- Exercises ------------------------------------------------------------------------------

// The items of an exercise file: groups of four lines. The file must read the same for the
// editor (every line counts) and the game (blank lines skipped): no blank line, no leftover.
std::vector<std::vector<std::string>> Items(const fs::path& path) {
    ExpectLatin1Text(path);
    const std::vector<std::string> lines = CrLfLines(path);
    EXPECT_EQ(lines.size() % 4, 0u) << path << ": an incomplete item at the end";
    std::vector<std::vector<std::string>> items;
    for (size_t i = 0; i + 4 <= lines.size(); i += 4) {
        std::vector<std::string> item(lines.begin() + i, lines.begin() + i + 4);
        for (const std::string& w : item) {
            EXPECT_FALSE(w.empty()) << path << " item " << items.size() + 1;
            EXPECT_LE(w.size(), 15u) << path << ": " << w;
            EXPECT_EQ(w.find_first_of(" \t"), std::string::npos) << path << ": '" << w << "'";
        }
        EXPECT_EQ(std::set<std::string>(item.begin(), item.end()).size(), 4u)
            << path << " item " << items.size() + 1 << ": four different words";
        items.push_back(item);
    }
    return items;
}

TEST(ExerciseTest, DemonstrationFilesHaveEnoughItems) {
    // The balloon demonstration plays three items (four or more for a tidy end); the shooting
    // range's needs two different items or it never finds a new one.
    EXPECT_GE(Items(DataDir / "ESERCIZI" / "INTRO1.WRD").size(), 4u);
    EXPECT_GE(Items(DataDir / "ESERCIZI" / "INTRO2.WRD").size(), 3u);
    for (const auto& item : Items(DataDir / "ESERCIZI" / "INTRO1.WRD"))
        for (const std::string& w : item)
            EXPECT_LE(w.size(), 8u) << "balloon word " << w;
}

TEST(ExerciseTest, SampleExercisesOfBothKinds) {
    std::map<std::string, int> perKind;
    for (const auto& entry : fs::directory_iterator(DataDir / "ESERCIZI")) {
        const std::string name = entry.path().filename().string();
        const std::string ext = entry.path().extension().string();
        if (ext != ".PAC" && ext != ".PIA") continue;
        SCOPED_TRACE(name);
        // Shown without extension in a list that holds eight characters, with no extra dot.
        const std::string stem = entry.path().stem().string();
        EXPECT_LE(stem.size(), 8u);
        EXPECT_EQ(stem.find('.'), std::string::npos);
        const auto items = Items(entry.path());
        EXPECT_GE(items.size(), 12u) << "enough practice in one set";
        if (ext == ".PAC") {
            for (const auto& item : items)
                for (const std::string& w : item)
                    EXPECT_LE(w.size(), 8u) << "balloon word " << w;
        }
        ++perKind[ext];
    }
    EXPECT_GE(perKind[".PAC"], 3);
    EXPECT_GE(perKind[".PIA"], 3);
}

// The bundled sets, by file name.
std::map<std::string, std::vector<std::vector<std::string>>> BundledSets() {
    std::map<std::string, std::vector<std::vector<std::string>>> sets;
    for (const auto& entry : fs::directory_iterator(DataDir / "ESERCIZI"))
        sets[entry.path().filename().string()] = Items(entry.path());
    return sets;
}

// The share of items (0..1) for which Test holds.
template <typename Test>
double ShareOf(const std::vector<std::vector<std::string>>& items, Test test) {
    if (items.empty()) return 0;
    int n = 0;
    for (const auto& item : items)
        n += test(item) ? 1 : 0;
    return static_cast<double>(n) / static_cast<double>(items.size());
}

// Lines 1 to 3 are the wrong answers, line 4 the word to find.
bool ADistractorSharesTheFirstLetter(const std::vector<std::string>& item) {
    return std::any_of(item.begin(), item.begin() + 3,
                       [&](const std::string& w) { return w[0] == item[3][0]; });
}

bool ADistractorHasAboutTheSameLength(const std::vector<std::string>& item) {
    return std::any_of(item.begin(), item.begin() + 3, [&](const std::string& w) {
        return std::abs(static_cast<int>(w.size()) - static_cast<int>(item[3].size())) <= 1;
    });
}

// A pair such as pala/palla or nono/nonno: one word is the other with one letter doubled.
bool DiffersByADoubleLetter(const std::string& a, const std::string& b) {
    const std::string& shorter = a.size() < b.size() ? a : b;
    const std::string& longer = a.size() < b.size() ? b : a;
    if (longer.size() != shorter.size() + 1) return false;
    for (size_t i = 1; i < longer.size(); ++i)
        if (longer[i] == longer[i - 1] && longer.substr(0, i) + longer.substr(i + 1) == shorter)
            return true;
    return false;
}

// A pair such as pane/pale: the same length and one letter different.
bool DiffersByOneLetter(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    int diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff += a[i] != b[i] ? 1 : 0;
    return diff == 1;
}

// The sets teach reading: the answer cannot be found by its first letter or its length
// alone, and there are sets for the minimal pairs and the hard Italian spellings. The
// demonstration files are exempt from the practice rules: they only show how a game goes.
TEST(ExerciseTest, BundledSetsAreMadeForReading) {
    const auto sets = BundledSets();
    for (const auto& [name, items] : sets) {
        SCOPED_TRACE(name);
        // Only letters of the Italian alphabet.
        for (const auto& item : items)
            for (const std::string& w : item)
                EXPECT_EQ(LowerStr(w).Str().find_first_of("kwxyj"), std::string::npos) << w;
        if (name.rfind("INTRO", 0) == 0) continue;
        EXPECT_GE(ShareOf(items, ADistractorSharesTheFirstLetter), 0.6)
            << "items where a wrong answer starts like the word to find";
        EXPECT_GE(ShareOf(items, ADistractorHasAboutTheSameLength), 0.6)
            << "items where a wrong answer is about as long as the word to find";
    }
    // A set whose answers mostly hold the spelling (gn, gli, sc, ch or gh), or whose items
    // mostly hold a minimal pair.
    auto hasSet = [&](auto itemTest) {
        return std::any_of(sets.begin(), sets.end(), [&](const auto& set) {
            return set.first.rfind("INTRO", 0) != 0 && ShareOf(set.second, itemTest) >= 0.6;
        });
    };
    for (const std::vector<std::string>& spelling :
         {std::vector<std::string>{"gn"}, {"gli"}, {"sc"}, {"ch", "gh"}}) {
        EXPECT_TRUE(hasSet([&](const std::vector<std::string>& item) {
            return std::any_of(spelling.begin(), spelling.end(), [&](const std::string& s) {
                return item[3].find(s) != std::string::npos;
            });
        })) << "a set for " << spelling.front();
    }
    auto pairIn = [](bool (*pair)(const std::string&, const std::string&)) {
        return [pair](const std::vector<std::string>& item) {
            return std::any_of(item.begin(), item.begin() + 3,
                               [&](const std::string& w) { return pair(w, item[3]); });
        };
    };
    EXPECT_TRUE(hasSet(pairIn(DiffersByADoubleLetter))) << "a set of pairs like pala/palla";
    EXPECT_TRUE(hasSet(pairIn(DiffersByOneLetter))) << "a set of pairs like pane/pale";
}

// ---- SWITCHES.INI, AUDIO.CFG, config.ini ----------------------------------------------------

TEST(SwitchListTest, EveryLineNamesAKnownDriver) {
    const fs::path path = DataDir / "SWITCHES.INI";
    ExpectLatin1Text(path);
    const std::vector<std::string> lines = CrLfLines(path);
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        const size_t eq = line.find('=');
        const size_t comma = line.find(',');
        ASSERT_NE(eq, std::string::npos);
        ASSERT_NE(comma, std::string::npos);
        ASSERT_LT(eq, comma);
        EXPECT_GT(eq, 0u) << "a display name";
        const std::string driver = UpperStr(line.substr(eq + 1, comma - eq - 1)).Str();
        const std::string params = line.substr(comma + 1);
        if (driver == "SKEY.DRV") {
            EXPECT_TRUE(params.empty());
        } else if (driver == "SJOY.DRV") {
            // Scan mode: 1 one button, 2 two buttons, 3 the stick and a button.
            EXPECT_TRUE(params == "1" || params == "2" || params == "3");
        } else if (driver == "SCOM.DRV") {
            // "port,mode": COM1..COM9, one or two switches.
            ASSERT_EQ(params.size(), 3u);
            EXPECT_TRUE(params[0] >= '1' && params[0] <= '9');
            EXPECT_EQ(params[1], ',');
            EXPECT_TRUE(params[2] == '1' || params[2] == '2');
        } else {
            ADD_FAILURE() << "unknown driver " << driver;
        }
    }
    // The first line is the choice of a new player: the space bar works everywhere.
    EXPECT_NE(lines.front().find("=SKEY.DRV,"), std::string::npos);
}

TEST(SettingsFileTest, AudioConfigAndWindowSettings) {
    const std::vector<std::string> audio = CrLfLines(DataDir / "AUDIO.CFG");
    ASSERT_FALSE(audio.empty());
    EXPECT_FALSE(audio.front().empty());

    const std::vector<std::string> ini = CrLfLines(DataDir / "config.ini");
    ASSERT_FALSE(ini.empty());
    EXPECT_EQ(ini.front(), "[GLOBAL]");
    std::map<std::string, std::string> values;
    for (size_t i = 1; i < ini.size(); ++i) {
        const size_t eq = ini[i].find('=');
        ASSERT_NE(eq, std::string::npos) << ini[i];
        values[ini[i].substr(0, eq)] = ini[i].substr(eq + 1);
    }
    const std::map<std::string, std::string> expected = {
        {"FULLSCREEN", "0"}, {"NATIVE", "0"}, {"STRETCH", "0"}, {"AUDIO", "1"}, {"JOYSTICK", "1"}};
    EXPECT_EQ(values, expected);
}

// ---- Font coverage and widths (once the fonts exist) ----------------------------------------

// A font file parsed by the screen's own reader, or nullptr when the file is absent or invalid.
std::unique_ptr<TBitmapFont> LoadFontFile(const fs::path& path) {
    if (!fs::exists(path)) return nullptr;
    const std::string bytes = ReadBytes(path);
    auto font = std::make_unique<TBitmapFont>();
    if (ParseFontBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), *font) != 0)
        return nullptr;
    return font;
}

int Width(const TBitmapFont& font, const std::string& s) {
    int w = 0;
    for (char c : s)
        w += font.GlyphWidth(static_cast<uint8_t>(c));
    return w;
}

class FontFitTest : public MessageFileTest {
protected:
    void SetUp() override {
        MessageFileTest::SetUp();
        Font = LoadFontFile(DataDir / "bold.fon");
        if (!Font) GTEST_SKIP() << "data/bold.fon is not there yet";
    }
    void ExpectCovered(const std::string& text, const std::string& where) const {
        for (char c : text)
            EXPECT_GT(Font->GlyphWidth(static_cast<uint8_t>(c)), 0)
                << where << ": character " << static_cast<int>(static_cast<uint8_t>(c)) << " of '"
                << text << "' is not in the application font";
    }
    std::unique_ptr<TBitmapFont> Font;
};

TEST_F(FontFitTest, EveryCharacterOfTheTextsIsInTheApplicationFont) {
    for (const auto& [section, entries] : AuthoredEntries)
        for (int n : entries)
            ExpectCovered(WithoutTilde(Entry(section.c_str(), n)),
                          section + " " + std::to_string(n));
    for (int code : WriteErrorCodes)
        ExpectCovered(Entry("ERRORS", code), "ERRORS");
    for (int n = 1; n <= LastGuideMessage; ++n)
        for (const std::string& line : GuideLines(n))
            ExpectCovered(line, "GAME message " + std::to_string(n));
    for (const char* name : {"menu.txt", "titolo.txt"}) {
        std::vector<std::string> lines;
        CheckMarkup(DataDir / name, &lines);
        for (const std::string& line : lines)
            ExpectCovered(line, name);
    }
    // Exercise words, also in the balloon labels' narrow face.
    const std::unique_ptr<TBitmapFont> narrow = LoadFontFile(DataDir / "narrow.fon");
    ASSERT_NE(narrow, nullptr) << "data/narrow.fon";
    for (const auto& entry : fs::directory_iterator(DataDir / "ESERCIZI"))
        for (const auto& item : Items(entry.path()))
            for (const std::string& w : item)
                for (const std::string& shown : {w, ApplyCase(w, 2).Str(), ApplyCase(w, 3).Str()})
                    for (const TBitmapFont* font : {Font.get(), narrow.get()})
                        for (char c : shown)
                            EXPECT_GT(font->GlyphWidth(static_cast<uint8_t>(c)), 0)
                                << entry.path().filename() << ": character "
                                << static_cast<int>(static_cast<uint8_t>(c)) << " of '" << shown
                                << "' is not in " << (font == Font.get() ? "bold" : "narrow");
    for (const std::string& line : CrLfLines(DataDir / "SWITCHES.INI"))
        ExpectCovered(line.substr(0, line.find('=')), "SWITCHES.INI");
    // Typed names and the reset top-ten rows.
    for (int c = 32; c < 127; ++c)
        ExpectCovered(std::string(1, static_cast<char>(c)), "ASCII");
}

// Room in pixels for texts placed in fixed boxes of the screens (with the '~' marks removed).
struct Room {
    const char* Section;
    int Entry;
    int Pixels;
    const char* Before = ""; // text the program puts in front
    const char* After = "";  // text the program puts after it
};

// clang-format off
const std::vector<Room> Rooms = {
    // Quit question on the title screen; yes and no buttons side by side; name label.
    {"APP", 2, 90}, {"APP", 3, 35}, {"APP", 4, 35}, {"APP", 5, 30},
    // Main menu buttons with their F key, and the centred ones.
    {"MENU", 1, 85}, {"MENU", 7, 85}, {"MENU", 8, 85}, {"MENU", 10, 85}, {"MENU", 11, 85},
    {"MENU", 12, 85}, {"MENU", 13, 85}, {"MENU", 9, 126}, {"MENU", 17, 81}, {"MENU", 46, 81},
    // Units after the sliders.
    {"MENU", 18, 66}, {"MENU", 19, 66}, {"MENU", 83, 86},
    // Check and radio items.
    {"MENU", 20, 141, "1 "}, {"MENU", 21, 141, "2 "}, {"MENU", 26, 86}, {"MENU", 27, 86},
    {"MENU", 28, 86}, {"MENU", 93, 86}, {"MENU", 94, 86}, {"MENU", 95, 86}, {"MENU", 30, 86},
    {"MENU", 31, 86}, {"MENU", 32, 86}, {"MENU", 33, 86}, {"MENU", 34, 86}, {"MENU", 35, 86},
    {"MENU", 43, 86}, {"MENU", 61, 86}, {"MENU", 91, 86}, {"MENU", 92, 86}, {"MENU", 96, 86, "2 "},
    // Options buttons; users, results and exercises menus.
    {"MENU", 25, 110}, {"MENU", 38, 110}, {"MENU", 40, 105}, {"MENU", 41, 105}, {"MENU", 42, 105},
    {"MENU", 65, 105}, {"MENU", 66, 105}, {"MENU", 67, 105}, {"MENU", 47, 185}, {"MENU", 48, 185},
    {"MENU", 49, 185},
    // Questions near the right edge; the delete question with the widest possible name.
    {"MENU", 41, 88, "", "?"}, {"MENU", 44, 118}, {"MENU", 64, 118},
    {"MENU", 50, 198, "", " WWWWWWWW?"},
    // Exercise editor and save-as dialog; switch set-up dialog.
    {"MENU", 51, 55, "1 "}, {"MENU", 54, 55, "4 "}, {"MENU", 53, 66}, {"MENU", 78, 130},
    {"MENU", 80, 126}, {"MENU", 81, 126}, {"MENU", 82, 55},
    // Title screen lines and buttons; top ten; empty-exercise notice.
    {"PROJECT", 3, 120}, {"PROJECT", 4, 120}, {"PROJECT", 5, 120}, {"PROJECT", 6, 90},
    {"PROJECT", 7, 90}, {"TOPTEN", 1, 200}, {"TOPTEN", 4, 270}, {"GAME", 1, 280}, {"GAME", 2, 280},
};
// clang-format on

TEST_F(FontFitTest, TextsFitTheirBoxes) {
    for (const Room& r : Rooms) {
        const std::string text = r.Before + WithoutTilde(Entry(r.Section, r.Entry)) + r.After;
        EXPECT_LE(Width(*Font, text), r.Pixels)
            << r.Section << " " << r.Entry << " '" << text << "'";
    }
    // Notices and questions centred on the screen.
    for (int n : {55, 56, 57, 59, 63,  70,  71,  73,  74,  76,  77,
                  84, 90, 97, 98, 110, 111, 112, 113, 114, 115, 117, 118, 120, 121})
        EXPECT_LE(Width(*Font, Entry("MENU", n)), 278) << "MENU " << n;
    // Notices of a write that failed: the line over the reason.
    for (const auto& [section, n] : std::vector<std::pair<const char*, int>>{
             {"APP", 9}, {"APP", 10}, {"GAME", 3}, {"TOPTEN", 5}, {"TOPTEN", 6}})
        EXPECT_LE(Width(*Font, Entry(section, n)), 278) << section << " " << n;
    for (int code : WriteErrorCodes)
        EXPECT_LE(Width(*Font, Entry("ERRORS", code)), 278) << code;
    // An exercise with a letter the program cannot show: the notice's line over the file's
    // widest name, the line's number and the letter's.
    for (const auto& [section, line, word] :
         std::vector<std::tuple<const char*, int, int>>{{"GAME", 4, 5}, {"MENU", 99, 116}}) {
        EXPECT_LE(Width(*Font, Entry(section, line)), 278) << section << " " << line;
        EXPECT_LE(Width(*Font, "MMMMMMMM.PAC, " + Entry(section, word) + " 99999: U+20AC"), 278)
            << section << " " << word;
    }
    // An exercise saved by a spreadsheet: the line over the file's name and the one under it.
    for (int n : {130, 131})
        EXPECT_LE(Width(*Font, Entry("MENU", n)), 278) << "MENU " << n;
    // The signs the fonts lack, named after the line's number in either notice.
    for (int n = 132; n <= 146; ++n)
        for (const auto& [section, word] :
             std::vector<std::pair<const char*, int>>{{"GAME", 5}, {"MENU", 116}})
            EXPECT_LE(Width(*Font, "MMMMMMMM.PAC, " + Entry(section, word) +
                                       " 99999: " + Entry("MENU", n) + (n == 146 ? " U+030B" : "")),
                      278)
                << "MENU " << n;
    // A link of another user is named after its text: a file of the data folder whole.
    EXPECT_LE(Width(*Font, Entry("ERRORS", ForeignLinkError) + " ESERCIZI/MMMMMMMM.PAC"), 278);
    const std::set<int> small = {7, 8, 9, 11, 15};
    for (int n = 1; n <= LastGuideMessage; ++n)
        for (const std::string& line : GuideLines(n))
            EXPECT_LE(Width(*Font, line), small.count(n) ? 205 : 300) << "GAME message " << n;
    // Exercise words: a balloon label is the word plus 8 pixels inside a balloon of at most 70;
    // a disc word box holds 141 pixels. Capitals are the widest case the options can choose.
    for (const auto& entry : fs::directory_iterator(DataDir / "ESERCIZI")) {
        const std::string ext = entry.path().extension().string();
        const int room = ext == ".PAC" || entry.path().filename() == "INTRO1.WRD" ? 62 : 141;
        for (const auto& item : Items(entry.path()))
            for (const std::string& w : item)
                EXPECT_LE(Width(*Font, ApplyCase(w, 2).Str()), room)
                    << entry.path().filename() << ": " << w;
    }
    // Hanging labels of the help texts stay inside their indent.
    const int unit = Font->GlyphWidth('M');
    for (const char* name : {"menu.txt", "titolo.txt"}) {
        int label = 0;
        for (const std::string& line : CrLfLines(DataDir / name)) {
            const size_t tag = line.find("<N");
            if (tag != std::string::npos) label = std::stoi(line.substr(tag + 2));
            if (label > 0) {
                std::string text = line;
                while (text.size() && text[0] == '<')
                    text.erase(0, text.find('>') + 1);
                if (!text.empty()) {
                    EXPECT_LE(Width(*Font, text.substr(0, label)), label * unit)
                        << name << ": " << line;
                }
            }
        }
    }
}

// The texts of two limits, each followed by a number: the last line of a results report longer
// than the viewer holds ("MENU" 108 and the lines left out, on one line of the report viewer's
// 245 pixels of room), and the notice of an exercise longer than the editor holds ("MENU" 89
// and the limit, centred on the screen).
TEST_F(FontFitTest, TheTextsOfTheLimitsFitWithTheirNumbers) {
    const struct {
        int Entry;
        std::string After;
        int Pixels;
    } cases[] = {{108, " 9999999", 245}, {89, " 16380.", 278}};
    for (const auto& c : cases) {
        const std::string text = Entry("MENU", c.Entry);
        EXPECT_FALSE(text.empty()) << c.Entry;
        ExpectCovered(text, "MENU " + std::to_string(c.Entry));
        EXPECT_LE(Width(*Font, text + c.After), c.Pixels) << text;
    }
}

TEST_F(FontFitTest, TitleLinesFitInTheSystemFont) {
    const std::unique_ptr<TBitmapFont> rom8 = LoadFontFile(DataDir / "rom8.fon");
    if (!rom8) GTEST_SKIP() << "data/rom8.fon is not there yet";
    for (int n : {1, 2}) {
        const std::string line = Entry("PROJECT", n);
        for (char c : line)
            EXPECT_GT(rom8->GlyphWidth(static_cast<uint8_t>(c)), 0) << line;
        EXPECT_LE(Width(*rom8, line), 300) << line;
    }
}

} // namespace
