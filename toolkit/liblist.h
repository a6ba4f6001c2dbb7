// List boxes and file-list boxes. A list box shows the strings of a string list in a sunken
// well with its own vertical scroll bar and keeps the 1-based focused row (0 = none) in the
// caller's 16-bit variable, written on every change; Enter or a double click posts cmSelected.
// A file-list box lists the regular files that match a wildcard mask and copies the focused
// name into the caller's string. Each entry names one real file: on a folder where two names
// differ only in letter case both are listed, and an entry leads to its own file
// (ListedFile), never to whichever the case-insensitive resolver meets first.
#pragma once

#include <cstdint>

#include "base/objects.h"
#include "toolkit/libscroll.h"
#include "toolkit/libviews.h"

class TListBox : public TGroup {
public:
    TScrollBar* ScrollBar = nullptr; // a child of the list box
    TShortStrList* List = nullptr;   // the rows; not owned by a plain list box
    uint16_t* FocusedPtr = nullptr;  // focused row, 1-based, 0 = none
    TGraphRect TextRect{};           // Bounds without the scroll bar
    uint16_t PageRows = 0;
    uint16_t ItemCount = 0; // the list's count when the scroll range was last set
    uint16_t RowHeight = 0;
    int32_t TopIndex = 0; // first visible row, 0-based; the scroll bar's value

    // Without ofFixedSize the height is fitted to whole rows.
    TListBox(const TGraphRect& bounds, uint16_t options, uint16_t* focusedPtr, TShortStrList* list);

    void Draw() override;
    // Posts cmSelected with the list box as sender.
    uint16_t Execute() override;
    void HandleEvent(TEvent& e) override;
    void SetFont(TBitmapFont* f) override;
    virtual uint16_t ScrollBarWidth();
    virtual void SetFocused(uint16_t n);
    virtual void MoveUp(uint16_t n);
    virtual void MoveDown(uint16_t n);
    // Called after the focused row changed through the list box's own events.
    virtual void FocusChanged();

    // Row height and rows per page from the view's font.
    void CalcRows();
    // Limits the focus to the list's count and scrolls so that the focused row is visible.
    void ClampFocus();

protected:
    int32_t ListCount() const;
};

class TFileListBox : public TListBox {
public:
    uint16_t Focused = 0;          // its own focus variable, which FocusedPtr points to
    ShortString* Target = nullptr; // receives the focused name
    uint8_t MaxLen = 255;          // capacity of Target: no longer name is ever written there
    ShortString Mask;              // the mask last read

    // Mask is a path with wildcards ("ESERCIZI\*.PAC"). The caller's Target is rewritten into
    // the listed form and the matching entry focused.
    TFileListBox(const TGraphRect& bounds, uint16_t options, ShortString* target, uint8_t maxLen,
                 const ShortString& mask);
    ~TFileListBox() override;

    void SetFocused(uint16_t n) override;
    // Focuses the entry equal to Name, or else the first equal to it without regard to letter
    // case (a name remembered in other capitals), and writes it, without blanks, into Target.
    virtual void SelectName(const ShortString& name);
    // The listed form of a file name: name and extension in columns, or the name alone with
    // ofNoExtension; at most MaxLen characters.
    virtual void FormatName(ShortString& s, uint8_t maxLen);
    // Replaces the list by the matching regular files, in alphabetical order (letter case aside).
    virtual void ReadDirectory(const ShortString& mask);

    static void FormatFileName(ShortString& s, uint8_t maxLen, bool noExtension);
    // The file that the entry Name (as written into Target) of a list read with Mask and
    // Options names: the folder part of Mask as written, then the file's real name. The file
    // whose entry equals Name; failing that the first whose entry equals it without regard to
    // letter case; "" when none does.
    static ShortString ListedFile(const ShortString& mask, uint16_t options,
                                  const ShortString& name);

private:
    static TShortStrList* ReadList(const ShortString& mask, uint16_t options, uint8_t maxLen);
};
