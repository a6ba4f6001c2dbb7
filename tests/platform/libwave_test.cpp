// The wave player on the dummy audio driver: what it loads, when Playing goes back to 0, and
// that a missing file plays nothing.
#include "platform/libwave.h"

#include "support/not_a_file.h"
#include "support/sound_testutil.h"

using namespace soundtest;

namespace {

class WavePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Mixer.Ok) << Mix_GetError();
        Player.Init("", "");
    }
    void TearDown() override { Player.Done(); }

    TempFolder Folder;
    MixerSession Mixer;
    TWavePlayer Player;
};

TEST_F(WavePlayerTest, LoadsTheNameLowerCasedWithWavAddedFromTheCurrentFolder) {
    WriteWav("effects/eff103.wav", Seconds(2));
    Player.Play("EFFECTS\\EFF103");
    EXPECT_EQ(Mix_Playing(WaveChannel), 1);
    EXPECT_EQ(Player.GetStatus(), 2);
}

TEST_F(WavePlayerTest, StatusReturnsToZeroWhenTheSoundEnds) {
    WriteWav("voice/msg001.wav", Seconds(0.3));
    Player.Play("VOICE\\MSG001");
    EXPECT_EQ(Player.GetStatus(), 2);
    EXPECT_TRUE(WaitFor([&] { return Player.GetStatus() == 0; }));
    EXPECT_EQ(Mix_Playing(WaveChannel), 0);
}

TEST_F(WavePlayerTest, ASoundEndingAtOnceNeverLeavesPlayingSet) {
    // One sample ends within the first mixing pass, possibly before Play returns.
    WriteWav("tick.wav", 1);
    for (int i = 0; i < 20; ++i) {
        Player.Play("tick");
        ASSERT_TRUE(WaitFor([&] { return Player.GetStatus() == 0; }, 1000)) << "round " << i;
    }
}

TEST_F(WavePlayerTest, StopHaltsAtOnceOnlyWithWaitZero) {
    WriteWav("long.wav", Seconds(3));
    Player.Play("long");
    Player.Stop(1);
    EXPECT_EQ(Player.GetStatus(), 2);
    EXPECT_EQ(Mix_Playing(WaveChannel), 1);
    Player.Stop(0);
    EXPECT_EQ(Player.GetStatus(), 0);
    EXPECT_EQ(Mix_Playing(WaveChannel), 0);
}

TEST_F(WavePlayerTest, ANewSoundCutsThePreviousOneAndOwnsTheFlag) {
    WriteWav("long.wav", Seconds(3));
    WriteWav("short.wav", Seconds(0.3));
    Player.Play("long");
    Player.Play("short");
    // The end of the cut sound must not count as the end of the new one.
    EXPECT_EQ(Player.GetStatus(), 2);
    EXPECT_TRUE(WaitFor([&] { return Player.GetStatus() == 0; }));
    EXPECT_EQ(Mix_Playing(WaveChannel), 0);
}

TEST_F(WavePlayerTest, AMissingFilePlaysNothingAndStaysPlayingUntilStop) {
    Player.Play("VOICE\\MSG099");
    EXPECT_EQ(Mix_Playing(WaveChannel), 0);
    SDL_Delay(100);
    EXPECT_EQ(Player.GetStatus(), 2);
    Player.Stop(0);
    EXPECT_EQ(Player.GetStatus(), 0);
}

// A FIFO or a folder in place of a sound is a missing sound, and no open waits on the FIFO.
TEST_F(WavePlayerTest, AFifoOrFolderPlaysAsAMissingFile) {
    for (const auto kind : {zefotest::TNotAFile::Fifo, zefotest::TNotAFile::Folder}) {
        SCOPED_TRACE(zefotest::NotAFileName(kind));
        zefotest::PlantNotAFile(kind, "msg001.wav");
        zefotest::Deadline deadline;
        Player.Play("MSG001");
        EXPECT_EQ(Mix_Playing(WaveChannel), 0);
        EXPECT_EQ(Player.GetStatus(), 2);
        Player.Stop(0);
        std::filesystem::remove("msg001.wav");
    }
}

// A header the mixer cannot convert (0 channels or 0 Hz once crashed inside SDL's converter) is
// a missing sound: nothing plays and the flag stays set until Stop.
TEST_F(WavePlayerTest, AHeaderTheMixerCannotConvertPlaysAsAMissingFile) {
    const struct {
        const char* What;
        uint16_t Channels;
        uint32_t Rate;
    } cases[] = {{"no channels", 0, 11025}, {"0 Hz", 1, 0}, {"both", 0, 0}};
    for (const auto& c : cases) {
        WriteWav("bad.wav", Seconds(1), c.Channels, c.Rate);
        Player.Play("BAD");
        EXPECT_EQ(Mix_Playing(WaveChannel), 0) << c.What;
        EXPECT_EQ(Player.GetStatus(), 2) << c.What;
        Player.Stop(0);
    }
    std::ofstream("bad.wav", std::ios::binary) << "RIFF";
    Player.Play("BAD");
    EXPECT_EQ(Mix_Playing(WaveChannel), 0);
    // The same player still plays a good file.
    WriteWav("good.wav", Seconds(1), 2, 22050);
    Player.Play("GOOD");
    EXPECT_EQ(Mix_Playing(WaveChannel), 1);
}

TEST_F(WavePlayerTest, DoneHaltsTheChannel) {
    WriteWav("long.wav", Seconds(3));
    Player.Play("long");
    Player.Done();
    EXPECT_EQ(Mix_Playing(WaveChannel), 0);
    EXPECT_TRUE(WaitFor([&] { return Player.GetStatus() == 0; }));
}

TEST_F(WavePlayerTest, SetDirPrefixesTheFolderWithABackslash) {
    WriteWav("sounds/a.wav", Seconds(2));
    Player.SetDir("SOUNDS");
    EXPECT_EQ(Player.Dir, ShortString("SOUNDS\\"));
    Player.Play("A");
    EXPECT_EQ(Mix_Playing(WaveChannel), 1);
    Player.SetDir("");
    EXPECT_EQ(Player.Dir, ShortString("\\"));
}

TEST(WavePlayerNoAudio, PlaysNothingWhenTheMixerIsClosed) {
    TempFolder folder;
    AudioOpen = 0;
    WriteWav("a.wav", Seconds(1));
    TWavePlayer player;
    player.Init("", "");
    EXPECT_EQ(player.Available, 0);
    player.Play("a");
    EXPECT_EQ(player.GetStatus(), 0);
    player.Done();
}

} // namespace
