// Check and radio clusters.
#include "toolkit/libcluster.h"

#include <utility>

#include "platform/libapp.h"

// ---------------------------------------------------------------------------------------------
// TCheckBox

TCheckBox::TCheckBox(const TGraphRect& bounds, const ShortString& title, uint16_t hotKey,
                     void* data)
    : TView(bounds, 0), Title(title), Data(data) {
    State &= static_cast<uint16_t>(~sfBorder);
    Kind = vkCheckBox;
    HotKey = hotKey == HotKeyFromTitle ? GetHotKey(title) : hotKey;
}

TCheckBox::TCheckBox(const TGraphRect& bounds, const ShortString& title, uint16_t hotKey,
                     uint8_t* data)
    : TCheckBox(bounds, title, hotKey, static_cast<void*>(data)) {}

bool TCheckBox::InCluster() const {
    // A box counts as in a cluster only when its owner's kind is the value right after its own,
    // which the code relies on to pair vkCheckBox with vkCheckCluster and vkRadioButton with
    // vkRadioCluster.
    return Owner != nullptr && Owner->Kind == Kind + 1;
}

bool TCheckBox::IsChecked() {
    return *static_cast<uint8_t*>(Data) != 0;
}

void TCheckBox::Draw() {
    // The pressed look mirrors the caller's value.
    if (IsChecked())
        State |= sfPressed;
    else
        State &= static_cast<uint16_t>(~sfPressed);
    // At ScaleMode 1 side is 8: the mark spans X1+8 to X1+16, vertically centred, and the title
    // starts at X1+24.
    const int32_t side = 6 * ScaleMode + 2;
    const int32_t ym = (Bounds.Y1 + Bounds.Y2) / 2 - side / 2;
    const TGraphRect mark{Bounds.X1 + side, ym, Bounds.X1 + 2 * side, ym + side};
    DrawMark(mark, ScaleMode);

    if (!Title.Empty()) {
        Screen->SetFont(Font);
        Screen->SetTextJustify(LeftText, CenterText);
        const int32_t x = mark.X2 + side;
        const int32_t y = (mark.Y1 + mark.Y2) / 2;
        // An enabled title shows its hot letter in the label colour; a disabled one drops it and
        // is dimmed only while the control is active.
        if (!(State & sfDisabled)) {
            Screen->SetColor(SchemeColor(clrLabel));
            DrawHotText(x, y, Title);
        } else {
            Screen->SetColor(SchemeColor((State & sfActive) ? clrFaceInactive : clrLabel));
            Screen->DrawTextAt(x, y, StripHotMarks(Title));
        }
    }
    // A lone control needs no frame to show which one has the focus.
    if (Owner != nullptr && Owner->Count > 1) DrawFocusFrame(Bounds, State);
}

void TCheckBox::DrawMark(TGraphRect r, uint16_t depth) {
    if (r.X2 - r.X1 != r.Y2 - r.Y1) r.Y2 = r.Y1 + (r.X2 - r.X1);
    const bool checked = State & sfPressed;
    const auto look =
        static_cast<uint16_t>((State & sfActive) | (checked ? sfSunken : static_cast<uint16_t>(0)));
    DrawBevel(r, depth, look);
    if (!checked) return;
    const bool greyed = (State & sfActive) && (State & sfDisabled);
    Screen->SetColor(SchemeColor(greyed ? clrFaceInactive : clrText));
    const int32_t d = depth;
    const int32_t ym = (r.Y1 + r.Y2) / 2;
    // The tick is depth lines thick: a short stroke down from the middle, then a long one up to
    // the top right, each pass shifted right by k.
    for (int32_t k = 0; k < d; ++k) {
        const int32_t x = r.X1 + d + 1 + k;
        Screen->Line(x, ym - k, x, r.Y2 - d - 1);
        Screen->Line(x, r.Y2 - d - 1, r.X2 - d - 1, r.Y1 + d + 1 + k);
    }
}

uint16_t TCheckBox::Execute() {
    // The new value inverts the shown sfPressed, which Draw keeps in step with the caller's byte;
    // checking beeps 2, clearing beeps 3.
    const bool checked = !(State & sfPressed);
    *static_cast<uint8_t*>(Data) = checked ? 1 : 0;
    SetState(sfPressed, checked);
    Beep(checked ? 2 : 3);
    return cmSelected;
}

void TCheckBox::HandleEvent(TEvent& e) {
    TView::HandleEvent(e);
    if (e.What == evMouse) {
        // A left press inside toggles at once and is consumed, with no release step as in the
        // command views.
        if ((e.Buttons & mbLeftPress) && RectContains(e.X, e.Y, Bounds)) {
            Execute();
            ClearEvent(e);
        }
    } else if (e.What == evKeyDown) {
        const bool hit = IsHotKey(e.KeyCode, HotKey) ||
                         ((State & sfFocused) && (e.KeyCode == kbEnter || e.KeyCode == kbSpace));
        if (!hit || !CanSelect()) return;
        // Inside a cluster the cluster is focused first, so the box gains the focus within a
        // focused group; a cluster that cannot be selected blocks the key.
        if (InCluster()) {
            if (!Owner->CanSelect()) return;
            Owner->Focus();
        }
        Focus();
        Execute();
        ClearEvent(e);
    }
}

// ---------------------------------------------------------------------------------------------
// TRadioButton

TRadioButton::TRadioButton(const TGraphRect& bounds, const ShortString& title, uint16_t hotKey,
                           uint16_t ordinal, uint16_t* data)
    : TCheckBox(bounds, title, hotKey, static_cast<void*>(data)), Ordinal(ordinal) {
    Kind = vkRadioButton;
}

bool TRadioButton::IsChecked() {
    // Checked means the shared value equals this button's ordinal, so one value serves the whole
    // cluster.
    return *static_cast<uint16_t*>(Data) == Ordinal;
}

uint16_t TRadioButton::Execute() {
    // Choosing the button already chosen changes nothing, makes no sound and returns cmNo.
    if (State & sfPressed) return cmNo;
    if (InCluster()) {
        // Every button of the cluster pops up, then the cluster is drawn with the new choice.
        Owner->SetState(sfPressed, false);
        *static_cast<uint16_t*>(Data) = Ordinal;
        // The value is stored before the redraw so the cluster's drawing can show the new choice;
        // sfPressed is then set directly, without another draw.
        if (DrawLock == 0 && !(Owner->Flags & vfNotDrawn)) Owner->DrawView();
        State |= sfPressed;
    } else {
        *static_cast<uint16_t*>(Data) = Ordinal;
        SetState(sfPressed, true);
    }
    Beep(2);
    return cmSelected;
}

void TRadioButton::DrawMark(TGraphRect r, uint16_t depth) {
    if (r.X2 - r.X1 != r.Y2 - r.Y1) r.Y2 = r.Y1 + (r.X2 - r.X1);
    // An odd side is widened by one so the centre falls on a whole pixel: X1 0 and X2 9 become X2
    // 10 with cx 5.
    if ((r.X2 - r.X1) % 2 != 0) {
        ++r.X2;
        ++r.Y2;
    }
    const int32_t cx = (r.X1 + r.X2) / 2;
    const int32_t cy = (r.Y1 + r.Y2) / 2;
    const bool checked = State & sfPressed;
    const bool active = State & sfActive;
    uint8_t upper = SchemeColor(active ? clrLight : clrLightInactive);
    uint8_t lower = SchemeColor(active ? clrShadow : clrShadowInactive);
    // The top-left edges are light and the bottom-right dark; checked, the two swap so the mark
    // looks sunken.
    if (checked) std::swap(upper, lower);
    const uint8_t m = SchemeColor((active && (State & sfDisabled)) ? clrFaceInactive : clrText);
    if (checked) Screen->PutPixel(cx, cy, m);
    for (int32_t k = 0; k < depth; ++k) {
        Screen->SetColor(upper);
        Screen->Line(cx, r.Y1 + k, r.X1 + k, cy);
        Screen->Line(r.X1 + k, cy, cx - 1, r.Y2 - k - 1);
        Screen->SetColor(lower);
        Screen->Line(cx + 1, r.Y1 + k + 1, r.X2 - k, cy);
        Screen->Line(r.X2 - k, cy, cx, r.Y2 - k);
        if (checked) {
            // A small diamond of radius Depth around the centre.
            Screen->SetColor(m);
            Screen->Line(cx, cy - k - 1, cx - k - 1, cy);
            Screen->Line(cx, cy - k - 1, cx + k + 1, cy);
            Screen->Line(cx, cy + k + 1, cx - k - 1, cy);
            Screen->Line(cx, cy + k + 1, cx + k + 1, cy);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// TCheckCluster

TCheckCluster::TCheckCluster(const TGraphRect& bounds, const ShortString& title, uint16_t options,
                             void* data)
    : TGroup(bounds, options), Title(title), Data(data) {
    State |= sfSunken;
    Kind = vkCheckCluster;
}

TCheckCluster::TCheckCluster(const TGraphRect& bounds, const ShortString& title, uint16_t options,
                             uint8_t* data, TItemRec* items)
    : TCheckCluster(bounds, title, options, static_cast<void*>(data)) {
    BuildItems(items);
}

void TCheckCluster::BuildItems(TItemRec* items) {
    int count = 0;
    for (const TItemRec* p = items; p != nullptr; p = p->Next)
        ++count;
    // The rows are spread evenly over the height; a title takes the first row.
    const auto h = static_cast<uint16_t>(Bounds.Y2 - Bounds.Y1);
    // n is one more than the rows taken, keeping them off the edges: with h 100 and 3 items, rows
    // sit at 25, 50 and 75; a title makes n 5, puts the title at 20 and the rows at 40, 60 and 80.
    auto n = static_cast<uint16_t>(count + 1);
    uint16_t k = 1;
    if (!Title.Empty()) {
        ++n;
        TitleOffset = h / n;
        k = 2;
    }
    const int32_t u = 4 * ScaleMode;
    TGraphRect inset;
    ScaledRect(inset, u + 1, u + 2, u + 1, u + 2);
    while (items != nullptr) {
        // The product is taken in 32 bits so h*k cannot overflow 16 bits.
        const auto y = static_cast<uint16_t>(Bounds.Y1 + static_cast<uint32_t>(h) * k / n);
        // Each row is a band around y, inset from the sides, reaching inset.Y1 above and inset.Y2
        // below.
        const TGraphRect r{Bounds.X1 + inset.X1, y - inset.Y1, Bounds.X2 - inset.X2, y + inset.Y2};
        AddItem(r, *items);
        TItemRec* next = items->Next;
        // Each record is deleted once its row is made, so the list is consumed and the caller must
        // not use it afterwards.
        delete items;
        items = next;
        ++k;
    }
    // If AddItem made no row current, the first selectable one becomes current.
    if (Current == nullptr) SetCurrentRaw(FirstSelectable());
}

void TCheckCluster::AddItem(const TGraphRect& r, const TItemRec& item) {
    // Count is the number of rows already inserted, so box i points at byte i of Data.
    Insert(new TCheckBox(r, item.Title, item.HotKey, static_cast<uint8_t*>(Data) + Count));
}

void TCheckCluster::Draw() {
    TView::Draw();
    if (Title.Empty()) return;
    Screen->SetFont(Font);
    Screen->SetTextJustify(CenterText, CenterText);
    Screen->SetColor(SchemeColor(clrLabel));
    DrawHotText((Bounds.X1 + Bounds.X2) / 2, Bounds.Y1 + TitleOffset, Title);
}

void TCheckCluster::DrawView() {
    TGroup::DrawView();
    // Neighbouring rows share a line of their focus frames, and a row that is not focused clears
    // its frame: once every row is drawn, the focused row's frame goes on top again.
    if (DrawUnlocked() && (State & sfVisible) && Count > 1 && Current &&
        (Current->State & sfFocused))
        Current->DrawFocusFrame(Current->Bounds, Current->State);
}

void TCheckCluster::SetState(uint16_t bits, bool enable) {
    // Only gaining the focus is handled here; losing it and every other bit go to TGroup.
    if (bits != sfFocused || !enable) {
        TGroup::SetState(bits, enable);
        return;
    }
    // Taking the focus reaches only the current control, so only it shows the frame.
    LockDraw();
    TView::SetState(bits, enable);
    if (Current) Current->SetState(bits, enable);
    UnlockDraw();
    if (DrawLock == 0 && !(Flags & vfNotDrawn)) DrawView();
}

void TCheckCluster::HandleEvent(TEvent& e) {
    TGroup::HandleEvent(e);
    // Keys and commands are handled only in the focused phase and only when the cluster has rows.
    if (!OwnerInFocusedPhase() || Count == 0) return;
    if (e.What == evKeyDown && (e.KeyCode == kbUp || e.KeyCode == kbDown)) {
        // Up and Down become a posted command with the cluster as sender, so the move happens on a
        // later turn through the branch below.
        TEvent c;
        c.What = evCommand;
        c.Command = e.KeyCode == kbUp ? cmItemPrev : cmItemNext;
        c.InfoPtr = this;
        PutEvent(c);
        ClearEvent(e);
    } else if (e.What == evCommand && (e.Command == cmItemPrev || e.Command == cmItemNext)) {
        if (e.Command == cmItemPrev)
            SelectPrev();
        else
            SelectNext();
        Beep(1);
        ClearEvent(e);
    }
}

// ---------------------------------------------------------------------------------------------
// TRadioCluster

TRadioCluster::TRadioCluster(const TGraphRect& bounds, const ShortString& title, uint16_t options,
                             uint16_t* data, TItemRec* items)
    : TCheckCluster(bounds, title, options, static_cast<void*>(data)) {
    Kind = vkRadioCluster;
    // Items are built here, after Kind is set, since the base constructor used here builds none.
    BuildItems(items);
}

void TRadioCluster::AddItem(const TGraphRect& r, const TItemRec& item) {
    // Ordinals start at 1, so a stored 0 matches no button and BuildItems then makes the first
    // selectable button current.
    const auto ordinal = static_cast<uint16_t>(Count + 1);
    auto* button =
        new TRadioButton(r, item.Title, item.HotKey, ordinal, static_cast<uint16_t*>(Data));
    if (*static_cast<uint16_t*>(Data) == ordinal) SetCurrentRaw(button);
    Insert(button);
}

void TRadioCluster::SelectPrev() {
    TGroup::SelectPrev();
    // Moving in a radio cluster also chooses the newly current button.
    if (Current) Current->Execute();
}

void TRadioCluster::SelectNext() {
    TGroup::SelectNext();
    if (Current) Current->Execute();
}
