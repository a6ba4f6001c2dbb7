// Short strings: case, comparison, padding, cutting to 255 characters, numbers and fixed
// strings; and the pending file-error code (libdos).
#include <gtest/gtest.h>

#include "platform/libdos.h"
#include "platform/libstr.h"

// Bytes above 127 come back unchanged while the plain letters change case, so UpperStr and
// LowerStr map only A to Z and a to z.
TEST(ShortStrings, CaseOperationsTouchOnlyAsciiLetters) {
    EXPECT_EQ(UpperStr("perch\xE8 zebra"), ShortString("PERCH\xE8 ZEBRA"));
    EXPECT_EQ(LowerStr("CITT\xC0 Zoo"), ShortString("citt\xC0 zoo"));
    EXPECT_EQ(LoCaseChar('Q'), 'q');
    // '[' comes right after 'Z' in ASCII, so it checks that LoCaseChar leaves characters just
    // outside the letter range alone.
    EXPECT_EQ(LoCaseChar('['), '[');
}

// CompareStrNoCase returns exactly -1, 0 or 1. A prefix sorts first ("ab" before "ABC"). "Zeta"
// above "alfa" shows that case is folded before comparing. Byte E8 above "z" shows that high bytes
// compare as unsigned values.
TEST(ShortStrings, CompareNoCase) {
    struct Case {
        const char *a, *b;
        int expected;
    } cases[] = {{"abc", "ABC", 0}, {"ab", "ABC", -1}, {"b", "A", 1}, {"", "", 0},
                 {"", "a", -1},     {"Zeta", "alfa", 1}, {"\xE8", "z", 1}};
    for (const auto& c : cases) EXPECT_EQ(CompareStrNoCase(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(ShortStrings, PaddingTrimmingReplicating) {
    // PadLeftStr only pads and never cuts, so "1234" keeps all four characters under a width of 3.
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
    // Asking for 300 copies gives 255, the most a short string holds.
    EXPECT_EQ(ReplicateChar('x', 300).Length(), 255u);
}

TEST(ShortStrings, ResultsAreCutTo255) {
    ShortString a(std::string(200, 'a'));
    // 200 plus 200 is 400, which is cut to 255 rather than wrapping the length byte to 400 mod 256
    // = 144.
    EXPECT_EQ((a + a).Length(), 255u);
    EXPECT_EQ(ShortString(std::string(400, 'b')).Length(), 255u);
    EXPECT_EQ(PadRightStr("x", 999, '.').Length(), 255u);
    // Replacing one of 254 characters with four gives 253 + 4 = 257, which is cut to 255.
    EXPECT_EQ(ReplaceFirstStr("x", std::string(254, 'x'), "yyyy").Length(), 255u);
}

TEST(ShortStrings, Replace) {
    // The arguments are search text, source, then replacement, so every "~" in "~E~sci" is
    // dropped.
    EXPECT_EQ(ReplaceAllStr("~", "~E~sci", ""), ShortString("Esci"));
    // An empty search text leaves the source as it is instead of matching between every pair of
    // characters.
    EXPECT_EQ(ReplaceAllStr("", "abc", "x"), ShortString("abc"));
    EXPECT_EQ(ReplaceFirstStr("b", "abcb", "XY"), ShortString("aXYcb"));
    EXPECT_EQ(ReplaceFirstStr("q", "abc", "XY"), ShortString("abc"));
    EXPECT_EQ(ReplaceAllStr(" ", " a b c ", ""), ShortString("abc"));
    // A replacement that holds the searched text must not loop for ever.
    EXPECT_EQ(ReplaceAllStr("a", "a", "aa").Length(), 255u);
}

TEST(ShortStrings, NumbersToAndFromText) {
    EXPECT_EQ(IntToShortStr(0), ShortString("0"));
    // The lowest 32-bit value is written as an expression because the literal 2147483648 does not
    // fit in a 32-bit int.
    EXPECT_EQ(IntToShortStr(-2147483647 - 1), ShortString("-2147483648"));
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {{" 12", 12},          {"12 ", 0},          {"$1F", 31},       {"0x1f", 31},
                 {"x10", 16},          {"-$10", -16},       {"+7", 7},         {"", 0},
                 {"-", 0},             {"$", 0},            {"12a", 0},        {"2147483647", 2147483647},
                 {"2147483648", 0},    {"-2147483648", -2147483647 - 1},        {"0X", 0}};
    // Only leading blanks are skipped, and "$", "0x" or "x" means hex, even after a sign. A
    // trailing blank, a stray character, a bare sign or prefix, or overflow past 2147483647 all
    // give 0.
    for (const auto& c : cases) EXPECT_EQ(ShortStrToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(ShortStrings, PosFrom) {
    // Positions are 1-based: from 3, the next 'a' in "banana" is at 4. A start of 0 behaves like
    // 1, and a start past the six characters gives 0.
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
    // Bytes[0] is the length byte, here the capacity 8 after the twelve-character text was cut.
    EXPECT_EQ(f.Bytes[0], 8);
    uint8_t raw[9] = {200, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    f.Load(raw);
    EXPECT_EQ(f.Get(), ShortString("abcdefgh")); // length byte above the capacity counts as 8
    uint8_t out[9];
    f.Store(out);
    // Load and Store copy the length byte raw, so only Get applies the capacity limit.
    EXPECT_EQ(out[0], 200); // written back byte for byte
}

TEST(DosResult, ReadingClearsThePendingCode) {
    SetDosError(2);
    // The code is handed out once, and the next read gives 0 until SetDosError is called again.
    EXPECT_EQ(DosResult(), 2);
    EXPECT_EQ(DosResult(), 0);
}

// A file's text as an editor wrote it, in Latin-1 or in UTF-8, brought to the program's
// Latin-1: the words "città", "perché", "caffè" in both encodings give the same bytes.
TEST(FileText, EitherEncodingGivesTheLatin1Letters) {
    const std::string latin1 = "citt\xE0\r\nperch\xE9\r\ncaff\xE8\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        TFileTextCoding coding;
        std::string text; // what the program reads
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
        {"a surrogate is no UTF-8", "\xED\xA0\x80", TFileTextCoding::Latin1, "\xED\xA0\x80"},
        {"the euro sign", "5 \xE2\x82\xAC\n", TFileTextCoding::OutsideLatin1, "5 \xE2\x82\xAC\n"},
        {"o with double acute", "citt\xC3\xA0\n\xC5\x91\n", TFileTextCoding::OutsideLatin1,
         "citt\xC3\xA0\n\xC5\x91\n"},
        {"a byte-order mark inside the text",
         "a\xEF\xBB\xBF"
         "b",
         TFileTextCoding::OutsideLatin1,
         "a\xEF\xBB\xBF"
         "b"},
        {"a letter beyond the basic plane", "\xF0\x9F\x90\xB1", TFileTextCoding::OutsideLatin1,
         "\xF0\x9F\x90\xB1"},
        {"empty", "", TFileTextCoding::Latin1, ""},
    };
    for (const Case& c : cases) {
        // DecodeFileText rewrites its argument in place, so each case works on a copy of the
        // table's bytes.
        std::string text = c.bytes;
        // Latin1 covers ASCII and any bytes that are not valid UTF-8 (cut, overlong, surrogate or
        // mixed), left untouched. Utf8 means converted with a leading byte-order mark dropped.
        // OutsideLatin1 keeps the bytes as they are.
        EXPECT_EQ(DecodeFileText(text), c.coding) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
}
