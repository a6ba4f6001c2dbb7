// Input controls: the one-line edit field bound to the caller's string, and the numeric field
// bound to the caller's integer, with its minus and plus buttons, range and step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "toolkit/libbutton.h"
#include "toolkit/libviews.h"

// The caller's string variable, with its capacity: a short string (255 characters) or a
// fixed-capacity field of a record. The variable must outlive the control bound to it.
class TStringVar {
public:
    TStringVar(ShortString& s)
        : Ptr(&s), Cap(ShortString::MaxLength), GetFn(GetShort), SetFn(SetShort) {}
    template <size_t N>
    TStringVar(FixedString<N>& s) : Ptr(&s), Cap(N), GetFn(GetFixed<N>), SetFn(SetFixed<N>) {}

    ShortString Get() const { return GetFn(Ptr); }
    // Stores S, cut to the capacity.
    void Set(const ShortString& s) const { SetFn(Ptr, s); }
    size_t Capacity() const { return Cap; }

private:
    static ShortString GetShort(void* p) { return *static_cast<ShortString*>(p); }
    static void SetShort(void* p, const ShortString& s) { *static_cast<ShortString*>(p) = s; }
    template <size_t N> static ShortString GetFixed(void* p) {
        return static_cast<FixedString<N>*>(p)->Get();
    }
    template <size_t N> static void SetFixed(void* p, const ShortString& s) {
        static_cast<FixedString<N>*>(p)->Set(s);
    }

    void* Ptr;
    size_t Cap;
    ShortString (*GetFn)(void*);
    void (*SetFn)(void*, const ShortString&);
};

// A one-line text input that writes the caller's string on every change. It scrolls the text
// sideways to keep the caret visible and edits in insert or overwrite mode (ofOverwrite).
class TEditField : public TView {
public:
    TStringVar Data;
    uint16_t MaxLen = 0;
    uint16_t CurPos = 0;   // characters in front of the caret
    uint16_t FirstPos = 0; // characters scrolled out on the left
    TView* Link = nullptr; // the view Enter focuses, when set

    TEditField(const TGraphRect& bounds, uint16_t options, TStringVar data, uint16_t maxLen);

    void Draw() override;
    uint16_t Execute() override;
    void SetState(uint16_t bits, bool enable) override;
    void HandleEvent(TEvent& e) override;
    virtual void DrawCursor(uint16_t color);
    virtual void DrawText();
    // The cell of the character under the caret (of a blank after the end of the text): the
    // rows and columns its glyph is drawn in.
    TGraphRect CaretCell();
    // The caret's block: in overwrite mode the character's cell widened by a pixel to the left,
    // above and below; in insert mode the lower half of the cell, widened to the left and below.
    TGraphRect CaretRect();
    // Draws the part of the shown text that lies on the block again (the character under the
    // caret, and the edge of the one before it), in the colour that reads on the block.
    void DrawCaretText(const ShortString& shown);
    // The text Key inserts; empty when it is not a character of this field.
    virtual ShortString FilterChar(uint16_t key);
    // The character as displayed.
    virtual char MapChar(char ch);

private:
    void KeepCaretInText(const ShortString& text);
};

// An edit field for a signed 32-bit integer of the caller, clamped into Min..Max and snapped
// to the steps from Min. The caller's value changes on Enter, on leaving the field and on the
// buttons; typing changes only the text.
class TNumberField : public TEditField {
public:
    ShortString Text;
    int32_t* ValuePtr = nullptr;
    TPushButton* MinusButton = nullptr;
    TPushButton* PlusButton = nullptr;
    int32_t Min = 0, Max = 0, Step = 1;
    uint8_t WasFocused = 0;

    TNumberField(const TGraphRect& bounds, uint16_t options, const ShortString& minusTitle,
                 const ShortString& plusTitle, uint16_t minusKey, uint16_t plusKey, int32_t min,
                 int32_t max, int32_t step, int32_t* valuePtr);
    // The buttons are freed here only while they have not joined the owner.
    ~TNumberField() override;

    uint16_t Execute() override;
    void SetState(uint16_t bits, bool enable) override;
    void HandleEvent(TEvent& e) override;
    // Links the buttons into the owner's list around the field, once.
    void BeforeExecute() override;
    ShortString FilterChar(uint16_t key) override;
    virtual void Increment();
    virtual void Decrement();
    // Called after every change of the value by the field; a hook for descendants.
    virtual void Changed();

    // Step must be at least 1.
    void SetRange(int32_t min, int32_t max, int32_t step);
    void Normalize();

private:
    void TakeOverText();
    std::unique_ptr<TPushButton> OwnMinus, OwnPlus; // until they join the owner
};
