// The guided demonstration's speech box: a box that opens and closes over the game, shows a
// numbered message of the "GAME" texts and plays its voice message. The game calls it at fixed
// points of every frame and item; the script's steps live partly here and partly in the
// game's sprites.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/libevent.h"
#include "platform/libgraph.h"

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

class TGuideBox {
public:
    uint16_t Message = 0; // number of the message shown
    std::unique_ptr<TImageBuffer> Background; // the screen under the target box
    TGraphRect Box;       // the box as drawn now
    TGraphRect Target;    // the box at full size
    uint16_t Mode = gmHidden;
    uint16_t Angle = 0;   // angle of the running marks on the frame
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
    // One frame of opening, closing and the running marks.
    void Update();
    void Draw();
};
