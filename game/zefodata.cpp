// The player's name and settings record, its byte-exact layout, and reading and writing
// MENU.CFG.
#include "game/zefodata.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/liberror.h"
#include "base/libfile.h"
#include "base/libutils.h"
#include "platform/libapp.h"

FixedString<20> UserName;
TUserSettings Settings;
ShortString UserFileBase = "UTENTI";
const ShortString ExerciseExt[3] = {"", ".PAC", ".PIA"};
uint8_t DemoMode = 0;

namespace {

struct Writer {
    uint8_t* P;
    void U8(uint8_t v) { *P++ = v; }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void I32(int32_t v) {
        auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(u >> (8 * i)));
    }
    template <size_t N>
    void Str(const FixedString<N>& s) {
        s.Store(P);
        P += N + 1;
    }
};

struct Reader {
    const uint8_t* P;
    uint8_t U8() { return *P++; }
    uint16_t U16() {
        uint16_t v = static_cast<uint16_t>(P[0] | (P[1] << 8));
        P += 2;
        return v;
    }
    int32_t I32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(P[i]) << (8 * i);
        P += 4;
        return static_cast<int32_t>(v);
    }
    template <size_t N>
    void Str(FixedString<N>& s) {
        s.Load(P);
        P += N + 1;
    }
};

} // namespace

std::array<uint8_t, TUserSettings::ByteSize> TUserSettings::ToBytes() const {
    std::array<uint8_t, ByteSize> bytes{};
    Writer w{bytes.data()};
    w.Str(ExerciseName[0]);
    w.Str(ExerciseName[1]);
    w.U16(GameKind);
    w.U16(TargetCase);
    w.U16(AnswerCase);
    w.U16(KeySet);
    w.U16(ShotsChoice);
    w.U8(RecordResults);
    w.U8(TopTenOn);
    w.U8(BalloonSway);
    w.U8(HideWord);
    w.U8(KeyClickOn);
    w.U8(MusicOn);
    w.U8(EffectsOn);
    w.U8(VoiceOn);
    w.U16(InputMode);
    w.U16(SwitchIndex);
    w.Str(SwitchDriver);
    w.Str(SwitchParams);
    w.I32(BalloonWait);
    w.I32(WordTime);
    w.I32(WordPause);
    w.I32(ScanTime);
    return bytes;
}

void TUserSettings::FromBytes(const uint8_t* bytes) {
    Reader r{bytes};
    r.Str(ExerciseName[0]);
    r.Str(ExerciseName[1]);
    GameKind = r.U16();
    TargetCase = r.U16();
    AnswerCase = r.U16();
    KeySet = r.U16();
    ShotsChoice = r.U16();
    RecordResults = r.U8();
    TopTenOn = r.U8();
    BalloonSway = r.U8();
    HideWord = r.U8();
    KeyClickOn = r.U8();
    MusicOn = r.U8();
    EffectsOn = r.U8();
    VoiceOn = r.U8();
    InputMode = r.U16();
    SwitchIndex = r.U16();
    r.Str(SwitchDriver);
    r.Str(SwitchParams);
    BalloonWait = r.I32();
    WordTime = r.I32();
    WordPause = r.I32();
    ScanTime = r.I32();
    KeepWithinRanges();
}

namespace {

// Field := its default unless it lies within Range.
template <class T, class R>
void DefaultUnlessWithin(T& field, const R (&range)[2], T fallback) {
    if (field < range[0] || field > range[1]) field = fallback;
}

} // namespace

void TUserSettings::KeepWithinRanges() {
    // A damaged record (a MENU.CFG of random bytes, a register written by something else) would
    // otherwise reach the games: shots 65535 leave the range without cartridges, a game kind of
    // 7 ticks no game in the menu, and a timing overflows when it is turned into ticks.
    const TUserSettings defaults;
    for (auto& name : ExerciseName)
        name.Set(name.Get()); // a length byte above the capacity becomes the capacity
    DefaultUnlessWithin(GameKind, GameKindRange, defaults.GameKind);
    DefaultUnlessWithin(TargetCase, LetterCaseRange, defaults.TargetCase);
    DefaultUnlessWithin(AnswerCase, LetterCaseRange, defaults.AnswerCase);
    DefaultUnlessWithin(KeySet, KeySetRange, defaults.KeySet);
    DefaultUnlessWithin(ShotsChoice, ShotsChoiceRange, defaults.ShotsChoice);
    // The switches are bytes of 0 or 1 (a check box each).
    constexpr uint8_t SwitchRange[2] = {0, 1};
    uint8_t TUserSettings::*const switches[] = {
        &TUserSettings::RecordResults, &TUserSettings::TopTenOn,   &TUserSettings::BalloonSway,
        &TUserSettings::HideWord,      &TUserSettings::KeyClickOn, &TUserSettings::MusicOn,
        &TUserSettings::EffectsOn,     &TUserSettings::VoiceOn};
    for (const auto field : switches)
        DefaultUnlessWithin(this->*field, SwitchRange, defaults.*field);
    DefaultUnlessWithin(InputMode, InputModeRange, defaults.InputMode);
    DefaultUnlessWithin(SwitchIndex, SwitchIndexRange, defaults.SwitchIndex);
    BalloonWait = std::clamp(BalloonWait, BalloonWaitRange[0], BalloonWaitRange[1]);
    WordTime = std::clamp(WordTime, WordTimeRange[0], WordTimeRange[1]);
    WordPause = std::clamp(WordPause, WordPauseRange[0], WordPauseRange[1]);
    ScanTime = std::clamp(ScanTime, ScanTimeRange[0], ScanTimeRange[1]);
    ScanTime -= (ScanTime - ScanTimeRange[0]) % ScanTimeStep; // the slider's step below it
}

void ReadCfg(const ShortString& name) {
    if (!FileExist(name)) return;
    FILE* f = OpenResolved(name, "rb");
    if (!f) return; // unreadable: skipped as if missing
    uint8_t buf[MenuCfgSize];
    size_t got = std::fread(buf, 1, MenuCfgSize, f);
    const bool readFailed = std::ferror(f) != 0;
    std::fclose(f);
    // An empty file (as a crash while it was being created leaves it) holds no settings at all:
    // it counts as missing, and the end of the program writes it whole.
    if (got == 0 && !readFailed) return;
    // What was read before the end of the file reaches the variables; a short file is an
    // input/output error that ends the program.
    if (got >= 21) {
        UserName.Load(buf);
        // Names are kept without blanks at their ends, and without control characters, which
        // no font shows.
        UserName.Set(TrimStr(WithoutControlChars(UserName.Get())));
    }
    if (got > 21) {
        auto bytes = Settings.ToBytes();
        std::memcpy(bytes.data(), buf + 21, got - 21);
        Settings.FromBytes(bytes.data());
    }
    if (got < MenuCfgSize) IoErrorExit(name, "read past the end of the file");
}

int WriteCfg(const ShortString& name) {
    uint8_t buf[MenuCfgSize];
    FixedString<20> player = UserName;
    player.Set(TrimStr(player.Get())); // as typed in the menu, without blanks at its ends
    player.Store(buf);
    auto bytes = Settings.ToBytes();
    std::memcpy(buf + 21, bytes.data(), bytes.size());
    // Written through a temporary file and a rename, so the old file stays whole until the new
    // one is complete. A folder that cannot be written keeps the old file.
    return ReplaceFileAtomically(name, buf, sizeof buf);
}

void LoadMenuCfg() {
    ReadCfg("MENU.CFG");
    SoundOn = Settings.KeyClickOn;
}
