// MENU.CFG: the defaults of a first start, the byte-exact field offsets, a short or longer
// file, and an unwritable folder that keeps the old file.
#include <gtest/gtest.h>

#include <cerrno>

#include <cstdint>
#include <string>

#include "game/zefodata.h"
#include "platform/libapp.h"
#include "support/settings_ranges.h"
#include "support/temp_folder.h"

namespace {
class MenuCfg : public ::testing::Test {
protected:
    TempFolder Tmp;
    void SetUp() override {
        Settings = TUserSettings();
        UserName = ShortString();
    }
    void TearDown() override { SetUp(); }
};
} // namespace

TEST_F(MenuCfg, FirstStartKeepsTheDefaultsAndTheEndWritesTheFile) {
    LoadMenuCfg();
    EXPECT_EQ(UserName.Get(), ShortString(""));
    EXPECT_EQ(Settings.GameKind, gkBalloons);
    EXPECT_EQ(Settings.ShotsChoice, 2);
    EXPECT_EQ(Settings.TopTenOn + Settings.BalloonSway + Settings.MusicOn + Settings.EffectsOn +
                  Settings.VoiceOn,
              5);
    EXPECT_EQ(Settings.RecordResults + Settings.HideWord + Settings.KeyClickOn, 0);
    EXPECT_EQ(Settings.InputMode, 1);
    EXPECT_EQ(Settings.SwitchIndex, 1);
    EXPECT_EQ(Settings.BalloonWait, 5);
    EXPECT_EQ(Settings.WordTime, 50);
    EXPECT_EQ(Settings.WordPause, 2);
    EXPECT_EQ(Settings.ScanTime, 10);
    WriteCfg("MENU.CFG");
    EXPECT_EQ(TempFolder::Read("MENU.CFG").size(), 589u);
}

TEST_F(MenuCfg, FieldOffsetsAreByteExact) {
    UserName = ShortString("Giulia");
    Settings.Exercise(2) = ShortString("COLORI");
    Settings.GameKind = gkRange;
    Settings.KeySet = 0x0102;
    Settings.VoiceOn = 0;
    Settings.InputMode = 2;
    Settings.SwitchDriver = ShortString("SKEY.DRV");
    Settings.SwitchParams = ShortString("1");
    Settings.BalloonWait = 60;
    Settings.ScanTime = 0x01020304;
    WriteCfg("MENU.CFG");
    const std::string f = TempFolder::Read("MENU.CFG");
    ASSERT_EQ(f.size(), 589u);
    auto at = [&](size_t off) { return static_cast<uint8_t>(f[off]); };
    EXPECT_EQ(f.substr(0, 7), std::string("\x06Giulia"));
    EXPECT_EQ(f.substr(21 + 9, 7), std::string("\x06" "COLORI"));
    EXPECT_EQ(at(21 + 18), 2);
    EXPECT_EQ(at(21 + 24), 0x02);
    EXPECT_EQ(at(21 + 25), 0x01);
    EXPECT_EQ(at(21 + 35), 0);
    EXPECT_EQ(at(21 + 36), 2);
    EXPECT_EQ(f.substr(21 + 40, 9), std::string("\x08SKEY.DRV"));
    EXPECT_EQ(f.substr(21 + 296, 2), std::string("\x01" "1"));
    EXPECT_EQ(at(21 + 552), 60);
    EXPECT_EQ(f.substr(21 + 564, 4), std::string("\x04\x03\x02\x01"));

    // Read back into fresh variables: everything returns.
    SetUp();
    ReadCfg("MENU.CFG");
    EXPECT_EQ(UserName.Get(), ShortString("Giulia"));
    EXPECT_EQ(Settings.Exercise(2).Get(), ShortString("COLORI"));
    EXPECT_EQ(Settings.ScanTime, 50); // held to the slider's range when read
    EXPECT_EQ(Settings.SwitchDriver.Get(), ShortString("SKEY.DRV"));
    EXPECT_EQ(Settings.ToBytes(), TUserSettings(Settings).ToBytes());
}

// Timings of a damaged file are held to their sliders' ranges when read (WordTime * 10 once
// overflowed); values inside the ranges come back as written. The register's records are read by
// the same FromBytes.
TEST_F(MenuCfg, DamagedTimingsAreHeldToTheSlidersRanges) {
    struct Case {
        int32_t Written[4]; // BalloonWait, WordTime, WordPause, ScanTime
        int32_t Read[4];
    } cases[] = {
        {{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, {60, 600, 10, 50}},
        {{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}, {0, 1, 1, 5}},
        {{-1, 0, 0, 4}, {0, 1, 1, 5}},
        {{61, 601, 11, 51}, {60, 600, 10, 50}},
        {{0, 1, 1, 5}, {0, 1, 1, 5}},
        {{60, 600, 10, 50}, {60, 600, 10, 50}},
        {{7, 123, 3, 15}, {7, 123, 3, 15}},
    };
    for (const Case& c : cases) {
        Settings.BalloonWait = c.Written[0];
        Settings.WordTime = c.Written[1];
        Settings.WordPause = c.Written[2];
        Settings.ScanTime = c.Written[3];
        WriteCfg("MENU.CFG");
        SetUp();
        ReadCfg("MENU.CFG");
        const int32_t read[4] = {Settings.BalloonWait, Settings.WordTime, Settings.WordPause,
                                 Settings.ScanTime};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(read[i], c.Read[i]) << "field " << i << " written " << c.Written[i];
    }
}

TEST_F(MenuCfg, KeyClickSwitchReachesTheToolkit) {
    Settings.KeyClickOn = 1;
    WriteCfg("MENU.CFG");
    SetUp();
    SoundOn = 0;
    LoadMenuCfg();
    EXPECT_EQ(SoundOn, 1);
    SoundOn = 0;
}

TEST_F(MenuCfg, LongerFileReadsItsFirst589Bytes) {
    UserName = ShortString("Marco");
    WriteCfg("MENU.CFG");
    TempFolder::Write("MENU.CFG", TempFolder::Read("MENU.CFG") + "extra bytes");
    SetUp();
    ReadCfg("menu.cfg");
    EXPECT_EQ(UserName.Get(), ShortString("Marco"));
}

// The menu's name is kept without blanks at its ends: written so, and read so from a file an
// older program wrote with the blanks a switch on the space bar typed.
TEST_F(MenuCfg, TheNameIsKeptWithoutBlanksAtItsEnds) {
    UserName = ShortString("   Giulia ");
    WriteCfg("MENU.CFG");
    EXPECT_EQ(TempFolder::Read("MENU.CFG").substr(0, 7), std::string("\x06Giulia"));
    std::string f = TempFolder::Read("MENU.CFG");
    f.replace(0, 7, std::string("\x06  Luca"));
    TempFolder::Write("MENU.CFG", f);
    SetUp();
    ReadCfg("MENU.CFG");
    EXPECT_EQ(UserName.Get(), ShortString("Luca"));
}

TEST_F(MenuCfg, ShortFileEndsTheProgramWithCodeOne) {
    UserName = ShortString("Anna");
    WriteCfg("MENU.CFG");
    TempFolder::Write("MENU.CFG", TempFolder::Read("MENU.CFG").substr(0, 100));
    SetUp();
    auto read = [] {
        ReadCfg("MENU.CFG");
        std::exit(0);
    };
    EXPECT_EXIT(read(), ::testing::ExitedWithCode(1), "MENU.CFG");
}

TEST_F(MenuCfg, UnwritableFolderKeepsTheOldFile) {
    UserName = ShortString("Old");
    WriteCfg("MENU.CFG");
    UserName = ShortString("New");
    EXPECT_EQ(WriteCfg("missing-folder/MENU.CFG"), ENOENT); // nothing written, the code told
    ReadCfg("MENU.CFG");
    EXPECT_EQ(UserName.Get(), ShortString("Old"));
}

// A MENU.CFG of random bytes (a damaged disk, a file of another program) is read into settings
// that every dialog and game can take: each field within the range of its control.
TEST_F(MenuCfg, RandomBytesAreReadIntoSettingsWithinTheirRanges) {
    for (const uint32_t seed : {1u, 2u, 3u, 42u, 2024u, 65535u}) {
        SCOPED_TRACE(seed);
        TempFolder::Write("MENU.CFG", zefotest::RandomBytes(seed, MenuCfgSize));
        SetUp();
        LoadMenuCfg();
        zefotest::ExpectSettingsWithinRanges(Settings);
        const std::string name = UserName.Get().Str();
        for (const char ch : name)
            EXPECT_FALSE(static_cast<uint8_t>(ch) < 32 || static_cast<uint8_t>(ch) == 127);
    }
}

// One field out of its range in a file otherwise written by the program: that field takes its
// default, every other field comes back as written.
TEST_F(MenuCfg, AFieldOutOfItsRangeTakesItsDefault) {
    struct Case {
        const char* Field;
        size_t Offset; // in the record
        int Size;      // 1 or 2 bytes
        uint16_t Written;
        int32_t Read;
    } cases[] = {
        {"game kind 0", 18, 2, 0, gkBalloons},
        {"game kind 7", 18, 2, 7, gkBalloons},
        {"target case 4", 20, 2, 4, 1},
        {"answer case 0", 22, 2, 0, 1},
        {"key set 3", 24, 2, 3, 1},
        {"shots 65535", 26, 2, 65535, 2},
        {"shots 0", 26, 2, 0, 2},
        {"results switch 2", 28, 1, 2, 0},
        {"top-ten switch 255", 29, 1, 255, 1},
        {"voice switch 9", 35, 1, 9, 1},
        {"input mode 3", 36, 2, 3, 1},
        {"switch line 0", 38, 2, 0, 1},
        {"switch line 65535", 38, 2, 65535, 1},
        {"exercise name of length 200", 9, 1, 200, 8}, // cut to its capacity
        {"scan time between steps", 564, 1, 37, 35},   // the slider's step below it
    };
    // Inside their ranges and none at its default, so a default read back is seen.
    TUserSettings chosen;
    chosen.Exercise(gkRange) = ShortString("COLORI");
    chosen.GameKind = gkRange;
    chosen.TargetCase = chosen.AnswerCase = 3;
    chosen.KeySet = 2;
    chosen.ShotsChoice = 1;
    chosen.RecordResults = 1;
    chosen.TopTenOn = chosen.VoiceOn = 0;
    chosen.InputMode = 2;
    chosen.SwitchIndex = 3;
    chosen.ScanTime = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Field);
        Settings = chosen;
        UserName = ShortString("Giulia");
        ASSERT_EQ(WriteCfg("MENU.CFG"), 0);
        std::string f = TempFolder::Read("MENU.CFG");
        f[21 + c.Offset] = static_cast<char>(c.Written & 0xFF);
        if (c.Size == 2) f[21 + c.Offset + 1] = static_cast<char>(c.Written >> 8);
        TempFolder::Write("MENU.CFG", f);
        SetUp();
        LoadMenuCfg();
        const auto read = Settings.ToBytes();
        const auto expected = chosen.ToBytes();
        const int32_t value =
            c.Size == 1 ? read[c.Offset] : read[c.Offset] | read[c.Offset + 1] << 8;
        EXPECT_EQ(value, c.Read);
        for (size_t i = 0; i < read.size(); ++i) {
            if (i < c.Offset || i >= c.Offset + static_cast<size_t>(c.Size)) {
                EXPECT_EQ(read[i], expected[i]) << "byte " << i;
            }
        }
        EXPECT_EQ(UserName.Get(), ShortString("Giulia"));
    }
}

// The name is shown in the menu's name field, whose fonts have no control characters: it is
// read without them.
TEST_F(MenuCfg, TheNameIsReadWithoutControlCharacters) {
    UserName = ShortString("x");
    WriteCfg("MENU.CFG");
    std::string f = TempFolder::Read("MENU.CFG");
    f.replace(0, 12, std::string("\x0B\x01Gi\x7Fu\x1Blia\x85\t", 12));
    TempFolder::Write("MENU.CFG", f);
    SetUp();
    ReadCfg("MENU.CFG");
    EXPECT_EQ(UserName.Get(), ShortString("Giulia"));
}
