// Short strings: case, comparison, padding, cutting to 255 characters, numbers and fixed
// strings; and the pending file-error code (libdos).
#include <gtest/gtest.h>

#include "platform/libdos.h"
#include "platform/libstr.h"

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
