#include "game/libguide.h"

#include "game/libgame.h"
#include "game/zefoaudio.h"

// The demonstration's box is made, opened, hidden and told what to say here; its script
// (Start, HandleKey, Update, Draw) is filled in with the guided demonstration itself. Until
// then those four do nothing, and the box holds the game as the demonstration starts it.

const TGraphRect GuideRectWide{0, 0, 319, 60};
const TGraphRect GuideRectSmall{0, 0, 220, 30};

TGuideBox::TGuideBox() {
    Target = BalloonGame() ? GuideRectWide : GuideRectSmall;
    Background = std::make_unique<TImageBuffer>();
    Background->Pixels.resize(Screen->ImageSize(GuideRectWide.X1, GuideRectWide.Y1,
                                                GuideRectWide.X2, GuideRectWide.Y2));
    SetMode(gmOpening);
}

void TGuideBox::SetMode(uint16_t mode) {
    Mode = mode;
    switch (mode) {
    case gmHidden:
        if (BackgroundSaved || Background->Width != 0)
            Screen->PutImage(Target.X1, Target.Y1, *Background, 0);
        break;
    case gmOpen: Box = Target; break;
    case gmOpening: {
        const int32_t cx = (Target.X1 + Target.X2) / 2, cy = (Target.Y1 + Target.Y2) / 2;
        Box = TGraphRect{cx - 5, cy - 5, cx + 5, cy + 5};
        break;
    }
    default: break;
    }
}

void TGuideBox::Say(uint16_t n, uint16_t how) {
    Message = n;
    if (Mode != gmOpen && Mode != gmOpening) SetMode(how == 1 ? gmOpening : gmOpen);
    if (Mode == gmOpen) PlayVoice(Message);
}

void TGuideBox::Start() {}

void TGuideBox::HandleKey(TEvent&) {}

void TGuideBox::Update() {}

void TGuideBox::Draw() {}
