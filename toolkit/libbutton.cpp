// Buttons, labels and static texts.
#include "toolkit/libbutton.h"

#include "platform/libapp.h"
#include "platform/libtimer.h"

namespace {

// Posts the command event of a control; the modal loop takes it on a later turn.
void PostCommand(TView& sender, uint16_t command) {
    // InfoPtr carries the sender, so the handler of the command can tell which control posted it.
    TEvent e;
    e.What = evCommand;
    e.Command = command;
    e.InfoPtr = &sender;
    sender.PutEvent(e);
}

// HotKeyFromTitle asks for the key to be taken from the caption through TView::GetHotKey; any
// other value, zero included, is kept as given.
uint16_t ResolveHotKey(uint16_t hotKey, const ShortString& caption) {
    return hotKey == HotKeyFromTitle ? TView::GetHotKey(caption) : hotKey;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TCommandView

TCommandView::TCommandView(const TGraphRect& bounds, uint16_t hotKey, uint16_t command,
                           uint16_t options)
    : TView(bounds, options), HotKey(hotKey), Command(command) {
    Kind = vkCommandView;
    BevelWidth = ScaleMode;
}

// The command is only queued, so the value returned here reaches the caller before any handler has
// acted on it.
uint16_t TCommandView::Execute() {
    PostCommand(*this, Command);
    return Command;
}

void TCommandView::Press() {
    SetState(sfPressed, true);
}

void TCommandView::Release() {
    SetState(sfPressed, false);
}

// The mouse path acts only while this control has the focus and the pointer is inside Bounds; the
// keyboard path needs neither and focuses the control itself.
void TCommandView::HandleEvent(TEvent& e) {
    TView::HandleEvent(e);
    if (e.What == evMouse) {
        // A press shows the control pressed; only a release over it runs it. Moving off it
        // while held pops it up, and coming back does not press it again.
        if ((State & sfFocused) && RectContains(e.X, e.Y, Bounds)) {
            if (e.Buttons & mbLeftPress) Press();
            // Release and repeat count only once a press over the focused control has set
            // sfPressed, so a press made elsewhere that ends here runs nothing.
            if (State & sfPressed) {
                if (e.Buttons & mbLeftRelease) {
                    Release();
                    // A full press and release beeps with 2, each auto-repeat step with 1.
                    Beep(2);
                    Execute();
                }
                // A mouse event reaches the focused control twice (focused and post-process
                // phases); each auto-repeat step of the event manager runs the command once.
                if ((Options & ofAutoRepeat) && (e.Buttons & mbLeftRepeat) &&
                    LeftRepeatTime != LastRepeatRun) {
                    // LastRepeatRun starts at -1, so the first repeat step runs; remembering the
                    // step turns the second delivery of the same event into a no-op.
                    LastRepeatRun = LeftRepeatTime;
                    Beep(1);
                    Execute();
                }
            }
        } else if (State & sfPressed) {
            // Leaving the bounds or losing the focus while held pops the control up without
            // running it, and a later release then finds it no longer pressed.
            Release();
        }
    } else if (e.What == evKeyDown) {
        bool hit = IsHotKey(e.KeyCode, HotKey);
        // Enter and Space operate only the control reached in the focused phase, while the hot key
        // works from any phase.
        if (OwnerInFocusedPhase() && (e.KeyCode == kbEnter || e.KeyCode == kbSpace)) hit = true;
        if (hit && CanSelect()) {
            Focus();
            Press();
            UpdateScreen(); // the pressed control shows at once
            // The key is cleared before the pause, so no other view handles it; the 20-tick wait
            // keeps the pressed look visible before the control pops up and runs.
            ClearEvent(e);
            WaitTicks(20);
            Release();
            Beep(2);
            Execute();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// TCloseBox

TCloseBox::TCloseBox(const TGraphRect& bounds, uint16_t hotKey, uint16_t command, uint16_t options)
    : TCommandView(bounds, hotKey, command, options) {
    State &= static_cast<uint16_t>(~sfBorder);
    Kind = vkCloseBox;
}

void TCloseBox::Draw() {
    // The box is forced square by setting its height to its width, so 20 wide and 16 high becomes
    // 20 by 20; the change stays in Bounds.
    if (Bounds.X2 - Bounds.X1 != Bounds.Y2 - Bounds.Y1)
        Bounds.Y2 = Bounds.Y1 + (Bounds.X2 - Bounds.X1);
    // Pressed, the box is drawn sunken in place rather than shifted.
    uint16_t s = State & static_cast<uint16_t>(~(sfBorder | sfPressed));
    if (State & sfPressed) s |= sfSunken;
    // u is both the bevel width and the thickness of the cross: each pass draws one more line of
    // each diagonal, inset by 2u from the edges and shifted by k.
    const int32_t u = ScaleMode;
    DrawBevel(Bounds, static_cast<uint16_t>(u), s);
    const TGraphRect& b = Bounds;
    Screen->SetColor(0);
    for (int32_t k = 0; k < u; ++k) {
        Screen->Line(b.X1 + 2 * u, b.Y1 + 2 * u + k, b.X2 - 2 * u - k, b.Y2 - 2 * u);
        Screen->Line(b.X1 + 2 * u + k, b.Y2 - 2 * u, b.X2 - 2 * u, b.Y1 + 2 * u + k);
    }
    DrawFocusFrame(Bounds, s);
}

// ---------------------------------------------------------------------------------------------
// TPushButton

TPushButton::TPushButton(const TGraphRect& bounds, const ShortString& title, uint16_t hotKey,
                         uint16_t command, uint16_t options)
    : TCommandView(bounds, ResolveHotKey(hotKey, title), command, options), Title(title) {
    Kind = vkPushButton;
    // Unlike the other command views, the push button keeps a bevel width of 2 whatever the scale
    // mode.
    BevelWidth = 2;
}

void TPushButton::Draw() {
    TView::Draw();
    Screen->SetColor(SchemeColor(clrText));
    Screen->SetFont(Font);
    // Pressed, the caption moves one unit right and down, so it seems to sink with the button.
    const int32_t p = (State & sfPressed) ? 1 : 0;
    int32_t x;
    if (Options & ofCenterX) {
        Screen->SetTextJustify(CenterText, CenterText);
        x = (Bounds.X1 + Bounds.X2) / 2 + p;
    } else {
        Screen->SetTextJustify(LeftText, CenterText);
        // A caption that is not centred starts 10*ScaleMode in from the left edge, for example 20
        // at scale 2.
        x = Bounds.X1 + 10 * ScaleMode + p;
    }
    const int32_t y = (Bounds.Y1 + Bounds.Y2) / 2 + p;
    if (!Title.Empty()) DrawHotText(x, y, Title);
}

// ---------------------------------------------------------------------------------------------
// TStaticText

TStaticText::TStaticText(const TGraphRect& bounds, const ShortString& text, uint16_t options)
    : TView(bounds, options), Text(text), ActiveColor(SchemeColor(clrLabel)),
      InactiveColor(SchemeColor(clrText)) {
    // Clearing sfSelectable keeps the text out of focus moves; TLabel masks the same bit when it
    // copies its link's state.
    State &= static_cast<uint16_t>(~sfSelectable);
    Kind = vkStaticText;
}

void TStaticText::SetColors(uint16_t active, uint16_t inactive) {
    ActiveColor = active;
    InactiveColor = inactive;
}

void TStaticText::Draw() {
    Screen->SetFont(Font);
    const ShortString plain = StripHotMarks(Text);
    const int32_t w = Screen->TextWidth(plain);
    const int32_t h = Screen->TextHeight();
    uint16_t jh, jv;
    int32_t x, y;
    // Each axis fits Bounds to the stripped text and anchors it at the centre, the far edge or the
    // near edge, with ofCenterX before ofRight and ofCenterY before ofBottom; centred, X1 100 and
    // X2 200 with w 40 give m 150 and Bounds 130 to 170.
    if (Options & ofCenterX) {
        jh = CenterText;
        const int32_t m = (Bounds.X1 + Bounds.X2) / 2;
        Bounds.X1 = m - w / 2;
        Bounds.X2 = m + w / 2;
        x = m;
    } else if (Options & ofRight) {
        jh = RightText;
        Bounds.X1 = Bounds.X2 - w;
        x = Bounds.X2;
    } else {
        jh = LeftText;
        Bounds.X2 = Bounds.X1 + w;
        x = Bounds.X1;
    }
    if (Options & ofCenterY) {
        jv = CenterText;
        const int32_t m = (Bounds.Y1 + Bounds.Y2) / 2;
        Bounds.Y1 = m - h / 2;
        Bounds.Y2 = m + h / 2;
        y = m;
    } else if (Options & ofBottom) {
        jv = BottomText;
        Bounds.Y1 = Bounds.Y2 - h;
        y = Bounds.Y2;
    } else {
        jv = TopText;
        Bounds.Y2 = Bounds.Y1 + h;
        y = Bounds.Y1;
    }
    Screen->SetTextJustify(jh, jv);
    Screen->SetColor(IsActiveEnabled() ? ActiveColor : InactiveColor);
    // An active but disabled text is drawn plain with no hot letter; in every other case the hot
    // letter is shown.
    if ((State & sfActive) && (State & sfDisabled))
        Screen->DrawTextAt(x, y, plain);
    else
        DrawHotText(x, y, Text);
}

// ---------------------------------------------------------------------------------------------
// TLabel

TLabel::TLabel(const TGraphRect& bounds, const ShortString& text, uint16_t hotKey, TView* link,
               uint16_t options)
    : TStaticText(bounds, text, options), HotKey(ResolveHotKey(hotKey, text)), Link(link) {}

uint16_t TLabel::Execute() {
    // Without an owner nothing is focused, yet cmSelected is still returned.
    if (Owner) Owner->SetCurrent(Link);
    return cmSelected;
}

void TLabel::Select() {
    // Selecting the label itself is turned into selecting its link.
    Execute();
}

void TLabel::HandleEvent(TEvent& e) {
    // The label takes on its link's focus, activity and disabled state.
    if (Link) State = Link->State & static_cast<uint16_t>(~sfSelectable);
    TView::HandleEvent(e);
    // The hot key works from any phase and is consumed; a left press inside the label moves the
    // focus but leaves the mouse event uncleared.
    if (e.What == evKeyDown && IsHotKey(e.KeyCode, HotKey)) {
        Execute();
        ClearEvent(e);
    } else if (e.What == evMouse && (e.Buttons & mbLeftPress) && RectContains(e.X, e.Y, Bounds)) {
        Execute();
    }
}

// ---------------------------------------------------------------------------------------------
// TMenuButton

TMenuButton::TMenuButton(const TGraphRect& bounds, const ShortString& title, uint16_t hotKey,
                         uint16_t command, uint16_t options)
    : TView(bounds, options), HotKey(ResolveHotKey(hotKey, title)), Command(command), Title(title) {
    State &= static_cast<uint16_t>(~sfBorder);
    Kind = vkMenuButton;
}

uint16_t TMenuButton::Execute() {
    PostCommand(*this, Command);
    return Command;
}

void TMenuButton::HandleEvent(TEvent& e) {
    TView::HandleEvent(e);
    if (e.What == evKeyDown) {
        bool hit = IsHotKey(e.KeyCode, HotKey);
        // Enter, Up and Down count only in the focused phase; Up and Down move the focus only when
        // the neighbouring selectable view is another menu button, and leave the key uncleared.
        if (OwnerInFocusedPhase()) {
            if (e.KeyCode == kbEnter) hit = true;
            TView* t = nullptr;
            if (e.KeyCode == kbUp)
                t = PrevSelectable();
            else if (e.KeyCode == kbDown)
                t = NextSelectable();
            if (t && t->Kind == vkMenuButton) {
                Beep(1);
                t->Focus();
            }
        }
        if (hit && CanSelect()) {
            Focus();
            // By key the command runs at once, with none of the pressed look or pause of
            // TCommandView.
            Execute();
            ClearEvent(e);
        }
    } else if (e.What == evMouse && RectContains(e.X, e.Y, Bounds)) {
        // Holding the button inside focuses the item and a release inside runs it; a release
        // outside does nothing.
        if (e.Buttons & mbLeftDown) Focus();
        if (e.Buttons & mbLeftRelease) {
            Execute();
            ClearEvent(e);
        }
    }
}

void TMenuButton::Draw() {
    uint16_t bar, caption;
    // The focused item is drawn inverted: the bar takes the text colour and the caption a face
    // colour, dimmed when the item is not active.
    if (State & sfFocused) {
        bar = clrText;
        caption = (State & sfActive) ? clrFace : clrFaceInactive;
    } else if (State & sfActive) {
        bar = clrFace;
        caption = (State & sfDisabled) ? clrFaceInactive : clrText;
    } else {
        bar = clrFaceInactive;
        caption = clrText;
    }
    Screen->SetFont(Font);
    Screen->Bar(Bounds.X1, Bounds.Y1, Bounds.X2, Bounds.Y2, SchemeColor(bar));
    Screen->SetColor(SchemeColor(caption));
    int32_t x;
    if (Options & ofCenterX) {
        Screen->SetTextJustify(CenterText, CenterText);
        x = (Bounds.X1 + Bounds.X2) / 2;
    } else {
        Screen->SetTextJustify(LeftText, CenterText);
        x = Bounds.X1 + 10 * ScaleMode;
    }
    const int32_t y = (Bounds.Y1 + Bounds.Y2) / 2;
    if (Title.Empty()) return;
    if (State & sfDisabled) {
        Screen->DrawTextAt(x, y, StripHotMarks(Title));
    } else if ((State & sfFocused) && IsActiveEnabled()) {
        // The hot-key colour is dark for the light face; on the dark bar the letter is light.
        HotColor = SchemeColor(clrLight);
        OutHotText(x, y, Title);
    } else {
        DrawHotText(x, y, Title);
    }
}
