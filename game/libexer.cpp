// The exercise in play: reading its file, picking and shuffling an item, the letter cases,
// and the box that shows, blinks and hides the word to find.
#include "game/libexer.h"

#include <cstdio>
#include <string>

#include "base/liberror.h"
#include "base/libfile.h"
#include "base/librandom.h"
#include "base/libutils.h"
#include "game/gameext.h"
#include "game/libballoon.h"
#include "game/libgame.h"
#include "game/libguide.h"
#include "game/librange.h"
#include "platform/libtimer.h"
#include "toolkit/liblist.h"
#include "toolkit/libscreens.h"
#include "toolkit/libstddlg.h"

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

// A spreadsheet saved as CSV is told from a word list by its lines, without their blanks at the
// ends. A line shows it when
//   - a cell in double quotes stands at its start or end beside a separator ("cane";... or
//     ...,"gatto"): a list's word in quotes stands alone on its line;
//   - it ends with ";" or "," (an empty cell after it: a one-column export, "cane;");
//   - a ";" stands between two cells with no blank beside it ("cane;topo"): written text puts
//     a blank after a semicolon.
// Commas are commoner in words ("ciao, amici"), so commas alone show it only when every line
// that holds something has the same number of them, at least one, none followed by a blank
// ("cane,topo,gallo,gatto" on every row); a comma between two digits is a decimal one
// ("2,5") and counts for nothing. An apostrophe or a single quote is part of a word.
bool IsSeparator(char c) {
    return c == ';' || c == ',';
}

bool ShowsSpreadsheet(const std::string& line) {
    const size_t n = line.size();
    if (n >= 2 && line[0] == '"') {
        const size_t close = line.find('"', 1);
        if (close != std::string::npos && close + 1 < n && IsSeparator(line[close + 1]))
            return true;
    }
    if (n >= 2 && line[n - 1] == '"') {
        const size_t open = line.rfind('"', n - 2);
        if (open != std::string::npos && open > 0 && IsSeparator(line[open - 1])) return true;
    }
    if (n >= 1 && IsSeparator(line[n - 1])) return true;
    for (size_t i = 1; i + 1 < n; ++i)
        if (line[i] == ';' && line[i - 1] != ' ' && line[i + 1] != ' ') return true;
    return false;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The commas of a line that separate cells; -1 when one is followed by a blank.
int CellCommas(const std::string& line) {
    int count = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != ',') continue;
        if (i > 0 && i + 1 < line.size() && IsDigit(line[i - 1]) && IsDigit(line[i + 1])) continue;
        if (i + 1 < line.size() && line[i + 1] == ' ') return -1;
        ++count;
    }
    return count;
}

// The signs a word processor puts in a text which the fonts do not have, by their Unicode
// codes, and the "MENU" entry that names each.
struct TSignName {
    int32_t Code;
    int32_t Entry;
};
constexpr int32_t MsgQuotes = 132, MsgQuote = 133, MsgDash = 134, MsgHyphen = 135,
                  MsgEllipsis = 136, MsgEuro = 137, MsgApostrophe = 138, MsgBullet = 139,
                  MsgWideBlank = 140, MsgHiddenBlank = 141, MsgTrademark = 142, MsgArrow = 143;
constexpr TSignName SignNames[] = {
    {0x201C, MsgQuotes},      {0x201D, MsgQuotes},      {0x201E, MsgQuotes},
    {0x201F, MsgQuotes},      {0x2033, MsgQuotes},      {0x201A, MsgQuote},
    {0x2039, MsgQuote},       {0x203A, MsgQuote},       {0x2012, MsgDash},
    {0x2013, MsgDash},        {0x2014, MsgDash},        {0x2015, MsgDash},
    {0x2010, MsgHyphen},      {0x2011, MsgHyphen},      {0x2212, MsgHyphen},
    {0x2026, MsgEllipsis},    {0x20AC, MsgEuro},        {0x201B, MsgApostrophe},
    {0x2032, MsgApostrophe},  {0x02B9, MsgApostrophe},  {0x02BB, MsgApostrophe},
    {0x2022, MsgBullet},      {0x2023, MsgBullet},      {0x2043, MsgBullet},
    {0x2219, MsgBullet},      {0x25AA, MsgBullet},      {0x25CF, MsgBullet},
    {0x25E6, MsgBullet},      {0x2002, MsgWideBlank},   {0x2003, MsgWideBlank},
    {0x2007, MsgWideBlank},   {0x2009, MsgWideBlank},   {0x200A, MsgWideBlank},
    {0x202F, MsgWideBlank},   {0x3000, MsgWideBlank},   {0x200B, MsgHiddenBlank},
    {0x200C, MsgHiddenBlank}, {0x200D, MsgHiddenBlank}, {0x2060, MsgHiddenBlank},
    {0xFEFF, MsgHiddenBlank}, {0x2122, MsgTrademark},   {0x2190, MsgArrow},
    {0x2192, MsgArrow},       {0x2194, MsgArrow},       {0x21D2, MsgArrow},
};
// "MENU" entries of a NUL, another control character and a combining accent.
constexpr int32_t MsgNul = 144, MsgControl = 145, MsgAccent = 146;

// The accent of a combining mark as the fonts draw it alone (Latin-1's spacing accents); 0
// for a mark they have no glyph for.
char SpacingAccent(int32_t mark) {
    switch (mark) {
    case 0x300:
        return '`';
    case 0x301:
        return '\xB4';
    case 0x302:
        return '^';
    case 0x304:
        return '\xAF';
    case 0x308:
        return '\xA8';
    case 0x327:
        return '\xB8';
    default:
        return 0;
    }
}

ShortString UnicodeNumber(int32_t code) {
    static const char Hex[] = "0123456789ABCDEF";
    std::string text = "U+";
    for (int shift = code > 0xFFFF ? 16 : 12; shift >= 0; shift -= 4)
        text += Hex[(code >> shift) & 0xF];
    return ShortString(text);
}

// The sign of CODE as a teacher knows it: its name, with the accent itself where the fonts
// draw it, or its Unicode number.
ShortString SignShown(int32_t code) {
    for (const TSignName& sign : SignNames)
        if (sign.Code == code) return MenuFileText(sign.Entry);
    if (code == 0) return MenuFileText(MsgNul);
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return MenuFileText(MsgControl);
    if (code >= 0x300 && code <= 0x36F) {
        const char accent = SpacingAccent(code);
        return accent ? MenuFileText(MsgAccent) + " " + ShortString(std::string(1, accent))
                      : MenuFileText(MsgAccent) + " " + UnicodeNumber(code);
    }
    return UnicodeNumber(code);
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
    int32_t lineNo = 0, firstLine = 0;
    ShortString first;
    int commas = -1; // the cell commas of every line read so far; -1 when they differ
    while (ReadTextLine(f, line, atEnd)) {
        ++lineNo;
        const ShortString whole = TrimStr(ShortString(line));
        if (whole.Empty()) continue;
        if (text.SpreadsheetLine == 0 && ShowsSpreadsheet(whole.Str())) {
            text.SpreadsheetLine = lineNo;
            text.SpreadsheetText = whole;
        }
        const int lineCommas = CellCommas(whole.Str());
        if (firstLine == 0) {
            firstLine = lineNo;
            first = whole;
            commas = lineCommas;
        } else if (lineCommas != commas) {
            commas = -1;
        }
        // Cut here, once for the game and the editor: an item of four long lines would
        // otherwise pass the game's 255 characters and lose its word to find. A word cut
        // before a blank keeps no blank at its end.
        text.Words.push_back(TrimRightStr(whole.Copy(1, ExerciseWordLen)));
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) IoErrorExit(path, "read");
    if (text.SpreadsheetLine == 0 && commas > 0) {
        text.SpreadsheetLine = firstLine;
        text.SpreadsheetText = first;
    }
    if (text.SpreadsheetLine != 0) text.Words.clear();
}

ShortString UnknownLetterPlace(const ShortString& fileName, const TUnknownLetter& where,
                               const ShortString& lineWord) {
    ShortString place = fileName + ", " + lineWord + " " + IntToShortStr(where.Line);
    if (where.Code < 0) return place; // the encoding broke there: no letter to name
    // Such a sign is never one of the fonts' Latin-1 letters: it is named.
    return place + ": " + SignShown(where.Code);
}

ShortString SpreadsheetPlace(const ShortString& fileName, const TExerciseText& text,
                             const ShortString& lineWord) {
    return NoticeLineWithText(fileName + ", " + lineWord + " " +
                                  IntToShortStr(text.SpreadsheetLine) + ": ",
                              text.SpreadsheetText.Str());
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
    ShownName = sep == std::string::npos ? path : ShortString(path.Str().substr(sep + 1));
    Read = std::move(text);
    // Text that is no letters and a spreadsheet's export gave no words: no item, the game tells
    // it and ends.
    for (size_t first = 0; first + 4 <= Read.Words.size(); first += 4) {
        ShortString item(std::string(1, '\0'));
        for (size_t k = first; k < first + 4; ++k) {
            item += Read.Words[k];
            item += '\0';
        }
        Insert(NewShortStr(item));
    }
}

void TExerciseList::TellNothingToPlay() const {
    if (Read.UnknownLetters)
        GameShowMessage(GameText(MsgUnknownLetter),
                        UnknownLetterPlace(ShownName, Read.Where, GameText(MsgLine)));
    else if (Read.SpreadsheetLine != 0)
        GameShowMessage(MenuFileText(MsgSpreadsheet),
                        SpreadsheetPlace(ShownName, Read, GameText(MsgLine)),
                        MenuFileText(MsgSaveAsText));
    else
        GameShowMessage(GameText(Read.Words.empty() ? MsgEmpty1 : MsgNoWholeGroup),
                        GameText(MsgEmpty2));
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
