// The exercise in play: reading its file, picking and shuffling an item, the letter cases,
// and the box that shows, blinks and hides the word to find.
#include "game/libexer.h"

#include <cstdio>
#include <string>

#include "game/gameext.h"
#include "game/libballoon.h"
#include "game/libgame.h"
#include "game/libguide.h"
#include "game/librange.h"
#include "platform/liberror.h"
#include "platform/libfile.h"
#include "platform/librandom.h"
#include "platform/libtimer.h"
#include "platform/libutils.h"
#include "toolkit/liblist.h"

namespace {

// "GAME" entries of the notices for an exercise with nothing to play: no word, or words but no
// complete group (each over the line that asks for groups of four), a letter the program
// cannot show (one line over the file's name).
constexpr int32_t MsgEmpty1 = 1, MsgEmpty2 = 2, MsgUnknownLetter = 4, MsgNoWholeGroup = 6;
// "GAME" entry of the word before the line's number in that notice.
constexpr int32_t MsgLine = 5;

ShortString GameText(int32_t n) {
    return GameStrings ? GameStrings->RequiredEntry(n) : ShortString();
}

// Line N (1..4) of an item: the text after the use counter between the separators.
ShortString ItemLine(const ShortString& item, int n) {
    const std::string& s = item.Str();
    size_t start = 1;
    for (int k = 1; k < n; ++k) {
        const size_t sep = s.find('\0', start);
        if (sep == std::string::npos) return ShortString();
        start = sep + 1;
    }
    if (start >= s.size()) return ShortString();
    const size_t end = s.find('\0', start);
    return ShortString(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

// The word box: the text to find centred on the box line of the game kind, in the balloon game
// in the face of the item's labels, elsewhere in GameFont.
struct TWordBox {
    ShortString Text;
    TBitmapFont* Font = nullptr;
    int32_t Left = 0, Top = 0, W = 0, H = 0;
};

TWordBox WordBox(const TExerciseList& list) {
    TWordBox b;
    b.Font = BalloonGame() ? ItemFace(list) : GameFont;
    Screen->SetFont(b.Font);
    b.Text = list.WordText();
    b.W = Screen->TextWidth(b.Text) + 8;
    b.H = Screen->TextHeight() + 6;
    b.Left = 160 - b.W / 2;
    b.Top = WordBoxY[GameKindIndex()] - b.H / 2;
    return b;
}

// Latin-1 keeps its accented letters in two rows 0x20 apart: capitals 0xC0..0xDE, small
// letters 0xE0..0xFE, except the signs 0xD7 and 0xF7 (times, divide). 0xDF and 0xFF (sharp s,
// y with diaeresis) have no Latin-1 capital and stay as they are.
char UpperLatin1(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<char>(c - 0x20);
    return ch;
}

char LowerLatin1(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char>(c + 0x20);
    return ch;
}

} // namespace

ShortString ApplyCase(const ShortString& text, uint16_t mode) {
    if (mode != 2 && mode != 3) return text;
    std::string s = text.Str();
    for (char& c : s)
        c = mode == 2 ? UpperLatin1(c) : LowerLatin1(c);
    return ShortString(s);
}

ShortString ExerciseFilePath(const ShortString& name, const ShortString& extension) {
    return TFileListBox::ListedFile(ShortString("ESERCIZI\\*") + extension, ofNoExtension, name);
}

TExerciseList::TExerciseList(const ShortString& fileName) : TShortStrList(100, 50) {
    AdvanceItem = true;
    MissCount = 0;
    Load(fileName);
}

void ReadExerciseText(FILE* f, const ShortString& path, TExerciseText& text) {
    text = TExerciseText();
    // Written in Latin-1, or by other editors in Windows-1252, UTF-8 or UTF-16, whole or line
    // by line: all read as Latin-1 letters.
    TFileTextCoding coding;
    f = ReadAsLatin1(f, coding, &text.Where);
    text.UnknownLetters = coding == TFileTextCoding::UnknownLetters;
    if (text.UnknownLetters) return;
    if (!f) IoErrorExit(path, "read");
    std::string line;
    bool atEnd = false;
    while (ReadTextLine(f, line, atEnd)) {
        // Cut here, once for the game and the editor: an item of four long lines would
        // otherwise pass the game's 255 characters and lose its word to find. A word cut
        // before a blank keeps no blank at its end.
        const ShortString word = TrimRightStr(TrimStr(ShortString(line)).Copy(1, ExerciseWordLen));
        if (!word.Empty()) text.Words.push_back(word);
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) IoErrorExit(path, "read");
}

ShortString UnknownLetterPlace(const ShortString& fileName, const TUnknownLetter& where,
                               const ShortString& lineWord) {
    ShortString place = fileName + ", " + lineWord + " " + IntToShortStr(where.Line);
    if (where.Code < 0) return place; // the encoding broke there: no letter to name
    // Such a letter is never one of the font's Latin-1 letters: it is named by its number.
    static const char Hex[] = "0123456789ABCDEF";
    std::string code = "U+";
    for (int shift = where.Code > 0xFFFF ? 16 : 12; shift >= 0; shift -= 4)
        code += Hex[(where.Code >> shift) & 0xF];
    return place + ": " + ShortString(code);
}

void TExerciseList::Load(const ShortString& fileName) {
    FreeAll();
    // The file of the chosen entry itself, not another whose name differs only in case.
    const int dot = Pos(".", fileName);
    ShortString path = dot > 0 ? ExerciseFilePath(fileName.Copy(1, static_cast<size_t>(dot - 1)),
                                                  fileName.Copy(static_cast<size_t>(dot), 255))
                               : ShortString();
    if (path.Empty()) path = ShortString("ESERCIZI\\") + fileName;
    FILE* f = OpenResolved(path, "rb");
    if (!f) FatalErrorMsg(fileName, static_cast<uint16_t>(LastFileError()));
    TExerciseText text;
    ReadExerciseText(f, path, text);
    // Named by the file's own name, as the list and the editor name it.
    const size_t sep = path.Str().find_last_of("\\/");
    UnknownLetterFile = !text.UnknownLetters          ? ShortString()
                        : sep == std::string::npos ? path
                                                   : ShortString(path.Str().substr(sep + 1));
    UnknownLetterAt = text.Where;
    HasWords = !text.Words.empty();
    if (text.UnknownLetters) return; // no item: the game tells it and ends
    for (size_t first = 0; first + 4 <= text.Words.size(); first += 4) {
        ShortString item(std::string(1, '\0'));
        for (size_t k = first; k < first + 4; ++k) {
            item += text.Words[k];
            item += '\0';
        }
        Insert(NewShortStr(item));
    }
}

void TExerciseList::TellNothingToPlay() const {
    if (UnknownLetterFile.Empty())
        GameShowMessage(GameText(HasWords ? MsgNoWholeGroup : MsgEmpty1), GameText(MsgEmpty2));
    else
        GameShowMessage(GameText(MsgUnknownLetter),
                        UnknownLetterPlace(UnknownLetterFile, UnknownLetterAt, GameText(MsgLine)));
}

bool TExerciseList::IsUnusedItem(const ShortString* item) {
    return item && item->Length() > 0 && item->At(0) == 0;
}

bool TExerciseList::Finished() const {
    if (FirstThat([](const ShortString* item) { return IsUnusedItem(item); })) return false;
    return AdvanceItem || !BalloonGame();
}

void TExerciseList::NewRound() {
    if (AdvanceItem) {
        MissCount = 0;
        Pick();
    } else {
        AdvanceItem = true;
    }
    Blinking = (!BalloonGame() && !GuideActive) ? 1 : 0;
    BlinkCount = 3;
    BlinkTime = GetTicks();
    BoxColour = 255;
    StartTick = GetTicks();
}

void TExerciseList::Pick() {
    // Only called while an item is left; without one the item in play simply stays, rather
    // than searching for ever.
    if (!FirstThat([](const ShortString* item) { return IsUnusedItem(item); })) return;
    int32_t i;
    do {
        i = Random(Count);
    } while (!IsUnusedItem(At(i)));
    ShortString& item = *Items[i];
    for (int s = 1; s <= 4; ++s)
        Answers[s] = ShortString();
    for (int n = 1; n <= 4; ++n) {
        const ShortString text = ItemLine(item, n);
        int slot;
        do {
            slot = Random(4) + 1;
        } while (Answers[slot].Length() != 0);
        Answers[slot] = text;
        if (n == 4) CorrectSlot = static_cast<uint16_t>(slot);
    }
    std::string raised = item.Str();
    raised[0] = static_cast<char>(static_cast<uint8_t>(raised[0]) + 1);
    item = ShortString(raised);
}

void TExerciseList::DrawWord() {
    if (DemoMode) {
        if (BalloonGame() && GuideStep > gbOwnThrow) return;
        if (!BalloonGame() && GuideStep < grLastShot) return;
    }
    const TWordBox b = WordBox(*this);
    Screen->SetTextJustify(1, 1);
    Screen->Bar(b.Left, b.Top, b.Left + b.W, b.Top + b.H, BoxColour);
    Screen->SetColor(0);
    Screen->Rectangle(b.Left, b.Top, b.Left + b.W, b.Top + b.H);
    Screen->SetColor(BoxColour == 255 ? 0 : 255);
    Screen->DrawTextAt(160, WordBoxY[GameKindIndex()], b.Text);
}

void TExerciseList::EraseWord() {
    const TWordBox b = WordBox(*this);
    if (BalloonGame()) {
        Screen->Blit(b.Left, b.Top - 151, b.Left + b.W, b.Top + b.H - 151, b.Left, b.Top,
                     BalloonShapes[2], nullptr, 0);
    } else {
        Screen->Blit(b.Left, b.Top, b.Left + b.W, b.Top + b.H, b.Left, b.Top, RangeShapes[1],
                     nullptr, 0);
    }
    Screen->AddDirtyRect(b.Left, b.Top, b.Left + b.W, b.Top + b.H);
}

void TExerciseList::Update() {
    if (!Blinking) return;
    if (BlinkCount != 0 && TicksElapsed(BlinkTime, 15)) {
        if (BoxColour == 255) {
            BoxColour = 7;
        } else {
            BoxColour = 255;
            --BlinkCount;
        }
        DrawWord();
        BlinkTime = GetTicks();
    }
    if (TicksElapsed(StartTick, 250) && !GuideActive) {
        BoxColour = 255;
        Blinking = 0;
        if (Settings.HideWord && !DemoMode) EraseWord();
        WordDisc->SetState(wsFlyIn);
    }
}

ShortString TExerciseList::AnswerText(int slot) const {
    if (slot < 1 || slot > 4) return ShortString();
    return ApplyCase(Answers[slot].Get(), Settings.AnswerCase);
}

ShortString TExerciseList::WordText() const {
    return ApplyCase(Answers[CorrectSlot >= 1 && CorrectSlot <= 4 ? CorrectSlot : 1].Get(),
                     Settings.TargetCase);
}
