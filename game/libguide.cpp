// The demonstration's speech box and the parts of both scripts that react to keys and to
// the box's closing (the step tables are in libguide.h).
#include "game/libguide.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "game/libballoon.h"
#include "game/libexer.h"
#include "game/libgame.h"
#include "game/librange.h"
#include "game/zefoaudio.h"
#include "game/zefodata.h"
#include "platform/libapp.h"

const TGraphRect GuideRectWide{0, 0, 319, 60};
const TGraphRect GuideRectSmall{0, 0, 220, 30};

std::vector<ShortString> GuideMessageLines(uint16_t n) {
    std::vector<ShortString> lines;
    if (!GameStrings) return lines;
    // A message without its closing "-" ends after its ten entries. The first line of a message
    // of the scripts must be there; message 0 is the box's own before the script gives it one.
    for (int32_t k = 0; k < 10; ++k) {
        const int32_t entry = 10 * static_cast<int32_t>(n) + k;
        const bool required = k == 0 && n > 0;
        ShortString line = required ? GameStrings->RequiredEntry(entry) : GameStrings->Entry(entry);
        if (line == ShortString("-")) break;
        lines.push_back(std::move(line));
    }
    return lines;
}

uint16_t ThrowMessage(uint16_t n) {
    const uint16_t(&chosen)[2] =
        Settings.InputMode == 2 ? SwitchMessages : KeySetMessages[BalloonKeySet()];
    for (size_t i = 0; i < std::size(chosen); ++i)
        if (n == KeySetMessages[1][i]) return chosen[i];
    return n;
}

TGuideBox::TGuideBox() {
    Target = BalloonGame() ? GuideRectWide : GuideRectSmall;
    Background = std::make_unique<TImageBuffer>();
    Background->Pixels.resize(
        Screen->ImageSize(GuideRectWide.X1, GuideRectWide.Y1, GuideRectWide.X2, GuideRectWide.Y2));
    SetMode(gmOpening);
}

void TGuideBox::SetMode(uint16_t mode) {
    Mode = mode;
    switch (mode) {
    case gmHidden:
        if (BackgroundSaved || Background->Width != 0)
            Screen->PutImage(Target.X1, Target.Y1, *Background, 0);
        break;
    case gmOpen:
        Box = Target;
        break;
    case gmOpening: {
        const int32_t cx = (Target.X1 + Target.X2) / 2, cy = (Target.Y1 + Target.Y2) / 2;
        Box = TGraphRect{cx - 5, cy - 5, cx + 5, cy + 5};
        break;
    }
    default:
        break;
    }
}

void TGuideBox::Say(uint16_t n, uint16_t how) {
    Message = n;
    if (Mode != gmOpen && Mode != gmOpening) SetMode(how == goGrowing ? gmOpening : gmOpen);
    if (Mode == gmOpen) PlayVoice(Message);
}

void TGuideBox::SaveTarget() {
    Screen->GetImage(Target.X1, Target.Y1, Target.X2, Target.Y2, *Background);
}

void TGuideBox::Start() {
    WaitForKey = 1;
    if (BalloonGame()) {
        if (GuideStep == gbWelcome) {
            Message = 1;
        } else if (GuideStep == gbOwnThrow) {
            GuideActive = true;
            WaitForKey = 0;
        }
    } else {
        if (GuideStep == grFirstShot)
            Message = 7;
        else if (GuideStep == grFirstDisc)
            SetMode(gmHidden);
    }
}

namespace {

bool SpaceBarIsTheSwitch() {
    return Settings.InputMode == 2 && SwitchDevice && SwitchDevice->Driver == sdSpaceBar;
}

} // namespace

void TGuideBox::HandleKey(TEvent& e) {
    // An introduction exercise with fewer items than the script plays: when the item after a
    // burst ends and no item is left for the next step, the demonstration ends with it, as its
    // last step ends it, instead of dropping out of the script at the end of the exercise.
    if (BalloonGame() && e.What == evCommand && e.Command == cmRoundEnd &&
        (GuideStep == gbOwnThrow || GuideStep == gbFarewell) && Exercise->Finished())
        AbortGame = true;
    if (Mode != gmOpen && Mode != gmClosed) {
        // The key goes on to the game. At gbOwnThrow the right balloon's key can throw the
        // dart while the box still opens after a wrong throw; the script moves on with it, or
        // the balloons would wait at the top for ever.
        if (BalloonGame() && GuideStep == gbOwnThrow && e.What == evKeyDown &&
            Dart->State == dsReady && e.KeyCode == BalloonKey(Exercise->CorrectSlot)) {
            GuideActive = false;
            SetMode(gmClosing);
            GuideStep = gbOwnFlight;
        }
        return;
    }
    if (Settings.InputMode == 2 && WaitForKey && (SwitchState[1] & swFirst)) {
        ClearEvent(e);
        e.What = evKeyDown;
        e.KeyCode = kbGameEnter;
        SwitchState[0] = SwitchState[1] = SwitchState[2] = 0;
    }
    if (e.What == evSay) {
        Say(e.Command, goGrowing);
        return;
    }
    if (e.What != evKeyDown || e.KeyCode == kbGameEsc) return;
    // With the space bar as the switch device every switch press also brings a blank key. The
    // press does its work as a switch (Enter above, the dart's throw), so its blank is used up
    // here and never answered as a key that does not throw.
    if (BalloonGame() && e.KeyCode == ' ' && SpaceBarIsTheSwitch()) {
        ClearEvent(e);
        return;
    }
    bool goesOn = false;
    if (BalloonGame())
        goesOn = BalloonKeyStep(e);
    else
        RangeKeyStep();
    if (!goesOn) ClearEvent(e);
}

bool TGuideBox::BalloonKeyStep(const TEvent& e) {
    switch (GuideStep) {
    case gbWelcome:
        Say(ThrowMessage(2), goGrowing);
        GuideStep = gbShownThrow;
        // From here the switch throws: a press is no longer the key that goes on.
        WaitForKey = 0;
        return false;
    case gbShownThrow:
    case gbOwnThrow: {
        if (Dart->State != dsReady) return false;
        int balloon = 0;
        for (int i = 1; i <= 4; ++i)
            if (e.KeyCode == BalloonKey(i)) balloon = i;
        if (balloon != 0 && balloon == Exercise->CorrectSlot) {
            GuideActive = false;
            SetMode(gmClosing);
            GuideStep = GuideStep == gbShownThrow ? gbShownFlight : gbOwnFlight;
            return true;
        }
        if (balloon != 0) {
            // The shown throw holds the dart back; the player's own may try the wrong balloon.
            if (GuideStep == gbShownThrow) {
                Say(3, goGrowing);
                return false;
            }
            SetMode(gmClosing);
            return true;
        }
        Say(ThrowMessage(4), goGrowing);
        return false;
    }
    case gbFarewell:
        SetMode(gmClosing);
        GuideStep = gbEnding;
        return false;
    default:
        return false;
    }
}

void TGuideBox::RangeKeyStep() {
    switch (GuideStep) {
    case grWordShown:
        SetMode(gmClosing);
        GuideStep = grWordClosing;
        break;
    case grFirstVerdict:
    case grSecondVerdict:
        if (WordDisc->Hit) {
            SetMode(gmClosing);
            if (GuideStep == grFirstVerdict) {
                GuideStep = grFirstHitClosing; // step 8 passes at once
                Fragments->FreeAll();
            } else {
                GuideStep = grEnding;
            }
        } else {
            WordDisc->SetState(wsNone);
            SetMode(gmClosing);
        }
        break;
    default:
        break;
    }
}

namespace {
// Grows one side of the opening box by 5 pixels each way, never past the target's span; true
// while it still grew.
bool GrowSpan(int32_t& lo, int32_t& hi, int32_t targetLo, int32_t targetHi) {
    if (lo <= targetLo) return false;
    lo -= 5;
    hi += 5;
    if (lo < targetLo || hi > targetHi) {
        lo = targetLo;
        hi = targetHi;
    }
    return true;
}
} // namespace

void TGuideBox::Update() {
    if (Mode == gmOpening) {
        if (!BackgroundSaved) {
            SaveTarget();
            BackgroundSaved = 1;
        }
        const bool grewAcross = GrowSpan(Box.X1, Box.X2, Target.X1, Target.X2);
        const bool grewDown = GrowSpan(Box.Y1, Box.Y2, Target.Y1, Target.Y2);
        if (!grewAcross && !grewDown) {
            SetMode(gmOpen);
            PlayVoice(Message);
        }
    } else if (Mode == gmClosing) {
        bool shrank = false;
        if (Box.X1 + 10 < Box.X2) {
            Box.X1 += 5;
            Box.X2 -= 5;
            shrank = true;
        }
        if (Box.Y1 + 10 < Box.Y2) {
            Box.Y1 += 5;
            Box.Y2 -= 5;
            shrank = true;
        }
        Screen->PutImage(Target.X1, Target.Y1, *Background, 0);
        if (!shrank) {
            BackgroundSaved = 0;
            SetMode(gmClosed);
            ClosedStep();
        }
    }
    Angle = static_cast<uint16_t>(Angle + 3);
    if (Angle >= 360) Angle = 0;
}

void TGuideBox::ClosedStep() {
    if (BalloonGame()) {
        if (GuideStep == gbEnding) AbortGame = true;
        return;
    }
    switch (GuideStep) {
    case grLastShot:
        // The small box gives way to the wide one, which explains the word to find.
        Target = GuideRectWide;
        SetMode(gmOpening);
        Shots->Reset();
        Exercise->DrawWord();
        Message = static_cast<uint16_t>(Message + 1);
        GuideStep = grWordShown;
        break;
    case grWordClosing:
    case grFirstVerdict:
        // A scripted disc item with the same item: the box waits hidden.
        Mode = gmHidden;
        GuideActive = false;
        Target = GuideRectSmall;
        SaveTarget();
        WordDisc->SetWord(1);
        Shots->Reset();
        AdvanceItem = false;
        Exercise->NewRound();
        GuideStep = grFirstDisc;
        break;
    case grFirstHitClosing:
    case grSecondVerdict:
        // The second scripted disc item: a new item after the first hit, the same again after
        // a miss.
        // Without a new item left, the demonstration ends here instead of waiting for one.
        if (GuideStep == grFirstHitClosing && Exercise->Finished()) {
            AbortGame = true;
            break;
        }
        Mode = gmHidden;
        GuideActive = false;
        Target = GuideRectSmall;
        Shots->Reset();
        Exercise->EraseWord();
        AdvanceItem = GuideStep == grFirstHitClosing;
        Exercise->NewRound();
        WordDisc->SetWord(1);
        Exercise->DrawWord();
        SaveTarget();
        GuideStep = grSecondDisc;
        break;
    case grEnding:
        AbortGame = true;
        break;
    default:
        break;
    }
}

void TGuideBox::DrawRay(int32_t& px, int32_t& py, int32_t left, int32_t top, int32_t right,
                        int32_t bottom, double dx, double dy, int32_t sign) const {
    const int32_t cx = (Box.X1 + Box.X2) / 2, cy = (Box.Y1 + Box.Y2) / 2;
    const int32_t hw = (right - left) / 2, hh = (bottom - top) / 2;
    if (px < left) {
        dy = dy / std::fabs(dx) * hw;
        dx = dx < 0 ? -hw : hw;
        px = left;
        py = Nearest(dy) * sign + cy;
    }
    if (px > right) {
        dy = dy / std::fabs(dx) * hw;
        dx = dx < 0 ? -hw : hw;
        px = right;
        py = Nearest(dy) * sign + cy;
    }
    if (py < top) {
        dx = dx / std::fabs(dy) * hh;
        px = Nearest(dx) + cx;
        py = top;
    }
    if (py > bottom) {
        dx = dx / std::fabs(dy) * hh;
        px = Nearest(dx) + cx;
        py = bottom;
    }
}

void TGuideBox::Draw() {
    if (Mode == gmHidden || Mode == gmClosed) return;
    if (Mode == gmOpen) Box = Target;
    const int32_t x1 = Box.X1, y1 = Box.Y1, x2 = Box.X2, y2 = Box.Y2;

    // Black outline, a band, a second outline and the white inside.
    Screen->SetColor(GuideOutlineColour);
    Screen->Rectangle(x1, y1, x2, y2);
    Screen->Bar(x1 + 1, y1 + 1, x2 - 1, y2 - 1, GuideBandColour);
    Screen->Rectangle(x1 + 4, y1 + 4, x2 - 4, y2 - 4);
    Screen->Bar(x1 + 5, y1 + 5, x2 - 5, y2 - 5, GuideInsideColour);

    // Two marks opposite each other that run clockwise along the band.
    const double a = Angle * std::numbers::pi / 180;
    const double dx = 220 * std::sin(a), dy = 200 * std::cos(a);
    const int32_t cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    int32_t ox = cx + Nearest(dx), oy = cy - Nearest(dy);
    int32_t ix = ox, iy = oy;
    DrawRay(ox, oy, x1 + 1, y1 + 1, x2 - 1, y2 - 1, dx, dy, -1);
    DrawRay(ix, iy, x1 + 3, y1 + 3, x2 - 3, y2 - 3, dx, dy, -1);
    Screen->SetColor(GuideMarkColour);
    Screen->Line(ox, oy, ix, iy);
    Screen->Line(x1 + x2 - ox, y1 + y2 - oy, x1 + x2 - ix, y1 + y2 - iy);

    if (Mode == gmOpen) {
        // The message: all lines but the last left-aligned under the centre by the widest,
        // the last one centred half a step lower.
        Screen->SetFont(CurrentFont);
        Screen->SetColor(GuideTextColour);
        const std::vector<ShortString> lines = GuideMessageLines(Message);
        const int32_t count = static_cast<int32_t>(lines.size());
        if (count == 1) {
            Screen->SetTextJustify(1, 1);
            Screen->DrawTextAt(cx, (y1 + y2) / 2, lines[0]);
        } else if (count >= 2) {
            const int32_t k = count - 1;
            const int32_t step = (y2 - y1) / (k + 3);
            int32_t y = (y1 + y2) / 2 - (step * k + step / 2) / 2;
            int32_t left = cx;
            for (int32_t i = 0; i < k; ++i)
                left = std::min(left, cx - (Screen->TextWidth(lines[i]) - 1) / 2);
            Screen->SetTextJustify(0, 1);
            for (int32_t i = 0; i < k; ++i) {
                Screen->DrawTextAt(left, y, lines[i]);
                y += step;
            }
            Screen->SetTextJustify(1, 1);
            Screen->DrawTextAt(cx, y + step / 2, lines[k]);
        }
    }

    // The pointing hand under the waiting balloon that carries the word to find.
    if (BalloonGame() && GuideStep == gbShownThrow) {
        const int slot = Exercise->CorrectSlot;
        if (slot >= 1 && slot <= 4 && Balloons[slot]->State == bsWaiting &&
            Dart->State == dsReady) {
            Screen->PutImage(36 + 76 * (slot - 1), y2 + 40, *BalloonShapes[24], 5);
            WaitForKey = 0;
        }
    }
}
