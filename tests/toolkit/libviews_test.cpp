// Views and groups: design-space rectangles, hot keys, captions, the bevel and focus frame as
// drawn on the screen, the draw lock, the beep, focus cycling and one redraw for many changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/libapp.h"
#include "support/toolkit_fixture.h"
#include "toolkit/libviews.h"

using zefotest::ToolkitFixture;

namespace {

// A view that counts its drawings and notes the events it is given.
class Probe : public TView {
public:
    // Log may stay null, and then neither the destructor nor HandleEvent records anything; Name
    // only tags the entries, so tests can read the order of events and destructions from one
    // shared vector.
    Probe(const TGraphRect& r, std::vector<std::string>* log = nullptr, std::string name = "")
        : TView(r, 0), Log(log), Name(std::move(name)) {}
    ~Probe() override {
        if (Log) Log->push_back("~" + Name);
    }
    // Counts before handing on to TView::Draw, so Draws counts only the drawings that reach Draw:
    // a locked or invisible DrawView never gets here, as the tests below show.
    void Draw() override {
        ++Draws;
        TView::Draw();
    }
    // The entry is written before the base handler runs, so ":none" means an earlier view had
    // already cleared the event; ClearIt clears only after the base handling.
    void HandleEvent(TEvent& e) override {
        if (Log) Log->push_back(Name + (e.What == evNothing ? ":none" : ":event"));
        TView::HandleEvent(e);
        if (ClearIt) ClearEvent(e);
    }
    int Draws = 0;
    bool ClearIt = false;
    std::vector<std::string>* Log;
    std::string Name;
};

// Counts the group's own Draw calls, to check that one change redraws a group once and not once
// per child.
class CountingGroup : public TGroup {
public:
    using TGroup::TGroup;
    void Draw() override {
        ++Draws;
        TGroup::Draw();
    }
    int Draws = 0;
};

} // namespace

using Views = ToolkitFixture;

TEST_F(Views, RelRectCountsNegativeAndZeroCornersFromTheFarEdges) {
    // On bounds 100..200 by 50..150 a positive offset adds to the near edge and a negative one
    // counts back from the far edge: -12 gives 200 - 12 = 188, and -1 gives 199. Zero stays at the
    // near edge for the first corner but means the far edge for the second, so (0, 0, 0, 0) gives
    // the whole bounds.
    TView v(Rect(100, 50, 200, 150), 0);
    struct Case {
        int32_t x1, y1, x2, y2;
        TGraphRect want;
    } cases[] = {
        {-12, 4, -4, 12, {188, 54, 196, 62}}, {0, 0, 0, 0, {100, 50, 200, 150}},
        {10, 10, 20, 20, {110, 60, 120, 70}}, {-1, -1, -1, -1, {199, 149, 199, 149}},
        {5, 5, 1, 1, {105, 55, 101, 51}},
    };
    // The last case shows the corners are not put in order: a second corner left of and above the
    // first stays there.
    for (const auto& c : cases) {
        TGraphRect r;
        v.RelRect(r, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(r.X1, c.want.X1);
        EXPECT_EQ(r.Y1, c.want.Y1);
        EXPECT_EQ(r.X2, c.want.X2);
        EXPECT_EQ(r.Y2, c.want.Y2);
    }
}

TEST_F(Views, ScalingMapsDesignUnitsOnlyWhileSwitchedOn) {
    // While ScaleOn is false the factors are ignored; once it is on, X scales by 10/5 and Y by
    // 12/5.
    ScaleXNum = 10;
    ScaleYNum = 12;
    ScaleDen = 5;
    EXPECT_EQ(TView::ScaleX(-7), -7);
    EXPECT_EQ(TView::ScaleY(33), 33);
    ScaleOn = true;
    EXPECT_EQ(TView::ScaleX(-7), -14);
    EXPECT_EQ(TView::ScaleY(3), 7); // 36 / 5 truncated
    // The division truncates toward zero: -36 / 5 = -7.2 gives -7, not -8.
    EXPECT_EQ(TView::ScaleY(-3), -7);
    TGraphRect r;
    // 315 * 10 / 5 = 630 and 195 * 12 / 5 = 468.
    TView::ScaledRect(r, 4, 4, 315, 195);
    EXPECT_EQ(r.X2, 630);
    EXPECT_EQ(r.Y2, 468);
    TView v(Rect(100, 50, 200, 150), 0);
    // RelRect scales its offsets before applying them: -12 becomes -24, so 200 - 24 = 176; 4
    // becomes 48 / 5 = 9, so 50 + 9 = 59.
    v.RelRect(r, -12, 4, -4, 12);
    EXPECT_EQ(r.X1, 176);
    EXPECT_EQ(r.Y1, 59);
    ScaleOn = false;
    TView::ScaledRect(r, 1, 2, 3, 4);
    TGraphRect m;
    TView::MakeRect(m, 1, 2, 3, 4);
    EXPECT_EQ(r.X1, m.X1);
    EXPECT_EQ(r.Y2, m.Y2);
    // The factors are process-wide, so they go back to 1 once ScaleOn is off.
    ScaleXNum = ScaleYNum = ScaleDen = 1;
}

TEST_F(Views, RectContainsHoldsOnEveryEdge) {
    const TGraphRect r = Rect(10, 20, 30, 40);
    // The rectangle is closed: both corners and every point on the edges count as inside, while
    // one pixel past any edge does not.
    EXPECT_TRUE(TView::RectContains(10, 20, r));
    EXPECT_TRUE(TView::RectContains(30, 40, r));
    EXPECT_TRUE(TView::RectContains(10, 40, r));
    EXPECT_FALSE(TView::RectContains(9, 30, r));
    EXPECT_FALSE(TView::RectContains(31, 30, r));
    EXPECT_FALSE(TView::RectContains(20, 19, r));
    EXPECT_FALSE(TView::RectContains(20, 41, r));
}

TEST_F(Views, HotKeysComeFromTheMarkedCharacter) {
    // The character after the first '~' is the hot key, upper-cased when it is an ASCII letter; a
    // '~' at the end gives 0, and in "x~~y" the second tilde is itself the hot key.
    EXPECT_EQ(TView::GetHotKey("a~b"), 'B');
    EXPECT_EQ(TView::GetHotKey("ab~"), 0);
    EXPECT_EQ(TView::GetHotKey("ab"), 0);
    EXPECT_EQ(TView::GetHotKey("~1x"), '1');
    EXPECT_EQ(TView::GetHotKey("x~~y"), '~');
    EXPECT_EQ(TView::GetHotKey("~\xe8"), 0xE8); // not an ASCII letter: kept as it is
}

TEST_F(Views, HotKeysMatchBothCasesAndAlt) {
    // A key equal to the hot value always matches. Otherwise only an upper-case hot letter or a
    // digit is matched, by its character (letters in either case) or by its Alt key code, so a
    // lower-case hot value matches nothing but itself; Enter does not match 'M', nor 0x4800 'H'.
    struct Case {
        uint16_t key, hot;
        bool match;
    } cases[] = {
        {0x73, 'S', true},    {0x53, 'S', true},        {0x1F00, 'S', true},    // s, S, Alt+S
        {0x1F00, 'A', false}, {27, 27, true},           {0x4400, 0x4400, true}, // Esc, F10
        {0x73, 's', false},   {'s' - 0x20, 's', false},                   // lower-case hot key
        {0x7800, '1', true},  {0x8100, '0', true},      {'1', '1', true}, // Alt+1, Alt+0
        {13, 'M', false},     {0x4800, 'H', false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TView::IsHotKey(c.key, c.hot), c.match) << std::hex << c.key << " " << c.hot;
}

TEST_F(Views, HotTextHighlightsTheMarkedSegment) {
    // The application font of the fixture draws every character as a filled 6 by 8 cell.
    Screen->SetFont(CurrentFont);
    Screen->SetTextJustify(LeftText, TopText);
    Screen->SetColor(40);
    HotColor = 50;
    // The tildes take no room: two 6-pixel characters give 12.
    EXPECT_EQ(HotTextWidth("~O~K"), 12);
    // O, the text between the two tildes, is drawn in HotColor over x 100..105; K follows in the
    // colour set before, at 106..111, and nothing lies past 111.
    OutHotText(100, 20, "~O~K");
    EXPECT_TRUE(AllOf(Rect(100, 20, 105, 27), 50));
    EXPECT_TRUE(AllOf(Rect(106, 20, 111, 27), 40));
    EXPECT_EQ(Pixel(112, 20), 0);
    uint16_t h, v;
    Screen->GetTextJustify(h, v);
    EXPECT_EQ(h, LeftText);
    EXPECT_EQ(v, TopText);

    // Centred: the caption's first column moves left by (w - 1) div 2; a~bc highlights bc.
    Screen->SetTextJustify(CenterText, TopText);
    Screen->SetColor(41);
    // "a~bc" is 18 pixels wide, so the first column is 200 - (18 - 1) div 2 = 192: 'a' covers
    // 192..197 in colour 41 and "bc" covers 198..209 in HotColor.
    OutHotText(200, 50, "a~bc");
    EXPECT_EQ(Pixel(200 - 8, 50), 41);
    EXPECT_EQ(Pixel(200 - 9, 50), 0);
    EXPECT_TRUE(AllOf(Rect(198, 50, 209, 57), 50));
    Screen->GetTextJustify(h, v);
    EXPECT_EQ(h, CenterText);
    EXPECT_EQ(Screen->GetColor(), 50); // the colour of the last segment stays

    // Right-justified: the text ends one column right of X.
    Screen->SetTextJustify(RightText, TopText);
    OutHotText(300, 100, "AB");
    // "AB" is 12 pixels wide and its last column is 301, so it starts at 290; nothing lies at 289
    // or at 302.
    EXPECT_NE(Pixel(301, 100), 0);
    EXPECT_EQ(Pixel(302, 100), 0);
    EXPECT_EQ(Pixel(289, 100), 0);
    EXPECT_NE(Pixel(290, 100), 0);
    Screen->SetTextJustify(LeftText, TopText);
}

TEST_F(Views, DrawHotTextUsesTheInactiveHotColourOnADisabledView) {
    // An enabled view draws the marked character in the hot-key colour and a disabled one in the
    // inactive hot-key colour, whatever colour was set beforehand.
    TView v(Rect(0, 0, 50, 20), 0);
    Screen->SetFont(CurrentFont);
    Screen->SetTextJustify(LeftText, TopText);
    Screen->SetColor(SchemeColor(clrText));
    v.DrawHotText(10, 100, "~X");
    EXPECT_EQ(Pixel(10, 100), SchemeColor(clrHotKey));
    v.State |= sfDisabled;
    v.DrawHotText(30, 100, "~X");
    EXPECT_EQ(Pixel(30, 100), SchemeColor(clrHotKeyInactive));
}

TEST_F(Views, FlatBevelHasLightTopLeftDarkBottomRightAndOutline) {
    // Depth 2 with outline on (10, 10)-(50, 30): rings at 1 and 2, face from 3 in.
    const uint8_t face = 0x02, light = 0xFF, dark = 0x01, outline = 0x00;
    Screen->ClearScreen(77);
    // sfBorder puts the outline on R's own edge; inside it the light colour covers the top and
    // left sides of both rings and the dark colour their bottom and right sides.
    TView::DrawBevel(Rect(10, 10, 50, 30), 2, sfActive | sfBorder);
    EXPECT_EQ(Pixel(10, 10), outline);
    EXPECT_EQ(Pixel(50, 30), outline);
    EXPECT_EQ(Pixel(30, 10), outline);
    EXPECT_EQ(Pixel(9, 9), 77); // nothing outside R
    EXPECT_EQ(Pixel(11, 11), light);
    EXPECT_EQ(Pixel(30, 12), light);
    EXPECT_EQ(Pixel(12, 20), light);
    EXPECT_EQ(Pixel(30, 29), dark);
    EXPECT_EQ(Pixel(48, 20), dark);
    EXPECT_EQ(Pixel(49, 11), face); // top-right corner of the outer ring
    EXPECT_EQ(Pixel(11, 29), face); // bottom-left corner
    EXPECT_TRUE(AllOf(Rect(13, 13, 47, 27), face));

    // Sunken swaps the edges; a dark face fills with the text colour; inactive colours.
    TView::DrawBevel(Rect(60, 10, 100, 30), 2, sfActive | sfSunken | sfDarkFace);
    EXPECT_EQ(Pixel(60, 10), dark);
    EXPECT_EQ(Pixel(100, 30), light);
    EXPECT_EQ(Pixel(100, 10), face);
    EXPECT_TRUE(AllOf(Rect(62, 12, 98, 28), SchemeColor(clrText)));
    // Disabled, depth 1: light and shadow take their inactive colours and the inactive face fills
    // from 1 in.
    TView::DrawBevel(Rect(110, 10, 150, 30), 1, sfActive | sfDisabled);
    EXPECT_EQ(Pixel(110, 10), SchemeColor(clrLightInactive));
    EXPECT_EQ(Pixel(150, 30), SchemeColor(clrShadowInactive));
    EXPECT_TRUE(AllOf(Rect(111, 11, 149, 29), SchemeColor(clrFaceInactive)));
}

TEST_F(Views, PressedBevelShiftsOnePixelAndUncoversADarkStrip) {
    Screen->ClearScreen(77);
    // Pressed, the whole bevel moves one pixel right and down: R's top row and left column turn
    // dark, and the outer ring reaches one pixel past R's bottom-right corner, at (51, 31), and no
    // further.
    TView::DrawBevel(Rect(10, 10, 50, 30), 2, sfActive | sfPressed);
    const uint8_t dark = 0x01;
    for (int x = 10; x <= 50; ++x)
        ASSERT_EQ(Pixel(x, 10), dark) << x;
    for (int y = 11; y <= 30; ++y)
        ASSERT_EQ(Pixel(10, y), dark) << y;
    EXPECT_TRUE(AllOf(Rect(13, 13, 49, 29), 0x02));
    EXPECT_EQ(Pixel(11, 11), 0xFF); // outermost ring starts at (11, 11)
    EXPECT_EQ(Pixel(51, 31), dark); // and reaches (51, 31)
    EXPECT_EQ(Pixel(52, 31), 77);
    EXPECT_EQ(Pixel(51, 32), 77);
}

TEST_F(Views, RoundedBevelDrawsCutCornersWhileTheStyleBitIsOn) {
    // The rounded style is a global bit; DrawBevel takes the rounded path only when the state also
    // carries that bit, as s does here.
    FrameStyleBit = 0x1000;
    Screen->ClearScreen(77);
    const uint16_t s = sfActive | sfBorder | 0x1000;
    TView::DrawBevel(Rect(20, 20, 80, 50), 2, s);
    const uint8_t light = 0xFF, dark = 0x01, face = 0x02, outline = 0x00;
    // Outline: straight sides from 5 in, no pixel in the very corner.
    EXPECT_EQ(Pixel(25, 20), outline);
    EXPECT_EQ(Pixel(75, 50), outline);
    EXPECT_EQ(Pixel(20, 25), outline);
    EXPECT_EQ(Pixel(80, 45), outline);
    // The cut corner leaves R's own corner pixel unpainted, so the background 77 shows there,
    // while the diagonal passes through (22, 22).
    EXPECT_EQ(Pixel(20, 20), 77);
    EXPECT_EQ(Pixel(22, 22), outline);
    // Light rim along the top and left, dark along the bottom and right (a = 21, c = 21).
    EXPECT_EQ(Pixel(30, 21), light);
    EXPECT_EQ(Pixel(30, 22), light);
    EXPECT_EQ(Pixel(21, 30), light);
    EXPECT_EQ(Pixel(30, 48), dark); // f - 1
    EXPECT_EQ(Pixel(78, 30), dark); // e - 1
    EXPECT_EQ(Pixel(79, 30), dark); // e0 side of the unpressed shadow
    EXPECT_EQ(Pixel(30, 49), dark); // f0 side
    EXPECT_EQ(Pixel(22, 46), face); // (a + 1, f - 3)
    EXPECT_TRUE(AllOf(Rect(25, 25, 75, 45), face));
    EXPECT_EQ(Pixel(76, 23), light); // (e - 3, c + 2)
    EXPECT_EQ(Pixel(77, 24), dark);  // (e - 2, c + 3)

    // Without the style bit the same state draws the flat bevel.
    FrameStyleBit = 0;
    TView::DrawBevel(Rect(100, 20, 160, 50), 2, s);
    EXPECT_EQ(Pixel(100, 20), outline);
    EXPECT_EQ(Pixel(101, 21), light);
}

TEST_F(Views, FocusFrameLiesOnePixelOutsideInFocusOrBackColour) {
    TView v(Rect(50, 50, 90, 70), 0);
    Screen->ClearScreen(77);
    // The frame is drawn one pixel outside Bounds, from (49, 49) to (91, 71), and the view's own
    // pixels are left alone.
    v.DrawFocusFrame(v.Bounds, sfFramed | sfFocused | sfActive);
    EXPECT_EQ(Pixel(49, 49), SchemeColor(clrFocus));
    EXPECT_EQ(Pixel(91, 71), SchemeColor(clrFocus));
    EXPECT_EQ(Pixel(70, 49), SchemeColor(clrFocus));
    EXPECT_EQ(Pixel(50, 50), 77);
    // Focused but inactive: the frame is erased in the background colour (no owner: own state).
    v.State &= static_cast<uint16_t>(~sfActive);
    v.DrawFocusFrame(v.Bounds, sfFramed | sfFocused);
    EXPECT_EQ(Pixel(49, 49), SchemeColor(clrFaceInactive));
    // Not framed: nothing drawn.
    Screen->ClearScreen(77);
    v.DrawFocusFrame(v.Bounds, sfFocused | sfActive);
    EXPECT_EQ(Pixel(49, 49), 77);
}

TEST_F(Views, DrawLockHoldsBackEveryDrawing) {
    Probe p(Rect(10, 10, 40, 30));
    // Defaults for options 0: later tests clear sfSelectable, sfFramed, sfActive and sfVisible
    // from a fresh view and see an effect, so those bits are set here; the bevel is 2 deep.
    EXPECT_EQ(p.State, 0x010F);
    EXPECT_EQ(p.Flags, 0x0006);
    EXPECT_EQ(p.BevelWidth, 2);
    EXPECT_EQ(p.Font, CurrentFont);
    // Before the first drawing SetState changes bits without drawing.
    p.SetState(sfSunken, true);
    EXPECT_EQ(p.Draws, 0);
    LockDraw();
    EXPECT_FALSE(TView::DrawUnlocked());
    // Under the lock DrawView skips Draw and marks the view vfNotDrawn instead.
    p.DrawView();
    EXPECT_EQ(p.Draws, 0);
    EXPECT_TRUE(p.Flags & vfNotDrawn);
    UnlockDraw();
    // The lock count is clamped, so a second unlock at zero does not take it below zero.
    UnlockDraw(); // at 0 it stays 0
    EXPECT_EQ(DrawLock, 0);
    p.DrawView();
    EXPECT_EQ(p.Draws, 1);
    EXPECT_FALSE(p.Flags & vfNotDrawn);
    // Once drawn, every SetState redraws, even when no bit changes.
    p.SetState(sfSunken, true);
    EXPECT_EQ(p.Draws, 2);
    LockDraw();
    // A state change under the lock still takes effect; only its redraw is dropped, and UnlockDraw
    // does not make it up.
    p.SetState(sfSunken, false);
    UnlockDraw();
    EXPECT_EQ(p.Draws, 2);
    EXPECT_FALSE(p.State & sfSunken);
    // Invisible views are not drawn.
    p.State &= static_cast<uint16_t>(~sfVisible);
    p.DrawView();
    EXPECT_EQ(p.Draws, 2);
}

TEST_F(Views, FrameStyleMaskAddsTheStyleBitAtConstruction) {
    FrameStyleBit = 0x1000;
    FrameStyleMask = 0x1000;
    // An option matching FrameStyleMask puts the style bit in the state, 0x010F | 0x1000 = 0x110F,
    // while ofCenterX, which does not carry the bit, adds nothing.
    TView rounded(Rect(0, 0, 10, 10), 0x1000);
    TView flat(Rect(0, 0, 10, 10), ofCenterX);
    EXPECT_EQ(rounded.State, 0x110F);
    EXPECT_EQ(flat.State, 0x010F);
    FrameStyleBit = FrameStyleMask = 0;
    // With the mask cleared, the same option leaves the state at its default.
    TView plain(Rect(0, 0, 10, 10), 0x1000);
    EXPECT_EQ(plain.State, 0x010F);
}

TEST_F(Views, BeepPausesOnlyWhileSoundIsOn) {
    // The test clock records each sleep instead of waiting: with SoundOn zero Beep returns without
    // pausing, and with it on Beep pauses once for 50.
    Time.Clock.Sleeps.clear();
    TView::Beep(3);
    EXPECT_TRUE(Time.Clock.Sleeps.empty());
    SoundOn = 1;
    TView::Beep(3);
    EXPECT_EQ(Time.Clock.Sleeps, std::vector<uint32_t>{50});
    SoundOn = 0;
}

TEST_F(Views, LeftPressFocusesOnlyASelectableView) {
    TGroup g(Rect(0, 0, 200, 100), 0);
    auto* a = new Probe(Rect(10, 10, 40, 30));
    auto* b = new Probe(Rect(50, 10, 80, 30));
    g.Insert(a);
    g.Insert(b);
    g.SetCurrent(a);
    TEvent e;
    e.What = evMouse;
    e.Buttons = mbLeftPress | mbLeftDown;
    e.X = 60;
    e.Y = 20;
    // A disabled view ignores the press, and so, below, does an enabled view without a focus
    // frame.
    b->State |= sfDisabled;
    b->HandleEvent(e);
    EXPECT_EQ(g.Current, a);
    b->State &= static_cast<uint16_t>(~sfDisabled);
    b->State &= static_cast<uint16_t>(~sfFramed);
    b->HandleEvent(e);
    EXPECT_EQ(g.Current, a);
    b->State |= sfFramed;
    e.Buttons = mbLeftDown; // held, not a press
    b->HandleEvent(e);
    EXPECT_EQ(g.Current, a);
    e.Buttons = mbLeftPress;
    // Only a fresh left press on an enabled, framed view makes it the group's current one; the
    // event is left set for any later handler.
    b->HandleEvent(e);
    EXPECT_EQ(g.Current, b);
    EXPECT_EQ(e.What, evMouse); // not cleared
    EXPECT_TRUE(b->State & sfFocused);
    EXPECT_FALSE(a->State & sfFocused);
}

using Groups = ToolkitFixture;

TEST_F(Groups, ListOperationsKeepLinksAndCount) {
    TGroup g(Rect(0, 0, 100, 100), 0);
    EXPECT_EQ(g.At(0), nullptr);
    auto* a = new Probe(Rect(0, 0, 1, 1));
    auto* b = new Probe(Rect(0, 0, 1, 1));
    auto* c = new Probe(Rect(0, 0, 1, 1));
    // InsertBefore with a null target works on an empty group; At returns null past the last child
    // and on an empty group.
    g.InsertBefore(nullptr, b); // into an empty group
    g.InsertBefore(b, a);
    g.InsertAfter(b, c);
    ASSERT_EQ(g.Count, 3);
    EXPECT_EQ(g.At(0), a);
    EXPECT_EQ(g.At(1), b);
    EXPECT_EQ(g.At(2), c);
    EXPECT_EQ(g.At(3), nullptr);
    EXPECT_EQ(g.First, a);
    EXPECT_EQ(g.Last, c);
    EXPECT_EQ(c->Prev, b);
    EXPECT_EQ(a->Owner, &g);
    // Moving the last child to the end changes nothing; moving the first relinks First, Last and
    // its neighbours' Prev and Next, while Count stays 3.
    g.MoveToEnd(c); // already last
    EXPECT_EQ(g.Last, c);
    g.MoveToEnd(a);
    EXPECT_EQ(g.First, b);
    EXPECT_EQ(g.Last, a);
    EXPECT_EQ(g.Count, 3);
    EXPECT_EQ(g.At(1), c);
    EXPECT_EQ(a->Prev, c);
    EXPECT_EQ(b->Prev, nullptr);
    g.DisposeChild(c);
    EXPECT_EQ(g.Count, 2);
    EXPECT_EQ(b->Next, a);
    EXPECT_EQ(a->Prev, b);
    // Delete only unlinks: a is not destroyed and keeps its Owner, so the test frees it itself.
    g.Delete(a);
    EXPECT_EQ(g.Last, b);
    EXPECT_EQ(a->Owner, &g); // a keeps its own links
    delete a;
}

TEST_F(Groups, DestroyingAGroupDestroysItsChildrenInListOrder) {
    std::vector<std::string> log;
    {
        TGroup g(Rect(0, 0, 100, 100), 0);
        g.Insert(new Probe(Rect(0, 0, 1, 1), &log, "a"));
        g.Insert(new Probe(Rect(0, 0, 1, 1), &log, "b"));
        // z goes in before the first child, so the list reads z, a, b, the order in which the
        // group's destructor then destroys them.
        g.InsertBefore(g.First, new Probe(Rect(0, 0, 1, 1), &log, "z"));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"~z", "~a", "~b"}));
}

TEST_F(Groups, FocusCyclesAmongSelectableChildrenWrappingOnlyWithTheFlag) {
    TGroup g(Rect(0, 0, 300, 100), 0);
    Probe* v[4];
    for (int i = 0; i < 4; ++i)
        g.Insert(v[i] = new Probe(Rect(10 + 50 * i, 10, 50 + 50 * i, 30)));
    v[1]->State &= static_cast<uint16_t>(~sfSelectable); // skipped by the search
    g.SelectNext();
    EXPECT_EQ(g.Current, nullptr); // nothing while Current is nil
    g.SetCurrent(v[0]);
    // v[1] is not selectable, so the search from v[0] skips to v[2].
    g.SelectNext();
    EXPECT_EQ(g.Current, v[2]);
    g.SelectNext();
    EXPECT_EQ(g.Current, v[3]);
    g.SelectNext(); // no wrap without the flag
    EXPECT_EQ(g.Current, v[3]);
    g.Flags |= vfWrapFocus;
    // With vfWrapFocus the search wraps past the last child back to v[0]; SelectPrev then wraps
    // from v[0] to v[3].
    g.SelectNext();
    EXPECT_EQ(g.Current, v[0]);
    g.SelectPrev();
    EXPECT_EQ(g.Current, v[3]);
    // A nearest candidate without a focus frame refuses the move; no further child is tried.
    v[2]->State &= static_cast<uint16_t>(~sfFramed);
    g.SelectPrev();
    EXPECT_EQ(g.Current, v[3]);
    // A disabled child is skipped by the search and cannot be made current.
    v[2]->State |= sfFramed | sfDisabled;
    // v[2], now disabled, and v[1], not selectable, are both skipped, so SelectPrev from v[3]
    // lands on v[0].
    g.SelectPrev();
    EXPECT_EQ(g.Current, v[0]);
    // SetCurrent refuses a disabled child: Current and the focused bit stay on v[0].
    g.SetCurrent(v[2]);
    EXPECT_EQ(g.Current, v[0]);
    EXPECT_TRUE(v[0]->State & sfFocused);
    EXPECT_FALSE(v[3]->State & sfFocused);
}

TEST_F(Groups, MovingTheFocusRedrawsOldAndNewCurrentOnce) {
    TGroup g(Rect(0, 0, 300, 100), 0);
    auto* a = new Probe(Rect(10, 10, 50, 30));
    auto* b = new Probe(Rect(60, 10, 100, 30));
    g.Insert(a);
    g.Insert(b);
    g.DrawView();
    // The group's drawing draws a once; making a current redraws it with its focus frame, hence 2
    // drawings and the focus colour at (9, 9), one pixel outside a.
    g.SetCurrent(a);
    ASSERT_EQ(a->Draws, 2);
    EXPECT_EQ(Pixel(9, 9), SchemeColor(clrFocus));
    // Changing Current redraws the old and the new current view once each.
    g.SetCurrent(b);
    EXPECT_EQ(a->Draws, 3);
    EXPECT_EQ(b->Draws, 2);
    EXPECT_EQ(Pixel(9, 9), SchemeColor(clrFace)); // erased in the group's face colour
    EXPECT_EQ(Pixel(59, 9), SchemeColor(clrFocus));
    g.SetCurrent(b); // already current: nothing drawn
    EXPECT_EQ(b->Draws, 2);
}

TEST_F(Groups, SetStateReachesTheWholeTreeWithOneRedraw) {
    CountingGroup outer(Rect(0, 0, 300, 150), 0);
    auto* inner = new CountingGroup(Rect(10, 10, 200, 100), 0);
    auto* leaf = new Probe(Rect(20, 20, 60, 40));
    auto* sibling = new Probe(Rect(220, 20, 260, 40));
    inner->Insert(leaf);
    outer.Insert(inner);
    outer.Insert(sibling);
    outer.DrawView();
    ASSERT_EQ(outer.Draws, 1);
    ASSERT_EQ(leaf->Draws, 1);

    // One SetState on the outer group clears sfActive through the whole tree, yet every view draws
    // exactly once more, not once per level; the outer bevel then shows the inactive light colour
    // at (1, 1).
    outer.SetState(sfActive, false);
    EXPECT_FALSE(outer.State & sfActive);
    EXPECT_FALSE(inner->State & sfActive);
    EXPECT_FALSE(leaf->State & sfActive);
    EXPECT_EQ(outer.Draws, 2);
    EXPECT_EQ(inner->Draws, 2);
    EXPECT_EQ(leaf->Draws, 2);
    EXPECT_EQ(sibling->Draws, 2);
    EXPECT_EQ(Pixel(1, 1), SchemeColor(clrLightInactive));

    LockDraw();
    // Under the lock the state still reaches the leaf, but nothing is drawn, then or at
    // UnlockDraw.
    outer.SetState(sfActive, true);
    UnlockDraw();
    EXPECT_EQ(outer.Draws, 2);
    EXPECT_EQ(leaf->Draws, 2);
    EXPECT_TRUE(leaf->State & sfActive);
}

TEST_F(Groups, EventsReachEveryActiveEnabledChildEvenAfterOneClearsIt) {
    std::vector<std::string> log;
    TGroup g(Rect(0, 0, 300, 100), 0);
    auto* a = new Probe(Rect(0, 0, 1, 1), &log, "a");
    auto* b = new Probe(Rect(0, 0, 1, 1), &log, "b");
    auto* c = new Probe(Rect(0, 0, 1, 1), &log, "c");
    auto* d = new Probe(Rect(0, 0, 1, 1), &log, "d");
    g.Insert(a);
    g.Insert(b);
    g.Insert(c);
    g.Insert(d);
    a->ClearIt = true;
    b->State |= sfDisabled;
    c->State &= static_cast<uint16_t>(~sfActive);
    TEvent e;
    e.What = evKeyDown;
    e.KeyCode = 'x';
    // The key goes to the children in list order: a sees it and clears it, b (disabled) and c
    // (inactive) are skipped, and d is still called but gets the cleared event, logged as ":none".
    g.HandleEvent(e);
    EXPECT_EQ(log, (std::vector<std::string>{"a:event", "d:none"}));
    log.clear();
    g.Idle(); // idle and before-execute go to every child, whatever its state
    g.BeforeExecute();
    // DisposeAll empties the list: Count drops to 0 and First to null.
    g.DisposeAll();
    EXPECT_EQ(g.Count, 0);
    EXPECT_EQ(g.First, nullptr);
}

TEST_F(Groups, SetFontReachesOnlyDirectChildren) {
    TBitmapFont other;
    TGroup g(Rect(0, 0, 300, 100), 0);
    auto* inner = new TGroup(Rect(0, 0, 100, 100), 0);
    auto* grandchild = new Probe(Rect(0, 0, 1, 1));
    inner->Insert(grandchild);
    g.Insert(inner);
    // SetFont reaches the group and its direct children only; the grandchild keeps the font it was
    // built with.
    g.SetFont(&other);
    EXPECT_EQ(g.Font, &other);
    EXPECT_EQ(inner->Font, &other);
    EXPECT_EQ(grandchild->Font, CurrentFont);
}

TEST_F(Groups, DrawTopDrawsFromTheOutermostGroup) {
    CountingGroup outer(Rect(0, 0, 300, 150), 0);
    auto* inner = new CountingGroup(Rect(10, 10, 200, 100), 0);
    outer.Insert(inner);
    // DrawTop climbs to the outermost owner and draws from there, so outer and inner each draw
    // once.
    inner->DrawTop();
    EXPECT_EQ(outer.Draws, 1);
    EXPECT_EQ(inner->Draws, 1);
    TView lone(Rect(0, 0, 10, 10), 0);
    EXPECT_EQ(lone.GetBackColor(), SchemeColor(clrFace));
    outer.State |= sfDisabled;
    // A child's back colour follows its owner's state: disabling outer turns inner's back colour
    // to the inactive face, although inner itself is not disabled.
    EXPECT_EQ(inner->GetBackColor(), SchemeColor(clrFaceInactive));
}
