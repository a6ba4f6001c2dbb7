// Input lines and numeric fields.
#include "toolkit/libedit.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/libapp.h"

namespace {

// Text with the character at 1-based position P removed (nothing when there is none).
ShortString DeleteChar(const ShortString& s, size_t p) {
    if (p < 1 || p > s.Length()) return s;
    return s.Copy(1, p - 1) + s.Copy(p + 1, ShortString::MaxLength);
}

uint16_t Width(const ShortString& s) {
    return Screen->TextWidth(s);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TEditField

TEditField::TEditField(const TGraphRect& bounds, uint16_t options, TStringVar data, uint16_t maxLen)
    : TView(bounds, options), Data(data),
      MaxLen(static_cast<uint16_t>(std::min<size_t>(maxLen, data.Capacity()))) {
    State |= sfSunken | sfDarkFace;
    Kind = vkEditField;
}

void TEditField::Draw() {
    TView::Draw();
    DrawText();
}

uint16_t TEditField::Execute() {
    if (Link) {
        Link->Focus();
    } else {
        TEvent e;
        e.What = evCommand;
        e.Command = cmSelected;
        e.InfoPtr = this;
        PutEvent(e);
    }
    return cmSelected;
}

void TEditField::SetState(uint16_t bits, bool enable) {
    if (bits == sfFocused && !enable) {
        CurPos = 0;
        FirstPos = 0;
    }
    TView::SetState(bits, enable);
}

void TEditField::KeepCaretInText(const ShortString& text) {
    // The caller's variable may have been shortened by someone else since the last key.
    if (CurPos > text.Length()) CurPos = static_cast<uint16_t>(text.Length());
}

void TEditField::HandleEvent(TEvent& e) {
    TView::HandleEvent(e);
    if (e.What == evKeyDown && OwnerInFocusedPhase()) {
        ShortString text = Data.Get();
        KeepCaretInText(text);
        const ShortString s = FilterChar(e.KeyCode);
        if (!s.Empty()) {
            if ((Options & ofOverwrite) && CurPos < text.Length()) {
                text = DeleteChar(text, CurPos + 1u);
                Data.Set(text);
            }
            if (text.Length() + s.Length() <= MaxLen) {
                text = text.Copy(1, CurPos) + s + text.Copy(CurPos + 1u, ShortString::MaxLength);
                CurPos = static_cast<uint16_t>(CurPos + s.Length());
                Data.Set(text);
            }
            ClearEvent(e);
        } else {
            bool listed = true;
            switch (e.KeyCode) {
            case kbBack:
                if (CurPos > 0) {
                    Data.Set(DeleteChar(text, CurPos));
                    --CurPos;
                }
                break;
            case kbEnter:
                Execute();
                break;
            case kbHome:
                CurPos = 0;
                break;
            case kbLeft:
                if (CurPos > 0) --CurPos;
                break;
            case kbRight:
                if (CurPos < text.Length()) ++CurPos;
                break;
            case kbEnd:
                CurPos = static_cast<uint16_t>(text.Length());
                break;
            case kbIns:
                Options ^= ofOverwrite;
                break;
            case kbDel:
                if (CurPos < text.Length()) Data.Set(DeleteChar(text, CurPos + 1u));
                break;
            default:
                listed = false;
            }
            if (listed) ClearEvent(e);
        }
    }
    if (e.What == evNothing) DrawView();
}

ShortString TEditField::FilterChar(uint16_t key) {
    // 127 is the code of Ctrl+Backspace, a control character: it would show as a mark.
    if (key >= 32 && key <= 255 && key != 127)
        return ShortString(std::string(1, static_cast<char>(key)));
    return ShortString();
}

char TEditField::MapChar(char ch) {
    return ch;
}

void TEditField::DrawText() {
    Screen->SetFont(Font);
    const ShortString text = Data.Get();
    KeepCaretInText(text);
    if (CurPos < FirstPos) FirstPos = CurPos;
    ShortString m;
    for (size_t i = 0; i < text.Length(); ++i)
        m += MapChar(text[i]);
    const int32_t len = static_cast<int32_t>(m.Length());
    // The room for text, in the 16-bit arithmetic of the layout.
    uint16_t room = static_cast<uint16_t>((Bounds.X2 - Bounds.X1) - 16);
    if (CurPos == len) room = static_cast<uint16_t>(room - Width(" "));
    auto widthFrom = [&](int32_t first, int32_t n) {
        return n <= 0 ? 0 : Width(m.Copy(static_cast<size_t>(first), static_cast<size_t>(n)));
    };

    int32_t first = FirstPos, n = 0, w = 0;
    while (n < len - first && w < room) {
        ++n;
        w = widthFrom(first + 1, n);
    }
    if (w >= room) {
        --n;
    } else if (first > 0 && widthFrom(first, n + 1) < room) {
        --first; // one more character on the left fits
        ++n;
    }
    if (first + n <= CurPos) {
        // The caret left the visible part: the character under it ends the visible part.
        first = CurPos;
        n = 1;
        w = widthFrom(first + 1, 1);
        while (first > 0 && w < room) {
            --first;
            ++n;
            w = widthFrom(first + 1, n);
        }
        if (w >= room) {
            ++first;
            --n;
        }
    }
    FirstPos = static_cast<uint16_t>(first);

    // The focused text is light on the dark well; the part of the character under the caret
    // that lies on the caret's block is drawn again in the selection's text colour, so that
    // each part reads on its own background.
    uint16_t color;
    const bool caret = IsActiveEnabled() && (State & sfFocused);
    if (IsActiveEnabled()) {
        if (State & sfFocused) {
            DrawCursor(SchemeColor(clrSelection));
            color = SchemeColor(clrLight);
        } else {
            color = SchemeColor(clrRowText);
        }
    } else {
        color = SchemeColor(clrRowTextInactive);
    }
    Screen->SetFont(Font);
    Screen->SetColor(color);
    Screen->SetTextJustify(LeftText, CenterText);
    if (n > 0)
        Screen->DrawTextAt(Bounds.X1 + 8, (Bounds.Y1 + Bounds.Y2) / 2,
                           m.Copy(static_cast<size_t>(first) + 1, static_cast<size_t>(n)));
    if (caret) DrawCaretText(m);
}

TGraphRect TEditField::CaretCell() {
    Screen->SetFont(Font);
    const ShortString text = Data.Get();
    KeepCaretInText(text);
    const int32_t x = Bounds.X1 + 8 +
                      (CurPos > FirstPos ? Width(text.Copy(FirstPos + 1u, CurPos - FirstPos)) : 0);
    const int32_t h = Screen->TextHeight();
    // The rows in which DrawText puts the vertically centred glyphs.
    const int32_t t = (Bounds.Y1 + Bounds.Y2) / 2 - (h - 1) / 2;
    int32_t cw = Width(text.Copy(CurPos + 1u, 1));
    if (cw == 0) cw = Width(" ");
    if (cw == 0) cw = h / 2;
    return TGraphRect{x, t, x + cw - 1, t + h - 1};
}

TGraphRect TEditField::CaretRect() {
    const TGraphRect c = CaretCell();
    // The block reaches a pixel beyond the cell on the left and below (and above in overwrite
    // mode), since a glyph may touch those edges of its cell (its last column is the space
    // after it); so the part of a letter on the block has the block's colour around it.
    // Overwrite mode covers the whole cell, insert mode its lower half only: the two modes look
    // different wherever the caret stands.
    if (Options & ofOverwrite) return TGraphRect{c.X1 - 1, c.Y1 - 1, c.X2, c.Y2 + 1};
    return TGraphRect{c.X1 - 1, c.Y1 + (c.Y2 - c.Y1 + 1) / 2, c.X2, c.Y2 + 1};
}

void TEditField::DrawCursor(uint16_t color) {
    const TGraphRect r = CaretRect();
    Screen->Bar(r.X1, r.Y1, r.X2, r.Y2, color);
}

void TEditField::DrawCaretText(const ShortString& shown) {
    if (CurPos < FirstPos) return;
    const TGraphRect r = CaretRect();
    const TGraphRect old = Screen->Clip;
    const TGraphRect inside{std::max(r.X1, old.X1), std::max(r.Y1, old.Y1), std::min(r.X2, old.X2),
                            std::min(r.Y2, old.Y2)};
    if (inside.X1 > inside.X2 || inside.Y1 > inside.Y2) return;
    Screen->SetClip(inside);
    Screen->SetColor(SchemeColor(clrSelectedText));
    Screen->SetTextJustify(LeftText, CenterText);
    // The visible text again, clipped to the block: the character under the caret, and the
    // last column of the one before it, which the block reaches (the caret after a text).
    Screen->DrawTextAt(Bounds.X1 + 8, (Bounds.Y1 + Bounds.Y2) / 2,
                       shown.Copy(FirstPos + 1u, ShortString::MaxLength));
    Screen->SetClip(old);
}

// ---------------------------------------------------------------------------------------------
// TNumberField

namespace {

uint16_t NumberLength(int32_t min, int32_t max) {
    return static_cast<uint16_t>(
        std::max(IntToShortStr(min).Length(), IntToShortStr(max).Length()));
}

} // namespace

TNumberField::TNumberField(const TGraphRect& bounds, uint16_t options,
                           const ShortString& minusTitle, const ShortString& plusTitle,
                           uint16_t minusKey, uint16_t plusKey, int32_t min, int32_t max,
                           int32_t step, int32_t* valuePtr)
    : TEditField(bounds, options, TStringVar(Text), NumberLength(min, max)), ValuePtr(valuePtr) {
    SetRange(min, max, step);
    Normalize();
    Text = IntToShortStr(*ValuePtr);
    WasFocused = 0;

    // The buttons sit at the two ends, each as wide as the field is high, two pixels apart.
    const TGraphRect given = bounds;
    const int32_t d = (given.Y2 - given.Y1) + 3;
    Bounds.X1 = given.X1 + d;
    Bounds.X2 = given.X2 - d;
    const uint16_t buttonOptions = ofCenterX | ofCenterY | ofAutoRepeat;
    OwnMinus =
        std::make_unique<TPushButton>(TGraphRect{given.X1, given.Y1, Bounds.X1 - 3, given.Y2},
                                      minusTitle, minusKey, cmStepDown, buttonOptions);
    OwnPlus = std::make_unique<TPushButton>(TGraphRect{Bounds.X2 + 3, given.Y1, given.X2, given.Y2},
                                            plusTitle, plusKey, cmStepUp, buttonOptions);
    MinusButton = OwnMinus.get();
    PlusButton = OwnPlus.get();
}

TNumberField::~TNumberField() = default;

void TNumberField::SetRange(int32_t min, int32_t max, int32_t step) {
    Min = min;
    Max = max;
    Step = step;
    // The text holds the longest number of the new range (an exercise grown from 9 items to 12
    // takes "12").
    MaxLen = NumberLength(min, max);
    Normalize();
}

void TNumberField::Normalize() {
    int64_t v = *ValuePtr;
    if (Min > v) v = Min;
    if (Max < v) v = Max;
    // Snap down onto the grid that starts at Min (division truncating toward zero).
    v = (v - Min) / Step * Step + Min;
    *ValuePtr = static_cast<int32_t>(v);
    Text = IntToShortStr(*ValuePtr);
}

namespace {

// The value moved by Delta, held inside the 32-bit range.
int32_t Moved(int32_t v, int64_t delta) {
    return static_cast<int32_t>(std::clamp<int64_t>(v + delta, INT32_MIN, INT32_MAX));
}

} // namespace

void TNumberField::Increment() {
    *ValuePtr = Moved(*ValuePtr, Step);
}

void TNumberField::Decrement() {
    *ValuePtr = Moved(*ValuePtr, -static_cast<int64_t>(Step));
}

void TNumberField::Changed() {}

void TNumberField::TakeOverText() {
    *ValuePtr = ShortStrToInt(Text);
    Normalize();
    Changed();
}

uint16_t TNumberField::Execute() {
    TakeOverText();
    return TEditField::Execute();
}

void TNumberField::SetState(uint16_t bits, bool enable) {
    if (bits == sfFocused && !enable) TakeOverText();
    TEditField::SetState(bits, enable);
}

void TNumberField::BeforeExecute() {
    TEditField::BeforeExecute();
    if (!Owner || !OwnMinus) return;
    Owner->InsertBefore(this, OwnMinus.release());
    Owner->InsertAfter(this, OwnPlus.release());
    MinusButton->DrawView();
    PlusButton->DrawView();
}

void TNumberField::HandleEvent(TEvent& e) {
    TEditField::HandleEvent(e);
    if (e.What == evCommand) {
        if (e.Command == cmStepDown && e.InfoPtr == MinusButton && *ValuePtr > Min) {
            Decrement();
            Normalize();
            DrawView();
            Changed();
        } else if (e.Command == cmStepUp && e.InfoPtr == PlusButton && *ValuePtr < Max) {
            Increment();
            Normalize();
            DrawView();
            Changed();
        }
    }
    WasFocused = (State & sfFocused) ? 1 : 0;
}

ShortString TNumberField::FilterChar(uint16_t key) {
    if (key == '-' || (key >= '0' && key <= '9'))
        return ShortString(std::string(1, static_cast<char>(key)));
    return ShortString();
}
