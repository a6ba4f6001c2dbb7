// The view model of the interface toolkit.
#include "toolkit/libviews.h"

#include <utility>

#include "platform/libapp.h"
#include "platform/libsdl.h"
#include "platform/libsound.h"

// Every text stands out from what lies under it: the hot keys are in colour 7 (dark blue, a dark
// slate grey in the games' palettes) on the light grey face, the text on the light red selection
// bar is black.
const TColorScheme DefaultColorScheme = {{0x00, 0x07, 0x00, 0x02, 0xFF, 0x01, 0x01, 0x02, 0x00,
                                          0x0A, 0x07, 0x02, 0x00, 0x06, 0x05, 0x00, 0x02, 0x01}};
// The scheme SchemeColor reads from. SetColorScheme stores only the pointer, so the scheme it is
// given must outlive its use.
const TColorScheme* ColorScheme = &DefaultColorScheme;
// A nesting counter, not a flag: each LockDraw needs its own UnlockDraw. While it is above zero,
// DrawView paints nothing and SetState does not redraw.
uint16_t DrawLock = 0;
bool ScaleOn = false;
// DrawHotText sets this from the view's hot-key role just before it calls OutHotText.
uint16_t HotColor = 0x00FF;
// Beep indexes both tables by kind minus one, so kind 1 plays 200 for 5, kind 2 plays 500 for 20,
// and kind 3 plays 200 for 50.
uint16_t BeepFreq[3] = {200, 500, 200};
uint16_t BeepDuration[3] = {5, 20, 50};

uint8_t SchemeColor(uint16_t role) {
    // A role past the 18 entries gives palette index 0 instead of reading beyond Colors.
    return role < 18 ? ColorScheme->Colors[role] : 0;
}

void SetColorScheme(const TColorScheme* p) {
    ColorScheme = p;
}

ShortString StripHotMarks(const ShortString& s) {
    ShortString out;
    for (size_t i = 0; i < s.Length(); ++i)
        if (s[i] != '~') out += s[i];
    return out;
}

uint16_t HotTextWidth(const ShortString& s) {
    return Screen->TextWidth(StripHotMarks(s));
}

void OutHotText(int32_t x, int32_t y, const ShortString& s) {
    // With empty text, nothing is drawn and the justification is left untouched.
    if (s.Empty()) return;
    uint16_t h, v;
    Screen->GetTextJustify(h, v);
    const uint16_t plain = Screen->GetColor();
    const int32_t w = HotTextWidth(s);
    // The shift uses the width of the whole caption without its marks. Example: with w = 41,
    // centred text moves 20 pixels left and right-aligned text moves 39.
    if (h == CenterText)
        x -= (w - 1) / 2;
    else if (h == RightText)
        x -= w - 2;
    // The segments are then laid end to end from the left, so the justification is forced to left
    // here and restored at the end.
    Screen->SetTextJustify(LeftText, v);
    // Segments between '~' marks alternate between the plain and the hot-key colour.
    bool hot = false;
    size_t start = 0;
    for (;;) {
        size_t end = start;
        while (end < s.Length() && s[end] != '~')
            ++end;
        // The string is indexed from 0 here but Copy is given start + 1, a 1-based position. Trace
        // of "~F~ile": "" is drawn plain, "F" hot and "ile" plain.
        const ShortString segment = s.Copy(start + 1, end - start);
        Screen->SetColor(hot ? HotColor : plain);
        Screen->DrawTextAt(x, y, segment);
        // The last segment breaks out before x advances, so the loop ends with x at that segment's
        // start.
        if (end >= s.Length()) break;
        x += Screen->TextWidth(segment);
        hot = !hot;
        start = end + 1;
    }
    Screen->SetTextJustify(h, v);
}

void LockDraw() {
    ++DrawLock;
}

void UnlockDraw() {
    // An unmatched unlock leaves the counter at zero instead of wrapping.
    if (DrawLock > 0) --DrawLock;
}

// ---------------------------------------------------------------------------------------------
// TView

TView::TView(const TGraphRect& bounds, uint16_t options)
    : Bounds(bounds), Options(options), Font(CurrentFont) {
    // Turns the frame-style option into the state bit that DrawBevel tests to choose the rounded
    // style.
    if (Options & FrameStyleMask) State |= FrameStyleBit;
}

void TView::Draw() {
    DrawBevel(Bounds, BevelWidth, State);
    DrawFocusFrame(Bounds, State);
}

void TView::DrawView() {
    if (DrawLock == 0 && (State & sfVisible)) {
        Draw();
        // Clearing vfNotDrawn after the first paint is what lets SetState redraw later. State
        // changes made before a view is first shown are therefore not painted.
        Flags &= static_cast<uint16_t>(~vfNotDrawn);
    }
}

uint16_t TView::Execute() {
    return cmNo;
}

void TView::SetState(uint16_t bits, bool enable) {
    if (enable)
        State |= bits;
    else
        State &= static_cast<uint16_t>(~bits);
    if (DrawLock == 0 && !(Flags & vfNotDrawn)) DrawView();
}

void TView::GetEvent(TEvent& e) {
    // Events travel up the owner chain. The root has no owner, so it clears the event, and a put
    // event goes to the global queue.
    if (Owner)
        Owner->GetEvent(e);
    else
        ClearEvent(e);
}

void TView::PutEvent(const TEvent& e) {
    if (Owner)
        Owner->PutEvent(e);
    else
        PostEvent(e);
}

bool TView::CanSelect() {
    // All three conditions must hold. A view that is not framed cannot take the focus even when it
    // is selectable.
    return (State & sfSelectable) && (State & sfFramed) && !(State & sfDisabled);
}

void TView::Select() {
    SetState(sfFocused, true);
}

void TView::HandleEvent(TEvent& e) {
    // Only a left press inside the inclusive Bounds counts. Focus goes through the owner's
    // SetCurrent, which checks CanSelect again.
    if (e.What == evMouse && (e.Buttons & mbLeftPress) && RectContains(e.X, e.Y, Bounds) &&
        CanSelect())
        Focus();
}

void TView::BeforeExecute() {}

void TView::Idle() {}

uint16_t TView::GetBackColor() {
    // The colour is taken from the owner's state when there is one, so a child of an inactive
    // dialog uses the inactive face.
    const uint16_t s = Owner ? Owner->State : State;
    return SchemeColor(((s & sfActive) && !(s & sfDisabled)) ? clrFace : clrFaceInactive);
}

void TView::SetFont(TBitmapFont* f) {
    Font = f;
}

int32_t TView::ScaleX(int32_t v) {
    // Integer division truncates toward zero. With ScaleXNum 3 and ScaleDen 2, a value of 5
    // becomes 7.
    return ScaleOn ? v * static_cast<int32_t>(ScaleXNum) / static_cast<int32_t>(ScaleDen) : v;
}

int32_t TView::ScaleY(int32_t v) {
    return ScaleOn ? v * static_cast<int32_t>(ScaleYNum) / static_cast<int32_t>(ScaleDen) : v;
}

void TView::ScaledRect(TGraphRect& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    r = TGraphRect{ScaleX(x1), ScaleY(y1), ScaleX(x2), ScaleY(y2)};
}

void TView::MakeRect(TGraphRect& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    r = TGraphRect{x1, y1, x2, y2};
}

void TView::RelRect(TGraphRect& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    // Scaling comes before the edge offsets, so the design-space margins are scaled too.
    if (ScaleOn) {
        x1 = ScaleX(x1);
        x2 = ScaleX(x2);
        y1 = ScaleY(y1);
        y2 = ScaleY(y2);
    }
    const TGraphRect b = Bounds;
    // A zero first corner counts from the left or top, while a zero second corner counts from the
    // right or bottom. Example: with Bounds {100,50,300,150}, the arguments (10,10,-10,0) give
    // {110,60,290,150}.
    r.X1 = x1 >= 0 ? x1 + b.X1 : x1 + b.X2;
    r.Y1 = y1 >= 0 ? y1 + b.Y1 : y1 + b.Y2;
    r.X2 = x2 > 0 ? x2 + b.X1 : x2 + b.X2;
    r.Y2 = y2 > 0 ? y2 + b.Y1 : y2 + b.Y2;
}

bool TView::RectContains(int32_t x, int32_t y, const TGraphRect& r) {
    // Both edges are inclusive, matching the way Rectangle draws the outline on R itself.
    return r.X1 <= x && x <= r.X2 && r.Y1 <= y && y <= r.Y2;
}

namespace {

void LineIn(uint16_t color, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Screen->SetColor(color);
    Screen->Line(x1, y1, x2, y2);
}

// The rounded style: a fixed two-pixel rim with cut corners. W is the panel (shifted while
// pressed), R the rectangle as given.
void DrawRoundedBevel(const TGraphRect& r, const TGraphRect& w, int32_t b, uint16_t s, uint8_t F,
                      uint8_t L, uint8_t K, uint8_t fill) {
    // a..f frame the panel, which is shifted while pressed. a0..f0 frame the rectangle as given,
    // so the pressed or raised shadow stays put while the face moves.
    const int32_t a = w.X1 + b, c = w.Y1 + b, e = w.X2 - b, f = w.Y2 - b;
    const int32_t a0 = r.X1 + b, c0 = r.Y1 + b, e0 = r.X2 - b, f0 = r.Y2 - b;
    Screen->Bar(a + 2, c + 2, e - 2, f - 2, fill);

    LineIn(L, a + 4, c, e - 4, c);
    LineIn(L, a + 2, c + 1, e - 2, c + 1);
    LineIn(L, a + 1, c + 2, a + 3, c + 2);
    LineIn(L, a + 1, c + 3, a + 2, c + 3);
    LineIn(L, a, c + 4, a, f - 4);
    LineIn(L, a + 1, c + 4, a + 1, f - 2);
    Screen->PutPixel(a + 2, f - 3, L);
    Screen->PutPixel(e - 3, c + 2, L);

    LineIn(K, e - 4, f - 1, a + 2, f - 1);
    LineIn(K, e - 1, f - 4, e - 1, c + 2);
    Screen->PutPixel(e - 2, c + 3, K);
    Screen->PutPixel(a + 3, f - 2, K);

    Screen->PutPixel(a + 1, f - 3, F);
    Screen->PutPixel(a + 3, f - 1, F);
    Screen->PutPixel(e - 1, c + 3, F);
    Screen->PutPixel(e - 3, c + 1, F);

    // A pressed panel gets its shadow along the top and left of the fixed rectangle. A raised one
    // gets it along the bottom and right.
    if (s & sfPressed) {
        LineIn(K, a0 + 4, c0, e0 - 4, c0);
        LineIn(K, a0 + 2, c0 + 1, a0 + 4, c0 + 1);
        LineIn(K, a0 + 1, c0 + 2, a0 + 2, c0 + 2);
        LineIn(K, a0, c0 + 4, a0, f0 - 4);
        LineIn(K, a0 + 1, c0 + 3, a0 + 1, c0 + 4);
        Screen->PutPixel(a0 + 1, f0 - 2, K);
        Screen->PutPixel(e0 - 2, c0 + 1, K);
        Screen->PutPixel(e0 - 1, f0 - 2, K);
        Screen->PutPixel(e0 - 2, f0 - 1, K);
    } else {
        LineIn(K, e0 - 4, f0, a0 + 4, f0);
        LineIn(K, e0 - 1, f0 - 2, e0 - 3, f0 - 2);
        LineIn(K, e0 - 1, f0 - 3, e0 - 2, f0 - 3);
        LineIn(K, e0, f0 - 4, e0, c0 + 4);
        LineIn(K, e0 - 3, f0 - 1, e0 - 2, f0 - 1);
    }

    // The outline follows the rim but leaves each corner five pixels short and steps around it
    // with short segments and single pixels.
    if (s & sfBorder) {
        const uint8_t o = SchemeColor(clrOutline);
        LineIn(o, r.X1 + 5, r.Y1, r.X2 - 5, r.Y1);
        LineIn(o, r.X1 + 5, r.Y2, r.X2 - 5, r.Y2);
        LineIn(o, r.X1, r.Y1 + 5, r.X1, r.Y2 - 5);
        LineIn(o, r.X2, r.Y1 + 5, r.X2, r.Y2 - 5);
        LineIn(o, r.X1 + 1, r.Y1 + 3, r.X1 + 1, r.Y1 + 4);
        LineIn(o, r.X1 + 1, r.Y2 - 3, r.X1 + 1, r.Y2 - 4);
        LineIn(o, r.X2 - 1, r.Y1 + 3, r.X2 - 1, r.Y1 + 4);
        LineIn(o, r.X2 - 1, r.Y2 - 3, r.X2 - 1, r.Y2 - 4);
        LineIn(o, r.X1 + 3, r.Y1 + 1, r.X1 + 4, r.Y1 + 1);
        LineIn(o, r.X2 - 3, r.Y1 + 1, r.X2 - 4, r.Y1 + 1);
        LineIn(o, r.X1 + 3, r.Y2 - 1, r.X1 + 4, r.Y2 - 1);
        LineIn(o, r.X2 - 3, r.Y2 - 1, r.X2 - 4, r.Y2 - 1);
        Screen->PutPixel(r.X1 + 2, r.Y1 + 2, o);
        Screen->PutPixel(r.X1 + 2, r.Y2 - 2, o);
        Screen->PutPixel(r.X2 - 2, r.Y1 + 2, o);
        Screen->PutPixel(r.X2 - 2, r.Y2 - 2, o);
    }
}

} // namespace

void TView::DrawBevel(const TGraphRect& r, uint16_t depth, uint16_t s) {
    // Disabled counts as inactive, so a disabled view gets the inactive colours whatever sfActive
    // says.
    const bool active = (s & sfActive) && !(s & sfDisabled);
    const uint8_t F = SchemeColor(active ? clrFace : clrFaceInactive);
    uint8_t L = SchemeColor(active ? clrLight : clrLightInactive);
    uint8_t K = SchemeColor(active ? clrShadow : clrShadowInactive);
    // A sunken panel swaps light and shadow, lighting its bottom-right edge instead of its
    // top-left.
    if (s & sfSunken) std::swap(L, K);
    const uint8_t fill = (s & sfDarkFace) ? SchemeColor(clrText) : F;
    // With a border, the rim starts one pixel in, leaving the outer ring for the outline drawn
    // last.
    const int32_t b = (s & sfBorder) ? 1 : 0;
    const int32_t d = depth;
    TGraphRect w = r;
    if (s & sfPressed) w = TGraphRect{r.X1 + 1, r.Y1 + 1, r.X2 + 1, r.Y2 + 1};
    // The rounded style ignores Depth and draws its own two-pixel rim.
    if (s & FrameStyleBit) {
        DrawRoundedBevel(r, w, b, s, F, L, K, fill);
        return;
    }
    if (s & sfPressed) {
        // The strip along the top and left that the shifted panel uncovers.
        LineIn(K, r.X1 + b, r.Y1 + b, r.X2 - b, r.Y1 + b);
        LineIn(K, r.X1 + b, r.Y1 + b + 1, r.X1 + b, r.Y2 - b);
    }
    Screen->Bar(w.X1 + d, w.Y1 + d, w.X2 - d, w.Y2 - d, fill);
    // Each ring i draws light along the top and left and shadow along the bottom and right, with
    // face-coloured pixels at the two mixed corners. With a border and depth 2, rings 1 and 2 are
    // drawn.
    for (int32_t i = b; i <= b + d - 1; ++i) {
        Screen->PutPixel(w.X2 - i, w.Y1 + i, F);
        Screen->PutPixel(w.X1 + i, w.Y2 - i, F);
        LineIn(L, w.X1 + i, w.Y1 + i, w.X2 - i - 1, w.Y1 + i);
        LineIn(L, w.X1 + i, w.Y1 + i + 1, w.X1 + i, w.Y2 - i - 1);
        LineIn(K, w.X1 + i + 1, w.Y2 - i, w.X2 - i, w.Y2 - i);
        LineIn(K, w.X2 - i, w.Y1 + i + 1, w.X2 - i, w.Y2 - i - 1);
    }
    if (s & sfBorder) {
        Screen->SetColor(SchemeColor(clrOutline));
        Screen->Rectangle(r.X1, r.Y1, r.X2, r.Y2);
    }
}

void TView::DrawFocusFrame(const TGraphRect& r, uint16_t s) {
    // Only framed views have a focus frame. It lies one pixel outside R.
    if (!(s & sfFramed)) return;
    const bool lit = (s & sfFocused) && (s & sfActive) && !(s & sfDisabled);
    // An unlit frame is painted in the background colour, which erases a frame drawn while the
    // view was focused.
    Screen->SetColor(lit ? SchemeColor(clrFocus) : GetBackColor());
    Screen->Rectangle(r.X1 - 1, r.Y1 - 1, r.X2 + 1, r.Y2 + 1);
}

TView* TView::PrevSelectable() const {
    // Only sfSelectable and sfDisabled are checked here, not sfFramed as in CanSelect, so
    // SetCurrent may still refuse the view found.
    for (TView* p = Prev; p != nullptr; p = p->Prev)
        if ((p->State & sfSelectable) && !(p->State & sfDisabled)) return p;
    return nullptr;
}

TView* TView::NextSelectable() const {
    for (TView* p = Next; p != nullptr; p = p->Next)
        if ((p->State & sfSelectable) && !(p->State & sfDisabled)) return p;
    return nullptr;
}

bool TView::DrawUnlocked() {
    return DrawLock == 0;
}

void TView::Focus() {
    if (Owner) Owner->SetCurrent(this);
}

bool TView::OwnerInFocusedPhase() const {
    return Owner == nullptr || Owner->Phase == phFocused;
}

bool TView::IsHotKey(uint16_t keyCode, uint16_t ch) {
    uint16_t k = keyCode;
    // ASCII lower-case letters are folded to upper case, so 'f' (0x66) matches a hot key of 'F'
    // (0x46).
    if (k >= 0x61 && k <= 0x7A) k = static_cast<uint16_t>(k - 0x20);
    if (k == ch) return true;
    char alt;
    // Alt combinations are mapped through GetAltChar and compared with the same character.
    if (GetAltChar(keyCode, alt)) return static_cast<uint8_t>(alt) == ch;
    return false;
}

uint16_t TView::GetHotKey(const ShortString& s) {
    // Pos is 1-based and gives 0 for no '~'. A '~' as the last character yields no key. Otherwise
    // the key is the upper-cased character after the first '~', so "~F~ile" gives 'F'.
    const int p = Pos("~", s);
    if (p == 0 || static_cast<size_t>(p) >= s.Length()) return 0;
    uint8_t c = s.At(static_cast<size_t>(p));
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 0x20);
    return c;
}

void TView::DrawHotText(int32_t x, int32_t y, const ShortString& s) {
    // HotColor is shared, so it is refreshed from this view's state before every caption is drawn.
    HotColor = SchemeColor(IsActiveEnabled() ? clrHotKey : clrHotKeyInactive);
    OutHotText(x, y, s);
}

void TView::Beep(uint16_t kind) {
    // Sound off or a kind outside 1..3 does nothing. Otherwise the call blocks for the whole
    // duration.
    if (!SoundOn || kind < 1 || kind > 3) return;
    ToneOn(BeepFreq[kind - 1]);
    DelayMs(BeepDuration[kind - 1]);
    ToneOff();
}

// ---------------------------------------------------------------------------------------------
// TGroup

TGroup::TGroup(const TGraphRect& bounds, uint16_t options) : TView(bounds, options) {}

TGroup::~TGroup() {
    // Every child is deleted with the group.
    DisposeAll();
}

void TGroup::DrawView() {
    TView::DrawView();
    // The group paints itself first and then its children from First to Last, so later children
    // cover earlier ones.
    for (TView* p = First; p != nullptr; p = p->Next)
        p->DrawView();
}

void TGroup::SetState(uint16_t bits, bool enable) {
    // The lock keeps each child's SetState from redrawing on its own. After unlocking, the group
    // redraws once, unless an outer lock is still held.
    LockDraw();
    TView::SetState(bits, enable);
    for (TView* p = First; p != nullptr; p = p->Next)
        p->SetState(bits, enable);
    UnlockDraw();
    if (DrawLock == 0 && !(Flags & vfNotDrawn)) DrawView();
}

void TGroup::HandleEvent(TEvent& e) {
    // A nested group takes its owner's dispatch phase so that its children see the same phase.
    if (Owner) Phase = Owner->Phase;
    TView::HandleEvent(e);
    for (TView* p = First; p != nullptr; p = p->Next)
        if (p->IsActiveEnabled()) p->HandleEvent(e);
}

void TGroup::BeforeExecute() {
    TView::BeforeExecute();
    for (TView* p = First; p != nullptr; p = p->Next)
        p->BeforeExecute();
}

void TGroup::Idle() {
    TView::Idle();
    for (TView* p = First; p != nullptr; p = p->Next)
        p->Idle();
}

void TGroup::SetFont(TBitmapFont* f) {
    // Children get the font assigned directly, not through their own SetFont overrides, so work
    // done in those overrides does not run here.
    Font = f;
    for (TView* p = First; p != nullptr; p = p->Next)
        p->Font = f;
}

void TGroup::SelectPrev() {
    if (!Current) return;
    TView* candidate = Current->PrevSelectable();
    if (!candidate) {
        // Past the first selectable view, focus wraps to the last one only when vfWrapFocus is
        // set. Otherwise it stays where it is.
        if (Flags & vfWrapFocus) SetCurrent(LastSelectable());
    } else {
        SetCurrent(candidate);
    }
}

void TGroup::SelectNext() {
    if (!Current) return;
    TView* candidate = Current->NextSelectable();
    if (!candidate) {
        if (Flags & vfWrapFocus) SetCurrent(FirstSelectable());
    } else {
        SetCurrent(candidate);
    }
}

void TGroup::SetCurrent(TView* view) {
    // A null view, the current view or one that cannot be selected is ignored. Otherwise the old
    // view loses the focus before the new one takes it.
    if (!view || view == Current || !view->CanSelect()) return;
    if (Current) Current->SetState(sfFocused, false);
    Current = view;
    view->Select();
}

void TGroup::Clear() {
    // Children are neither deleted nor unlinked. Use this only after they have been freed or
    // handed elsewhere.
    First = Last = nullptr;
    Count = 0;
}

TView* TGroup::At(int32_t index) const {
    if (index < 0 || index >= Count) return nullptr;
    TView* p = First;
    // Walks the list from First, so the cost grows with the index.
    while (index-- > 0)
        p = p->Next;
    return p;
}

void TGroup::Insert(TView* view) {
    view->Owner = this;
    view->Prev = Last;
    view->Next = nullptr;
    if (Last)
        Last->Next = view;
    else
        First = view;
    Last = view;
    ++Count;
}

void TGroup::InsertBefore(TView* target, TView* view) {
    view->Owner = this;
    // With a null target, First and Last both become View.
    if (!target) {
        view->Prev = view->Next = nullptr;
        First = Last = view;
    } else {
        view->Next = target;
        view->Prev = target->Prev;
        if (target->Prev)
            target->Prev->Next = view;
        else
            First = view;
        target->Prev = view;
    }
    ++Count;
}

void TGroup::InsertAfter(TView* target, TView* view) {
    view->Owner = this;
    if (!target) {
        view->Prev = view->Next = nullptr;
        First = Last = view;
    } else {
        view->Prev = target;
        view->Next = target->Next;
        if (target->Next)
            target->Next->Prev = view;
        else
            Last = view;
        target->Next = view;
    }
    ++Count;
}

void TGroup::Delete(TView* view) {
    if (view->Prev)
        view->Prev->Next = view->Next;
    else
        First = view->Next;
    if (view->Next)
        view->Next->Prev = view->Prev;
    else
        Last = view->Prev;
    // Current is not touched, so unlinking the current view leaves Current pointing at it.
    --Count;
}

void TGroup::DisposeChild(TView* view) {
    Delete(view);
    // Unlinking first keeps the list intact while the view is destroyed.
    delete view;
}

void TGroup::DisposeAll() {
    TView* p = First;
    while (p) {
        // Next is read before the delete because the child's links go with it.
        TView* next = p->Next;
        delete p;
        p = next;
    }
    Clear();
}

void TGroup::MoveToEnd(TView* view) {
    if (view == Last) return;
    // Delete plus Insert makes the view the last one, drawn on top, and sets its Owner and links
    // again.
    Delete(view);
    Insert(view);
}

void TGroup::DrawTop() {
    TGroup* top = this;
    // The climb stops at the view with no owner, so the whole window tree is repainted.
    while (top->Owner)
        top = top->Owner;
    top->DrawView();
}

TView* TGroup::FirstSelectable() const {
    for (TView* p = First; p != nullptr; p = p->Next)
        if ((p->State & sfSelectable) && !(p->State & sfDisabled)) return p;
    return nullptr;
}

TView* TGroup::LastSelectable() const {
    for (TView* p = Last; p != nullptr; p = p->Prev)
        if ((p->State & sfSelectable) && !(p->State & sfDisabled)) return p;
    return nullptr;
}
