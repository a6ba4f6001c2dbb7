// The screen object: a 256-colour drawing surface with palette, clipping, dirty rectangles and
// presentation (native, doubled, centred or stretched), its drawing operations, images and
// bitmap-font text.
#pragma once

#include <SDL.h>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/libstr.h"

struct TGraphRect {
    int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
void SetGraphRect(TGraphRect& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// An image: width, height, then width x height palette indexes row by row.
struct TImageBuffer {
    uint16_t Width = 0;
    uint16_t Height = 0;
    std::vector<uint8_t> Pixels;

    TImageBuffer() = default;
    TImageBuffer(uint16_t w, uint16_t h, uint8_t fill = 0)
        : Width(w), Height(h), Pixels(static_cast<size_t>(w) * h, fill) {}
    // Sets the header and makes room for its pixels (existing bytes are kept).
    void SetSize(uint16_t w, uint16_t h) {
        Width = w;
        Height = h;
        if (Pixels.size() < static_cast<size_t>(w) * h) Pixels.resize(static_cast<size_t>(w) * h);
    }
    uint8_t& At(int x, int y) { return Pixels[static_cast<size_t>(y) * Width + x]; }
    uint8_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

// A bitmap font as read from a ".fon" file: the descriptor and the glyph data.
struct TBitmapFont {
    uint16_t GlyphOffset = 0; // descriptor size + 6, the glyph data's distance in the file
    std::vector<uint8_t> Descriptor;
    std::vector<uint8_t> Glyphs;

    uint8_t Type() const { return Descriptor[0]; }
    uint8_t First() const { return Descriptor[1]; }
    uint16_t Count() const { return static_cast<uint16_t>(Descriptor[2] | (Descriptor[3] << 8)); }
    uint8_t Height() const { return Descriptor[4]; }
    // Width in pixels of character Ch (0 outside the font) and its row bytes, or nullptr.
    int GlyphWidth(uint8_t ch) const;
    const uint8_t* GlyphRows(uint8_t ch, int& width, int& bytesPerRow) const;
};

// Parses the bytes of a ".fon" file into Font: 0 parsed, 1 not a valid font (wrong magic, fewer
// bytes than the header announces, a descriptor too short to describe a font, or a type other
// than 0 and 1). The screen's font loader and the data tools share this one reader.
uint16_t ParseFontBytes(const uint8_t* bytes, size_t size, TBitmapFont& font);

// Module settings shared by every screen.
extern uint16_t MaxColor, MaxX, MaxY;
extern uint16_t XAspect, YAspect;
extern uint8_t Palette[768];
extern uint32_t VideoFlags;
extern uint8_t Native320;
extern uint8_t Stretch;
// Bits per pixel of the scaled window; 0 takes the display's own depth, so that SDL needs no
// conversion of its own.
extern uint8_t WindowBits;
extern TBitmapFont* SystemFont;
extern uint16_t DrawColor;
extern uint16_t TransparentColor;
extern TBitmapFont* ActiveFont;
extern uint16_t JustifyH, JustifyV;
extern const uint8_t DefaultColors[16][3];

constexpr int32_t EmptyRectMark = 0x7777;
constexpr int MaxDirtyRects = 32;

// The scaled window is compared and sent in tiles of the picture: 16 columns by 8 rows.
constexpr int TileWidth = 16;
constexpr int TileHeight = 8;
constexpr int TileColumns = 320 / TileWidth;
constexpr int TileRows = 200 / TileHeight;

// The points (X, Y) of one quarter of the outline of an ellipse with radii RX and RY around
// (0, 0), X and Y both at least 0, in the order the screen draws them; the other quarters are
// their mirror images.
std::vector<std::pair<int32_t, int32_t>> EllipseQuarter(int32_t rx, int32_t ry);

// Writes the outline that Ellipse(CX, CY, RX, RY) draws into an image, in colour C; points
// outside the image are left out.
void EllipseInto(TImageBuffer& img, int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint8_t c);

int32_t StretchRowStart(int32_t y);
int32_t StretchRowCount(int32_t y);

class TGraphScreen {
public:
    SDL_Surface* Surface = nullptr;
    SDL_Surface* WindowSurface = nullptr;
    TGraphRect Clip;
    uint16_t CurrentDirty = 1;
    uint16_t DirtyCount = 1;
    TGraphRect DirtyRects[MaxDirtyRects + 1]; // numbered 1 to 32
    uint16_t LockCount = 0;
    // Scaled modes: the picture as the window shows it now (320 x 200 palette indexes), and
    // the palette in the window's pixel format when the window is not 8-bit.
    std::vector<uint8_t> Shown;
    uint32_t WindowColors[256] = {};

    TGraphScreen();
    virtual ~TGraphScreen();
    TGraphScreen(const TGraphScreen&) = delete;
    TGraphScreen& operator=(const TGraphScreen&) = delete;

    virtual bool SetMode(uint16_t mode);
    virtual void CloseMode();
    virtual void ClearScreen(uint16_t color);
    virtual int32_t GetMaxX() { return MaxX; }
    virtual int32_t GetMaxY() { return MaxY; }
    virtual void SetColor(uint16_t color) { DrawColor = color; }
    virtual uint16_t GetColor() { return DrawColor; }
    virtual uint16_t GetMaxColor() { return MaxColor; }
    virtual void SetTransparent(uint16_t color) { TransparentColor = color; }
    virtual uint16_t GetTransparent() { return TransparentColor; }
    virtual void SetPalette(const uint8_t* pal);
    virtual void SetPalette8(const uint8_t* pal);
    virtual void GetPalette(uint8_t* pal);
    virtual void SetPaletteAll(const uint8_t* pal) { SetPalette(pal); }
    virtual void SetRGB(uint16_t index, uint8_t r, uint8_t g, uint8_t b);
    virtual void SetRGB8(uint16_t index, uint8_t r, uint8_t g, uint8_t b);
    virtual void GetRGB(uint16_t index, uint8_t& r, uint8_t& g, uint8_t& b);
    virtual uint8_t* PixelAddress(int32_t x, int32_t y);
    virtual void PutPixel(int32_t x, int32_t y, uint16_t color);
    virtual uint8_t GetPixel(int32_t x, int32_t y);
    virtual void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    virtual void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    virtual void Bar(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t color);
    virtual void FloodFill(int32_t, int32_t, uint16_t, uint16_t) {}
    virtual uint32_t ImageSize(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Src or Dst nullptr is the screen.
    virtual void Blit(int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, int32_t dx, int32_t dy,
                      const TImageBuffer* src, TImageBuffer* dst, uint16_t mode);
    virtual uint32_t ImageSizeOf(const TImageBuffer& img);
    virtual uint16_t ImageWidth(const TImageBuffer& img) { return img.Width; }
    virtual uint16_t ImageHeight(const TImageBuffer& img) { return img.Height; }
    virtual void SetImageWidth(TImageBuffer& img, uint16_t w) { img.SetSize(w, img.Height); }
    virtual void SetImageHeight(TImageBuffer& img, uint16_t h) { img.SetSize(img.Width, h); }
    virtual void GetImage(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TImageBuffer& img);
    virtual void PutImage(int32_t x, int32_t y, const TImageBuffer& img, uint16_t mode);
    virtual void PutImageCentered(int32_t x, int32_t y, const TImageBuffer& img, uint16_t mode);
    virtual void CopyImageRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
                               TImageBuffer& img, const TImageBuffer* src);
    virtual void PutImageInto(int32_t x, int32_t y, const TImageBuffer& src, TImageBuffer& dst,
                              uint16_t mode);
    virtual void SetClip(const TGraphRect& r);
    virtual void ResetClip();
    virtual void PutImageClipped(int32_t x, int32_t y, const TImageBuffer& img, uint16_t mode);
    virtual void MirrorImage(const TImageBuffer& src, TImageBuffer& dst);
    virtual void FlipImage(const TImageBuffer& src, TImageBuffer& dst);
    virtual void SetAspect(uint16_t xa, uint16_t ya);
    virtual void GetAspect(uint16_t& xa, uint16_t& ya);
    virtual void Circle(int32_t x, int32_t y, int32_t r);
    virtual void FillCircle(int32_t x, int32_t y, int32_t r);
    virtual void Ellipse(int32_t x, int32_t y, int32_t rx, int32_t ry);
    virtual void FillEllipse(int32_t x, int32_t y, int32_t rx, int32_t ry);
    // 0 loaded, BadFileFormat not a valid font, FileMissing no such file, NotRegularFile a
    // folder, a FIFO or a device at the name (liberror.h), or another code of the open or the
    // first read (FileReadError); Font is nullptr after a failure.
    virtual uint16_t LoadFont(const ShortString& name, TBitmapFont*& font);
    virtual void SetFont(TBitmapFont* font) { ActiveFont = font; }
    virtual TBitmapFont* GetFont() { return ActiveFont; }
    virtual void SetTextJustify(uint16_t h, uint16_t v);
    virtual void GetTextJustify(uint16_t& h, uint16_t& v);
    virtual uint16_t TextWidth(const ShortString& s);
    virtual uint16_t TextHeight();
    virtual void FreeFont(TBitmapFont*& font);
    virtual void AddDirtyRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    virtual void RefreshRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    virtual bool IsDirty();
    virtual void SetDirtyCount(uint16_t n);
    virtual uint16_t GetDirtyCount() { return DirtyCount; }
    virtual void SetCurrentDirty(uint16_t n);
    virtual uint16_t GetCurrentDirty() { return CurrentDirty; }
    virtual void Update();
    virtual void SetDefaultPalette();

    void Lock();
    void Unlock();
    void RefreshPalette() { SetPalette(Palette); }
    // Clears the display to colour 0 and presents it (the first half of shutting down).
    void Shutdown();
    void PutPixelRaw(int32_t x, int32_t y, uint16_t color);
    void LineRaw(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void DrawTextAt(int32_t x, int32_t y, const ShortString& s);
    void DrawFixedText(int32_t x, int32_t y, const ShortString& s);
    void DrawPropText(int32_t x, int32_t y, const ShortString& s);
    // Converts a mouse position in window pixels to picture pixels (scaled modes).
    void WindowToPicture(int32_t& x, int32_t& y) const;

protected:
    void SetSdlColors(int first, int count, const uint8_t* rgb, int shift);
    void ApplySdlColors(int first, int count, SDL_Color* colors);
    // Scaled modes: copies the changed tiles of R into the window, marking them in Sent.
    void CopyChangedTiles(const TGraphRect& r, bool whole, uint8_t (&sent)[TileRows][TileColumns]);
    // Writes picture row Y, columns X1 to X2, from Row into its window rows.
    void WriteWindowRow(int32_t y, int32_t x1, int32_t x2, const uint8_t* row);
    // Asks SDL to present the tiles marked in Sent, joined into as few boxes as runs allow.
    void PresentTiles(const uint8_t (&sent)[TileRows][TileColumns]);
    // Redraws the whole window in the current colours (a true-colour window after a palette
    // change, as an 8-bit window would show it at once).
    void RepaintWindow();
    void DrawGlyphs(int32_t x, int32_t y, const ShortString& s);
};

// The 320 by 200, 256-colour picture (native, or scaled into a 640-pixel-wide window).
class TGraphScreen320 : public TGraphScreen {
public:
    TGraphScreen320();
    static TGraphScreen320* InitCleared();
};

// The 640 by 480, 16-colour mode (never selected by the program).
class TGraphScreen640 : public TGraphScreen {
public:
    TGraphScreen640();
    static TGraphScreen640* InitCleared();
    virtual void ModeHook() {}
};

// The one screen object through which all drawing goes.
extern TGraphScreen* Screen;
