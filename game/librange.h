// The shooting range's sprites: the rifle with its muzzle flashes and sight, the disc that
// carries the item's answers past the sight one after the other, and the row of shots left.
#pragma once

#include <cstdint>

#include "base/libstr.h"
#include "platform/libactor.h"
#include "platform/libevent.h"

// Draws the rifle's sight over the picture (colour 240, centred on the picture).
void DrawSight();

// Rifle states.
constexpr uint16_t rsReady = 1;
constexpr uint16_t rsFiring = 13;

// Disc states.
constexpr uint8_t wsNone = 0;
constexpr uint8_t wsFlyIn = 5;
constexpr uint8_t wsShow = 6;
constexpr uint8_t wsExploded = 7;
constexpr uint8_t wsFlyOut = 8;
constexpr uint8_t wsPause = 12;
constexpr uint8_t wsHitCorrect = 14;
constexpr uint8_t wsShowWord = 15;

// Offsets of the nine pieces of an exploded disc from the point (138, 93).
extern const int8_t DiscPieceDX[10];
extern const int8_t DiscPieceDY[10];

class TShotCounter : public TActor {
public:
    uint16_t Count = 0; // shots left

    TShotCounter();
    void Reset();
    void Draw() override;
    void Decrement();
};

// The rifle has no background buffer: its box is restored from the background picture.
class TRifle : public TActor {
public:
    uint16_t State = rsReady;
    int32_t Counter = 0; // frame of the firing animation, 0 when idle

    TRifle();
    void Reset();
    void Draw() override;
    void RestoreBackground() override;
    void Update();
    void HandleKey(TEvent& e);
    void Fire();

private:
    // Grows the sprite's box to hold the box (X, Y)-(X + W - 1, Y + H - 1) too.
    void Grow(int32_t x, int32_t y, int32_t w, int32_t h);
};

// The disc's position (X, Y) is the centre of its box.
class TWordDisc : public TActor {
public:
    ShortString Text; // the text shown in the word box
    uint8_t State = wsNone;
    uint8_t Slot = 0; // answer slot carried by the disc
    int32_t VX = 0, VY = 0;
    int32_t Timer = 0; // tick at which the word show or the pause began
    uint8_t Armed = 0; // the end of this item still has to post cmRoundEnd
    uint8_t Hit = 0;   // the word to find was hit in this item

    TWordDisc();
    void SetWord(int slot);
    void SetState(uint8_t state);
    void SaveBackground() override;
    void Draw() override;
    void RestoreBackground() override;
    void Update();
    void NextWord();
    void RoundEnd();
    void Explode();
};
