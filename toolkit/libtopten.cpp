// The top-ten list and its score file.
#include "toolkit/libtopten.h"

#include <vector>

#include "base/liberror.h"
#include "base/libfile.h"
#include "base/libutils.h"
#include "platform/libapp.h"
#include "platform/libtimer.h"
#include "toolkit/libstddlg.h"

int32_t BlinkTime = 0;
uint16_t BlinkColor = clrRowTextInactive;

void TTopTenEntry::Load(const uint8_t* bytes) {
    Name.Load(bytes);
    // A length above 20 marks a damaged record: the name is cut to its 20 bytes.
    if (Name.Bytes[0] > 20) Name.Bytes[0] = 20;
    Score = static_cast<int32_t>(
        static_cast<uint32_t>(bytes[21]) | (static_cast<uint32_t>(bytes[22]) << 8) |
        (static_cast<uint32_t>(bytes[23]) << 16) | (static_cast<uint32_t>(bytes[24]) << 24));
}

void TTopTenEntry::Store(uint8_t* bytes) const {
    Name.Store(bytes);
    const auto s = static_cast<uint32_t>(Score);
    bytes[21] = static_cast<uint8_t>(s);
    bytes[22] = static_cast<uint8_t>(s >> 8);
    bytes[23] = static_cast<uint8_t>(s >> 16);
    bytes[24] = static_cast<uint8_t>(s >> 24);
}

namespace {

TGraphRect DesignRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    TScaleGuard scaled;
    TGraphRect r;
    TView::ScaledRect(r, x1, y1, x2, y2);
    return r;
}

// The name question of a placed score. With a switch device its select switch confirms the
// name shown, as Enter does: the switch is polled on every turn of the question's loop. A press
// already down when the question opens was for the game: it counts only once let go and pressed
// again. The space bar as the switch types no blank into the name; its press is the switch's.
class TNameQuestion : public TNameDialog {
public:
    TNameQuestion(const ShortString& prompt, TStringVar name, TSwitchDevice* device)
        : TNameDialog(prompt, name), Device(device) {}

    void GetEvent(TEvent& e) override {
        if (Device && !Started) {
            // The keys held now were set aside as the loop started; the switch's presses
            // until now are given away the same way.
            Started = true;
            Device->DiscardChanges();
            uint8_t bits[3] = {};
            Device->Poll(bits);
        }
        TNameDialog::GetEvent(e);
    }

    void HandleEvent(TEvent& e) override {
        if (Device && Device->Driver == sdSpaceBar && e.What == evKeyDown && e.KeyCode == kbSpace)
            ClearEvent(e);
        TNameDialog::HandleEvent(e);
    }

    void Idle() override {
        TNameDialog::Idle();
        if (!Device || EndState != 0 || Confirmed) return;
        uint8_t bits[3] = {};
        Device->Poll(bits);
        if (bits[1] & swFirst) {
            Confirmed = true;
            TEvent c;
            c.What = evCommand;
            c.Command = cmClose;
            PutEvent(c);
            return;
        }
        // Only the space bar comes with the window's input; the other switches are polled
        // once a tick.
        if (Device->Driver != sdSpaceBar) WakeBy(GetTicks() + 1);
    }

private:
    TSwitchDevice* Device;
    bool Started = false;   // the switch's earlier presses are given away
    bool Confirmed = false; // the switch closed the question
};

} // namespace

TTopTenView::TTopTenView(const ShortString& fileName)
    : TDialog(DesignRect(50, 10, 270, 190), FrameStyleMask), FileName(fileName) {
    TScaleGuard scaled;
    if (MsgFile) Strings.reset(MsgFile->OpenSection("TOPTEN"));
    TGraphRect r;
    ScaledRect(r, 60, 10, 260, 30);
    Insert(new TStaticText(r, Text(1), ofCenterX | ofCenterY));
    ScaledRect(TableRect, 60, 30, 260, 160);
    Margin = static_cast<uint16_t>(ScaleX(10));
    ScaledRect(r, 120, 166, 200, 184);
    const ShortString ok = AppStrings ? AppStrings->RequiredEntry(1) : ShortString();
    Insert(new TPushButton(r, ok, kbEnter, cmClose, FrameStyleMask | ofCenterX | ofCenterY));
    SetCurrent(Last);
    Marked = 0;
    if (FileExist(FileName))
        Load();
    else
        Reset();
}

TTopTenView::~TTopTenView() {
    Strings.reset();
}

ShortString TTopTenView::Text(int32_t n) const {
    return Strings ? Strings->RequiredEntry(n) : ShortString();
}

namespace {

// Exchanges the 4-bit halves of each name's bytes: the form in which the file stores a name, and
// back to plain text.
void ScrambleRowNames(TTopTenRows& rows) {
    for (auto& e : rows) {
        const uint8_t len = e.Name.Bytes[0] > 20 ? 20 : e.Name.Bytes[0];
        for (uint8_t k = 1; k <= len; ++k) {
            const uint8_t b = e.Name.Bytes[k];
            e.Name.Bytes[k] = static_cast<uint8_t>((b << 4) | (b >> 4));
        }
    }
}

// The rows of an empty table: names of 20 dashes, scores 0.
void ResetRows(TTopTenRows& rows) {
    for (auto& e : rows) {
        e.Name = ReplicateChar('-', 20);
        e.Score = 0;
    }
}

// Writes Rows (names in plain text) as the score file FileName, replaced whole through a
// temporary file; a failure leaves the old file. 0 or the code of the failure.
int WriteRows(const ShortString& fileName, TTopTenRows rows) {
    ScrambleRowNames(rows);
    std::vector<uint8_t> bytes(TopTenFileSize);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].Store(bytes.data() + i * TTopTenEntry::ByteSize);
    return ReplaceFileAtomically(LowerStr(fileName), bytes.data(), bytes.size());
}

} // namespace

void TTopTenView::ScrambleNames() {
    ScrambleRowNames(Entries);
}

void TTopTenView::Reset() {
    ResetRows(Entries);
    Save(); // an empty table that cannot be written loses nothing: not told
}

void TTopTenView::Load() {
    TBufDiskStream s(FileName, stOpenRead, 1024);
    std::vector<uint8_t> bytes(TopTenFileSize);
    s.Read(bytes.data(), TopTenFileSize);
    // A short file is not read at all; the entries keep what they held.
    if (s.Status == stOk)
        for (size_t i = 0; i < Entries.size(); ++i)
            Entries[i].Load(bytes.data() + i * TTopTenEntry::ByteSize);
    ScrambleNames();
    // A control character in a name is no letter of the fonts: the name is kept without it.
    for (TTopTenEntry& entry : Entries)
        entry.Name.Set(WithoutControlChars(entry.Name.Get()));
}

int TTopTenView::Save() {
    // The table in memory is unaffected by the write.
    return WriteRows(FileName, Entries);
}

bool ClearTopTen(const ShortString& fileName, TDialog* owner) {
    TTopTenRows rows;
    ResetRows(rows);
    const int r = WriteRows(fileName, rows);
    if (r != 0 && MsgFile) {
        const std::unique_ptr<TMsgSection> strings(MsgFile->OpenSection("TOPTEN"));
        TellWriteFailure(strings->RequiredEntry(6), fileName, r, owner);
    }
    return r == 0;
}

void TTopTenView::FindPlace(int32_t score) {
    Marked = 11;
    for (uint16_t i = 1; i <= 10; ++i) {
        if (Entries[i - 1].Score < score) {
            Marked = i;
            return;
        }
    }
}

void TTopTenView::InsertScore(const ShortString& name, int32_t score) {
    if (Marked < 1 || Marked > 10) return;
    for (int i = 9; i >= Marked; --i)
        Entries[static_cast<size_t>(i)] = Entries[i - 1u];
    Entries[Marked - 1u].Name = TrimStr(name); // cut to 20 characters
    Entries[Marked - 1u].Score = score;
}

void TTopTenView::AddScore(TStringVar name, int32_t score) {
    DrawView();
    FindPlace(score);
    if (Marked < 1 || Marked > 10) return;
    ExecView(new TNameQuestion(Text(4), name, Switch));
    // The name is kept without blanks at its ends, as the table keeps it.
    name.Set(TrimStr(name.Get()));
    InsertScore(name.Get(), score);
    if (CheckDataFolderWritable(this)) {
        const int r = Save();
        if (r != 0) TellWriteFailure(Text(5), FileName, r, this);
    }
    Run();
}

void TTopTenView::DrawRow(int row, uint16_t color) {
    const int32_t h = (TableRect.Y2 - TableRect.Y1 - 6) / 12;
    const int32_t y0 = TableRect.Y1 + 3 + h;
    const int32_t y = y0 + h / 2 + row * h;
    const TTopTenEntry& e = Entries[static_cast<size_t>(row - 1)];
    Screen->SetFont(Font);
    Screen->SetColor(color);
    Screen->SetTextJustify(LeftText, CenterText);
    Screen->DrawTextAt(TableRect.X1 + Margin, y, e.Name.Get());
    Screen->SetTextJustify(RightText, CenterText);
    // No game scores below 0: a negative score is a damaged row, shown as 0 (padding "-1"
    // would show "000000-1").
    const int32_t score = e.Score < 0 ? 0 : e.Score;
    Screen->DrawTextAt(TableRect.X2 - Margin, y, PadLeftStr(IntToShortStr(score), 8, '0'));
}

void TTopTenView::Draw() {
    TView::Draw();
    DrawBevel(TableRect, 2, State | sfSunken | sfDarkFace);
    const int32_t h = (TableRect.Y2 - TableRect.Y1 - 6) / 12;
    const int32_t y0 = TableRect.Y1 + 3 + h;
    const bool active = State & sfActive;
    Screen->SetFont(Font);
    Screen->SetColor(SchemeColor(active ? clrSelection : clrSelectionInactive));
    Screen->SetTextJustify(CenterText, CenterText);
    Screen->DrawTextAt(TableRect.X1 + Margin + Screen->TextWidth(ReplicateChar('-', 20)) / 2, y0,
                       Text(2));
    Screen->DrawTextAt(TableRect.X2 - Margin - Screen->TextWidth("00000000") / 2, y0, Text(3));
    const uint16_t rowColor = SchemeColor(active ? clrRowText : clrRowTextInactive);
    for (int i = 1; i <= 10; ++i)
        DrawRow(i, rowColor);
}

void TTopTenView::Idle() {
    TDialog::Idle();
    if (!(State & sfActive) || Marked < 1 || Marked > 10) return;
    if (BlinkTime == 0) BlinkTime = GetTicks();
    if (TicksElapsed(BlinkTime, 25)) {
        DrawRow(Marked, SchemeColor(BlinkColor));
        BlinkColor = BlinkColor == clrRowTextInactive ? clrFocus : clrRowTextInactive;
        BlinkTime = GetTicks();
    }
    WakeBy(BlinkTime + 26); // the next step
}
