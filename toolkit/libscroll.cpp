// Scroll bars and value sliders.
#include "toolkit/libscroll.h"

#include "platform/libapp.h"

// ---------------------------------------------------------------------------------------------
// TScrollBar

TScrollBar::TScrollBar(const TGraphRect& bounds, uint16_t options, int32_t* valuePtr, int32_t min,
                       int32_t max, int32_t page)
    : TView(bounds, options), ValuePtr(valuePtr), Min(min), Max(max), Page(page) {
    // The value is clamped into Min..Max before the layout is worked out. Inside a constructor
    // these calls reach TScrollBar's own GetValue and SetValue, so a derived class that passes no
    // variable is left untouched here.
    Kind = vkScrollBar;
    ClampValue();
    CalcLayout();
}

void TScrollBar::SetValue(int32_t v) {
    if (ValuePtr) *ValuePtr = v;
}

int32_t TScrollBar::GetValue() {
    return ValuePtr ? *ValuePtr : 0;
}

// If Min is above Max, the second test wins and the value ends at Max.
void TScrollBar::ClampValue() {
    if (GetValue() < Min) SetValue(Min);
    if (GetValue() > Max) SetValue(Max);
}

// Changed redraws the owner. A caller that sets new limits before the bar is on screen wraps this
// call in LockDraw/UnlockDraw.
void TScrollBar::SetParams(int32_t min, int32_t max, int32_t page) {
    Min = min;
    Max = max;
    Page = page;
    ClampValue();
    CalcLayout();
    Changed();
}

// The value steps by one, then is clamped. At Max the value stays where it is, but Changed still
// runs.
void TScrollBar::Increment() {
    SetValue(GetValue() + 1);
    ClampValue();
    Changed();
}

void TScrollBar::Decrement() {
    SetValue(GetValue() - 1);
    ClampValue();
    Changed();
}

// The value usually lives in the owner (a list box's TopIndex), so the whole owner is redrawn to
// show the new position.
void TScrollBar::Changed() {
    if (Owner) Owner->DrawView();
}

void TScrollBar::CalcLayout() {
    // A square bar counts as vertical.
    Horizontal = (Bounds.X2 - Bounds.X1) > (Bounds.Y2 - Bounds.Y1);
    if (Options & ofFixedSize) {
        ArrowSize = Horizontal ? Bounds.Y2 - Bounds.Y1 : Bounds.X2 - Bounds.X1;
    } else {
        // Without ofFixedSize the bar is trimmed to ArrowSize across its axis, keeping its right
        // or bottom edge. ScaleMode 1 gives 10 pixels and ScaleMode 2 gives 16.
        ArrowSize = 6 * ScaleMode + 4;
        if (Horizontal)
            Bounds.Y1 = Bounds.Y2 - ArrowSize;
        else
            Bounds.X1 = Bounds.X2 - ArrowSize;
    }
    const int32_t a = ArrowSize;
    const TGraphRect& b = Bounds;
    if (Horizontal) {
        Arrow1Rect = TGraphRect{b.X1, b.Y1, b.X1 + a, b.Y2};
        Arrow2Rect = TGraphRect{b.X2 - a, b.Y1, b.X2, b.Y2};
        TrackStart = b.X1 + a;
        TrackEnd = b.X2 - a;
    } else {
        Arrow1Rect = TGraphRect{b.X1, b.Y1, b.X2, b.Y1 + a};
        Arrow2Rect = TGraphRect{b.X1, b.Y2 - a, b.X2, b.Y2};
        TrackStart = b.Y1 + a;
        TrackEnd = b.Y2 - a;
    }
    // Every user keeps the divisor positive; a zero one would leave no room to move anyway.
    const int64_t span = static_cast<int64_t>(Max) - Min + Page;
    // The thumb's share of the track is Page out of the whole range plus one page. For example, a
    // track of 100 with Min 0, Max 30 and Page 10 gives 100 * 10 / 40 = 25. The thumb is never
    // smaller than an arrow.
    ThumbSize =
        span != 0 ? static_cast<int32_t>(static_cast<int64_t>(TrackEnd - TrackStart) * Page / span)
                  : TrackEnd - TrackStart;
    if (ThumbSize < ArrowSize) ThumbSize = ArrowSize;
}

// The arrow is a triangle of h + 1 lines, widening from its tip, with a stem of half-width g
// behind it. For example, with ScaleMode 1 and a rectangle 10 wide, h = 5 - 2 - 1 = 2 and g = 1.
void TScrollBar::DrawArrow(const TGraphRect& r, uint16_t direction, uint16_t state) {
    const int32_t u = ScaleMode;
    const int32_t cx = (r.X1 + r.X2) / 2;
    const int32_t cy = (r.Y1 + r.Y2) / 2;
    DrawBevel(r, static_cast<uint16_t>(u), state);
    const uint8_t c = SchemeColor(clrText);
    Screen->SetColor(c);
    switch (direction) {
    case ArrowUp:
    case ArrowDown: {
        const int32_t h = (r.X2 - r.X1) / 2 - 2 * u - 1;
        const int32_t g = h / 2;
        if (direction == ArrowUp) {
            const int32_t t = r.Y1 + 2 * u + 1;
            for (int32_t k = 0; k <= h; ++k)
                Screen->Line(cx - k, t + k, cx + k, t + k);
            Screen->Bar(cx - g, t + g, cx + g, r.Y2 - 2 * u - 1, c);
        } else {
            const int32_t bt = r.Y2 - 2 * u - 1;
            for (int32_t k = 0; k <= h; ++k)
                Screen->Line(cx - k, bt - k, cx + k, bt - k);
            Screen->Bar(cx - g, r.Y1 + 2 * u + 1, cx + g, bt - g, c);
        }
        break;
    }
    case ArrowLeft:
    case ArrowRight: {
        const int32_t h = (r.Y2 - r.Y1) / 2 - 2 * u - 1;
        const int32_t g = h / 2;
        if (direction == ArrowLeft) {
            const int32_t l = r.X1 + 2 * u + 1;
            for (int32_t k = 0; k <= h; ++k)
                Screen->Line(l + k, cy - k, l + k, cy + k);
            Screen->Bar(l + g, cy - g, r.X2 - 2 * u - 1, cy + g, c);
        } else {
            const int32_t rt = r.X2 - 2 * u - 1;
            for (int32_t k = 0; k <= h; ++k)
                Screen->Line(rt - k, cy - k, rt - k, cy + k);
            Screen->Bar(r.X1 + 2 * u + 1, cy - g, rt - g, cy + g, c);
        }
        break;
    }
    default:
        break;
    }
}

void TScrollBar::Draw() {
    const auto s = static_cast<uint16_t>(State & ~sfFramed);
    const TGraphRect& b = Bounds;
    const uint8_t track = SchemeColor(IsActiveEnabled() ? clrFaceInactive : clrText);
    if (Horizontal)
        Screen->Bar(TrackStart, b.Y1, TrackEnd, b.Y2, track);
    else
        Screen->Bar(b.X1, TrackStart, b.X2, TrackEnd, track);

    const auto held1 = static_cast<uint16_t>((Options & ofArrow1Held) ? s | sfSunken : s);
    const auto held2 = static_cast<uint16_t>((Options & ofArrow2Held) ? s | sfSunken : s);
    DrawArrow(Arrow1Rect, Horizontal ? ArrowLeft : ArrowUp, held1);
    DrawArrow(Arrow2Rect, Horizontal ? ArrowRight : ArrowDown, held2);

    // The thumb's offset maps Min..Max onto the track left free by the thumb. For example, value
    // 15, range 0..30, track 100 and thumb 25 give 15 * 75 / 30 = 37. When Min equals Max, the
    // thumb stays at the track's start.
    int32_t p = 0;
    if (Min != Max)
        p = static_cast<int32_t>(static_cast<int64_t>(GetValue() - Min) *
                                 (TrackEnd - TrackStart - ThumbSize) / (Max - Min));
    const int32_t from = TrackStart + p;
    const int32_t to = TrackStart + p + ThumbSize;
    // ThumbRect is kept for HandleEvent's hit test, so a thumb drag can start only where the thumb
    // was last drawn.
    ThumbRect = Horizontal ? TGraphRect{from, b.Y1, to, b.Y2} : TGraphRect{b.X1, from, b.X2, to};
    DrawBevel(ThumbRect, ScaleMode, s);

    Screen->SetColor(SchemeColor(clrOutline));
    Screen->Rectangle(b.X1, b.Y1, b.X2, b.Y2);
    DrawFocusFrame(Bounds, State);
}

void TScrollBar::HandleEvent(TEvent& e) {
    TView::HandleEvent(e);
    // The value and the held-arrow flags are compared after handling, so any change leads to
    // exactly one redraw at the end.
    const int32_t oldValue = GetValue();
    const uint16_t oldOptions = Options;

    if (e.What == evMouse) {
        const int32_t p = Horizontal ? e.X : e.Y;
        if (State & sfTracking) {
            // A thumb drag: the value follows the pointer until the button is let go.
            if (!(State & sfFocused) || (e.Buttons & mbLeftRelease)) {
                State &= static_cast<uint16_t>(~sfTracking);
            } else {
                // This inverts Draw's mapping. DragOffset keeps the point where the thumb was
                // gripped under the pointer. With no free track, the value falls to Min.
                const int32_t f = TrackEnd - TrackStart - ThumbSize;
                if (f == 0)
                    SetValue(Min);
                else
                    SetValue(Min + static_cast<int32_t>(
                                       static_cast<int64_t>(p - TrackStart - DragOffset) *
                                       (Max - Min) / f));
                ClampValue();
                Changed();
            }
        } else if (RectContains(e.X, e.Y, Arrow1Rect)) {
            // A press on an arrow marks it held (drawn sunken) and steps once. While it is still
            // held, the mouse's repeat events keep stepping, and a release clears the mark.
            if (e.Buttons & mbLeftPress) {
                Options |= ofArrow1Held;
                Decrement();
                ClearEvent(e);
            } else if (e.Buttons & mbLeftRelease) {
                Options &= static_cast<uint16_t>(~ofArrow1Held);
            } else if ((Options & ofArrow1Held) && (e.Buttons & mbLeftRepeat)) {
                Decrement();
                ClearEvent(e);
            }
        } else {
            // The pointer has left the first arrow, so its held mark is dropped even while the
            // button is down.
            Options &= static_cast<uint16_t>(~ofArrow1Held);
            if (RectContains(e.X, e.Y, Arrow2Rect)) {
                if (e.Buttons & mbLeftPress) {
                    Options |= ofArrow2Held;
                    Increment();
                    ClearEvent(e);
                } else if (e.Buttons & mbLeftRelease) {
                    Options &= static_cast<uint16_t>(~ofArrow2Held);
                } else if ((Options & ofArrow2Held) && (e.Buttons & mbLeftRepeat)) {
                    Increment();
                    ClearEvent(e);
                }
            } else {
                Options &= static_cast<uint16_t>(~ofArrow2Held);
                if ((e.Buttons & mbLeftPress) && RectContains(e.X, e.Y, ThumbRect)) {
                    // The grip point is measured from the thumb's first pixel, less one. Tracking
                    // then carries the drag through the following mouse events.
                    DragOffset = p - (Horizontal ? ThumbRect.X1 : ThumbRect.Y1) - 1;
                    SetState(sfTracking, true);
                }
            }
        }
    } else if (e.What == evKeyDown && OwnerInFocusedPhase()) {
        const uint16_t k = e.KeyCode;
        // All four arrow keys are used up. A key across the bar's axis changes nothing.
        if (k == kbUp || k == kbDown || k == kbLeft || k == kbRight) {
            if (!Horizontal && k == kbUp) Decrement();
            if (!Horizontal && k == kbDown) Increment();
            if (Horizontal && k == kbLeft) Decrement();
            if (Horizontal && k == kbRight) Increment();
            ClearEvent(e);
        }
    } else if (e.What == evCommand && (State & sfFocused)) {
        if (e.Command == cmStepDown) {
            Decrement();
            ClearEvent(e);
        } else if (e.Command == cmStepUp) {
            Increment();
            ClearEvent(e);
        }
    }

    if (GetValue() != oldValue || Options != oldOptions) DrawView();
}

// ---------------------------------------------------------------------------------------------
// TValueSlider

TValueSlider::TValueSlider(const TGraphRect& bounds, uint16_t options, int32_t* var,
                           int32_t minValue, int32_t maxValue, int32_t step)
    : TScrollBar(bounds, options, nullptr, 0, (maxValue - minValue) / (step != 0 ? step : 1), 1),
      Step(step != 0 ? step : 1), MinValue(minValue) {
    // Position counts steps from MinValue. For example, with MinValue 10, step 5 and a variable of
    // 25, Position is 3 and Max is (50 - 10) / 5 = 8 for a top value of 50. ValuePtr is set only
    // now, so the base constructor's clamp wrote nothing to the variable.
    Position = (*var - MinValue) / Step;
    ValuePtr = var;
    ShownValue = 0;
}

void TValueSlider::SetValue(int32_t v) {
    Position = v;
    // The step index is turned back into the caller's value, so 3 is written as 3 * 5 + 10 = 25.
    if (ValuePtr) *ValuePtr = v * Step + MinValue;
}

int32_t TValueSlider::GetValue() {
    return Position;
}

// The owner is not redrawn. The DrawView at the end of HandleEvent redraws the slider and its
// number.
void TValueSlider::Changed() {}

void TValueSlider::Draw() {
    TScrollBar::Draw();
    Screen->SetFont(Font);
    Screen->SetTextJustify(LeftText, CenterText);
    const int32_t x = Bounds.X2 + 10;
    const int32_t y = (Bounds.Y1 + Bounds.Y2) / 2;
    // The number drawn before is painted over in the face colour, then the new one drawn.
    Screen->SetColor(SchemeColor((State & sfActive) ? clrFace : clrFaceInactive));
    Screen->DrawTextAt(x, y, IntToShortStr(ShownValue));
    Screen->SetColor(SchemeColor(clrText));
    // The number shown is the caller's value, not the step index.
    const int32_t value = ValuePtr ? *ValuePtr : 0;
    Screen->DrawTextAt(x, y, IntToShortStr(value));
    ShownValue = value;
}
