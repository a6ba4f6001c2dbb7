// Scroll bars and value sliders. A scroll bar changes a bound signed 32-bit value with its
// arrows (click and auto-repeat), its thumb (drag), the arrow keys and the step commands; a
// list box or text viewer binds it to its first visible row. A value slider is a scroll bar
// over a caller's setting: every change writes Position x Step + MinValue into the caller's
// variable, and the number is shown to the right of the bar.
#pragma once

#include <cstdint>

#include "toolkit/libviews.h"

// Directions of DrawArrow.
constexpr uint16_t ArrowUp = 15;
constexpr uint16_t ArrowDown = 16;
constexpr uint16_t ArrowLeft = 17;
constexpr uint16_t ArrowRight = 18;

class TScrollBar : public TView {
public:
    int32_t* ValuePtr = nullptr; // the bound value
    int32_t Min = 0;
    int32_t Max = 0;
    int32_t Page = 0; // size of the visible part, in value units
    bool Horizontal = false;
    int32_t ThumbSize = 0;
    int32_t ArrowSize = 0; // length of each arrow button, and the bar's thickness
    int32_t TrackStart = 0;
    int32_t TrackEnd = 0;
    int32_t DragOffset = 0; // where in the thumb the drag began
    TGraphRect Arrow1Rect{};
    TGraphRect Arrow2Rect{};
    TGraphRect ThumbRect{};

    // Without ofFixedSize the bar's thickness is forced to the arrow size, keeping its bottom
    // (horizontal) or right (vertical) edge.
    TScrollBar(const TGraphRect& bounds, uint16_t options, int32_t* valuePtr, int32_t min,
               int32_t max, int32_t page);

    void Draw() override;
    void HandleEvent(TEvent& e) override;
    virtual void SetValue(int32_t v);
    virtual int32_t GetValue();
    virtual void Increment();
    virtual void Decrement();
    // Tells the owner that the value moved: it redraws itself and its bar.
    virtual void Changed();
    virtual void DrawArrow(const TGraphRect& r, uint16_t direction, uint16_t state);

    // Brings the value into Min..Max.
    void ClampValue();
    void SetParams(int32_t min, int32_t max, int32_t page);
    // Orientation, arrow and track positions and the thumb length from Bounds and the range.
    void CalcLayout();
};

class TValueSlider : public TScrollBar {
public:
    int32_t Position = 0;   // the bar's own value, 0 .. (MaxValue - MinValue) div Step
    int32_t ShownValue = 0; // the number last drawn
    int32_t Step = 1;
    int32_t MinValue = 0;

    // Opens at position (Var - MinValue) div Step; nothing is written to Var until the first
    // change. Step must not be 0.
    TValueSlider(const TGraphRect& bounds, uint16_t options, int32_t* var, int32_t minValue,
                 int32_t maxValue, int32_t step);

    void Draw() override;
    void SetValue(int32_t v) override;
    int32_t GetValue() override;
    void Changed() override;
};
