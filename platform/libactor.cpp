// Sprites (TActor, TClipActor) and sprite lists (TActorList): saved backgrounds, moves,
// clipping and step animations.
#include "platform/libactor.h"

#include <algorithm>

#include "base/liberror.h"

TActor::TActor(int32_t x, int32_t y, uint16_t maxW, uint16_t maxH)
    : X(x), Y(y), W(maxW), H(maxH), MaxW(maxW), MaxH(maxH) {
    if (maxW == 0 && maxH == 0) return;
    // Room for one row and one column more than the largest image; the header stays 0 by 0
    // until something is saved.
    Background = std::make_unique<TImageBuffer>();
    Background->Pixels.resize(static_cast<size_t>(maxW + 1) * (maxH + 1));
}

void TActor::SetImage(const TImageBuffer* img) {
    Image = img;
    W = img ? img->Width : 0;
    H = img ? img->Height : 0;
    if (Background && (W > MaxW || H > MaxH)) FatalError(ActorImageTooLarge);
}

void TActor::SaveBackground() {
    // A sprite made without a buffer has nothing to save into; its owner never asks.
    if (!Background) return;
    Screen->GetImage(X, Y, X + W - 1, Y + H - 1, *Background);
}

void TActor::RestoreBackground() {
    if (!Background || (Background->Width == 0 && Background->Height == 0)) return;
    Screen->PutImage(X, Y, *Background, 0);
}

void TActor::Show() {
    SaveBackground();
    Draw();
}

void TActor::MoveBy(int32_t dx, int32_t dy) {
    X += dx;
    Y += dy;
}

void TActor::MoveTo(int32_t x, int32_t y) {
    X = x;
    Y = y;
}

void TActor::GetPos(int32_t& x, int32_t& y) {
    x = X;
    y = Y;
}

void TActor::SetAnimation(const TActorStep* steps, const TImageBuffer* const* images,
                          uint16_t stepCount, uint16_t delay, uint16_t loops) {
    Steps = steps;
    Images = images;
    StepCount = stepCount;
    Delay = delay;
    Loops = loops;
    Frame = 1;
    Tick = 0;
    Loop = 0;
}

bool TActor::IsAnimating() {
    return Frame != 0;
}

void TActor::StepForward() {
    // An animation without steps has nothing to apply (and no step to read).
    if (Frame == 0 || StepCount == 0) return;
    ++Tick;
    if (Tick < Delay) return;
    Tick = 0;
    const TActorStep& step = StepAt(Frame);
    SetImage(ImageAt(step.ImageIndex));
    MoveBy(step.DX, step.DY);
    NextFrame();
}

void TActor::StepBack() {
    if (Frame == 0 || StepCount == 0) return;
    if (Tick > 1) {
        --Tick;
        return;
    }
    Tick = Delay;
    // Back to the step applied last, undo its move, then show the image of the step before it
    // and point Frame at the step to apply next.
    PrevFrame();
    const TActorStep& undone = StepAt(Frame);
    MoveBy(-undone.DX, -undone.DY);
    PrevFrame();
    SetImage(ImageAt(StepAt(Frame).ImageIndex));
    NextFrame();
}

void TActor::Animate() {
    if (Frame == 0) return;
    RestoreBackground();
    StepForward();
    SaveBackground();
    Draw();
}

void TActor::NextFrame() {
    if (Frame == 0) return;
    ++Frame;
    if (Frame <= StepCount) return;
    Frame = 1;
    if (Loops != 0) {
        ++Loop;
        if (Loop >= Loops) Frame = 0;
    }
}

void TActor::PrevFrame() {
    if (Frame == 0) return;
    --Frame;
    if (Frame != 0) return;
    Frame = StepCount;
    if (Loops != 0) {
        if (Loop == 0)
            Frame = 1;
        else
            --Loop;
    }
}

TClipActor::TClipActor(int32_t x, int32_t y, uint16_t maxW, uint16_t maxH, const TGraphRect& clip)
    : TActor(x, y, maxW, maxH), Clip(clip) {}

void TClipActor::SaveBackground() {
    const int32_t x1 = std::max(X, Clip.X1), y1 = std::max(Y, Clip.Y1);
    const int32_t x2 = std::min(X + W - 1, Clip.X2), y2 = std::min(Y + H - 1, Clip.Y2);
    if (!Background || x1 > Clip.X2 || y1 > Clip.Y2 || x2 < Clip.X1 || y2 < Clip.Y1) {
        SavedX = -1;
        return;
    }
    SavedX = x1;
    SavedY = y1;
    Screen->GetImage(x1, y1, x2, y2, *Background);
}

void TClipActor::Draw() {
    Screen->SetClip(Clip);
    if (Image) Screen->PutImageClipped(X, Y, *Image, 5);
}

void TClipActor::RestoreBackground() {
    if (SavedX == -1) return;
    Screen->PutImage(SavedX, SavedY, *Background, 0);
}

void TActorList::SaveAll() {
    ForEach([](TActor* a) {
        if (a) a->SaveBackground();
    });
}

void TActorList::DrawAll() {
    ForEach([](TActor* a) {
        if (a) a->Draw();
    });
}

void TActorList::RestoreAll() {
    ForEach([](TActor* a) {
        if (a) a->RestoreBackground();
    });
}

void TActorList::ShowAll() {
    SaveAll();
    DrawAll();
}

void TActorList::StepAllForward() {
    ForEach([](TActor* a) {
        if (a) a->StepForward();
    });
}

void TActorList::StepAllBack() {
    ForEach([](TActor* a) {
        if (a) a->StepBack();
    });
}

void TActorList::AnimateAll() {
    RestoreAll();
    StepAllForward();
    SaveAll();
    DrawAll();
}
