// Dialogs and the modal loop.
#include "toolkit/libdialog.h"

#include "platform/libapp.h"
#include "platform/libsdl.h"
#include "platform/libtimer.h"

// ---------------------------------------------------------------------------------------------
// TDialog

TDialog::TDialog(const TGraphRect& bounds, uint16_t options) : TGroup(bounds, options) {
    State &= static_cast<uint16_t>(~(sfSelectable | sfFramed));
    Flags |= vfWrapFocus;
    Kind = vkDialog;
    if ((Options & ofSaveUnder) && FullScreenOpen == 0) {
        SavedImage = std::make_unique<TImageBuffer>();
        Screen->GetImage(Bounds.X1, Bounds.Y1, Bounds.X2, Bounds.Y2, *SavedImage);
    }
    if (!(Options & ofNoCloseBox)) {
        TGraphRect r;
        {
            TScaleGuard scaled;
            RelRect(r, -12, 4, -4, 12);
        }
        CloseBox = new TCloseBox(r, kbEsc, cmClose, 0);
        Insert(CloseBox);
        SetCurrent(First);
    }
    if (!(Options & ofNoMouse)) ShowMouse();
}

TDialog::~TDialog() {
    if (!(Options & ofNoMouse)) HideMouse();
    if (SavedImage) {
        Screen->PutImage(Bounds.X1, Bounds.Y1, *SavedImage, 0);
        SavedImage.reset();
    }
}

void TDialog::GetEvent(TEvent& e) {
    NextEvent(e);
}

void TDialog::PutEvent(const TEvent& e) {
    PostEvent(e);
}

void TDialog::HandleEvent(TEvent& e) {
    Phase = phPreProcess;
    for (TView* p = First; p != nullptr; p = p->Next)
        if (p->IsActiveEnabled() && (p->Flags & vfPreProcess)) p->HandleEvent(e);

    Phase = phFocused;
    if (Current && Current->IsActiveEnabled()) Current->HandleEvent(e);

    Phase = phPostProcess;
    for (TView* p = First; p != nullptr; p = p->Next)
        if (p->IsActiveEnabled() && (p->Flags & vfPostProcess)) p->HandleEvent(e);

    if (Count == 0) return;
    if (e.What == evKeyDown && (e.KeyCode == kbTab || e.KeyCode == kbShiftTab)) {
        // The focus moves on the next turn, when the command comes back from the queue.
        TEvent c;
        c.What = evCommand;
        c.Command = e.KeyCode == kbTab ? cmFocusNext : cmFocusPrev;
        c.InfoPtr = this;
        PutEvent(c);
        ClearEvent(e);
    } else if (e.What == evCommand && e.Command == cmFocusNext) {
        SelectNext();
        Beep(1);
        ClearEvent(e);
    } else if (e.What == evCommand && e.Command == cmFocusPrev) {
        SelectPrev();
        Beep(1);
        ClearEvent(e);
    }
}

uint16_t TDialog::Execute() {
    // A key already down belongs to what came before (the press that opened this dialog or
    // closed the one before it): held on, it must not repeat into this one. The same when the
    // loop ends, for the dialog or the game that comes back on top.
    SetHeldKeyAside();
    do {
        UpdateScreen();
        TEvent e;
        GetEvent(e);
        const bool idle = IsIdleEvent(e);
        if (e.What != evNothing) {
            HandleEvent(e);
            if (e.What == evCommand && (e.Command == cmOK || e.Command == cmClose))
                EndState = e.Command;
        }
        Idle();
        // A turn with nothing new (no input, or a button still held where it was) sleeps until
        // input comes or a timer is due (a repeat, or the time a view asked for in its Idle)
        // instead of spinning.
        if (idle && EndState == 0) WaitForEvent();
    } while (EndState == 0);
    SetHeldKeyAside();
    return EndState;
}

uint16_t TDialog::Run() {
    EndState = 0;
    DrawView();
    BeforeExecute();
    return Execute();
}

uint16_t TDialog::ExecView(TDialog* d) {
    SetState(sfActive, false);
    Insert(d);
    d->DrawView();
    d->BeforeExecute();
    const uint16_t r = d->Execute();
    DisposeChild(d);
    LockDraw();
    SetState(sfActive, true);
    UnlockDraw();
    DrawTop();
    return r;
}

TItemRec* TDialog::NewItem(const ShortString& title, uint16_t hotKey, TItemRec* next) {
    return new TItemRec{title, hotKey, next};
}

// ---------------------------------------------------------------------------------------------
// TFullScreenDialog

namespace {

TGraphRect FullScreenBounds() {
    TScaleGuard scaled;
    TGraphRect r;
    TView::ScaledRect(r, 4, 4, 315, 195);
    return r;
}

} // namespace

TFullScreenDialog::TFullScreenDialog(uint16_t options) : TDialog(FullScreenBounds(), options) {
    Kind = vkFullScreenDialog;
    OldFullScreenOpen = FullScreenOpen;
    FullScreenOpen = 1;
}

TFullScreenDialog::~TFullScreenDialog() {
    FullScreenOpen = OldFullScreenOpen;
}

void TFullScreenDialog::Draw() {
    Screen->ClearScreen(SchemeColor(clrDesktop));
    TView::Draw();
}
