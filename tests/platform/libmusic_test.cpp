// The music player on the dummy audio driver: the module named by its number loops, and the
// control operations pause, resume and stop it.
#include "platform/libmusic.h"

#include "support/not_a_file.h"
#include "support/sound_testutil.h"

using namespace soundtest;

namespace {

class MusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Mixer.Ok) << Mix_GetError();
        MusicState = 0;
    }

    TempFolder Folder;
    MixerSession Mixer;
};

TEST(MusicFileNameTest, NumberHasAtLeastTwoDigits) {
    EXPECT_EQ(MusicFileName(2), ShortString("music\\music-02.xm"));
    EXPECT_EQ(MusicFileName(12), ShortString("music\\music-12.xm"));
    EXPECT_EQ(MusicFileName(123), ShortString("music\\music-123.xm"));
}

TEST_F(MusicPlayerTest, PlaysTheNumberedFileInALoopAtTheMixersVolume) {
    // SDL_mixer takes any music format it knows; a short WAV under the module's name shows
    // which file was loaded and that it keeps looping.
    WriteWav("music/music-12.xm", Seconds(0.05));
    TMusicPlayer player;
    EXPECT_EQ(player.Error, 0);
    player.Play(12);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(player.GetState(), 2);
    SDL_Delay(300); // several times the sound's length
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), 25);
}

TEST_F(MusicPlayerTest, AMissingModulePlaysNothingSilently) {
    TMusicPlayer player;
    player.Play(7);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(player.GetState(), 2);
    // So does an empty file, one that is no module, a FIFO (never waited on) or a folder in its
    // place.
    std::filesystem::create_directory("music");
    for (const char* bytes : {"", "no module here"}) {
        std::ofstream("music/music-07.xm", std::ios::binary) << bytes;
        player.Play(7);
        EXPECT_EQ(Mix_PlayingMusic(), 0) << bytes;
    }
    for (const auto kind : {zefotest::TNotAFile::Fifo, zefotest::TNotAFile::Folder}) {
        SCOPED_TRACE(zefotest::NotAFileName(kind));
        zefotest::PlantNotAFile(kind, "music/music-07.xm");
        zefotest::Deadline deadline;
        player.Play(7);
        EXPECT_EQ(Mix_PlayingMusic(), 0);
        std::filesystem::remove("music/music-07.xm");
    }
}

TEST_F(MusicPlayerTest, PauseResumeAndStop) {
    WriteWav("music/music-02.xm", Seconds(2));
    TMusicPlayer player;
    player.Play(2);
    player.Control(2); // resume while playing: nothing
    EXPECT_EQ(player.GetState(), 2);
    player.Control(1);
    EXPECT_EQ(player.GetState(), 1);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    player.Control(1); // pause while paused: nothing
    EXPECT_EQ(player.GetState(), 1);
    player.Control(2);
    EXPECT_EQ(player.GetState(), 2);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    player.Control(0);
    EXPECT_EQ(player.GetState(), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    player.Control(1); // pause while stopped: nothing
    player.Control(9);
    EXPECT_EQ(player.GetState(), 0);
}

TEST_F(MusicPlayerTest, DestroyingThePlayerHaltsTheMusicAndKeepsTheState) {
    WriteWav("music/music-01.xm", Seconds(2));
    auto* player = new TMusicPlayer();
    player->Play(1);
    ASSERT_EQ(Mix_PlayingMusic(), 1);
    delete player;
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(MusicState, 2);
}

TEST_F(MusicPlayerTest, PlaysAnXmModuleOfTheInstallation) {
    const std::string source = std::string(ZEFO_SOURCE_DIR) + "/data/music/music-01.xm";
    if (!std::filesystem::exists(source)) GTEST_SKIP() << "no XM module in data/music";
    std::filesystem::create_directories("music");
    std::filesystem::copy_file(source, "music/music-01.xm");
    TMusicPlayer player;
    player.Play(1);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    SDL_Delay(200);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}

TEST(MusicPlayerNoAudio, ErrorIsOneAndNothingPlays) {
    TempFolder folder;
    AudioOpen = 0;
    MusicState = 0;
    WriteWav("music/music-01.xm", Seconds(1));
    EXPECT_FALSE(MusicInit());
    TMusicPlayer player;
    EXPECT_EQ(player.Error, 1);
    player.Play(1);
    EXPECT_EQ(player.GetState(), 0);
    player.Control(3);
    EXPECT_EQ(player.GetState(), 2);
    player.Control(1);
    EXPECT_EQ(player.GetState(), 1);
}

} // namespace
