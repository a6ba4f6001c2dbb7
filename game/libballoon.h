// The balloon game's sprites: the four balloons with their labels and strings, the flying
// pieces of a burst balloon (also used by the shooting range's exploded disc), and the dart with
// its flight and the switch selection of a balloon.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/libactor.h"
#include "platform/libevent.h"
#include "platform/libgraph.h"

// Balloon states.
constexpr uint16_t bsStill = 0;
constexpr uint16_t bsRising = 5;
constexpr uint16_t bsWaiting = 6;
constexpr uint16_t bsBurst = 7;

// The balloons' columns are BalloonColumnStep pixels apart, and a balloon sways up to
// BalloonMaxSway pixels either side of its column.
constexpr int32_t BalloonColumnStep = 76;
constexpr int32_t BalloonMaxSway = 2;
// The widest label (LabelW): two neighbouring labels keep a column of sky between them even
// when their balloons sway towards each other as far as they go.
constexpr int32_t LabelMaxW = BalloonColumnStep - 2 * BalloonMaxSway - 2;

// The string hangs from the balloon's box row BalloonStringTop (just below a 65-row picture) and
// is drawn on BalloonStringRows rows (its knot row and 50 more).
constexpr int32_t BalloonStringTop = 65;
constexpr int32_t BalloonStringRows = 51;

class TExerciseList;

// The one face of the item in play, in which its four labels and its word box set their words:
// the application font when each of the item's answers fits its balloon's column in it, else
// the narrow face for all of them. A child then finds the word by reading it, never by the one
// label whose letters have another shape, and matches the word box with the same shape.
TBitmapFont* ItemFace(const TExerciseList& list);

// Offsets of the nineteen burst pieces of each balloon from the balloon's top-left corner.
extern const int8_t BalloonPieceDX[5][20];
extern const int8_t BalloonPieceDY[5][20];

class TBalloon : public TClipActor {
public:
    int32_t Index = 0;                        // 1..4: column, picture, key and piece table
    uint16_t LabelW = 0;                      // text width + 8 (+ 4 with thin margins)
    uint16_t LabelH = 0;                      // text height + 6
    int32_t SwayOffset = 0;                   // sideways offset in tenths of a pixel
    int32_t HomeX = 0;                        // left edge when not swaying
    int32_t SwayVel = 0;                      // change of SwayOffset per frame
    int32_t FallSpeed = 0;                    // downward step per frame after the burst
    int32_t AimX = 0, AimY = 0;               // where the dart flies to
    int32_t Phase = 0;                        // phase of the string's wave
    std::unique_ptr<TImageBuffer> LabelImage; // the word label, none between items
    uint16_t State = bsStill;
    int32_t WaitStart = 0;   // tick at which the balloon began to wait at the top
    uint8_t Released = 0;    // a throw was resolved: no more stopping at the top
    uint8_t Highlighted = 0; // the label shows the selection colours

    explicit TBalloon(int32_t index);

    // Puts the balloon at the bottom of its column for a new item.
    void Reset();
    // The word label: in the item's face (ItemFace), in the narrow face with thinner margins
    // where the word does not fit the balloon's column with the usual ones; a word too long even
    // for that shows the letters that fit followed by "..".
    void MakeLabel(const ShortString& text);
    void FreeLabel();
    void Highlight();
    void Unhighlight();
    // Saves the box of everything the balloon draws: the picture, the string, and the label
    // where it reaches beyond the picture's sides.
    void SaveBackground() override;
    // The balloon (unless burst), its label and its wavy string.
    void Draw() override;
    // One frame of movement and timing.
    void Update();
    // The balloon's key throws the dart at it while the dart is ready.
    void HandleKey(TEvent& e);
    // The dart hit this balloon, which carries the word to find.
    void Burst();

private:
    // The label's left edge on the screen: centred on the picture.
    int32_t LabelX() const { return X + W / 2 - LabelW / 2; }
};

class TFragment : public TClipActor {
public:
    int32_t VX = 0, VY = 0; // step per frame
    uint16_t Life = 10;     // steps left (shooting range)
    uint8_t Visible = 1;

    TFragment(int32_t x, int32_t y, int32_t vx, int32_t vy, const TImageBuffer* image);
    void Draw() override;
    void StepForward() override;
};

// Dart states.
constexpr int32_t dsReady = 1;
constexpr int32_t dsThrown = 5;
constexpr int32_t dsIdle = 6;
constexpr int32_t dsReturning = 8;
constexpr int32_t dsStuck = 9;
constexpr int32_t dsHome = 10;
constexpr int32_t dsFalling = 11;

// The dart's home, where it rests and returns to (the centre of its picture).
constexpr int32_t DartHomeX = 160;
constexpr int32_t DartHomeY = 164;

// The dart's position (X, Y) is the centre of its picture.
class TDart : public TClipActor {
public:
    // Pictures by frame 0..2 and direction 0..15 (d x 22.5 degrees anticlockwise from up).
    const TImageBuffer* Images[3][16] = {};
    int32_t VX = 0, VY = 0; // steps per frame while falling
    int32_t State = 0;
    uint8_t Target = 0; // balloon 1..4 thrown at
    uint8_t Direction = 0;
    uint8_t ImageFrame = 0;
    int32_t Step = 0;  // step 0..50 of the throw or the return
    int32_t FallX = 0; // x around which the falling dart sways
    int32_t StuckStart = 0;
    int32_t ScanStart = 0; // tick of the last automatic scan step
    uint8_t Selection = 0; // balloon selected by the switches, 0 none
    uint8_t ScanSteps = 0; // automatic scan steps in this item (up to 4: once round)

    TDart();
    ~TDart() override;

    // Directions 0..4 from the game's pictures, the others flipped and mirrored from them.
    void MakeImages();
    void Reset();
    void SetState(int32_t state);
    void ThrowAt(int index);
    void Update();
    void HitTest();
    // One frame of switch selection.
    void HandleSwitch();
    // The balloons still wait at the top, whatever the set wait: the dart is ready and the
    // automatic scan of one switch has not yet lit every balloon for a whole interval.
    bool ScanHoldsBalloons() const;
    void MoveSelection(int delta, bool wrap);

    void SaveBackground() override;
    void Draw() override;
    void RestoreBackground() override;

private:
    // The 33 flipped and mirrored pictures (directions 5..15 of the three frames).
    std::unique_ptr<TImageBuffer> Made[3][16];
    // Applies Op with the position moved to the picture's top-left corner.
    template <class Op> void AtCorner(Op op);
};

// The integer nearest to V, halves to the even neighbour.
int32_t Nearest(double v);
