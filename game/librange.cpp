// The shooting range's sprites: the rifle and its sight, the word disc that carries the
// answers past it, and the shot counter.
#include "game/librange.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/libballoon.h"
#include "game/libexer.h"
#include "game/libgame.h"
#include "game/libguide.h"
#include "game/zefoaudio.h"
#include "game/zefodata.h"
#include "platform/libtimer.h"

// Entry 0 is never read: Explode takes pieces 1 to 9, and piece p uses the image RangeShapes[9 +
// p].
const int8_t DiscPieceDX[10] = {0, 0, 4, 13, 22, 28, 34, 4, 16, 24};
const int8_t DiscPieceDY[10] = {0, 3, 0, 0, 0, 1, 2, 5, 5, 9};

// ---------------------------------------------------------------------------------------------
// Shots left

TShotCounter::TShotCounter() : TActor(0, 0, 36, 25) {}

// Count is one more than the shots choice, and the box is 12 pixels per shot plus one. For
// example, ShotsChoice 2 gives 3 shots and W = 37, which covers three images set 12 pixels apart.
void TShotCounter::Reset() {
    Count = static_cast<uint16_t>(Settings.ShotsChoice + 1);
    SetImage(RangeShapes[2]);
    W = static_cast<uint16_t>(12 * Count + 1);
    X = 7;
    Y = 172;
}

// Draws one image per shot left, starting at X and stepping 12 pixels to the right, so with Count
// 0 nothing is drawn.
void TShotCounter::Draw() {
    if (!Image) return;
    for (int32_t i = 1; i <= Count; ++i)
        Screen->PutImage(X + 12 * (i - 1), Y, *Image, 5);
}

// At zero nothing changes, so Count cannot wrap. Otherwise W shrinks with Count, so the counter's
// box fits the shorter row.
void TShotCounter::Decrement() {
    if (Count == 0) return;
    --Count;
    W = static_cast<uint16_t>(12 * Count + 1);
}

// ---------------------------------------------------------------------------------------------
// The rifle

TRifle::TRifle() : TActor(0, 0, 0, 0) {
    SetImage(RangeShapes[4]);
    Reset();
}

void TRifle::Reset() {
    State = rsReady;
    Counter = 0;
}

// Makes the box the smallest rectangle that holds both the old box and the given one, working from
// inclusive right and bottom edges.
void TRifle::Grow(int32_t x, int32_t y, int32_t w, int32_t h) {
    const int32_t x1 = std::min(X, x), y1 = std::min(Y, y);
    const int32_t x2 = std::max(X + W - 1, x + w - 1), y2 = std::max(Y + H - 1, y + h - 1);
    X = x1;
    Y = y1;
    W = static_cast<uint16_t>(x2 - x1 + 1);
    H = static_cast<uint16_t>(y2 - y1 + 1);
}

// Frames 2 to 9 of the firing use shape 4 and every other frame uses shape 3. The box is set back
// to the rifle's own place before the flashes grow it.
void TRifle::Draw() {
    const TImageBuffer* p = (Counter >= 2 && Counter <= 9) ? RangeShapes[4] : RangeShapes[3];
    SetImage(p);
    X = 108;
    Y = 200 - H;
    // Muzzle flashes, each growing the box that the next restore puts back.
    auto flash = [this](const TImageBuffer* f, int32_t x, int32_t y) {
        Screen->PutImage(x, y, *f, 5);
        Grow(x, y, f->Width, f->Height);
    };
    if (Counter >= 1 && Counter <= 9) {
        // (Counter - 1) / 3 chooses the flash by frame: frames 1 to 3 use shape 5, 4 to 6 use
        // shape 6 and 7 to 9 use shape 7, each centred on (160, 108).
        const TImageBuffer* f = RangeShapes[5 + (Counter - 1) / 3];
        flash(f, 160 - f->Width / 2, 108 - f->Height / 2);
    }
    // The first frame of a shot adds two more flashes: shape 9 centred on (160, 113) and shape 8
    // at (175, 90).
    if (Counter == 1) {
        const TImageBuffer* f = RangeShapes[9];
        flash(f, 160 - f->Width / 2, 113 - f->Height / 2);
        flash(RangeShapes[8], 175, 90);
    }
    // The rifle goes on top of the flashes and the sight on top of both.
    Screen->PutImage(108, 200 - p->Height, *p, 5);
    DrawSight();
}

namespace {
// The sight: two ellipses around the picture's centre, joined by four spokes with five ticks
// each, in colour 240. It never changes, so it is drawn once into an image and kept as the
// runs of its pixels on each row.
constexpr int32_t SightX = 64, SightY = 20, SightW = 193, SightH = 161;
constexpr uint8_t SightColour = 240;
struct TSightRun {
    int32_t Y, X1, X2;
};

// Draws the sight once into an image the size of its box; (cx, cy) = (96, 80) there is the screen
// point (160, 100).
std::vector<TSightRun> MakeSightRuns() {
    TImageBuffer img(SightW, SightH, 0);
    const int32_t cx = 160 - SightX, cy = 100 - SightY;
    EllipseInto(img, cx, cy, 60, 50, SightColour);
    EllipseInto(img, cx, cy, 96, 80, SightColour);
    auto line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) { // across or down only
        for (int32_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
            for (int32_t x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
                img.At(x, y) = SightColour;
    };
    // s = -1 draws the left and upper spokes and s = 1 the right and lower ones, each running from
    // the inner ellipse to the outer one. Tick j lies 6j pixels along a horizontal spoke or 5j
    // along a vertical one and is 2j + 3 pixels long, so tick 1 is 5 pixels and tick 5 is 13.
    for (int32_t s = -1; s <= 1; s += 2) {
        line(cx + 60 * s, cy, cx + 96 * s, cy);
        line(cx, cy + 50 * s, cx, cy + 80 * s);
        for (int32_t j = 1; j <= 5; ++j) {
            const int32_t x = cx + s * (60 + 6 * j);
            line(x, cy - 1 - j, x, cy + 1 + j);
            const int32_t y = cy - s * (50 + 5 * j);
            line(cx - 1 - j, y, cx + 1 + j, y);
        }
    }
    // Each row's longest unbroken stretches of the sight colour become runs in screen coordinates.
    // For example, pixels 10 to 12 on image row 0 give the run Y 20, X1 74, X2 76.
    std::vector<TSightRun> runs;
    for (int32_t y = 0; y < SightH; ++y)
        for (int32_t x = 0; x < SightW; ++x) {
            if (img.At(x, y) != SightColour) continue;
            const int32_t x1 = x;
            while (x + 1 < SightW && img.At(x + 1, y) == SightColour)
                ++x;
            runs.push_back({SightY + y, SightX + x1, SightX + x});
        }
    return runs;
}
} // namespace

// The runs are built on the first call and reused by every later call.
void DrawSight() {
    static const std::vector<TSightRun> runs = MakeSightRuns();
    // Inside the clipping rectangle, like the lines and points it is made of; its whole box is
    // marked, also where the clip hides it.
    const TGraphRect& clip = Screen->Clip;
    Screen->Lock();
    for (const TSightRun& r : runs) {
        // A run outside the clip's rows is skipped; otherwise it is cut to the clip's columns, and
        // a run cut away entirely draws nothing.
        if (r.Y < clip.Y1 || r.Y > clip.Y2) continue;
        const int32_t x1 = std::max(r.X1, clip.X1), x2 = std::min(r.X2, clip.X2);
        if (x1 <= x2)
            std::memset(Screen->PixelAddress(x1, r.Y), SightColour,
                        static_cast<size_t>(x2 - x1 + 1));
    }
    Screen->Unlock();
    Screen->AddDirtyRect(SightX, SightY, SightX + SightW - 1, SightY + SightH - 1);
}

// Copies the box back from the background picture, so flashes that grew the box are wiped along
// with the rifle.
void TRifle::RestoreBackground() {
    Screen->Blit(X, Y, X + W - 1, Y + H - 1, X, Y, RangeShapes[1], nullptr, 0);
    Screen->AddDirtyRect(X, Y, X + W - 1, Y + H - 1);
}

// Fire sets Counter to 1, and each call counts it up until the call that finds 10. That call
// settles the shot: a disc hit correctly explodes, anything else plays effect 4, and one shot is
// taken from the counter.
void TRifle::Update() {
    if (State != rsFiring) return;
    if (Counter == 10) {
        if (WordDisc->State == wsHitCorrect)
            WordDisc->Explode();
        else
            PlayEffect(4);
        Shots->Decrement();
        Counter = 0;
        State = rsReady;
    } else {
        ++Counter;
    }
}

// A key fires only while the rifle is ready and either the word is showing or, in the
// demonstration's first three steps, the guide's box is fully open.
void TRifle::HandleKey(TEvent& e) {
    if (State != rsReady) return;
    const bool guideOpen = DemoMode && GuideStep < grWordShown && Guide && Guide->Mode == gmOpen;
    if (WordDisc->State != wsShow && !guideOpen) return;
    if (e.What == evKeyDown && e.KeyCode == kbGameEnter) Fire();
    // With the switch device, a press posted as Enter fires on a later event. Clearing all three
    // switch states keeps one press from posting more than one key.
    if (Settings.InputMode == 2 && (SwitchState[1] & 0x01)) {
        PostKey(kbGameEnter);
        SwitchState[0] = SwitchState[1] = SwitchState[2] = 0;
    }
}

// Any disc state other than wsNone takes the shot. A correct hit only marks the disc, and its
// explosion waits for frame 10 of the firing.
void TRifle::Fire() {
    State = rsFiring;
    Counter = 1;
    PlayEffect(2);
    if (WordDisc->State != wsNone) {
        if (WordDisc->Slot == Exercise->CorrectSlot) {
            WordDisc->SetState(wsHitCorrect);
            LogResult(rkCorrect, Exercise->WordText());
        } else {
            ++MissCount;
            WordDisc->SetState(wsFlyOut);
            if (DemoMode) Guide->Say(15, goAtOnce);
            LogResult(rkWrong, Exercise->AnswerText(WordDisc->Slot));
        }
        return;
    }
    // No disc: only in the demonstration's first steps, where firing answers the guide.
    if (!DemoMode) return;
    // At grLastShot firing only starts the box closing; the step moves on when the guide sees the
    // box closed. The first two shots go from message 7 to 8 and from 8 to 9.
    if (GuideStep == grLastShot) {
        Guide->Mode = gmClosing;
    } else if (GuideStep == grFirstShot || GuideStep == grSecondShot) {
        Guide->Say(static_cast<uint16_t>(Guide->Message + 1), goGrowing);
        GuideStep = GuideStep == grFirstShot ? grSecondShot : grLastShot;
    }
}

// ---------------------------------------------------------------------------------------------
// The word disc

TWordDisc::TWordDisc() : TActor(100, 50, 150, 50) {}

void TWordDisc::SetWord(int slot) {
    Slot = static_cast<uint8_t>(slot);
    Text = Exercise->AnswerText(slot);
    Hit = 0;
}

// Setting the state the disc already has does nothing, so sounds and guide messages are not
// repeated.
void TWordDisc::SetState(uint8_t state) {
    if (state == State) return;
    State = state;
    switch (state) {
    // The disc enters small at the left edge, climbing at first. Update traces six moves to (135,
    // 104), size 30 by 10 and VY 0, and then shows the word.
    case wsFlyIn:
        X = 3;
        Y = 125;
        W = 6;
        H = 4;
        VX = 22;
        VY = -6;
        PlayEffect(1);
        if (DemoMode && Slot == Exercise->CorrectSlot) Guide->Say(11, goAtOnce);
        break;
    // The word box is centred on (160, 100) and sized to the text with margins, and the show timer
    // starts.
    case wsShow:
    case wsShowWord:
        if (state == wsShowWord) Text = Exercise->WordText();
        X = 160;
        Y = 100;
        Screen->SetFont(GameFont);
        W = static_cast<uint16_t>(Screen->TextWidth(Text) + 9);
        H = static_cast<uint16_t>(Screen->TextHeight() + 7);
        Timer = GetTicks();
        break;
    case wsExploded:
        Hit = 1;
        break;
    // The disc leaves falling. After six moves X is 317, past 300, so it pauses with its width
    // back at 6.
    case wsFlyOut:
        X = 185;
        Y = 104;
        W = 30;
        H = 10;
        VX = 22;
        VY = 0;
        if (DemoMode && (GuideStep == grFirstDisc || GuideStep == grSecondDisc) &&
            Guide->Message == 11 && (Guide->Mode == gmOpen || Guide->Mode == gmOpening))
            Guide->SetMode(gmClosing);
        break;
    case wsPause:
        Timer = GetTicks();
        break;
    default:
        break;
    }
}

// X and Y are the centre, so they are shifted to the top-left corner for the base class and then
// put back.
void TWordDisc::SaveBackground() {
    const int32_t dx = W / 2, dy = H / 2;
    X -= dx;
    Y -= dy;
    TActor::SaveBackground();
    X += dx;
    Y += dy;
}

void TWordDisc::RestoreBackground() {
    const int32_t dx = W / 2, dy = H / 2;
    X -= dx;
    Y -= dy;
    TActor::RestoreBackground();
    X += dx;
    Y += dy;
}

void TWordDisc::Draw() {
    switch (State) {
    case wsFlyIn:
    case wsFlyOut:
        Screen->SetColor(22);
        // A flying disc is drawn around its centre with radii half its size less one.
        Screen->FillEllipse(X, Y, (W - 1) / 2, (H - 1) / 2);
        Screen->SetColor(255);
        Screen->Ellipse(X, Y, (W - 1) / 2, (H - 1) / 2);
        break;
    case wsShow:
    case wsHitCorrect:
    case wsShowWord: {
        Screen->SetFont(GameFont);
        Screen->SetTextJustify(1, 1);
        const int32_t l = X - W / 2, t = Y - H / 2;
        Screen->Bar(l, t, l + W - 1, t + H - 1, 255);
        Screen->SetColor(0);
        Screen->Rectangle(l, t, l + W - 1, t + H - 1);
        Screen->DrawTextAt(X, Y, Text);
        break;
    }
    default:
        break;
    }
}

void TWordDisc::Update() {
    if (State == wsFlyIn && VY == 0) SetState(wsShow);
    if (State == wsFlyIn || State == wsFlyOut) {
        X += VX;
        Y += VY;
        ++VY;
        if (State == wsFlyIn) {
            if (W < 50) {
                W = static_cast<uint16_t>(W + 4);
                H = static_cast<uint16_t>(H + 1);
            }
        } else {
            if (X > 300) SetState(wsPause);
            if (W > 6) {
                W = static_cast<uint16_t>(W - 4);
                H = static_cast<uint16_t>(H - 1);
            }
        }
    }
    // The word shows for WordTime * 10 ticks and the pause lasts WordPause * 100 ticks before the
    // next answer.
    if (State == wsShow) {
        if (TicksElapsed(Timer, Settings.WordTime * 10)) SetState(wsFlyOut);
    } else if (State == wsPause) {
        if (TicksElapsed(Timer, Settings.WordPause * 100)) {
            NextWord();
            if (DemoMode && (GuideStep == grFirstDisc || GuideStep == grSecondDisc) &&
                Guide->Message == 15)
                Guide->SetMode(gmHidden);
        }
    }
}

void TWordDisc::NextWord() {
    // The item ends after the disc of slot 4, or earlier once no shots remain; otherwise the next
    // slot flies in.
    if (Slot == 4 || Shots->Count == 0) {
        LogResult(Slot == 4 ? rkNoAnswer : rkNoShots, Exercise->AnswerText(Slot));
        RoundEnd();
        return;
    }
    SetWord(Slot + 1);
    SetState(wsFlyIn);
}

void TWordDisc::RoundEnd() {
    // Outside the demonstration, cmRoundEnd is posted only once for each arming.
    if (!DemoMode) {
        if (Armed) {
            PostCommand(cmRoundEnd);
            SetState(wsNone);
            Armed = 0;
        }
        return;
    }
    if (GuideStep != grFirstDisc && GuideStep != grSecondDisc) return;
    // An open box is hidden first, so Say opens the verdict growing in the wide box.
    if (Guide->Mode == gmOpen) Guide->SetMode(gmHidden);
    Guide->Target = GuideRectWide;
    // With no hit, AdvanceItem is cleared so that the same item plays again. When slot 4 passes
    // unhit, the word to find is shown with message 13.
    if (Hit) {
        Guide->Say(GuideStep == grFirstDisc ? 12 : 6, goGrowing);
    } else {
        if (Slot == 4) {
            Guide->Say(13, goGrowing);
            SetState(wsShowWord);
        } else {
            Guide->Say(14, goGrowing);
        }
        AdvanceItem = false;
    }
    GuideStep = GuideStep == grFirstDisc ? grFirstVerdict : grSecondVerdict;
}

void TWordDisc::Explode() {
    // No misses score 40, one miss 20, two misses 10 and three misses 0.
    Score += MissCount == 0 ? 40 : (3 - static_cast<int32_t>(MissCount)) * 10;
    PostCommand(cmScoreChanged);
    SetState(wsExploded);
    for (int p = 1; p <= 9; ++p) {
        const TImageBuffer* piece = RangeShapes[9 + p];
        const int32_t px = 138 + DiscPieceDX[p];
        const int32_t py = 93 + DiscPieceDY[p];
        // Each piece flies away from (160, 100) along the line from that point to the piece's
        // centre, with the vertical speed doubled.
        const int32_t vx = px + piece->Width / 2 - 160;
        const int32_t vy = 2 * (py + piece->Height / 2 - 100);
        Fragments->Insert(new TFragment(px, py, vx, vy, piece));
    }
    PlayEffect(3);
}
