// The marked-up text viewer: a text file in a sunken panel with a vertical scroll bar. With
// ofMarkup it reads the help texts' mark-up (alignment, colour, first-line indent, hanging
// labels, joined paragraphs, paragraph ends), wraps the text into display lines once when the
// file is loaded, and keeps before each display line a four-byte prefix telling how to draw it.
#pragma once

#include <cstdint>

#include "base/objects.h"
#include "toolkit/libscroll.h"
#include "toolkit/libviews.h"

// Alignments of a stored display line (its first byte).
constexpr uint8_t AlignLeft = 0;
constexpr uint8_t AlignRight = 1;
constexpr uint8_t AlignCenter = 2;
constexpr uint8_t AlignJustify = 3;

// Text written into a marked-up file so that the viewer shows it exactly as it is: every '<' is
// doubled (the mark-up's own escape). A text too long for that is cut before a '<' that would
// lose its pair, never between the two.
ShortString MarkupLiteral(const ShortString& text);

class TTextViewer : public TGroup {
public:
    TScrollBar* ScrollBar = nullptr; // a child of the viewer
    TShortStrList* Lines = nullptr;  // the display lines, owned
    ShortString FileName;            // kept so that the file can be loaded again
    TGraphRect TextRect{};           // Bounds less the scroll bar
    uint16_t PageLines = 0;
    uint16_t LineCount = 0; // number of display lines, as last seen by the viewer
    uint16_t LineHeight = 0;
    uint16_t IndentUnit = 0; // width of "M" in the viewer's font
    int32_t TopLine = 0;     // first display line shown; the scroll bar's value

    // The text of the last line shown when the file gives more display lines than the viewer
    // keeps (MaxCollectionSize): the number of lines not shown follows it after a blank. Without
    // one, the lines that do not fit are left out unsaid.
    ShortString OverflowNote;

    // Loads the file at once. A file that cannot be opened, or a '<' without its '>', ends the
    // program (exit code: the file error, or 1 for the tag).
    TTextViewer(const TGraphRect& bounds, uint16_t options, const ShortString& fileName,
                const ShortString& overflowNote = ShortString());
    ~TTextViewer() override;

    void Draw() override;
    void HandleEvent(TEvent& e) override;
    // New metrics and a new load of the file in the new font.
    void SetFont(TBitmapFont* f) override;
    virtual uint16_t ScrollBarWidth();

    // Replaces all display lines by those of the file; an empty name loads nothing.
    void LoadFile(const ShortString& name);

private:
    void CalcMetrics();
    void SetPageSize();
    // Draws the words of S from X so that the last one ends at X + W.
    static void DrawJustified(int32_t x, int32_t y, int32_t w, const ShortString& s);
};
