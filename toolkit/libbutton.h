// The simple controls: command views that post a command when operated (push button, close
// box), the flat menu button, the static text that fits itself to its caption, and the label
// that hands the focus to the control it names.
#pragma once

#include <cstdint>

#include "toolkit/libviews.h"

// A control that posts Command when operated; HotKey operates it from anywhere in its dialog.
class TCommandView : public TView {
public:
    uint16_t HotKey = 0;
    uint16_t Command = 0;

    TCommandView(const TGraphRect& bounds, uint16_t hotKey, uint16_t command, uint16_t options);

    uint16_t Execute() override;
    void HandleEvent(TEvent& e) override;
    virtual void Press();
    virtual void Release();

private:
    int32_t LastRepeatRun = -1; // the event manager's repeat step last run
};

// The box in a dialog's corner that closes it.
class TCloseBox : public TCommandView {
public:
    TCloseBox(const TGraphRect& bounds, uint16_t hotKey, uint16_t command, uint16_t options);
    void Draw() override;
};

class TPushButton : public TCommandView {
public:
    ShortString Title;

    TPushButton(const TGraphRect& bounds, const ShortString& title, uint16_t hotKey,
                uint16_t command, uint16_t options);
    void Draw() override;
};

// A text that fits its rectangle to itself on every drawing; it never takes the focus.
class TStaticText : public TView {
public:
    ShortString Text;
    uint16_t ActiveColor = 0;
    uint16_t InactiveColor = 0;

    TStaticText(const TGraphRect& bounds, const ShortString& text, uint16_t options);
    void Draw() override;
    // Raw palette values; nothing is redrawn.
    void SetColors(uint16_t active, uint16_t inactive);
};

// A static text whose hot key, click or selection focuses Link, a sibling it does not own.
class TLabel : public TStaticText {
public:
    uint16_t HotKey = 0;
    TView* Link = nullptr;

    TLabel(const TGraphRect& bounds, const ShortString& text, uint16_t hotKey, TView* link,
           uint16_t options);
    uint16_t Execute() override;
    void Select() override;
    void HandleEvent(TEvent& e) override;
};

// An item of a vertical command menu: a flat bar, run by its hot key, Enter or a click.
class TMenuButton : public TView {
public:
    uint16_t HotKey = 0;
    uint16_t Command = 0;
    ShortString Title;

    TMenuButton(const TGraphRect& bounds, const ShortString& title, uint16_t hotKey,
                uint16_t command, uint16_t options);
    void Draw() override;
    uint16_t Execute() override;
    void HandleEvent(TEvent& e) override;
};
