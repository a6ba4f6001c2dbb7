// The guided demonstration's speech box: a box that opens and closes over the game, shows a
// numbered message of the "GAME" texts and plays its voice message. The game calls it at fixed
// points of every frame and item; the script's steps live partly here and partly in the
// game's sprites.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/libevent.h"
#include "platform/libgraph.h"
#include "platform/libstr.h"

// The box at full size: wide (the whole balloon demonstration) and small (the shooting range
// while a scripted disc item plays).
extern const TGraphRect GuideRectWide;
extern const TGraphRect GuideRectSmall;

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
    // Shows message N: How 1 opens the box from the centre, any other How shows it at once.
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

// The lines of guide message N: the "GAME" entries 10N, 10N + 1, ... before the first entry
// "-" (at most ten).
std::vector<ShortString> GuideMessageLines(uint16_t n);
