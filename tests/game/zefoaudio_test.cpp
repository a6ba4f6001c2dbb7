// The game audio on the dummy audio driver: the sound switches that AUDIO.CFG, the mixer and
// the sound folders leave on, the file names of effects and voices, the demonstration's rule
// for effects, the music, and the shut-down on the exit-handler chain.
#include "game/zefoaudio.h"

#include "base/liberror.h"
#include "game/zefodata.h"
#include "platform/libgraph.h"
#include "support/not_a_file.h"
#include "support/sound_testutil.h"

using namespace soundtest;

namespace {

// Writes the text unchanged in binary mode, so the CRLF cases reach InitAudio exactly as listed.
// The stream is flushed and closed when f leaves scope, before the caller's next step reads the
// file.
void WriteText(const std::string& name, const std::string& text) {
    std::ofstream f(name, std::ios::binary);
    f << text;
}

// Each test starts from default settings, demonstration off, an empty request log and the exit
// handler as it was found. A TempFolder and a MixerSession are held for the test's life. TearDown
// stops the music, shuts the audio down and puts back the handler and the settings.
class GameAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so no test runs against a mixer that
        // failed, and the mixer's error is printed.
        ASSERT_TRUE(Mixer.Ok) << Mix_GetError();
        SavedSettings = Settings;
        Settings = TUserSettings();
        DemoMode = 0;
        // The tests compare against this handler, and TearDown restores it, so a handler that
        // InitAudio chained on in one test never runs in the next.
        SavedExit = GetExitProc();
        ClearAudioRequests();
    }
    void TearDown() override {
        StopMusic();
        DoneAudio();
        SetExitProc(SavedExit);
        Settings = SavedSettings;
        DemoMode = 0;
    }

    // AUDIO.CFG with one line, then the game audio started.
    void StartWithAudioCfg() {
        // A non-empty first line is all SoundReady needs, as the AUDIO.CFG cases below show.
        WriteText("AUDIO.CFG", "SB16\r\n");
        InitAudio();
        ASSERT_EQ(SoundReady, 1);
    }

    TempFolder Folder;
    MixerSession Mixer;
    TUserSettings SavedSettings;
    ExitProc SavedExit = nullptr;
};

// One AUDIO.CFG case: the file to write, or none, its text, and whether effects and voices stay
// on.
struct CfgCase {
    const char* Name;
    const char* FileName; // nullptr: no AUDIO.CFG
    const char* Text;
    bool SoundsOn;
};
// Parameterised test names show the case's name, not the parameter's bytes.
void PrintTo(const CfgCase& c, std::ostream* os) {
    *os << c.Name;
}

class AudioCfgTest : public GameAudioTest, public ::testing::WithParamInterface<CfgCase> {};

TEST_P(AudioCfgTest, SoundNeedsTextOnTheFirstLine) {
    const CfgCase& c = GetParam();
    if (c.FileName) WriteText(c.FileName, c.Text);
    InitAudio();
    EXPECT_EQ(Settings.EffectsOn, c.SoundsOn ? 1 : 0);
    EXPECT_EQ(Settings.VoiceOn, c.SoundsOn ? 1 : 0);
    EXPECT_EQ(SoundReady, c.SoundsOn ? 1 : 0);
    // With sounds on, InitAudio installs AudioExitProc as the exit handler. With sounds off, the
    // handler found in SetUp stays.
    EXPECT_EQ(GetExitProc(), c.SoundsOn ? &AudioExitProc : SavedExit);
    // Music depends on the open mixer, not on AUDIO.CFG: even the "Missing" case leaves it on.
    EXPECT_EQ(Settings.MusicOn, 1); // the mixer is open
    EXPECT_EQ(MusicReady, 1);
}

// For example, "EmptyFirstLineCrLf" writes "\r\nSB16\r\n". Its first line is empty, so the sounds
// go off although SB16 follows. "OneLineWithoutLineEnd" shows that no line end is needed, and
// "LowerCaseFileName" shows that the name is found in either case.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioCfgTest,
    ::testing::Values(CfgCase{"Missing", nullptr, "", false},
                      CfgCase{"Empty", "AUDIO.CFG", "", false},
                      CfgCase{"EmptyFirstLine", "AUDIO.CFG", "\nSB16\n", false},
                      CfgCase{"EmptyFirstLineCrLf", "AUDIO.CFG", "\r\nSB16\r\n", false},
                      CfgCase{"OneLineWithoutLineEnd", "AUDIO.CFG", "SB16", true},
                      CfgCase{"TwoLines", "AUDIO.CFG", "SB16\r\nA220\r\n", true},
                      CfgCase{"LowerCaseFileName", "audio.cfg", "SB16\n", true}),
    [](const ::testing::TestParamInfo<CfgCase>& info) { return std::string(info.param.Name); });

// A FIFO or a folder named AUDIO.CFG holds no first line: effects and voices go off at once,
// with the mixer open or not (AUDIO.CFG is read either way), and no open waits on the FIFO.
TEST_F(GameAudioTest, AFifoOrFolderAsAudioCfgSwitchesTheSoundsOffWithoutWaiting) {
    // Each kind is tried with the mixer open and closed, four runs in all. AudioOpen is set
    // directly instead of reopening the mixer.
    for (const bool mixer : {true, false})
        for (const auto kind : {zefotest::TNotAFile::Fifo, zefotest::TNotAFile::Folder}) {
            SCOPED_TRACE(std::string(zefotest::NotAFileName(kind)) +
                         (mixer ? ", mixer open" : ", no mixer"));
            AudioOpen = mixer ? 1 : 0;
            Settings = TUserSettings();
            zefotest::PlantNotAFile(kind, "AUDIO.CFG");
            // The deadline spans InitAudio, the call that must not block on opening the FIFO.
            zefotest::Deadline deadline;
            InitAudio();
            EXPECT_EQ(Settings.EffectsOn, 0);
            EXPECT_EQ(Settings.VoiceOn, 0);
            EXPECT_EQ(SoundReady, 0);
            DoneAudio();
            // The planted entry is removed so that the next kind can be planted under the same
            // name.
            std::filesystem::remove("AUDIO.CFG");
        }
    // The last run leaves AudioOpen at 0. This puts back the open state for TearDown.
    AudioOpen = 1;
}

TEST_F(GameAudioTest, WithoutTheMixerMusicIsSwitchedOffAndNothingPlays) {
    // AudioOpen is cleared before InitAudio, so InitAudio treats the mixer as closed while the
    // session itself stays up.
    AudioOpen = 0;
    WriteText("AUDIO.CFG", "SB16\n");
    WriteWav("effects/eff101.wav", Seconds(1));
    WriteWav("music/music-01.xm", Seconds(1));
    InitAudio();
    EXPECT_EQ(Settings.MusicOn, 0);
    EXPECT_EQ(MusicReady, 0);
    EXPECT_EQ(SoundReady, 1); // the wave player starts and stays silent
    PlayEffect(1);
    StartMusic(1);
    EXPECT_EQ(Mix_Playing(WaveChannel), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(MusicPlayer, nullptr);
}

// InitAudio never turns a switch back on. Switches left off stay off, and only VoiceOn, at its
// default, stays 1.
TEST_F(GameAudioTest, InitAudioOnlyEverTurnsSwitchesOff) {
    Settings.MusicOn = 0;
    Settings.EffectsOn = 0;
    StartWithAudioCfg();
    EXPECT_EQ(Settings.MusicOn, 0);
    EXPECT_EQ(Settings.EffectsOn, 0);
    EXPECT_EQ(Settings.VoiceOn, 1);
}

// At most one folder is made per case, so each case shows one kind kept on and the other switched
// off.
struct FolderCase {
    const char* Name;
    const char* Folder; // made before the checks; nullptr: none
    uint8_t EffectsOn;
    uint8_t VoiceOn;
};
// Parameterised test names show the case's name, not the parameter's bytes.
void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.Name;
}

class SoundFolderTest : public GameAudioTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(SoundFolderTest, ChecksSwitchOffAKindWhoseFolderIsMissing) {
    const FolderCase& c = GetParam();
    // Folder names are matched in any case: both "EFFECTS" and "voice" are found.
    if (c.Folder) std::filesystem::create_directory(c.Folder);
    CheckEffectsDir();
    CheckVoiceDir();
    EXPECT_EQ(Settings.EffectsOn, c.EffectsOn);
    EXPECT_EQ(Settings.VoiceOn, c.VoiceOn);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundFolderTest,
                         ::testing::Values(FolderCase{"None", nullptr, 0, 0},
                                           FolderCase{"Effects", "EFFECTS", 1, 0},
                                           FolderCase{"VoiceLowerCase", "voice", 0, 1}),
                         [](const ::testing::TestParamInfo<FolderCase>& info) {
                             return std::string(info.param.Name);
                         });

struct NameCase {
    const char* Name;
    uint16_t GameKind;
    // Selects whether EffectName and PlayEffect or VoiceName and PlayVoice are checked.
    uint8_t Kind; // arEffect or arVoice
    uint16_t Number;
    const char* SoundName;
    const char* File;
};
// Parameterised test names show the case's name, not the parameter's bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.Name;
}

class SoundNameTest : public GameAudioTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(SoundNameTest, PlaysTheFileOfTheNumber) {
    const NameCase& c = GetParam();
    StartWithAudioCfg();
    // An effect name puts the game kind before the two-digit number: kind 2 with effect 12 gives
    // EFFECTS\EFF212. Effect 0 is EFF000 for any kind. A voice name is MSG plus three digits,
    // whatever the kind.
    Settings.GameKind = c.GameKind;
    // The file is written in lower case with forward slashes, while the sound name uses
    // backslashes and upper case; playback still finds the file.
    WriteWav(c.File, Seconds(2));
    if (c.Kind == arEffect) {
        EXPECT_EQ(EffectName(c.Number), ShortString(c.SoundName));
        PlayEffect(c.Number);
    } else {
        EXPECT_EQ(VoiceName(c.Number), ShortString(c.SoundName));
        PlayVoice(c.Number);
    }
    EXPECT_EQ(Mix_Playing(WaveChannel), 1);
    // Each play call logs exactly one request, holding its kind, its number and whether it played.
    ASSERT_EQ(AudioRequests().size(), 1u);
    EXPECT_EQ(AudioRequests()[0].Kind, c.Kind);
    EXPECT_EQ(AudioRequests()[0].Number, c.Number);
    EXPECT_EQ(AudioRequests()[0].Played, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundNameTest,
    ::testing::Values(
        NameCase{"BalloonEffect3", 1, arEffect, 3, "EFFECTS\\EFF103", "effects/eff103.wav"},
        NameCase{"RangeEffect12", 2, arEffect, 12, "EFFECTS\\EFF212", "effects/eff212.wav"},
        NameCase{"EffectZeroWhateverTheKind", 2, arEffect, 0, "EFFECTS\\EFF000",
                 "effects/eff000.wav"},
        NameCase{"Voice12", 1, arVoice, 12, "VOICE\\MSG012", "voice/msg012.wav"},
        NameCase{"Voice123", 2, arVoice, 123, "VOICE\\MSG123", "voice/msg123.wav"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.Name); });

TEST_F(GameAudioTest, AnEffectCutsAVoiceMessageOutsideTheDemonstration) {
    StartWithAudioCfg();
    WriteWav("voice/msg001.wav", Seconds(3));
    WriteWav("effects/eff101.wav", Seconds(0.05));
    // The 3-second voice is playing when the 0.05-second effect arrives. Outside the demonstration
    // the effect still plays, and the player falls idle within 1.5 s.
    PlayVoice(1);
    PlayEffect(1);
    EXPECT_EQ(AudioRequests().back().Played, 1);
    // Only the short effect is left to end.
    EXPECT_TRUE(WaitFor([] { return WavePlayer.GetStatus() == 0; }, 1500));
}

TEST_F(GameAudioTest, InTheDemonstrationAnEffectNeverCutsAVoiceMessage) {
    StartWithAudioCfg();
    DemoMode = 1;
    WriteWav("voice/msg002.wav", Seconds(1));
    WriteWav("effects/eff101.wav", Seconds(2));
    PlayVoice(2);
    PlayEffect(1);
    ASSERT_EQ(AudioRequests().size(), 2u);
    EXPECT_EQ(AudioRequests()[0].Kind, arVoice);
    EXPECT_EQ(AudioRequests()[0].Number, 2);
    EXPECT_EQ(AudioRequests()[1].Kind, arEffect);
    // In the demonstration the effect is logged but not played while the voice holds the wave
    // player.
    EXPECT_EQ(AudioRequests()[1].Played, 0);
    // The voice plays to its end; then an effect may play.
    ASSERT_TRUE(WaitFor([] { return WavePlayer.GetStatus() == 0; }, 4000));
    // With the player idle again, the same effect now plays.
    PlayEffect(1);
    EXPECT_EQ(AudioRequests().back().Played, 1);
    EXPECT_EQ(Mix_Playing(WaveChannel), 1);
}

// The switches are read when a sound is asked for. Turned off after InitAudio, both requests are
// still logged, each with Played 0.
TEST_F(GameAudioTest, SwitchedOffSoundsAreAskedForButNotPlayed) {
    StartWithAudioCfg();
    WriteWav("voice/msg001.wav", Seconds(2));
    WriteWav("effects/eff101.wav", Seconds(2));
    Settings.EffectsOn = 0;
    Settings.VoiceOn = 0;
    PlayEffect(1);
    PlayVoice(1);
    EXPECT_EQ(Mix_Playing(WaveChannel), 0);
    ASSERT_EQ(AudioRequests().size(), 2u);
    EXPECT_EQ(AudioRequests()[0].Played, 0);
    EXPECT_EQ(AudioRequests()[1].Played, 0);
}

// Effects and voices share WaveChannel, while music plays apart from it. StopSounds therefore
// silences the channel and idles WavePlayer, and Mix_PlayingMusic stays 1.
TEST_F(GameAudioTest, StopSoundsEndsTheVoiceAndLeavesTheMusic) {
    StartWithAudioCfg();
    WriteWav("voice/msg003.wav", Seconds(3));
    WriteWav("music/music-02.xm", Seconds(2));
    StartMusic(2);
    PlayVoice(3);
    ASSERT_EQ(Mix_Playing(WaveChannel), 1);
    StopSounds();
    EXPECT_EQ(Mix_Playing(WaveChannel), 0);
    EXPECT_EQ(WavePlayer.GetStatus(), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}

TEST_F(GameAudioTest, MusicStartsAndStopsWithTheMusicSwitch) {
    StartWithAudioCfg();
    WriteWav("music/music-01.xm", Seconds(2));
    StartMusic(1);
    ASSERT_NE(MusicPlayer, nullptr);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    StopMusic();
    EXPECT_EQ(MusicPlayer, nullptr);
    EXPECT_EQ(Mix_PlayingMusic(), 0);

    // With MusicOn at 0, StartMusic creates no player.
    Settings.MusicOn = 0;
    StartMusic(1);
    EXPECT_EQ(MusicPlayer, nullptr);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

// DoneAudio clears both ready flags and halts the channel. A second DoneAudio and a later
// PlayVoice must leave the closed player alone.
TEST_F(GameAudioTest, DoneAudioHaltsTheWavePlayerOnceAndASecondCallDoesNothing) {
    StartWithAudioCfg();
    WriteWav("voice/msg001.wav", Seconds(3));
    PlayVoice(1);
    DoneAudio();
    EXPECT_EQ(SoundReady, 0);
    EXPECT_EQ(MusicReady, 0);
    EXPECT_EQ(Mix_Playing(WaveChannel), 0);
    DoneAudio();
    PlayVoice(1); // the wave player is down: nothing plays
    EXPECT_EQ(Mix_Playing(WaveChannel), 0);
}

// The exit chain as the program builds it: the platform's shut-down first, the game audio's
// on top of it. Probes in the chain record what they find when their turn comes.
struct ChainRecord {
    // Order counts counted turns from 1. The -1 starting values tell a probe that never ran apart
    // from one that saw 0.
    int Order = 0;
    int ProbeTurn = 0, ProbeSoundReady = -1, ProbeChannelPlaying = -1, ProbePlatform = -1;
    int BaseTurn = 0, BasePlatform = -1;
};
ChainRecord Chain;
// Holds the handler that SetExitProc returned when MiddleProbe went in. MiddleProbe reinstalls it
// so that the chain goes on.
ExitProc ProbePrev = nullptr;

// The bottom of the chain, installed before PlatformInit. It ends the chain by setting no next
// handler, then records its turn and whether the platform is still started.
void BaseProbe() {
    SetExitProc(nullptr);
    Chain.BaseTurn = ++Chain.Order;
    Chain.BasePlatform = PlatformStarted;
}

// Sits above the platform's handler and below the game audio's. It reinstalls the handler it
// replaced, then records what it finds.
void MiddleProbe() {
    SetExitProc(ProbePrev);
    Chain.ProbeTurn = ++Chain.Order;
    Chain.ProbeSoundReady = SoundReady;
    Chain.ProbeChannelPlaying = Mix_Playing(WaveChannel);
    Chain.ProbePlatform = PlatformStarted;
}

// This fixture has no MixerSession, because PlatformInit opens the mixer itself. SetUp writes
// config.ini, AUDIO.CFG and a 3-second voice. TearDown shuts the audio and the platform down and
// restores the video globals saved in SetUp.
class AudioExitChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        SavedSettings = Settings;
        Settings = TUserSettings();
        SavedExit = GetExitProc();
        SavedFlags = VideoFlags;
        SavedNative = Native320;
        SavedStretch = Stretch;
        WriteText("config.ini", "[GLOBAL]\r\nFULLSCREEN=0\r\nJOYSTICK=0\r\n");
        WriteText("AUDIO.CFG", "SB16\r\n");
        WriteWav("voice/msg001.wav", Seconds(3));
    }
    void TearDown() override {
        DoneAudio();
        PlatformDone();
        SetExitProc(SavedExit);
        Settings = SavedSettings;
        VideoFlags = SavedFlags;
        Native320 = SavedNative;
        Stretch = SavedStretch;
        AudioOpen = 0;
    }

    TempFolder Folder;
    TUserSettings SavedSettings;
    ExitProc SavedExit = nullptr;
    uint32_t SavedFlags = 0;
    uint8_t SavedNative = 0, SavedStretch = 0;
};

// The chain is built bottom-up: BaseProbe, then the platform's handler from PlatformInit, then
// MiddleProbe, then AudioExitProc from InitAudio.
TEST_F(AudioExitChainTest, AudioShutsDownBeforeThePlatformAndRestoresItsHandler) {
    Chain = ChainRecord();
    SetExitProc(BaseProbe);
    PlatformInit();
    ASSERT_EQ(AudioOpen, 1) << "the mixer did not open";
    ProbePrev = SetExitProc(MiddleProbe);
    InitAudio();
    ASSERT_EQ(GetExitProc(), &AudioExitProc);
    PlayVoice(1);
    ASSERT_EQ(Mix_Playing(WaveChannel), 1);

    // The expected order: AudioExitProc (uncounted) shuts the audio down. MiddleProbe takes turn 1
    // and sees SoundReady 0 with PlatformStarted 1. The platform's handler stops the platform.
    // BaseProbe takes turn 2, sees PlatformStarted 0 and clears the handler.
    RunExitChain();
    // The game audio ran first: by the probe's turn it was down, with channel 1 silent,
    // and the platform was still up; the platform's shut-down came after.
    EXPECT_EQ(Chain.ProbeTurn, 1);
    EXPECT_EQ(Chain.ProbeSoundReady, 0);
    EXPECT_EQ(Chain.ProbeChannelPlaying, 0);
    EXPECT_EQ(Chain.ProbePlatform, 1);
    EXPECT_EQ(Chain.BaseTurn, 2);
    EXPECT_EQ(Chain.BasePlatform, 0);
    EXPECT_EQ(GetExitProc(), nullptr);
}

TEST_F(AudioExitChainTest, AFatalErrorWhileAVoicePlaysEndsCleanly) {
    // The fast style forks and runs the statement directly, so the child keeps the files SetUp
    // wrote in this folder.
    GTEST_FLAG_SET(death_test_style, "fast"); // the child keeps this test's folder
    // The child must exit with code 1 and write exactly one line to stderr, and that line must
    // contain ZEFO.SHD.
    EXPECT_EXIT(
        {
            PlatformInit();
            InitAudio();
            PlayVoice(1);
            FatalErrorMsg("ZEFO.SHD", 1);
        },
        ::testing::ExitedWithCode(1), "^[^\n]*ZEFO\\.SHD[^\n]*\n$");
}

// DoneAudio and PlatformDone each take their handler off the chain, leaving BaseProbe on top.
TEST_F(AudioExitChainTest, TheNormalEndLeavesTheHandlerBeforeThePlatform) {
    SetExitProc(BaseProbe);
    PlatformInit();
    InitAudio();
    ASSERT_EQ(GetExitProc(), &AudioExitProc);
    DoneAudio();
    PlatformDone();
    EXPECT_EQ(GetExitProc(), &BaseProbe);
    // BaseProbe is removed by hand, because no chain ran to remove it.
    SetExitProc(nullptr);
}

} // namespace
