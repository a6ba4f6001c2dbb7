// The view model of the interface toolkit: views, groups, and the vocabulary every control
// shares (state, flag and option bits, kinds, commands, colour roles), with the helpers all
// controls draw and react with: the bevel, the focus frame, hot-key captions, design-space
// rectangles, the draw lock and the feedback beep.
#pragma once

#include <cstdint>

#include "base/libstr.h"
#include "base/objects.h"
#include "platform/libevent.h"
#include "platform/libgraph.h"

// State bits (TView::State).
constexpr uint16_t sfVisible = 0x0001;
constexpr uint16_t sfActive = 0x0002;
constexpr uint16_t sfSelectable = 0x0004;
constexpr uint16_t sfFramed = 0x0008;
constexpr uint16_t sfFocused = 0x0010;
constexpr uint16_t sfDisabled = 0x0020;
constexpr uint16_t sfTracking = 0x0080;
constexpr uint16_t sfBorder = 0x0100;
constexpr uint16_t sfSunken = 0x0200;
constexpr uint16_t sfDarkFace = 0x0400;
constexpr uint16_t sfPressed = 0x0800;
constexpr uint16_t sfRounded = 0x1000;

// Flag bits (TView::Flags).
constexpr uint16_t vfPreProcess = 0x0001;
constexpr uint16_t vfPostProcess = 0x0002;
constexpr uint16_t vfNotDrawn = 0x0004;
constexpr uint16_t vfWrapFocus = 0x0008;

// Option bits (TView::Options), given to the constructors.
constexpr uint16_t ofCenterX = 0x0001;
constexpr uint16_t ofCenterY = 0x0002;
constexpr uint16_t ofRight = 0x0004;
constexpr uint16_t ofBottom = 0x0008;
constexpr uint16_t ofSaveUnder = 0x0010;
constexpr uint16_t ofNoMouse = 0x0020;
constexpr uint16_t ofNoCloseBox = 0x0040;
constexpr uint16_t ofFixedSize = 0x0080;
constexpr uint16_t ofAutoRepeat = 0x0100;
constexpr uint16_t ofArrow1Held = 0x0200;
constexpr uint16_t ofArrow2Held = 0x0400;
constexpr uint16_t ofNoExtension = 0x0800;
constexpr uint16_t ofOverwrite = 0x4000;
constexpr uint16_t ofMarkup = 0x8000;

// View kinds (TView::Kind).
constexpr uint16_t vkView = 0;
constexpr uint16_t vkDialog = 1;
constexpr uint16_t vkFullScreenDialog = 2;
constexpr uint16_t vkCommandView = 3;
constexpr uint16_t vkCloseBox = 4;
constexpr uint16_t vkPushButton = 5;
constexpr uint16_t vkStaticText = 6;
constexpr uint16_t vkMenuButton = 8;
constexpr uint16_t vkCheckBox = 9;
constexpr uint16_t vkCheckCluster = 10;
constexpr uint16_t vkRadioButton = 11;
constexpr uint16_t vkRadioCluster = 12;
constexpr uint16_t vkScrollBar = 13;
constexpr uint16_t vkListBox = 15;
constexpr uint16_t vkFileListBox = 16;
constexpr uint16_t vkEditField = 20;
constexpr uint16_t vkTextViewer = 22;

// Commands of the toolkit.
constexpr uint16_t cmOK = 1;
constexpr uint16_t cmClose = 4;
constexpr uint16_t cmSelected = 6;
constexpr uint16_t cmFocusNext = 7;
constexpr uint16_t cmFocusPrev = 8;
constexpr uint16_t cmHelp = 9;
constexpr uint16_t cmYes = 10;
constexpr uint16_t cmNo = 11;
constexpr uint16_t cmItemPrev = 15;
constexpr uint16_t cmItemNext = 16;
constexpr uint16_t cmStepDown = 20;
constexpr uint16_t cmStepUp = 21;
constexpr uint16_t cmStart = 50;
constexpr uint16_t cmTopTen = 51;

// Event phases of a dispatch (TGroup::Phase).
constexpr uint16_t phFocused = 0;
constexpr uint16_t phPreProcess = 1;
constexpr uint16_t phPostProcess = 2;

// Colour roles: indexes into the colour scheme.
constexpr uint16_t clrText = 0;
constexpr uint16_t clrDesktop = 1;
constexpr uint16_t clrOutline = 2;
constexpr uint16_t clrFace = 3;
constexpr uint16_t clrLight = 4;
constexpr uint16_t clrShadow = 5;
constexpr uint16_t clrFaceInactive = 6;
constexpr uint16_t clrLightInactive = 7;
constexpr uint16_t clrShadowInactive = 8;
constexpr uint16_t clrFocus = 9;
constexpr uint16_t clrHotKey = 10;
constexpr uint16_t clrHotKeyInactive = 11;
constexpr uint16_t clrLabel = 12;
constexpr uint16_t clrSelection = 13;
constexpr uint16_t clrSelectionInactive = 14;
constexpr uint16_t clrSelectedText = 15;
constexpr uint16_t clrRowText = 16;
constexpr uint16_t clrRowTextInactive = 17;

// Text justification of the screen (SetTextJustify): across, then down.
constexpr uint16_t LeftText = 0;
constexpr uint16_t CenterText = 1;
constexpr uint16_t RightText = 2;
constexpr uint16_t BottomText = 0;
constexpr uint16_t TopText = 2;

// Key codes the controls react to.
constexpr uint16_t kbBack = 8;
constexpr uint16_t kbTab = 9;
constexpr uint16_t kbEnter = 13;
constexpr uint16_t kbEsc = 27;
constexpr uint16_t kbSpace = 32;
constexpr uint16_t kbShiftTab = 0x0F00;
constexpr uint16_t kbHome = 0x4700;
constexpr uint16_t kbUp = 0x4800;
constexpr uint16_t kbLeft = 0x4B00;
constexpr uint16_t kbRight = 0x4D00;
constexpr uint16_t kbEnd = 0x4F00;
constexpr uint16_t kbDown = 0x5000;
constexpr uint16_t kbIns = 0x5200;
constexpr uint16_t kbDel = 0x5300;

// A constructor given this hot key takes the one marked in its caption.
constexpr uint16_t HotKeyFromTitle = 0xFFFF;

// One palette index per colour role.
struct TColorScheme {
    uint8_t Colors[18];
};

extern const TColorScheme DefaultColorScheme;
extern const TColorScheme* ColorScheme;
extern uint16_t DrawLock;
extern bool ScaleOn;
extern uint16_t HotColor;
extern uint16_t BeepFreq[3];
extern uint16_t BeepDuration[3];
// FrameStyleBit and FrameStyleMask live with the video mode (platform/libapp.h).

uint8_t SchemeColor(uint16_t role);
void SetColorScheme(const TColorScheme* p);
// Width of S without its '~' marks in the screen's current font.
uint16_t HotTextWidth(const ShortString& s);
// Draws S with the text between '~' marks in HotColor and the rest in the current colour.
void OutHotText(int32_t x, int32_t y, const ShortString& s);
void LockDraw();
void UnlockDraw();
// S without any '~'.
ShortString StripHotMarks(const ShortString& s);

class TGroup;

// The root of every visible element: a rectangle of the screen that draws itself, knows its
// owner and siblings, and answers the virtual operations that every control replaces.
class TView : public TBaseObject {
public:
    TGroup* Owner = nullptr;
    TView* Prev = nullptr;
    TView* Next = nullptr;
    TGraphRect Bounds;
    uint16_t State = sfVisible | sfActive | sfSelectable | sfFramed | sfBorder;
    uint16_t Flags = vfPostProcess | vfNotDrawn;
    uint16_t Options = 0;
    uint16_t Kind = vkView;
    uint16_t BevelWidth = 2;
    TBitmapFont* Font = nullptr; // shared, never freed by the view

    TView(const TGraphRect& bounds, uint16_t options);
    ~TView() override = default;

    // Paints the view in Bounds; called only by DrawView.
    virtual void Draw();
    // Draws a visible view unless drawing is locked; called by the owner's DrawView and SetState.
    virtual void DrawView();
    // A control's action, run by the control on a click, Enter, Space or its hot key; a dialog's
    // modal loop, run by TDialog::Run and ExecView.
    virtual uint16_t Execute();
    // Sets or clears state bits and redraws; called by the owner (focus, activation), on a press.
    virtual void SetState(uint16_t bits, bool enable);
    // The next event, through the owners; called by the dialog's modal loop on every turn.
    virtual void GetEvent(TEvent& e);
    // Queues an event through the owners; called by controls for their commands and focus moves.
    virtual void PutEvent(const TEvent& e);
    // May the view take the focus; asked by the owner's SetCurrent and on a mouse press.
    virtual bool CanSelect();
    // Takes the focus state; called by the owner's SetCurrent.
    virtual void Select();
    // Reacts to an event; called by the owner for every event, in each of the dialog's phases.
    virtual void HandleEvent(TEvent& e);
    // Prepares for the modal loop; called through the owners by TDialog::Run and ExecView.
    virtual void BeforeExecute();
    // Background work (blinking, repeats); called through the owners once per modal-loop turn.
    virtual void Idle();
    // The colour behind the view; asked by DrawFocusFrame to draw an unlit focus frame.
    virtual uint16_t GetBackColor();
    // Sets the font; called by whoever builds the view, and by a group for its children.
    virtual void SetFont(TBitmapFont* f);

    // Design units to pixels while ScaleOn is set.
    static int32_t ScaleX(int32_t v);
    static int32_t ScaleY(int32_t v);
    static void ScaledRect(TGraphRect& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    static void MakeRect(TGraphRect& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // A rectangle inside Bounds; a negative first corner or a second corner of zero or less
    // counts from the right or bottom edge.
    void RelRect(TGraphRect& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    static bool RectContains(int32_t x, int32_t y, const TGraphRect& r);
    // The 3D panel, flat or rounded; uses only its arguments.
    static void DrawBevel(const TGraphRect& r, uint16_t depth, uint16_t state);
    void DrawFocusFrame(const TGraphRect& r, uint16_t state);
    TView* PrevSelectable() const;
    TView* NextSelectable() const;
    static bool DrawUnlocked();
    void Focus();
    static bool IsHotKey(uint16_t keyCode, uint16_t ch);
    static uint16_t GetHotKey(const ShortString& s);
    void DrawHotText(int32_t x, int32_t y, const ShortString& s);
    // The feedback pause after a user action (kind 1, 2 or 3) while SoundOn is set.
    static void Beep(uint16_t kind);

    bool IsActiveEnabled() const { return (State & sfActive) && !(State & sfDisabled); }
    // Keys reach a control in its owner's focused phase (so Enter, Space and the arrows act
    // only on the focused control), or always when it has no owner.
    bool OwnerInFocusedPhase() const;
};

// A view that owns other views in a doubly linked list: the drawing order (first at the
// bottom) and the focus order. Destroying the group destroys its children.
class TGroup : public TView {
public:
    TView* First = nullptr;
    TView* Last = nullptr;
    TView* Current = nullptr;
    uint16_t Count = 0;
    uint16_t Phase = phFocused;

    TGroup(const TGraphRect& bounds, uint16_t options);
    ~TGroup() override;

    void DrawView() override;
    void SetState(uint16_t bits, bool enable) override;
    void HandleEvent(TEvent& e) override;
    void BeforeExecute() override;
    void Idle() override;
    void SetFont(TBitmapFont* f) override;
    virtual void SelectPrev();
    virtual void SelectNext();
    virtual void SetCurrent(TView* view);

    // Forgets the list without touching the children.
    void Clear();
    TView* At(int32_t index) const;
    // The group takes ownership of View.
    void Insert(TView* view);
    void InsertBefore(TView* target, TView* view);
    void InsertAfter(TView* target, TView* view);
    // Unlinks View; it keeps its own links and is no longer owned by the group.
    void Delete(TView* view);
    void DisposeChild(TView* view);
    void DisposeAll();
    // Calls Proc with every child from First to Last; the next child is read after Proc.
    template <class F> void ForEach(F proc) {
        for (TView* p = First; p != nullptr; p = p->Next)
            proc(p);
    }
    void SetCurrentRaw(TView* view) { Current = view; }
    void MoveToEnd(TView* view);
    // Redraws the topmost group reached through the owners.
    void DrawTop();
    TView* FirstSelectable() const;
    TView* LastSelectable() const;
};
