// The game object (TGame) and its frame loop, the shared game state, the result records, the
// score box and the Esc question.
#include "game/libgame.h"

#include <vector>

#include "base/libdos.h"
#include "base/liberror.h"
#include "game/gameext.h"
#include "game/libballoon.h"
#include "game/libexer.h"
#include "game/libguide.h"
#include "game/librange.h"
#include "game/zefoaudio.h"
#include "platform/libapp.h"
#include "platform/libtimer.h"

std::unique_ptr<TMsgSection> GameStrings;
TBitmapFont* GameFont = nullptr;
TBitmapFont* ComicFont = nullptr;
TBitmapFont* NarrowFont = nullptr;
std::unique_ptr<TExerciseList> Exercise;
std::unique_ptr<TGuideBox> Guide;
std::unique_ptr<TBalloon> Balloons[5];
std::unique_ptr<TDart> Dart;
std::unique_ptr<TShotCounter> Shots;
std::unique_ptr<TRifle> Rifle;
std::unique_ptr<TWordDisc> WordDisc;
std::unique_ptr<TActorList> Fragments;
TImageBuffer* BalloonShapes[BalloonShapeCount] = {};
TImageBuffer* RangeShapes[RangeShapeCount] = {};
int32_t Score = 0;
uint16_t MissCount = 0;
bool AdvanceItem = true;
bool FragmentLatch = false;
bool HideWordPending = false;
bool RoundEndArmed = false;
uint8_t GuideStep = GuideOff;
bool GuideActive = false;
bool AbortGame = false;
std::unique_ptr<TSwitchDevice> SwitchDevice;
uint8_t SwitchState[3] = {};
std::unique_ptr<TUserFile> GameUserFile;

const TGraphRect FragmentClip[3] = {{}, {0, 0, 319, 150}, {0, 0, 319, 199}};
const uint8_t WordBoxY[3] = {0, 188, 9};
const uint16_t BalloonKeys[3][5] = {
    {},
    {0, 0x4300, 0x4400, 0x8500, 0x8600}, // F9, F10, F11, F12
    {0, 0x3B00, 0x3C00, 0x3D00, 0x3E00}, // F1, F2, F3, F4
};

uint16_t BalloonKey(int index) {
    if (index < 1 || index > 4) return 0;
    return BalloonKeys[BalloonKeySet()][index];
}

void PostKey(uint16_t keyCode) {
    TEvent e;
    e.What = evKeyDown;
    e.KeyCode = keyCode;
    PostEvent(e);
}

void PostCommand(uint16_t command) {
    TEvent e;
    e.What = evCommand;
    e.Command = command;
    PostEvent(e);
}

// ---------------------------------------------------------------------------------------------
// Result records

namespace {
// The first write of this game's results that failed: its code (an errno value) and file.
int LostResultsCode = 0;
ShortString LostResultsFile;
bool LostResultsTold = false;

// After the first write that fails the game records nothing more: a result without its game's
// start, or an entry without its player's record, would be read as somebody else's.
void NoteLostResults(int code, const ShortString& fileName) {
    if (code == 0) return;
    GameUserFile->SetWritable(false);
    NoteWriteFailure(fileName, code); // every file that failed is named at the end
    if (LostResultsCode != 0) return;
    LostResultsCode = code;
    LostResultsFile = fileName;
}

void AppendToLog(const void* rec, uint16_t len) {
    NoteLostResults(GameUserFile->AppendResult(rec, len), UserFileBase + ".DAT");
}
} // namespace

void LogGameStart() {
    uint8_t rec[SessionStartSize] = {};
    rec[0] = rkSessionStart;
    const FixedString<8> name(Settings.Exercise(GameKindIndex()).Get());
    rec[1] = name.Bytes[0];
    for (size_t i = 0; i < name.Bytes[0]; ++i)
        rec[2 + i] = name.Bytes[1 + i];
    rec[10] = static_cast<uint8_t>(Settings.GameKind);
    uint16_t year, month, day, dayOfWeek, hour, minute, second, fraction;
    GetSysDate(year, month, day, dayOfWeek);
    GetSysTime(hour, minute, second, fraction);
    rec[11] = static_cast<uint8_t>(day);
    rec[12] = static_cast<uint8_t>(month);
    rec[13] = static_cast<uint8_t>(year);
    rec[14] = static_cast<uint8_t>(year >> 8);
    rec[15] = static_cast<uint8_t>(hour);
    rec[16] = static_cast<uint8_t>(minute);
    AppendToLog(rec, SessionStartSize);
}

void LogResult(uint8_t kind, const ShortString& text) {
    std::vector<uint8_t> rec;
    rec.reserve(text.Length() + 2);
    rec.push_back(kind);
    rec.push_back(static_cast<uint8_t>(text.Length()));
    rec.insert(rec.end(), text.Str().begin(), text.Str().end());
    AppendToLog(rec.data(), static_cast<uint16_t>(rec.size()));
}

// ---------------------------------------------------------------------------------------------
// Drawing helpers

void RecolourImage(TImageBuffer& image, uint8_t from, uint8_t to) {
    const size_t n = static_cast<size_t>(image.Width) * image.Height;
    for (size_t i = 0; i < n && i < image.Pixels.size(); ++i)
        if (image.Pixels[i] == from) image.Pixels[i] = to;
}

void OutTextOutlined(int32_t x, int32_t y, const ShortString& text, uint16_t textColour,
                     uint16_t outlineColour) {
    Screen->SetColor(outlineColour);
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            Screen->DrawTextAt(x + dx, y + dy, text);
    Screen->SetColor(textColour);
    Screen->DrawTextAt(x, y, text);
}

void DrawBackground() {
    if (BalloonGame()) {
        GameSetPalette(BalloonShapes[0]);
        Screen->PutImage(0, 0, *BalloonShapes[1], 0);
        Screen->PutImage(0, 151, *BalloonShapes[2], 0);
    } else {
        GameSetPalette(RangeShapes[0]);
        Screen->PutImage(0, 0, *RangeShapes[1], 0);
    }
}

void DrawScore() {
    Screen->SetFont(CurrentFont);
    Screen->SetTextJustify(1, 1);
    const ShortString text = PadLeftStr(IntToShortStr(Score), 5, '0').Copy(1, 5);
    const int32_t y = 171 + 10 * GameKindIndex();
    // The box is copied back from the background without being marked; the text marks its own.
    if (BalloonGame())
        Screen->Blit(274, y - 5 - 151, 314, y + 5 - 151, 274, y - 5, BalloonShapes[2], nullptr, 0);
    else
        Screen->Blit(274, y - 5, 314, y + 5, 274, y - 5, RangeShapes[1], nullptr, 0);
    OutTextOutlined(294, y, text, 255, 0);
}

// ---------------------------------------------------------------------------------------------
// The frame

void NextGameEvent(TEvent& e) {
    NextEvent(e);
    // A key or switch held as long as a child holds it acts once: its repeats would fire again
    // on the next word or throw at the next item.
    if (e.What == evKeyDown && e.Repeat) ClearEvent(e);
}

void EscCheck(TEvent& e) {
    if (e.What != evKeyDown || e.KeyCode != kbGameEsc) return;
    const int32_t t = GetTicks();
    if (GameAskQuit()) AbortGame = true;
    SetTicks(t);
}

void GameFrame(TEvent& e) {
    if (BalloonGame()) {
        for (int i = 1; i <= 4; ++i)
            Balloons[i]->RestoreBackground();
        Fragments->RestoreAll();
        Dart->RestoreBackground();

        for (int i = 1; i <= 4; ++i)
            Balloons[i]->Update();
        Fragments->StepAllForward();
        Dart->Update();

        if (DemoMode) {
            Guide->HandleKey(e);
            Guide->Update();
        }
        for (int i = 1; i <= 4; ++i)
            Balloons[i]->HandleKey(e);
        Dart->HandleSwitch();

        for (int i = 1; i <= 4; ++i)
            Balloons[i]->SaveBackground();
        Fragments->SaveAll();
        Dart->SaveBackground();

        for (int i = 1; i <= 4; ++i)
            Balloons[i]->Draw();
        Fragments->DrawAll();
        Dart->Draw();
    } else {
        Shots->RestoreBackground();
        Rifle->RestoreBackground();
        WordDisc->RestoreBackground();
        Fragments->RestoreAll();

        Rifle->Update();
        WordDisc->Update();
        Fragments->StepAllForward();

        Rifle->HandleKey(e);
        if (DemoMode) {
            Guide->HandleKey(e);
            Guide->Update();
        }
        Exercise->Update();

        Shots->SaveBackground();
        Fragments->SaveAll();
        WordDisc->SaveBackground();

        Shots->Draw();
        WordDisc->Draw();
        Fragments->DrawAll();
        Rifle->Draw();
    }
    if (DemoMode) Guide->Draw();
    if (e.What == evCommand && e.Command == cmScoreChanged && !DemoMode) DrawScore();
}

// ---------------------------------------------------------------------------------------------
// The game

namespace {
// The game being played, from its start to its end.
TGame* RunningGame = nullptr;
} // namespace

void RestorePlayerSettings() {
    if (RunningGame) Settings.RecordResults = RunningGame->SavedRecordResults;
}

TGame::TGame() {
    GameStrings.reset(MsgFile ? MsgFile->OpenSection("GAME") : nullptr);
    const uint16_t fontResult = Screen->LoadFont("COMIC", ComicFont);
    if (fontResult != 0) FatalProgramFileError("COMIC.fon", fontResult);
    GameFont = CurrentFont;
    StartMusic(static_cast<uint16_t>(Settings.GameKind + 1));
    SavedRecordResults = Settings.RecordResults;
    RunningGame = this;
    if (DemoMode) {
        GuideStep = GuideStart;
        GuideActive = true;
        Exercise = std::make_unique<TExerciseList>(ShortString("INTRO") +
                                                   IntToShortStr(Settings.GameKind) + ".WRD");
        Guide = std::make_unique<TGuideBox>();
        Settings.RecordResults = 0;
    } else {
        GuideStep = GuideOff;
        GuideActive = false;
        const int kind = GameKindIndex();
        Exercise = std::make_unique<TExerciseList>(
            (Settings.Exercise(kind).Get() + ExerciseExt[kind]).Copy(1, 12));
    }
    if (BalloonGame()) {
        GameLoadShapes(BalloonShapes, BalloonShapeFirst, BalloonShapeCount);
        GameSetPalette(BalloonShapes[0]);
        const uint16_t narrowResult = Screen->LoadFont("NARROW", NarrowFont);
        if (narrowResult != 0) FatalProgramFileError("NARROW.fon", narrowResult);
        for (int i = 1; i <= 4; ++i)
            Balloons[i] = std::make_unique<TBalloon>(i);
        Dart = std::make_unique<TDart>();
        Fragments = std::make_unique<TActorList>(19, 0);
    } else {
        GameLoadShapes(RangeShapes, RangeShapeFirst, RangeShapeCount);
        GameSetPalette(RangeShapes[0]);
        Shots = std::make_unique<TShotCounter>();
        Rifle = std::make_unique<TRifle>();
        WordDisc = std::make_unique<TWordDisc>();
        Fragments = std::make_unique<TActorList>(9, 0);
    }
    Screen->SetTransparent(SpriteKeyColour);
    Score = 0;
    AbortGame = false;
    SwitchState[0] = SwitchState[1] = SwitchState[2] = 0;
    if (Settings.InputMode == 2)
        SwitchDevice = std::make_unique<TSwitchDevice>(Settings.SwitchDriver.Get(),
                                                       Settings.SwitchParams.Get());
    LostResultsCode = 0;
    LostResultsTold = false;
    GameUserFile = std::make_unique<TUserFile>(UserFileBase, TUserSettings::ByteSize);
    GameUserFile->SetWritable(Settings.RecordResults != 0);
    if (!GameUserFile->FindByName(UserName.Get())) {
        const auto bytes = Settings.ToBytes();
        NoteLostResults(GameUserFile->WriteUser(UserName.Get(), bytes.data()),
                        UserFileBase + ".ANA");
    }
}

TGame::~TGame() {
    GameUserFile.reset();
    SwitchDevice.reset();
    Fragments.reset();
    if (Dart || Balloons[1]) {
        Dart.reset();
        for (int i = 1; i <= 4; ++i)
            Balloons[i].reset();
        GameFreeShapes(BalloonShapes, BalloonShapeCount);
    }
    if (WordDisc || Rifle || Shots) {
        WordDisc.reset();
        Rifle.reset();
        Shots.reset();
        GameFreeShapes(RangeShapes, RangeShapeCount);
    }
    Screen->ClearScreen(0);
    Screen->Update();
    Screen->SetDefaultPalette();
    Guide.reset();
    Settings.RecordResults = SavedRecordResults;
    RunningGame = nullptr;
    Exercise.reset();
    StopMusic();
    Screen->FreeFont(ComicFont);
    Screen->FreeFont(NarrowFont);
    GameStrings.reset();
}

namespace {

ShortString GameText(int32_t n) {
    return GameStrings ? GameStrings->RequiredEntry(n) : ShortString();
}

// Tells, once a game, that its results could not be written: at the start of play, where the
// register's first writes fail, or at the end for a write that failed later.
void TellLostResults() {
    if (LostResultsCode == 0 || LostResultsTold) return;
    LostResultsTold = true;
    GameTellWriteFailure(GameText(3), LostResultsFile, LostResultsCode);
}

// Everything of one item: its start, then its frames until the end-of-item command or the end
// of the game.
void PlayItem(TEvent& e) {
    Exercise->NewRound();
    DrawBackground();
    if (!DemoMode) DrawScore();
    Exercise->DrawWord();
    if (BalloonGame()) {
        HideWordPending = Settings.HideWord && !DemoMode;
        Dart->Reset();
        for (int i = 1; i <= 4; ++i) {
            Balloons[i]->Reset();
            Balloons[i]->MakeLabel(Exercise->AnswerText(i));
        }
        // The picture was drawn afresh for this item: the sprites take their backgrounds from
        // it now, so the first frame does not put back pieces of the previous item's picture
        // (such as its wider word box under the dart).
        for (int i = 1; i <= 4; ++i)
            Balloons[i]->SaveBackground();
        Dart->SaveBackground();
    } else {
        Shots->Reset();
        Rifle->Reset();
        WordDisc->Armed = 1;
        WordDisc->SetWord(1);
    }
    if (DemoMode) Guide->Start();
    bool roundEnd = false;
    do {
        const int32_t t0 = GetTicks();
        NextGameEvent(e);
        if (Settings.InputMode == 2 && SwitchDevice) {
            SwitchDevice->Poll(SwitchState);
            if (SwitchDevice->Error != 0) FatalErrorMsg(Settings.SwitchDriver.Get(), BadFileFormat);
        }
        GameFrame(e);
        EscCheck(e);
        roundEnd = e.What == evCommand && e.Command == cmRoundEnd;
        Screen->Update();
        WaitSince(t0, 5);
    } while (!roundEnd && !AbortGame);
    Fragments->FreeAll();
    if (BalloonGame())
        for (int i = 1; i <= 4; ++i)
            Balloons[i]->FreeLabel();
}

} // namespace

void TGame::Run() {
    TEvent e;
    ClearEvent(e);
    if (Exercise->Finished()) {
        Exercise->TellNothingToPlay();
    } else {
        LogGameStart();
        TellLostResults();
        do {
            PlayItem(e);
        } while (!Exercise->Finished() && !AbortGame);
    }
    if (!AbortGame) {
        // A tail of just over one second in which only the quit question can act.
        const int32_t t0 = GetTicks();
        do {
            NextGameEvent(e);
            EscCheck(e);
            Screen->Update();
            // A turn with nothing new sleeps until input comes or the tail ends.
            if (IsIdleEvent(e) && !AbortGame) {
                WakeBy(t0 + 101);
                WaitForEvent();
            }
        } while (!TicksElapsed(t0, 100) && !AbortGame);
    }
    if (AbortGame) {
        const uint8_t rec = rkAborted;
        AppendToLog(&rec, 1);
    }
    TellLostResults();
    if (!AbortGame && Settings.TopTenOn && !DemoMode) GameOfferTopTen(UserName, Score);
}
