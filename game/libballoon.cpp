// The balloon game's sprites: the balloons with their labels, the flying pieces of a burst
// (shared with the shooting range), and the dart with its flight and switch selection.
#include "game/libballoon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "base/liberror.h"
#include "base/librandom.h"
#include "game/libexer.h"
#include "game/libgame.h"
#include "game/libguide.h"
#include "game/librange.h"
#include "game/zefoaudio.h"
#include "game/zefodata.h"
#include "platform/libtimer.h"

namespace {
constexpr double Pi = std::numbers::pi;

// How a word is set on its label: the face, the text shown, and the blank columns between the
// frame and the text on either side.
struct TLabelSetting {
    TBitmapFont* Font;
    ShortString Text;
    int32_t Margin;
};

int32_t WidthIn(TBitmapFont* font, const ShortString& text) {
    Screen->SetFont(font);
    return Screen->TextWidth(text);
}

// The blank columns between a label's frame and its text on either side: usually, and for a
// word that needs thinner ones.
constexpr int32_t LabelMargin = 4;
constexpr int32_t ThinMargin = 2;

// Text fits a label in Font with the usual margins.
bool FitsIn(TBitmapFont* font, const ShortString& text) {
    return WidthIn(font, text) + 2 * LabelMargin <= LabelMaxW;
}

// The first of Face, the narrow face and the narrow face with thin margins in which the word
// fits LabelMaxW, measured in the fonts as loaded; else the letters that fit in the last of
// them followed by "..".
TLabelSetting FitLabel(const ShortString& text, TBitmapFont* face) {
    const TLabelSetting tries[] = {
        {face, text, LabelMargin}, {NarrowFont, text, LabelMargin}, {NarrowFont, text, ThinMargin}};
    for (const TLabelSetting& t : tries)
        if (WidthIn(t.Font, t.Text) + 2 * t.Margin <= LabelMaxW) return t;
    const TLabelSetting& last = tries[2];
    ShortString shown = text;
    while (shown.Length() > 0 && WidthIn(last.Font, shown + "..") + 2 * last.Margin > LabelMaxW)
        shown = shown.Copy(1, shown.Length() - 1);
    return {last.Font, shown + "..", last.Margin};
}

} // namespace

TBitmapFont* ItemFace(const TExerciseList& list) {
    for (int slot = 1; slot <= 4; ++slot)
        if (!FitsIn(GameFont, list.AnswerText(slot))) return NarrowFont;
    return GameFont;
}

const int8_t BalloonPieceDX[5][20] = {
    {},
    {0, 4, 18, 32, 42, 0, 5, 24, 3, 11, 27, 40, 51, 13, 22, 34, 45, 56, 27, 38},
    {0, 5, 20, 33, 43, 0, 8, 25, 4, 12, 28, 41, 52, 14, 23, 35, 46, 57, 28, 39},
    {0, 5, 19, 32, 42, 0, 7, 24, 3, 11, 27, 40, 51, 12, 22, 34, 45, 56, 27, 38},
    {0, 4, 19, 32, 42, 0, 7, 24, 3, 11, 27, 40, 51, 12, 22, 34, 45, 56, 27, 38},
};

const int8_t BalloonPieceDY[5][20] = {
    {},
    {0, 3, 0, 0, 3, 11, 12, 12, 29, 23, 22, 14, 13, 38, 38, 32, 32, 25, 49, 44},
    {0, 2, 0, 0, 3, 11, 12, 12, 29, 23, 23, 14, 13, 38, 38, 32, 32, 25, 49, 44},
    {0, 2, 0, 0, 2, 11, 11, 11, 28, 22, 21, 13, 12, 37, 37, 31, 31, 24, 48, 43},
    {0, 2, 0, 0, 3, 11, 11, 11, 28, 22, 21, 13, 12, 37, 37, 31, 31, 24, 48, 43},
};

int32_t Nearest(double v) {
    return static_cast<int32_t>(std::nearbyint(v));
}

// ---------------------------------------------------------------------------------------------
// Balloons

TBalloon::TBalloon(int32_t index)
    : TClipActor(0, 0, 70, 120, FragmentClip[gkBalloons]), Index(index) {
    SetImage(BalloonShapes[Index + 2]);
    // The box covers everything the balloon draws: the picture and every row of the string, so
    // that restoring it leaves nothing of the string behind.
    H = static_cast<uint16_t>(std::max<int32_t>(H, BalloonStringTop + BalloonStringRows));
    Reset();
}

void TBalloon::Reset() {
    MoveTo(12 + BalloonColumnStep * (Index - 1), 155);
    HomeX = X;
    SwayOffset = Random(2) ? 5 : -5;
    SwayVel = Random(2) ? 5 : -5;
    Phase = Random(50);
    RoundEndArmed = true;
    Released = 0;
    Highlighted = 0;
    State = (DemoMode && GuideStep == gbFarewell) ? bsStill : bsRising;
}

void TBalloon::MakeLabel(const ShortString& text) {
    if (LabelImage) FatalError(LabelMadeTwice);
    // In the face of the item in play (a word that is not among its answers and is too wide
    // for the application font still takes the narrow face).
    const TLabelSetting set = FitLabel(text, Exercise ? ItemFace(*Exercise) : GameFont);
    Screen->SetFont(set.Font);
    LabelW = static_cast<uint16_t>(Screen->TextWidth(set.Text) + 2 * set.Margin);
    LabelH = static_cast<uint16_t>(Screen->TextHeight() + 6);
    // The label is drawn in the screen's top-left corner and taken from there; what was there
    // goes back afterwards.
    TImageBuffer scratch;
    Screen->GetImage(0, 0, LabelW, LabelH, scratch);
    Screen->SetTextJustify(0, 2);
    Screen->Bar(1, 1, LabelW - 1, LabelH - 1, 255);
    Screen->SetColor(254);
    Screen->Rectangle(0, 0, LabelW, LabelH);
    Screen->SetColor(0);
    Screen->DrawTextAt(1 + set.Margin, 3, set.Text);
    LabelImage = std::make_unique<TImageBuffer>();
    Screen->GetImage(0, 0, LabelW, LabelH, *LabelImage);
    Screen->PutImage(0, 0, scratch, 0);
}

void TBalloon::FreeLabel() {
    LabelImage.reset();
}

void TBalloon::Highlight() {
    if (Highlighted) return;
    if (LabelImage) {
        RecolourImage(*LabelImage, 255, 7);
        RecolourImage(*LabelImage, 0, 255);
    }
    Highlighted = 1;
}

void TBalloon::Unhighlight() {
    if (!Highlighted) return;
    if (LabelImage) {
        RecolourImage(*LabelImage, 255, 0);
        RecolourImage(*LabelImage, 7, 255);
    }
    Highlighted = 0;
}

void TBalloon::SaveBackground() {
    const int32_t x = X;
    const uint16_t w = W;
    if (LabelImage) {
        const int32_t left = std::min(X, LabelX());
        const int32_t right = std::max(X + W - 1, LabelX() + LabelW);
        X = left;
        W = static_cast<uint16_t>(right - left + 1);
    }
    TClipActor::SaveBackground();
    X = x;
    W = w;
}

void TBalloon::Draw() {
    if (State != bsBurst) {
        TClipActor::Draw();
        if (LabelImage)
            Screen->PutImageClipped(LabelX(), Y + Image->Height / 2 - LabelH / 2 - 12, *LabelImage,
                                    0);
    }
    // The string: a wave whose amplitude grows from the knot down, with no gaps between rows.
    const int32_t cx = X + W / 2 - (Index == 1 ? 1 : 0);
    bool drawn = false;
    int32_t xp = 0;
    for (int32_t k = 0; k < BalloonStringRows; ++k) {
        const int32_t y = Y + BalloonStringTop + k;
        if (y < Clip.Y1 || y > Clip.Y2) continue;
        const int32_t xk =
            cx + Nearest(std::sin((k - Phase) * Pi / 15) * std::atan(k / 20.0) * 20 / Pi);
        Screen->PutPixel(xk, y, 0);
        if (drawn && std::abs(xp - xk) > 1) {
            const int32_t s = xp > xk ? 1 : -1;
            for (int32_t x = xk + s; x != xp; x += s)
                Screen->PutPixel(x, y, 0);
        }
        xp = xk;
        drawn = true;
    }
}

void TBalloon::Update() {
    if (HideWordPending) {
        if (!TicksElapsed(Exercise->StartTick, 250)) return;
        Exercise->EraseWord();
        HideWordPending = false;
    }
    // With the automatic scan the balloons also wait for the scan to light each of them, so the
    // slowest scan never leaves a balloon out.
    const bool waitOver =
        TicksElapsed(WaitStart, Settings.BalloonWait * 100) && !Dart->ScanHoldsBalloons();
    if (State == bsWaiting && (waitOver || Released) && Dart->State != dsThrown && !GuideActive) {
        State = bsRising;
        if (Dart->State == dsReady) {
            ++MissCount;
            Dart->State = dsIdle; // directly, without the entry actions
            LogResult(rkNoAnswer, Exercise->WordText());
        }
    }
    if (State == bsRising) {
        --Y;
        if (Y == 120) Dart->SetState(dsReady);
        const int32_t top = (DemoMode && GuideStep < gbFarewell) ? 6 + GuideRectWide.Y2 : 6;
        if (Y == top && !Released) {
            WaitStart = GetTicks();
            State = bsWaiting;
        }
        if (RoundEndArmed && Y < top - static_cast<int32_t>(H) - 6) {
            if (GuideStep == gbEnding)
                State = bsStill;
            else
                PostCommand(cmRoundEnd);
            AdvanceItem = !((Dart->State == dsIdle || Dart->State == dsFalling) && MissCount <= 1);
            RoundEndArmed = false;
        }
        AimX = X + W / 2;
        AimY = Y + 30;
    }
    if (State == bsBurst) {
        Y += FallSpeed;
        ++FallSpeed;
        Phase += 2;
    } else {
        if (Settings.BalloonSway) {
            SwayOffset += SwayVel;
            if (SwayOffset < 0)
                ++SwayVel;
            else if (SwayOffset > 0)
                --SwayVel;
            X = HomeX + SwayOffset / 10;
        }
        ++Phase;
    }
}

void TBalloon::HandleKey(TEvent& e) {
    if (Dart->State == dsReady && e.What == evKeyDown && e.KeyCode == BalloonKey(Index))
        Dart->ThrowAt(Index);
}

void TBalloon::Burst() {
    State = bsBurst;
    for (int i = 1; i <= 4; ++i)
        Balloons[i]->Released = 1;
    FallSpeed = 0;
    for (int p = 1; p <= 19; ++p) {
        const TImageBuffer* piece = BalloonShapes[19 * Index + p + 5];
        const int32_t px = X + BalloonPieceDX[Index][p];
        const int32_t py = Y + BalloonPieceDY[Index][p];
        const int32_t vx = (px + piece->Width - (X + W / 2)) / 2;
        const int32_t vy = py + piece->Height - (Y + Image->Height / 2 - 6);
        Fragments->Insert(new TFragment(px, py, vx, vy, piece));
    }
    PlayEffect(2);
    if (DemoMode) {
        if (GuideStep == gbShownFlight) {
            Guide->Say(5, goGrowing);
        } else if (GuideStep == gbOwnFlight) {
            Guide->Say(6, goGrowing);
            Guide->WaitForKey = 1;
        }
        ++GuideStep; // a burst moves the script on (gbShownFlight and gbOwnFlight to the next)
    }
}

// ---------------------------------------------------------------------------------------------
// Flying pieces

TFragment::TFragment(int32_t x, int32_t y, int32_t vx, int32_t vy, const TImageBuffer* image)
    : TClipActor(x, y, image->Width, image->Height, FragmentClip[GameKindIndex()]), VX(vx), VY(vy) {
    SetImage(image);
    FragmentLatch = false;
}

void TFragment::Draw() {
    if (Visible) TClipActor::Draw();
}

void TFragment::StepForward() {
    if (BalloonGame()) {
        MoveBy(VX, VY);
        ++VY; // gravity
        return;
    }
    if (Life == 0) {
        Visible = 0;
        if (!FragmentLatch) {
            FragmentLatch = true;
            WordDisc->RoundEnd();
        }
        return;
    }
    MoveBy(VX, VY);
    --Life;
}

// ---------------------------------------------------------------------------------------------
// The dart

TDart::TDart() : TClipActor(0, 0, 40, 40, TGraphRect{0, 0, 319, 199}) {
    MakeImages();
    Reset();
}

TDart::~TDart() = default;

void TDart::MakeImages() {
    for (int f = 0; f <= 2; ++f) {
        for (int d = 0; d <= 4; ++d)
            Images[f][d] = BalloonShapes[7 + 3 * d + f];
        for (int d = 5; d <= 8; ++d) {
            const TImageBuffer& src = *Images[f][8 - d];
            Made[f][d] = std::make_unique<TImageBuffer>(src.Width, src.Height);
            Screen->FlipImage(src, *Made[f][d]);
            Images[f][d] = Made[f][d].get();
        }
        for (int d = 9; d <= 15; ++d) {
            const TImageBuffer& src = *Images[f][16 - d];
            Made[f][d] = std::make_unique<TImageBuffer>(src.Width, src.Height);
            Screen->MirrorImage(src, *Made[f][d]);
            Images[f][d] = Made[f][d].get();
        }
    }
}

void TDart::Reset() {
    SetState(dsIdle);
    Selection = 0;
    ScanSteps = 0;
}

void TDart::SetState(int32_t state) {
    if (state == State) return;
    State = state;
    switch (state) {
    case dsReady:
    case dsIdle:
    case dsHome:
        MoveTo(DartHomeX, DartHomeY);
        SetImage(BalloonShapes[7]);
        break;
    case dsThrown:
        PlayEffect(1);
        Step = 0;
        break;
    case dsReturning:
        Step = 0;
        break;
    case dsStuck:
        PlayEffect(3);
        for (int i = 1; i <= 4; ++i)
            Balloons[i]->Released = 1;
        StuckStart = GetTicks();
        SetImage(BalloonShapes[22]);
        if (DemoMode && GuideStep == gbOwnThrow) Guide->Say(3, goGrowing);
        break;
    case dsFalling:
        PlayEffect(4);
        FallX = X;
        VX = 2;
        VY = 0;
        SetImage(BalloonShapes[23]);
        break;
    default:
        break;
    }
}

void TDart::ThrowAt(int index) {
    Target = static_cast<uint8_t>(index);
    SetState(dsThrown);
}

void TDart::Update() {
    switch (State) {
    case dsThrown:
    case dsReturning: {
        ImageFrame = static_cast<uint8_t>((ImageFrame + 1) % 3);
        const int32_t hx = DartHomeX, hy = DartHomeY;
        const int32_t tx = Balloons[Target]->AimX, ty = Balloons[Target]->AimY;
        ++Step;
        int32_t a;
        if (State == dsThrown) {
            // From home to the target along a half cosine, straight up at an even pace.
            const double t = Step * Pi / 50;
            X = Nearest(std::cos(t) * ((hx - tx) / 2)) + (hx + tx) / 2;
            Y = hy - (Step * (hy - ty)) / 50;
            a = Nearest(std::atan(std::sin(t) * 1.2 * (tx - hx) * Pi / (2.0 * (ty - hy))) * 180 /
                        Pi);
            if (a < 0) a += 360;
        } else {
            // Straight back at an even pace along an arc that dips below home.
            const double q = static_cast<double>(ty - hy) / (ty - hy - 20);
            const double p = (Pi - std::asin(q)) / Pi;
            const double t = Step * Pi * p / 50;
            X = tx - (Step * (tx - hx)) / 50;
            Y = ty - Nearest(std::sin(t) * (ty - hy - 20));
            const int32_t b = Nearest(
                std::atan(std::cos(t) * Pi * p * (hy - ty + 20) / (1.2 * (hx - tx))) * 180 / Pi);
            a = tx < hx ? 270 - b : 90 - b;
            while (a < 0)
                a += 360;
            while (a >= 360)
                a -= 360;
            if (Step == 10) PlayEffect(5);
        }
        Direction = static_cast<uint8_t>(((Nearest(2.0 * a / 45) % 16) + 16) % 16);
        SetImage(Images[ImageFrame][Direction]);
        if (Step == 50) {
            if (State == dsThrown)
                HitTest();
            else
                SetState(dsHome);
        }
        break;
    }
    case dsStuck:
        if (TicksElapsed(StuckStart, 50)) SetState(dsFalling);
        break;
    case dsFalling:
        X += VX;
        Y += VY;
        if (VY < 8) ++VY;
        if (X < FallX)
            ++VX;
        else if (X > FallX)
            --VX;
        if (DemoMode && GuideStep == gbOwnThrow && Y > 220) SetState(dsReady);
        break;
    default:
        break;
    }
}

void TDart::HitTest() {
    if (Target == Exercise->CorrectSlot) {
        Score += (2 - static_cast<int32_t>(MissCount)) * 20;
        PostCommand(cmScoreChanged);
        Balloons[Target]->Burst();
        SetState(dsReturning);
        LogResult(rkCorrect, Exercise->WordText());
    } else {
        ++MissCount;
        SetState(dsStuck);
        LogResult(rkWrong, Exercise->AnswerText(Target));
    }
}

namespace {
// The switch device steps the selection by itself (one switch).
bool AutomaticScan() {
    return Settings.InputMode == 2 && SwitchDevice && SwitchDevice->GetMode() == 1;
}
} // namespace

bool TDart::ScanHoldsBalloons() const {
    if (State != dsReady || !AutomaticScan()) return false;
    // Balloons 1 to 3 are lit until the step after them, balloon 4 as long as the scan would
    // light it before moving on; the scan starts on the first frame of the ready dart.
    const bool intervalOver = Selection != 0 && TicksElapsed(ScanStart, Settings.ScanTime * 10);
    return ScanSteps + (intervalOver ? 1 : 0) < 4;
}

void TDart::HandleSwitch() {
    if (Settings.InputMode != 2) return;
    if (State != dsReady) {
        if (Selection) Balloons[Selection]->Unhighlight();
        return;
    }
    if (Selection == 0) {
        Selection = 1;
        Balloons[1]->Highlight();
        ScanStart = GetTicks();
    }
    if (SwitchState[1] & swFirst) {
        Balloons[Selection]->Unhighlight();
        PostKey(BalloonKey(Selection));
        SwitchState[0] = SwitchState[1] = SwitchState[2] = 0;
    }
    const uint8_t mode = SwitchDevice ? SwitchDevice->GetMode() : 0;
    if (mode == 1) {
        if (TicksElapsed(ScanStart, Settings.ScanTime * 10)) {
            MoveSelection(+1, true);
            ScanStart = GetTicks();
            if (ScanSteps < 4) ++ScanSteps;
        }
    } else if (mode == 2) {
        if (SwitchState[1] & swSecond) MoveSelection(+1, true);
    } else {
        if (SwitchState[1] & swLeft) MoveSelection(-1, false);
        if (SwitchState[1] & swRight) MoveSelection(+1, false);
    }
}

void TDart::MoveSelection(int delta, bool wrap) {
    if (Selection) Balloons[Selection]->Unhighlight();
    int s = Selection + delta;
    if (s < 1) s = wrap ? 4 : 1;
    if (s > 4) s = wrap ? 1 : 4;
    Selection = static_cast<uint8_t>(s);
    Balloons[Selection]->Highlight();
}

template <class Op> void TDart::AtCorner(Op op) {
    const int32_t dx = W / 2, dy = H / 2;
    X -= dx;
    Y -= dy;
    op();
    X += dx;
    Y += dy;
}

void TDart::SaveBackground() {
    AtCorner([this] { TClipActor::SaveBackground(); });
}

void TDart::Draw() {
    AtCorner([this] { TClipActor::Draw(); });
}

void TDart::RestoreBackground() {
    AtCorner([this] { TClipActor::RestoreBackground(); });
}
