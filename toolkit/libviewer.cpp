// The marked-up text viewer.
#include "toolkit/libviewer.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/liberror.h"
#include "base/libfile.h"

namespace {

// PgUp and PgDn key codes, each scrolling by PageLines. Home and End use the kb constants.
constexpr uint16_t KeyPgUp = 0x4900;
constexpr uint16_t KeyPgDn = 0x5100;
// A joined paragraph's text (the carried text plus the next file line) is cut to this many
// characters before its tags are scanned.
constexpr size_t MaxFileLine = 255;
// The text part of a stored display line, which leaves room for the four header bytes placed in
// front of it.
constexpr size_t MaxDisplayText = 250;

// The number after a tag's letter; 0 when it is not a number.
int32_t TagNumber(const std::string& s) {
    // Leading blanks and one sign are allowed. Any other character, or nothing after them, gives
    // 0. The value wraps modulo 2^32, so "-1" gives -1, and Apply keeps its low byte, 255.
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i == s.size()) return 0;
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return 0;
        v = (v * 10 + (s[i] - '0')) & 0xFFFFFFFF;
    }
    return static_cast<int32_t>(negative ? -v : v);
}

// The display lines as they are loaded: as many as the list holds are kept, and those after
// them are only counted.
class LineStore {
public:
    explicit LineStore(TShortStrList& lines) : Lines(lines) {}

    // Once the list holds MaxCollectionSize lines, every further line, from Add or from
    // MarkupReader::Store, is only counted in LeftOut.
    bool Full() const { return Lines.Count >= MaxCollectionSize; }
    // A line that is not kept.
    void LeaveOut() { ++LeftOut; }
    void Add(const ShortString& line) {
        if (Full())
            LeaveOut();
        else
            Lines.Insert(NewShortStr(line));
    }
    // Ends the load. When lines were left out and there is a note for it, the last line kept
    // gives way to the note followed by the number of lines not shown, which the note's line
    // makes one more.
    void Finish(const ShortString& note, bool markup) {
        if (LeftOut == 0 || note.Empty()) return;
        // Example: 7 lines left out show the note with 8, since the replaced last line is hidden
        // too.
        Lines.AtFree(Lines.Count - 1);
        ShortString line;
        // In mark-up mode Draw reads four header bytes (alignment, colour, indent, label) before
        // the text, so the note gets a left-aligned header in the text colour.
        if (markup) {
            line += static_cast<char>(AlignLeft);
            line += static_cast<char>(SchemeColor(clrText));
            line += '\0';
            line += '\0';
        }
        Lines.Insert(NewShortStr(line + note + " " + IntToShortStr(LeftOut + 1)));
    }

private:
    TShortStrList& Lines;
    int32_t LeftOut = 0;
};

// Turns the file's lines into display lines under the mark-up, in the viewer's font.
class MarkupReader {
public:
    MarkupReader(LineStore& lines, const ShortString& fileName, int32_t width, int32_t indentUnit)
        : Lines(lines), FileName(fileName), Width(width), IndentUnit(indentUnit),
          Color(SchemeColor(clrText)) {}

    // Tags are applied in the order they are met, then the line is wrapped. In joined mode (tag P)
    // the unfinished rest is carried and put before the next line. Otherwise it is stored at once.
    void Line(std::string l) {
        if (l.empty()) {
            // In joined mode an empty line first ends the carried paragraph text.
            if (Joined && !Carried.empty()) {
                Store(Carried, false);
                Carried.clear();
            }
            // The blank line goes straight to the store as an empty string, and Draw skips it
            // because it is shorter than a header. First is left as it was.
            Lines.Add(ShortString());
            return;
        }
        size_t scanFrom = 0;
        if (Joined && !Carried.empty()) {
            // The carried text has had its tags handled: a '<' in it is text.
            scanFrom = Carried.size() + 1;
            l = Carried + " " + l;
            if (l.size() > MaxFileLine) l.resize(MaxFileLine);
            if (scanFrom > l.size()) scanFrom = l.size();
            Carried.clear();
        }
        ScanTags(l, scanFrom);
        Wrap(l);
        if (Joined) {
            // A line of tags alone stores nothing while joined, and a pending F then waits for the
            // next text.
            if (l.empty()) return;
            if (EndPending) {
                Store(l, true);
                First = true;
                EndPending = false;
            } else {
                Carried = l;
            }
        } else {
            // Unjoined, each file line ends in a stored line, even one holding only a header when
            // the line was all tags. It counts as a paragraph's last line only after an F tag.
            Store(l, EndPending);
            EndPending = false;
            First = true;
        }
    }

    // Text still carried at the end of the file is stored as not the last line of its paragraph.
    void Finish() {
        if (!Carried.empty()) Store(Carried, false);
        Carried.clear();
    }

private:
    void ScanTags(std::string& l, size_t i) {
        while (i < l.size()) {
            if (l[i] != '<') {
                ++i;
                continue;
            }
            if (i + 1 < l.size() && l[i + 1] == '<') {
                l.erase(i + 1, 1); // "<<" is a plain '<'
                ++i;
                continue;
            }
            const size_t close = l.find('>', i + 1);
            if (close == std::string::npos) FatalErrorMsg(FileName, BadFileFormat);
            std::string tag = l.substr(i + 1, close - i - 1);
            for (char& c : tag)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
            Apply(tag);
            l.erase(i, close - i + 1);
        }
    }

    void Apply(const std::string& tag) {
        if (tag.empty()) return;
        // The number is kept modulo 256: <K300> sets colour 44, and <K> or <Kx> set 0.
        const auto n = static_cast<uint8_t>(TagNumber(tag.substr(1)) & 0xFF);
        switch (tag[0]) {
        case 'S':
            Align = AlignLeft;
            break;
        case 'D':
            Align = AlignRight;
            break;
        case 'C':
            Align = AlignCenter;
            break;
        case 'G':
            Align = AlignJustify;
            break;
        case 'K':
            Color = n;
            break;
        case 'R':
            Indent = n;
            break;
        case 'N':
            Label = n;
            break;
        case 'P':
            Joined = true;
            break;
        case 'Q':
            Joined = false;
            break;
        case 'F':
            EndPending = true;
            break;
        // A tag with an unknown letter is ignored, but ScanTags still removes it.
        default:
            break;
        }
    }

    bool LeftOrJustified() const { return Align == AlignLeft || Align == AlignJustify; }

    int32_t TextWidth(const std::string& l, size_t from, size_t count) const {
        return Screen->TextWidth(ShortString(l.substr(from, count)));
    }

    // Stores display lines from the front of L until the rest fits on one line.
    void Wrap(std::string& l) {
        for (;;) {
            // The 25 pixels match the room Draw gives every line.
            int32_t room = Width - 25;
            size_t skip = 0;
            if (LeftOrJustified()) {
                // On a paragraph's first line, when an R indent is set, a label (N) hangs in the
                // margin. Its Label characters are skipped, not measured, and the rest gets the
                // room left after Label units. Without a label, the first line loses Indent units
                // of room. Continuation lines lose Label units. Right and centred lines get the
                // whole room.
                if (First) {
                    if (Indent != 0) {
                        if (Label != 0) {
                            // The label hangs in the margin and is not measured.
                            room -= Label * IndentUnit;
                            skip = Label;
                        } else {
                            room -= Indent * IndentUnit;
                        }
                    }
                } else if (Label != 0) {
                    room -= Label * IndentUnit;
                }
            }
            size_t k = l.size() > skip ? l.size() - skip : 0;
            // K shrinks one character at a time until the text after the label fits the room.
            while (k > 0 && TextWidth(l, skip, k) > room)
                --k;
            if (skip + k >= l.size()) return;
            // Break after the last blank or hyphen that fits, else after the last character
            // that fits, and never after nothing.
            size_t cut = 0;
            // Example: if 12 characters of "alpha beta gamma" fit, the last blank at or before
            // them ends "alpha beta ", so those 11 characters are stored and "gamma" is measured
            // again.
            for (size_t p = skip + k; p >= 1; --p)
                if (l[p - 1] == ' ' || l[p - 1] == '-') {
                    cut = p;
                    break;
                }
            if (cut == 0) cut = skip + k;
            // A first character wider than the room still goes out alone, so every pass shortens
            // L.
            if (cut == 0) cut = 1;
            Store(l.substr(0, cut), false);
            First = false;
            l.erase(0, cut);
        }
    }

    // The display line holds alignment, colour, indent and label bytes, then the text. A left or
    // justified first line keeps its label in the label byte, with indent 0. Its continuation
    // lines get indent Label and label 0, so they line up with the text after the label.
    void Store(const std::string& text, bool lastOfParagraph) {
        if (Lines.Full()) {
            Lines.LeaveOut();
            return;
        }
        uint8_t indent = 0;
        uint8_t label = Label;
        if (LeftOrJustified()) {
            if (First) {
                if (Indent != 0 && Label == 0) indent = Indent;
            } else {
                if (Label != 0) indent = Label;
                label = 0;
            }
        }
        uint8_t align = Align;
        // A paragraph's last line is not stretched: justify becomes left.
        if (lastOfParagraph && align == AlignJustify) align = AlignLeft;
        std::string item;
        item += static_cast<char>(align);
        item += static_cast<char>(Color);
        item += static_cast<char>(indent);
        item += static_cast<char>(label);
        item += text.substr(0, MaxDisplayText);
        Lines.Add(ShortString(item));
    }

    LineStore& Lines;
    const ShortString& FileName;
    int32_t Width;
    int32_t IndentUnit;
    uint8_t Align = AlignLeft;
    uint8_t Color;
    uint8_t Indent = 0;
    uint8_t Label = 0;
    bool First = true;
    bool Joined = false;
    bool EndPending = false;
    std::string Carried;
};

} // namespace

TTextViewer::TTextViewer(const TGraphRect& bounds, uint16_t options, const ShortString& fileName,
                         const ShortString& overflowNote)
    : TGroup(bounds, options), OverflowNote(overflowNote) {
    State |= sfSunken;
    Kind = vkTextViewer;
    Lines = new TShortStrList(100, 100);
    // TextRect is the viewer without the scroll bar's width on the right. The bar's rect below is
    // made from the same ScrollBarWidth.
    TextRect = Bounds;
    TextRect.X2 -= ScrollBarWidth();
    // The metrics must come before LoadFile, which wraps using IndentUnit, the font and the width
    // of TextRect.
    CalcMetrics();
    LoadFile(fileName);
    TopLine = 0;
    LineCount = static_cast<uint16_t>(Lines->Count);

    TGraphRect r;
    RelRect(r, -static_cast<int32_t>(ScrollBarWidth()), 0, 0, 0);
    ScrollBar = new TScrollBar(r, Options, &TopLine, 0, 0, 1);
    ScrollBar->State &= static_cast<uint16_t>(~sfFramed); // it never takes the focus
    Insert(ScrollBar);
    // SetPageSize calls into ScrollBar, so it must follow the bar's creation.
    SetPageSize();
}

TTextViewer::~TTextViewer() {
    delete Lines;
    Lines = nullptr;
}

uint16_t TTextViewer::ScrollBarWidth() {
    return 10;
}

void TTextViewer::CalcMetrics() {
    Screen->SetFont(Font);
    // Rows are the font's text height plus 2 pixels. Indents and labels are counted in widths of
    // "M".
    LineHeight = static_cast<uint16_t>(Screen->TextHeight() + 2);
    IndentUnit = Screen->TextWidth("M");
}

void TTextViewer::SetPageSize() {
    // Example: 155 pixels high with LineHeight 14 gives (155-15)/14 = 10 rows. The bar's range is
    // set only when the lines outnumber them.
    PageLines = static_cast<uint16_t>(((Bounds.Y2 - Bounds.Y1) - 15) / LineHeight);
    // The range is set without drawing; the viewer draws when its owner draws it.
    LockDraw();
    if (PageLines < LineCount) ScrollBar->SetParams(0, LineCount - PageLines, PageLines);
    UnlockDraw();
}

void TTextViewer::SetFont(TBitmapFont* f) {
    TGroup::SetFont(f);
    CalcMetrics();
    // The name is copied because LoadFile overwrites FileName. Reloading wraps the text again in
    // the new font's widths.
    const ShortString name = FileName;
    LoadFile(name);
    SetPageSize();
}

// Doubles each '<' so that ScanTags shows it as text: "a<b" gives "a<<b". A character whose copies
// would pass MaxLength is dropped along with everything after it, so a '<' is never left single.
ShortString MarkupLiteral(const ShortString& text) {
    std::string out;
    for (const char c : text.Str()) {
        const size_t need = c == '<' ? 2 : 1;
        if (out.size() + need > ShortString::MaxLength) break;
        out.append(need, c);
    }
    return ShortString(out);
}

// Earlier lines are freed first, and an empty name leaves the viewer empty. Without ofMarkup each
// file line is stored as it is. A file that cannot be opened, read or closed ends the program.
void TTextViewer::LoadFile(const ShortString& name) {
    const ShortString wanted = name;
    Lines->FreeAll();
    FileName = wanted;
    if (FileName.Empty()) return;
    FILE* f = OpenResolved(FileName, "rb");
    if (!f) FatalErrorMsg(FileName, static_cast<uint16_t>(LastFileError()));

    Screen->SetFont(Font); // wrapping measures in the viewer's font
    const bool markup = (Options & ofMarkup) != 0;
    LineStore store(*Lines);
    MarkupReader reader(store, FileName, TextRect.X2 - TextRect.X1, IndentUnit);
    std::string line;
    bool atEnd = false;
    while (ReadTextLine(f, line, atEnd)) {
        if (markup)
            reader.Line(line);
        else
            store.Add(ShortString(line));
    }
    // The file is closed before the program ends with the read error.
    if (std::ferror(f)) {
        std::fclose(f);
        IoErrorExit(FileName, "read");
    }
    // The carried paragraph is stored before the store's Finish, so the overflow note replaces the
    // real last line.
    if (markup) reader.Finish();
    store.Finish(OverflowNote, markup);
    if (std::fclose(f) != 0) IoErrorExit(FileName, "close");
}

// Example: w 100 and four words inking 70 pixels give gaps of 10. Positions are kept as doubles
// and each is rounded on its own, so rounding does not add up along the line. A single word is
// drawn at X, unstretched.
void TTextViewer::DrawJustified(int32_t x, int32_t y, int32_t w, const ShortString& s) {
    // Words are the runs of non-blank characters.
    std::vector<std::string> words;
    int32_t inked = 0;
    const std::string& text = s.Str();
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < text.size() && text[i] != ' ')
            ++i;
        words.push_back(text.substr(start, i - start));
        inked += Screen->TextWidth(ShortString(words.back()));
    }
    const auto count = static_cast<int32_t>(words.size());
    if (count == 0) return;
    const double gap = count == 1 ? 0.0 : static_cast<double>(w - inked) / (count - 1);
    double p = x;
    for (const std::string& w8 : words) {
        const ShortString word(w8);
        Screen->DrawTextAt(static_cast<int32_t>(std::nearbyint(p)), y, word);
        p += Screen->TextWidth(word) + gap;
    }
}

void TTextViewer::Draw() {
    DrawBevel(TextRect, 2, State);
    // LoadFile may change the lines, so the count is checked on each draw. With no more lines than
    // a page, the bar's range becomes 0 to 0.
    if (Lines->Count != LineCount) {
        LineCount = static_cast<uint16_t>(Lines->Count);
        LockDraw(); // the bar is drawn after the lines, as a child
        if (LineCount > PageLines)
            ScrollBar->SetParams(0, LineCount - PageLines, PageLines);
        else
            ScrollBar->SetParams(0, 0, 1);
        UnlockDraw();
    }
    Screen->SetFont(Font);
    // An inactive or disabled viewer draws every mark-up line in the plain text colour.
    const bool lit = IsActiveEnabled();
    const uint8_t face = SchemeColor(lit ? clrFace : clrFaceInactive);
    const int32_t room = (TextRect.X2 - TextRect.X1) - 25;
    const int32_t x0 = TextRect.X1 + 13;
    int32_t y = Bounds.Y1 + 8;
    for (int32_t i = 0; i < PageLines; ++i, y += LineHeight) {
        const int32_t index = TopLine + i;
        ShortString s = index >= 0 ? Lines->GetStr(static_cast<uint16_t>(index)) : "";
        Screen->Bar(TextRect.X1 + 3, y, TextRect.X2 - 3, y + LineHeight - 1, face);
        // The row's vertical middle: y 8 with LineHeight 14 gives (16 + 13) / 2 = 14.
        const int32_t yc = (2 * y + LineHeight - 1) / 2;

        if (!(Options & ofMarkup)) {
            // Plain text loses characters from its end until it fits the room.
            while (!s.Empty() && Screen->TextWidth(s) > room)
                s.SetLength(s.Length() - 1);
            Screen->SetTextJustify(LeftText, CenterText);
            Screen->SetColor(SchemeColor(clrText));
            Screen->DrawTextAt(x0, yc, s);
            continue;
        }
        if (s.Length() < 4) continue; // an empty line
        const uint8_t align = s.At(0);
        const uint8_t color = s.At(1);
        int32_t indent = s.At(2);
        const uint8_t label = s.At(3);
        // Copy is 1-based, so starting at 5 skips the four header bytes.
        ShortString text = s.Copy(5, 255);
        Screen->SetColor(lit ? color : SchemeColor(clrText));
        switch (align) {
        case AlignRight:
            Screen->SetTextJustify(RightText, CenterText);
            Screen->DrawTextAt(TextRect.X2 - 13, yc, text);
            break;
        case AlignCenter:
            Screen->SetTextJustify(CenterText, CenterText);
            Screen->DrawTextAt((TextRect.X1 + TextRect.X2) / 2, yc, text);
            break;
        case AlignJustify:
            Screen->SetTextJustify(LeftText, CenterText);
            // The label is drawn at the left margin. The rest is stretched from Label units
            // further in, plus any indent.
            if (label != 0) {
                Screen->DrawTextAt(x0, yc, text.Copy(1, label));
                text = text.Copy(static_cast<size_t>(label) + 1, 255);
                indent += label;
            }
            DrawJustified(x0 + indent * IndentUnit, yc, room - indent * IndentUnit, text);
            break;
        default:
            Screen->SetTextJustify(LeftText, CenterText);
            if (label != 0) {
                Screen->DrawTextAt(x0, yc, text.Copy(1, label));
                Screen->DrawTextAt(x0 + label * IndentUnit, yc,
                                   text.Copy(static_cast<size_t>(label) + 1, 255));
            } else {
                Screen->DrawTextAt(x0 + indent * IndentUnit, yc, text);
            }
            break;
        }
    }
    DrawFocusFrame(Bounds, State);
}

void TTextViewer::HandleEvent(TEvent& e) {
    TGroup::HandleEvent(e);
    // Only Home, End and the page keys are handled here. TopLine is the bar's value, and the page
    // keys are brought back into its range. Other keys go on uncleared.
    if (e.What != evKeyDown || !OwnerInFocusedPhase()) return;
    switch (e.KeyCode) {
    case kbHome:
        TopLine = ScrollBar->Min;
        break;
    case KeyPgUp:
        TopLine -= PageLines;
        ScrollBar->ClampValue();
        break;
    case kbEnd:
        TopLine = ScrollBar->Max;
        break;
    case KeyPgDn:
        TopLine += PageLines;
        ScrollBar->ClampValue();
        break;
    default:
        return;
    }
    DrawView();
    ClearEvent(e);
}
