// Short strings: case, comparison, padding, cutting to 255 characters, numbers and fixed
// strings; a text file's bytes as Latin-1; and the pending file-error code (libdos).
#include <gtest/gtest.h>

#include "base/libdos.h"
#include "base/libstr.h"
#include "support/other_editors.h"

using zefotest::Utf16;

TEST(ShortStrings, CaseOperationsTouchOnlyAsciiLetters) {
    EXPECT_EQ(UpperStr("perch\xE8 zebra"), ShortString("PERCH\xE8 ZEBRA"));
    EXPECT_EQ(LowerStr("CITT\xC0 Zoo"), ShortString("citt\xC0 zoo"));
    EXPECT_EQ(LoCaseChar('Q'), 'q');
    EXPECT_EQ(LoCaseChar('['), '[');
}

TEST(ShortStrings, CompareNoCase) {
    struct Case {
        const char *a, *b;
        int expected;
    } cases[] = {{"abc", "ABC", 0}, {"ab", "ABC", -1}, {"b", "A", 1}, {"", "", 0},
                 {"", "a", -1},     {"Zeta", "alfa", 1}, {"\xE8", "z", 1}};
    for (const auto& c : cases) EXPECT_EQ(CompareStrNoCase(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(ShortStrings, PaddingTrimmingReplicating) {
    EXPECT_EQ(PadLeftStr("7", 3, '0'), ShortString("007"));
    EXPECT_EQ(PadLeftStr("1234", 3, '0'), ShortString("1234"));
    EXPECT_EQ(PadRightStr("ab", 4, '-'), ShortString("ab--"));
    EXPECT_EQ(TrimRightStr("   "), ShortString(""));
    EXPECT_EQ(TrimRightStr("a\t "), ShortString("a\t"));
    EXPECT_EQ(TrimStr("   Giulia "), ShortString("Giulia"));
    EXPECT_EQ(TrimStr(" Maria Rosa"), ShortString("Maria Rosa"));
    EXPECT_EQ(TrimStr("   "), ShortString(""));
    EXPECT_EQ(TrimStr("\tLuca"), ShortString("\tLuca"));
    EXPECT_EQ(ReplicateChar('x', 0), ShortString(""));
    EXPECT_EQ(ReplicateChar('x', 300).Length(), 255u);
}

TEST(ShortStrings, ResultsAreCutTo255) {
    ShortString a(std::string(200, 'a'));
    EXPECT_EQ((a + a).Length(), 255u);
    EXPECT_EQ(ShortString(std::string(400, 'b')).Length(), 255u);
    EXPECT_EQ(PadRightStr("x", 999, '.').Length(), 255u);
    EXPECT_EQ(ReplaceFirstStr("x", std::string(254, 'x'), "yyyy").Length(), 255u);
}

TEST(ShortStrings, Replace) {
    EXPECT_EQ(ReplaceAllStr("~", "~E~sci", ""), ShortString("Esci"));
    EXPECT_EQ(ReplaceAllStr("", "abc", "x"), ShortString("abc"));
    EXPECT_EQ(ReplaceFirstStr("b", "abcb", "XY"), ShortString("aXYcb"));
    EXPECT_EQ(ReplaceFirstStr("q", "abc", "XY"), ShortString("abc"));
    EXPECT_EQ(ReplaceAllStr(" ", " a b c ", ""), ShortString("abc"));
    // A replacement that holds the searched text must not loop for ever.
    EXPECT_EQ(ReplaceAllStr("a", "a", "aa").Length(), 255u);
}

TEST(ShortStrings, NumbersToAndFromText) {
    EXPECT_EQ(IntToShortStr(0), ShortString("0"));
    EXPECT_EQ(IntToShortStr(-2147483647 - 1), ShortString("-2147483648"));
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {{" 12", 12},          {"12 ", 0},          {"$1F", 31},       {"0x1f", 31},
                 {"x10", 16},          {"-$10", -16},       {"+7", 7},         {"", 0},
                 {"-", 0},             {"$", 0},            {"12a", 0},        {"2147483647", 2147483647},
                 {"2147483648", 0},    {"-2147483648", -2147483647 - 1},        {"0X", 0}};
    for (const auto& c : cases) EXPECT_EQ(ShortStrToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(ShortStrings, PosFrom) {
    EXPECT_EQ(PosFrom("a", "banana", 3), 4);
    EXPECT_EQ(PosFrom("a", "banana", 0), 2);
    EXPECT_EQ(PosFrom("x", "banana", 1), 0);
    EXPECT_EQ(PosFrom("", "banana", 1), 0);
    EXPECT_EQ(PosFrom("a", "banana", 7), 0);
}

TEST(ShortStrings, FixedStringKeepsRawBytesAndCutsToCapacity) {
    FixedString<8> f;
    f = ShortString("ANIMALI12345");
    EXPECT_EQ(f.Get(), ShortString("ANIMALI1"));
    EXPECT_EQ(f.Bytes[0], 8);
    uint8_t raw[9] = {200, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    f.Load(raw);
    EXPECT_EQ(f.Get(), ShortString("abcdefgh")); // length byte above the capacity counts as 8
    uint8_t out[9];
    f.Store(out);
    EXPECT_EQ(out[0], 200); // written back byte for byte
}

TEST(DosResult, ReadingClearsThePendingCode) {
    SetDosError(2);
    EXPECT_EQ(DosResult(), 2);
    EXPECT_EQ(DosResult(), 0);
}

namespace {

// Every Latin-1 character from 0xA0 to 0xFF, and the same as Python's
// unicodedata.normalize('NFD', ...) writes it in UTF-8: each accented letter as its base letter
// and a combining mark, as some Mac tools save text.
std::string Latin1Top() {
    std::string s;
    for (int c = 0xA0; c <= 0xFF; ++c)
        s += static_cast<char>(c);
    return s;
}
// clang-format off
const std::string Latin1TopNfd =
    "\xC2\xA0\xC2\xA1\xC2\xA2\xC2\xA3\xC2\xA4\xC2\xA5\xC2\xA6\xC2\xA7\xC2\xA8\xC2\xA9\xC2\xAA"
    "\xC2\xAB\xC2\xAC\xC2\xAD\xC2\xAE\xC2\xAF\xC2\xB0\xC2\xB1\xC2\xB2\xC2\xB3\xC2\xB4\xC2\xB5"
    "\xC2\xB6\xC2\xB7\xC2\xB8\xC2\xB9\xC2\xBA\xC2\xBB\xC2\xBC\xC2\xBD\xC2\xBE\xC2\xBF"
    "A\xCC\x80" "A\xCC\x81" "A\xCC\x82" "A\xCC\x83" "A\xCC\x88" "A\xCC\x8A" "\xC3\x86"
    "C\xCC\xA7" "E\xCC\x80" "E\xCC\x81" "E\xCC\x82" "E\xCC\x88" "I\xCC\x80" "I\xCC\x81"
    "I\xCC\x82" "I\xCC\x88" "\xC3\x90" "N\xCC\x83" "O\xCC\x80" "O\xCC\x81" "O\xCC\x82"
    "O\xCC\x83" "O\xCC\x88" "\xC3\x97\xC3\x98" "U\xCC\x80" "U\xCC\x81" "U\xCC\x82" "U\xCC\x88"
    "Y\xCC\x81" "\xC3\x9E\xC3\x9F" "a\xCC\x80" "a\xCC\x81" "a\xCC\x82" "a\xCC\x83" "a\xCC\x88"
    "a\xCC\x8A" "\xC3\xA6" "c\xCC\xA7" "e\xCC\x80" "e\xCC\x81" "e\xCC\x82" "e\xCC\x88"
    "i\xCC\x80" "i\xCC\x81" "i\xCC\x82" "i\xCC\x88" "\xC3\xB0" "n\xCC\x83" "o\xCC\x80"
    "o\xCC\x81" "o\xCC\x82" "o\xCC\x83" "o\xCC\x88" "\xC3\xB7\xC3\xB8" "u\xCC\x80" "u\xCC\x81"
    "u\xCC\x82" "u\xCC\x88" "y\xCC\x81" "\xC3\xBE" "y\xCC\x88";
// clang-format on

} // namespace

// A file's text as an editor wrote it, brought to the program's Latin-1: the words "città",
// "perché", "caffè" give the same bytes in Latin-1, in UTF-8 (with or without a byte-order
// mark, with the accents as letters of their own or as marks over the letter) and in UTF-16
// with its byte-order mark. Text that is no Latin-1 letters, whatever the encoding, is told
// (UnknownLetters) and left as it was; character 26 ends the text.
TEST(FileText, EveryEncodingGivesTheLatin1LettersOrTellsWhatIsNoLetter) {
    const std::string latin1 = "citt\xE0\r\nperch\xE9\r\ncaff\xE8\r\n";
    const std::u16string words = u"citt\u00E0\r\nperch\u00E9\r\ncaff\u00E8\r\n";
    const auto U = TFileTextCoding::UnknownLetters;
    struct Case {
        const char* what;
        std::string bytes;
        TFileTextCoding coding;
        std::string text; // what the program reads; for UnknownLetters, the bytes themselves
    } cases[] = {
        {"Latin-1 as the program writes it", latin1, TFileTextCoding::Latin1, latin1},
        {"UTF-8 from a Linux editor", "citt\xC3\xA0\r\nperch\xC3\xA9\r\ncaff\xC3\xA8\r\n",
         TFileTextCoding::Utf8, latin1},
        {"UTF-8 with a byte-order mark",
         "\xEF\xBB\xBF"
         "citt\xC3\xA0\r\nperch\xC3\xA9\r\ncaff\xC3\xA8\r\n",
         TFileTextCoding::Utf8, latin1},
        {"a byte-order mark before plain letters", "\xEF\xBB\xBFgatto\n", TFileTextCoding::Utf8,
         "gatto\n"},
        {"plain ASCII", "gatto\ncane\n", TFileTextCoding::Latin1, "gatto\ncane\n"},
        {"the top of Latin-1 in UTF-8", "\xC3\xBF\xC2\xA0\xC3\x80", TFileTextCoding::Utf8,
         "\xFF\xA0\xC0"},
        {"Latin-1 that looks like a cut UTF-8 sequence", "citt\xC3", TFileTextCoding::Latin1,
         "citt\xC3"},
        {"mostly UTF-8 but one Latin-1 letter", "citt\xC3\xA0 caff\xE8", TFileTextCoding::Latin1,
         "citt\xC3\xA0 caff\xE8"},
        {"an overlong form is no UTF-8", "\xC0\xAF", TFileTextCoding::Latin1, "\xC0\xAF"},
        {"a surrogate is no UTF-8", "\xED\xA0\xA0", TFileTextCoding::Latin1, "\xED\xA0\xA0"},
        {"character 26 ends the text", std::string("gatto\r\n\x1A\0\x92garbage", 17),
         TFileTextCoding::Latin1, "gatto\r\n"},

        // Letters that Latin-1 has no place for.
        {"the euro sign", "5 \xE2\x82\xAC\n", U, "5 \xE2\x82\xAC\n"},
        {"o with double acute", "citt\xC3\xA0\n\xC5\x91\n", U, "citt\xC3\xA0\n\xC5\x91\n"},
        {"a byte-order mark inside the text",
         "a\xEF\xBB\xBF"
         "b",
         U,
         "a\xEF\xBB\xBF"
         "b"},
        {"a letter beyond the basic plane", "\xF0\x9F\x90\xB1", U, "\xF0\x9F\x90\xB1"},

        // Accents as marks of their own, after the letter (NFD).
        {"NFD from a Mac tool", "citta\xCC\x80\r\nperche\xCC\x81\r\ncaffe\xCC\x80\r\n",
         TFileTextCoding::Utf8, latin1},
        {"every Latin-1 letter in NFD", Latin1TopNfd, TFileTextCoding::Utf8, Latin1Top()},
        {"NFD and composed letters side by side", "citta\xCC\x80 citt\xC3\xA0",
         TFileTextCoding::Utf8, "citt\xE0 citt\xE0"},
        {"c with acute is no Latin-1 letter", "c\xCC\x81", U, "c\xCC\x81"},
        {"Y with diaeresis is no Latin-1 letter", "Y\xCC\x88", U, "Y\xCC\x88"},
        {"a mark Latin-1 never composes (macron)", "e\xCC\x84", U, "e\xCC\x84"},
        {"two marks over one letter", "e\xCC\x81\xCC\x81", U, "e\xCC\x81\xCC\x81"},
        {"a mark over a composed letter", "\xC3\xA9\xCC\x81", U, "\xC3\xA9\xCC\x81"},
        {"a mark at the start of a line",
         "a\n\xCC\x81"
         "e\n",
         U,
         "a\n\xCC\x81"
         "e\n"},
        {"a mark at the start of the text", "\xCC\x80", U, "\xCC\x80"},

        // UTF-16 with its byte-order mark, as Windows editors save "Unicode".
        {"UTF-16 little-endian (Windows Notepad's Unicode)", Utf16(words, false),
         TFileTextCoding::Utf16, latin1},
        {"UTF-16 big-endian", Utf16(words, true), TFileTextCoding::Utf16, latin1},
        {"UTF-16 with NFD accents", Utf16(u"citta\u0300\n", false), TFileTextCoding::Utf16,
         "citt\xE0\n"},
        {"UTF-16 with only a byte-order mark", Utf16(u"", false), TFileTextCoding::Utf16, ""},
        {"UTF-16: character 26 ends the text, a byte 26 inside a letter does not",
         Utf16(u"gatto\r\n\x001A\xD800", false), TFileTextCoding::Utf16, "gatto\r\n"},
        {"UTF-16 with U+011A, whose low byte is 26", Utf16(u"a\u011Ab", false), U,
         Utf16(u"a\u011Ab", false)},
        {"UTF-16 with the euro sign", Utf16(u"5 \u20AC", true), U, Utf16(u"5 \u20AC", true)},
        {"UTF-16 with a surrogate pair", Utf16(u"\U0001F431", false), U,
         Utf16(u"\U0001F431", false)},
        {"UTF-16 with a lone high surrogate",
         Utf16(u"a\xD83D"
               u"b",
               false),
         U,
         Utf16(u"a\xD83D"
               u"b",
               false)},
        {"UTF-16 with a lone low surrogate", Utf16(u"a\xDC31", true), U, Utf16(u"a\xDC31", true)},
        {"UTF-16 cut in the middle of a unit", Utf16(u"gatto", false) + "\n", U,
         Utf16(u"gatto", false) + "\n"},
        {"UTF-32 little-endian starts with a NUL", std::string("\xFF\xFE\0\0g\0\0\0", 8), U,
         std::string("\xFF\xFE\0\0g\0\0\0", 8)},

        // Bytes that are no letters in any encoding.
        {"UTF-16 without a byte-order mark", Utf16(u"gatto\r\n", false, false), U,
         Utf16(u"gatto\r\n", false, false)},
        {"a NUL", std::string("ga\0tto\n", 7), U, std::string("ga\0tto\n", 7)},
        {"a control character", "gat\x07to\n", U, "gat\x07to\n"},
        {"delete", "gatto\x7F\n", U, "gatto\x7F\n"},
        {"the euro sign in Windows-1252", "5 \x80\n", U, "5 \x80\n"},
        {"a byte Windows-1252 leaves unused", "gatto\x81\n", U, "gatto\x81\n"},
        {"a control character in UTF-8", "citt\xC3\xA0\xC2\x85", U, "citt\xC3\xA0\xC2\x85"},
        {"a byte-order mark before text that is no UTF-8",
         "\xEF\xBB\xBF"
         "citt\xE0",
         TFileTextCoding::Utf8, "citt\xE0"},
        {"empty", "", TFileTextCoding::Latin1, ""},
    };
    for (const Case& c : cases) {
        std::string text = c.bytes;
        EXPECT_EQ(DecodeFileText(text), c.coding) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
}

// A file of several editors: each line is read in its own encoding, UTF-8 where the line is
// valid UTF-8 and Windows-1252 elsewhere, so a line added by "echo >>" to a file of the
// program's editor reads as the letters it holds; the curly apostrophes of word processors are
// the apostrophe, in each encoding.
TEST(FileText, EachLineIsReadInItsOwnEncodingAndCurlyApostrophesAreApostrophes) {
    struct Case {
        const char* what;
        std::string bytes;
        TFileTextCoding coding;
        std::string text;
    } cases[] = {
        {"Latin-1 with a line added in UTF-8", "citt\xE0\r\nperch\xE9\r\ncaff\xC3\xA8\n",
         TFileTextCoding::Utf8, "citt\xE0\r\nperch\xE9\r\ncaff\xE8\n"},
        {"UTF-8 with a line added in Latin-1, CRs alone", "citt\xC3\xA0\rcaff\xE8\rper\xC3\xB2",
         TFileTextCoding::Utf8, "citt\xE0\ncaff\xE8\nper\xF2"},
        {"a UTF-8 byte-order mark and a Latin-1 line",
         "\xEF\xBB\xBF"
         "citt\xC3\xA0\ncaff\xE8\n",
         TFileTextCoding::Utf8, "citt\xE0\ncaff\xE8\n"},
        {"a line that is no UTF-8 only at its end", "perch\xC3\xA9 caff\xE8\nb\xC3\xA9\n",
         TFileTextCoding::Utf8, "perch\xC3\xA9 caff\xE8\nb\xE9\n"},
        {"Windows-1252 curly apostrophes", "l\x92"
                                          "ape\r\n\x91na\r\n",
         TFileTextCoding::Latin1, "l'ape\r\n'na\r\n"},
        {"UTF-8 curly apostrophes and the letter apostrophe",
         "l\xE2\x80\x99"
         "ape\n\xE2\x80\x98na\npo\xCA\xBC\n",
         TFileTextCoding::Utf8, "l'ape\n'na\npo'\n"},
        {"UTF-16 curly apostrophes", Utf16(u"l\u2019ape\r\n\u2018na\r\n", true),
         TFileTextCoding::Utf16, "l'ape\r\n'na\r\n"},
        {"a curly apostrophe in UTF-8 beside a Latin-1 line", "l\xE2\x80\x99" "ape\ncitt\xE0\n",
         TFileTextCoding::Utf8, "l'ape\ncitt\xE0\n"},
    };
    for (const Case& c : cases) {
        std::string text = c.bytes;
        EXPECT_EQ(DecodeFileText(text), c.coding) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
}

// Line ends and tabs as other editors leave them: a CR alone (classic Mac) ends a line as LF
// and CR LF do, in one file mixed too; a tab is a blank. The line reader drops a CR before LF.
TEST(FileText, EveryLineEndEndsALineAndATabIsABlank) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"CR LF, as the program writes", "cane\r\ngatto\r\n", "cane\r\ngatto\r\n"},
        {"LF, as Linux editors write", "cane\ngatto\n", "cane\ngatto\n"},
        {"CR alone, as classic Mac editors write", "cane\rgatto\r", "cane\ngatto\n"},
        {"mixed line ends", "a\rb\r\nc\nd\r", "a\nb\r\nc\nd\n"},
        {"two CRs before an LF: an empty line", "a\r\r\nb", "a\n\r\nb"},
        {"the last line without an end", "cane\rgatto", "cane\ngatto"},
        {"a tab between two words", "gatto\tnero\n", "gatto nero\n"},
        {"tabs at the ends of a line", "\tgatto\t\r\n", " gatto \r\n"},
        {"a tab in UTF-8", "citt\xC3\xA0\tbella\r", "citt\xE0 bella\n"},
        {"CR alone and a tab in UTF-16", zefotest::Utf16(u"cane\rgatto\tnero\r", false),
         "cane\ngatto nero\n"},
    };
    for (const Case& c : cases) {
        std::string text = c.bytes;
        EXPECT_NE(DecodeFileText(text), TFileTextCoding::UnknownLetters) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
}

// A text that is no Latin-1 letters says where: the first line holding such a letter (every
// kind of line end counted) and the letter, or no letter where the encoding itself breaks.
TEST(FileText, AnUnknownLetterIsFoundByItsLineAndCode) {
    struct Case {
        const char* what;
        std::string bytes;
        int32_t line, code;
    } cases[] = {
        {"the euro sign on line 3", "cane\r\ngatto\r\n5 \xE2\x82\xAC\r\n\xE2\x82\xAC", 3, 0x20AC},
        {"an ellipsis after CRs alone", "a\rb\rpo\xE2\x80\xA6\r", 3, 0x2026},
        {"Windows-1252's euro sign", "a\n5 \x80\n", 2, 0x20AC},
        {"Windows-1252's ellipsis after UTF-8 lines", "citt\xC3\xA0\r\nb\r\npo\x85\r\n", 3, 0x2026},
        {"Windows-1252's curly quotes", "citt\xE0\n\x93gatto\x94\n", 2, 0x201C},
        {"Windows-1252's closing curly quote", "a\n\"b\x94\n", 2, 0x201D},
        {"Windows-1252's dash", "a\nb\nc \x96 d\n", 3, 0x2013},
        {"a byte Windows-1252 leaves unused", "a\nb\nc\x8F\n", 3, 0x8F},
        {"a MacRoman a grave", "cane\rgatto\rcitt\x88\r", 3, 0x2C6},
        {"UTF-16 without a byte-order mark", zefotest::Utf16(u"gatto\r\n", false, false), 1, 0},
        {"an accent that makes no Latin-1 letter", "a\nb\nc\nc\xCC\x81\n", 4, 0x301},
        {"UTF-16 with a letter beyond Latin-1", zefotest::Utf16(u"a\r\nb\r\n\u0151", true), 3,
         0x151},
        {"UTF-16 cut in a unit on line 2", zefotest::Utf16(u"a\nbc", false) + "x", 2, -1},
    };
    for (const Case& c : cases) {
        std::string text = c.bytes;
        TUnknownLetter where;
        EXPECT_EQ(DecodeFileText(text, &where), TFileTextCoding::UnknownLetters) << c.what;
        EXPECT_EQ(where.Line, c.line) << c.what;
        EXPECT_EQ(where.Code, c.code) << c.what;
        EXPECT_EQ(text, c.bytes) << c.what;
    }
}
