// Sprites: images that move over the screen picture without destroying it. Before a sprite is
// drawn the screen box under it is saved, and before it moves that box is put back. A sprite
// can play a step animation (image and move per step), forward and back.
#pragma once

#include <cstdint>
#include <memory>

#include "base/objects.h"
#include "platform/libgraph.h"

// One step of an animation: the image to show (1-based index into the image array) and the
// move applied with it.
struct TActorStep {
    int32_t ImageIndex = 1;
    int32_t DX = 0;
    int32_t DY = 0;
};

class TActor : public TBaseObject {
public:
    int32_t X = 0, Y = 0;        // screen position of the image's top-left pixel
    uint16_t W = 0, H = 0;       // size of the current image
    uint16_t MaxW = 0, MaxH = 0; // largest image the background buffer takes
    uint16_t Frame = 0;          // step applied next, 1-based; 0 = not animating
    uint16_t Tick = 0;           // StepForward calls since the last step
    uint16_t Loop = 0;           // passes through the animation completed
    // The screen box saved under the sprite; its header is 0 by 0 while nothing has been saved.
    // None when the sprite was made with both maxima 0.
    std::unique_ptr<TImageBuffer> Background;
    const TImageBuffer* Image = nullptr;         // current image, not owned
    const TActorStep* Steps = nullptr;           // StepCount steps, not owned
    const TImageBuffer* const* Images = nullptr; // image array, not owned
    uint16_t StepCount = 0;
    uint16_t Delay = 0; // StepForward calls per step
    uint16_t Loops = 0; // passes to play, 0 = endless

    // The background buffer has room for one row and one column more than the largest image.
    TActor(int32_t x, int32_t y, uint16_t maxW, uint16_t maxH);
    ~TActor() override = default;

    // Ends the program with exit code 769 when the sprite has a background buffer and the
    // image is larger than MaxW by MaxH.
    virtual void SetImage(const TImageBuffer* img);
    virtual void SaveBackground();
    virtual void Draw() {}
    virtual void RestoreBackground();
    virtual void Show();
    virtual void MoveBy(int32_t dx, int32_t dy);
    virtual void MoveTo(int32_t x, int32_t y);
    virtual void GetPos(int32_t& x, int32_t& y);
    virtual void SetAnimation(const TActorStep* steps, const TImageBuffer* const* images,
                              uint16_t stepCount, uint16_t delay, uint16_t loops);
    virtual bool IsAnimating();
    virtual void StepForward();
    virtual void StepBack();
    virtual void Animate();
    virtual void NextFrame();
    virtual void PrevFrame();

protected:
    // Step number N (1-based) and image number N (1-based) of the animation tables.
    const TActorStep& StepAt(uint16_t n) const { return Steps[n - 1]; }
    const TImageBuffer* ImageAt(int32_t n) const { return Images[n - 1]; }
};

// A sprite kept inside a clipping rectangle: only the part inside Clip is saved, drawn and
// restored.
class TClipActor : public TActor {
public:
    TGraphRect Clip;
    int32_t SavedX = -1, SavedY = 0; // corner of the saved part; SavedX -1 = nothing saved

    TClipActor(int32_t x, int32_t y, uint16_t maxW, uint16_t maxH, const TGraphRect& clip);

    void SaveBackground() override;
    // Sets the screen's clipping rectangle to Clip (and leaves it so), then draws the image
    // with the transparent colour left out.
    void Draw() override;
    void RestoreBackground() override;
};

// A collection of sprites that applies one operation to all of them, first to last.
class TActorList : public TCollection<TActor> {
public:
    using TCollection::TCollection;

    virtual void SaveAll();
    virtual void DrawAll();
    virtual void RestoreAll();
    virtual void ShowAll();
    virtual void StepAllForward();
    virtual void StepAllBack();
    virtual void AnimateAll();
};
