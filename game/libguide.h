// The guided demonstration's speech box: a box that opens and closes over the game, shows a
// numbered message of the "GAME" texts and plays its voice message. The game calls it at fixed
// points of every frame and item; the script's steps live partly here and partly in the
// game's sprites. GuideStep (libgame.h) holds the step, compared only with the names below.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/libstr.h"
#include "platform/libevent.h"
#include "platform/libgraph.h"

// The box at full size: wide (the whole balloon demonstration) and small (the shooting range
// while a scripted disc item plays).
extern const TGraphRect GuideRectWide;
extern const TGraphRect GuideRectSmall;

// Outside the demonstration GuideStep is GuideOff; both scripts start at GuideStart.
constexpr uint8_t GuideOff = 0;
constexpr uint8_t GuideStart = 1;

// The balloon game's script (the wide box throughout). "A key" is one that reaches the guide
// while its box is open or closed.
//
//    step             waits for                                 moves on to
//  1 gbWelcome        message 1; any key                        message 2, gbShownThrow
//  2 gbShownThrow     the hand under the right balloon; its     box closes, gbShownFlight
//                     key throws (a wrong key: message 3)
//  3 gbShownFlight    the dart bursts the balloon               message 5, gbOwnThrow
//  4 gbOwnThrow       next item: the player's own throw (a      box closes, gbOwnFlight
//                     wrong balloon is thrown at and missed)
//  5 gbOwnFlight      the dart bursts the balloon               message 6, gbFarewell
//  6 gbFarewell       balloons stand still; any key             box closes, gbEnding
//  7 gbEnding         the box has closed                        the game ends
//
// A key that throws nothing while the dart is ready brings message 4. Messages 2 and 4 tell how
// to throw: they name the balloon keys F9 to F12; with the keys F1 to F4 the guide says 16 and
// 17 instead, and with the switch device 18 and 19, which speak of the switch (ThrowMessage).
// With the switch device a press stands for Enter only where the script waits for any key, so
// at gbShownThrow the switch selects and throws as in play, even before the hand shows.
enum TBalloonGuideStep : uint8_t {
    gbWelcome = GuideStart,
    gbShownThrow,
    gbShownFlight,
    gbOwnThrow,
    gbOwnFlight,
    gbFarewell,
    gbEnding,
};

// The shooting range's script (the small box, the wide one where said). Firing with no disc
// answers the first three steps.
//
//    step               waits for                               moves on to
//  1 grFirstShot        message 7; firing                       message 8, grSecondShot
//  2 grSecondShot       message 8; firing                       message 9, grLastShot
//  3 grLastShot         message 9; firing closes the box; the   wide box, message 10, grWordShown
//                       box has closed
//  4 grWordShown        any key                                 box closes, grWordClosing
//  5 grWordClosing      the box has closed                      the same item, grFirstDisc
//  6 grFirstDisc        the scripted disc item ends (message    wide box, message 12 (hit) or
//                       11 shows while the right word flies)    13/14 (no hit), grFirstVerdict
//  7 grFirstVerdict     any key, then the box has closed        after a hit grFirstHitClosing
//                                                               (step 8 passes at once); else
//                                                               the same item, grFirstDisc
//  9 grFirstHitClosing  the box has closed                      a new item, grSecondDisc
// 10 grSecondDisc       as grFirstDisc (a hit: message 6)       grSecondVerdict
// 11 grSecondVerdict    any key, then the box has closed        after a hit grEnding; else the
//                                                               same item, grSecondDisc
// 12 grEnding           the box has closed                      the game ends
enum TRangeGuideStep : uint8_t {
    grFirstShot = GuideStart,
    grSecondShot,
    grLastShot,
    grWordShown,
    grWordClosing,
    grFirstDisc,
    grFirstVerdict,
    grFirstHitClosing = 9,
    grSecondDisc,
    grSecondVerdict,
    grEnding,
};

// The guide's messages: 1 to 15 of the two scripts, then the balloon game's messages 2 and 4
// once more for the other key set and for the switch device.
constexpr uint16_t LastGuideMessage = 19;

// The messages that tell how to throw: by key set (1 F9 to F12, 2 F1 to F4), naming its keys,
// and for the switch device, naming no key. Where the script says message 2 or 4, the guide
// shows and speaks the one for the player's input.
constexpr uint16_t KeySetMessages[3][2] = {{}, {2, 4}, {16, 17}};
constexpr uint16_t SwitchMessages[2] = {18, 19};

// How Say opens a box that is not open: growing from the centre, or at once.
constexpr uint16_t goGrowing = 1;
constexpr uint16_t goAtOnce = 2;

// Modes of the box.
constexpr uint16_t gmHidden = 0;
constexpr uint16_t gmOpen = 1;
constexpr uint16_t gmOpening = 2;
constexpr uint16_t gmClosing = 3;
constexpr uint16_t gmClosed = 4;

// Colours of the box: outline, band, inside, running marks and text.
constexpr uint16_t GuideOutlineColour = 0;
constexpr uint16_t GuideBandColour = 6;
constexpr uint16_t GuideInsideColour = 255;
constexpr uint16_t GuideMarkColour = 10;
constexpr uint16_t GuideTextColour = 1;

class TGuideBox {
public:
    uint16_t Message = 0;                     // number of the message shown
    std::unique_ptr<TImageBuffer> Background; // the screen under the target box
    TGraphRect Box;                           // the box as drawn now
    TGraphRect Target;                        // the box at full size
    uint16_t Mode = gmHidden;
    uint16_t Angle = 0; // angle of the running marks on the frame
    uint8_t BackgroundSaved = 0;
    uint8_t WaitForKey = 0; // a switch press stands for Enter

    // Starts to open in the first frame of the game.
    TGuideBox();
    TGuideBox(const TGuideBox&) = delete;
    TGuideBox& operator=(const TGuideBox&) = delete;

    void SetMode(uint16_t mode);
    // Shows message N: How goGrowing opens the box from the centre, any other How (goAtOnce)
    // shows it at once.
    void Say(uint16_t n, uint16_t how);
    // Called at the start of every item of the demonstration.
    void Start();
    // The script's reaction to a key (the event is cleared when the key is used up).
    void HandleKey(TEvent& e);
    // One frame of opening, closing and the running marks; the script's step that waits for
    // the box to close runs in the frame in which it has closed.
    void Update();
    // The frame with its running marks, the message while open, and the pointing hand.
    void Draw();
    // Pulls the point (PX, PY), seen from the box's centre in the direction (DX, DY), onto the
    // edge of the rectangle (Left, Top)-(Right, Bottom); Sign -1 turns DY upwards.
    void DrawRay(int32_t& px, int32_t& py, int32_t left, int32_t top, int32_t right, int32_t bottom,
                 double dx, double dy, int32_t sign) const;

private:
    // The balloon game's and the shooting range's answer to a key; true when the key goes on
    // to the game.
    bool BalloonKeyStep(const TEvent& e);
    void RangeKeyStep();
    // The step that waited for the box to close.
    void ClosedStep();
    // Saves the screen under the target box.
    void SaveTarget();
};

// Message N of the script (2 or 4) as the player's input says it: the switch's twin with the
// switch device, else the one naming the key set's keys; other messages stay.
uint16_t ThrowMessage(uint16_t n);

// The lines of guide message N: the "GAME" entries 10N, 10N + 1, ... before the first entry
// "-" (at most ten).
std::vector<ShortString> GuideMessageLines(uint16_t n);
