// Check and radio clusters in running dialogs: layout from item lists, the caller's bytes and
// 16-bit choice written on every change, hot keys, Space and Enter, Up and Down without wrap,
// mouse clicks, and the marks and focus frames on the screen.
#include <gtest/gtest.h>

#include <vector>

#include "support/toolkit_fixture.h"
#include "toolkit/libcluster.h"
#include "toolkit/libdialog.h"

using zefotest::KeyLog;
using zefotest::ToolkitFixture;

namespace {

TItemRec* ThreeItems() {
    return TDialog::NewItem("~U~no", HotKeyFromTitle,
                            TDialog::NewItem("~D~ue", HotKeyFromTitle,
                                             TDialog::NewItem("~T~re", HotKeyFromTitle, nullptr)));
}

// The mark's square of a box, as the box draws it.
TGraphRect MarkOf(const TView* v) {
    const int32_t ym = (v->Bounds.Y1 + v->Bounds.Y2) / 2 - 4;
    return TGraphRect{v->Bounds.X1 + 8, ym, v->Bounds.X1 + 16, ym + 8};
}

} // namespace

class Clusters : public ToolkitFixture {
protected:
    KeyLog* D = nullptr;
    void SetUp() override {
        ToolkitFixture::SetUp();
        D = new KeyLog(Rect(20, 20, 300, 180), 0);
    }
    void TearDown() override {
        delete D;
        ToolkitFixture::TearDown();
    }
    // The check stroke of a box passes through this pixel.
    static bool ShowsTick(const TView* box) {
        const TGraphRect m = MarkOf(box);
        return Pixel(m.X1 + 2, (m.Y1 + m.Y2) / 2 + 1) == SchemeColor(clrText);
    }
    // A chosen radio button has its centre pixel in the mark colour.
    static bool ShowsDot(const TView* button) {
        const TGraphRect m = MarkOf(button);
        return Pixel((m.X1 + m.X2) / 2, (m.Y1 + m.Y2) / 2) == SchemeColor(clrText);
    }
};

TEST_F(Clusters, RowsAreSpreadEvenlyWithTheTitleInTheFirst) {
    uint8_t bytes[2] = {0, 0};
    auto* c =
        new TCheckCluster(Rect(40, 100, 200, 160), "~O~pzioni", 0, bytes,
                          TDialog::NewItem("~A~", HotKeyFromTitle,
                                           TDialog::NewItem("~B~", HotKeyFromTitle, nullptr)));
    D->Insert(c);
    EXPECT_EQ(c->Kind, vkCheckCluster);
    EXPECT_TRUE(c->State & sfSunken);
    EXPECT_EQ(c->TitleOffset, 15);
    ASSERT_EQ(c->Count, 2);
    const TView* a = c->At(0);
    const TView* b = c->At(1);
    EXPECT_EQ(a->Kind, vkCheckBox);
    EXPECT_EQ((a->Bounds.Y1 + a->Bounds.Y2) / 2, 130);
    EXPECT_EQ((b->Bounds.Y1 + b->Bounds.Y2) / 2, 145);
    EXPECT_EQ(a->Bounds.Y2 - a->Bounds.Y1, 12); // 13 pixels high
    EXPECT_EQ(a->Bounds.X1, 45);
    EXPECT_EQ(a->Bounds.X2, 195);
    EXPECT_FALSE(a->State & sfBorder);
    EXPECT_EQ(static_cast<const TCheckBox*>(a)->HotKey, 'A');
    // The first control is current without having the focus.
    EXPECT_EQ(c->Current, a);
    EXPECT_FALSE(a->State & sfFocused);

    // Without a title the items take every row.
    uint16_t choice = 0;
    auto* r = new TRadioCluster(Rect(40, 40, 200, 100), "", 0, &choice, ThreeItems());
    D->Insert(r);
    EXPECT_EQ(r->Kind, vkRadioCluster);
    EXPECT_EQ((r->At(0)->Bounds.Y1 + r->At(0)->Bounds.Y2) / 2, 55);
    EXPECT_EQ((r->At(2)->Bounds.Y1 + r->At(2)->Bounds.Y2) / 2, 85);
    EXPECT_EQ(static_cast<const TRadioButton*>(r->At(2))->Ordinal, 3);
}

TEST_F(Clusters, CheckBoxesShowAndToggleTheirOwnBytes) {
    uint8_t bytes[4] = {1, 0, 5, 77}; // the fourth byte lies beyond the items
    auto* c = new TCheckCluster(Rect(40, 40, 200, 100), "", 0, bytes, ThreeItems());
    D->Insert(c);
    bool shown[3] = {};
    std::vector<uint8_t> third;
    Script.Call([&] {
        for (int i = 0; i < 3; ++i)
            shown[i] = ShowsTick(c->At(i));
    });
    Script.Char('t').Call([&] { third.push_back(bytes[2]); });
    Script.Char('T').Call([&] { third.push_back(bytes[2]); });
    Script.Hold(1).PostCommand(cmOK);
    D->Run();
    EXPECT_TRUE(shown[0]);
    EXPECT_FALSE(shown[1]);
    EXPECT_TRUE(shown[2]);
    EXPECT_EQ(third, (std::vector<uint8_t>{0, 1})); // 1 again, not 5
    EXPECT_TRUE(ShowsTick(c->At(2)));
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[3], 77);
    // The hot key brought the focus to the cluster and to its box.
    EXPECT_EQ(D->Current, c);
    EXPECT_EQ(c->Current, c->At(2));
    EXPECT_TRUE(c->At(2)->State & sfFocused);
    EXPECT_FALSE(c->At(0)->State & sfFocused);
}

TEST_F(Clusters, SpaceAndEnterToggleTheFocusedBoxUpAndDownMoveWithoutWrap) {
    uint8_t bytes[3] = {0, 0, 0};
    auto* c = new TCheckCluster(Rect(40, 40, 200, 100), "", 0, bytes, ThreeItems());
    D->Insert(c);
    std::vector<TView*> current;
    auto note = [&] { current.push_back(c->Current); };
    Script.Tab().Hold(1).Space().Call(note);
    Script.Key(SDLK_DOWN).Hold(1).Enter().Call(note);
    Script.Key(SDLK_DOWN).Hold(1).Key(SDLK_DOWN).Hold(1).Call(note); // stays on the last
    Script.Key(SDLK_UP).Hold(1).Call(note).Hold(1).PostCommand(cmOK);
    D->Run();
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(bytes[2], 0); // moving does not toggle
    EXPECT_EQ(current, (std::vector<TView*>{c->At(0), c->At(1), c->At(2), c->At(1)}));
    EXPECT_TRUE(D->Keys.empty()); // Space, Enter, Up and Down were all consumed
    // Only the current box shows the focus frame.
    const TGraphRect f = c->At(1)->Bounds;
    EXPECT_EQ(Pixel(f.X1 - 1, f.Y1 - 1), SchemeColor(clrFocus));
    const TGraphRect g = c->At(2)->Bounds;
    EXPECT_NE(Pixel(g.X1 - 1, g.Y2 + 1), SchemeColor(clrFocus));
}

TEST_F(Clusters, SpaceActsOnlyInTheFocusedCluster) {
    uint8_t first[3] = {0, 0, 0};
    uint8_t second[2] = {0, 0};
    auto* c = new TCheckCluster(Rect(40, 40, 200, 100), "", 0, first, ThreeItems());
    auto* other = new TCheckCluster(Rect(40, 110, 200, 150), "", 0, second,
                                    TDialog::NewItem("~X~", HotKeyFromTitle, nullptr));
    D->Insert(c);
    D->Insert(other);
    D->SetCurrent(other);
    Script.Space().Hold(1).PostCommand(cmOK);
    EXPECT_EQ(D->Run(), cmOK);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(second[0], 1);
    // A lone box draws no focus frame of its own.
    const TGraphRect b = other->At(0)->Bounds;
    EXPECT_NE(Pixel(b.X1 - 1, b.Y1 - 1), SchemeColor(clrFocus));
}

TEST_F(Clusters, ClickTogglesTheBoxAndFocusesIt) {
    uint8_t bytes[3] = {0, 1, 0};
    auto* c = new TCheckCluster(Rect(40, 40, 200, 100), "", 0, bytes, ThreeItems());
    D->Insert(c);
    const TGraphRect b = c->At(1)->Bounds;
    Script.Click(b.X1 + 40, b.Y1 + 6).Hold(1).PostCommand(cmOK);
    D->Run();
    EXPECT_EQ(bytes[1], 0);
    EXPECT_FALSE(ShowsTick(c->At(1)));
    EXPECT_EQ(D->Current, c);
    EXPECT_EQ(c->Current, c->At(1));
}

TEST_F(Clusters, DisabledClusterIgnoresItsHotKeys) {
    uint8_t bytes[3] = {0, 0, 0};
    auto* c = new TCheckCluster(Rect(40, 40, 200, 100), "", 0, bytes, ThreeItems());
    D->Insert(c);
    c->SetState(sfDisabled, true);
    Script.Char('u').Hold(1).PostCommand(cmOK);
    D->Run();
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(D->Keys, std::vector<uint16_t>{'u'});
}

TEST_F(Clusters, RadioArrowsChooseAsTheyMoveAndStopAtTheEnds) {
    uint16_t choice = 1;
    auto* r = new TRadioCluster(Rect(40, 40, 200, 100), "", 0, &choice, ThreeItems());
    D->Insert(r);
    EXPECT_EQ(r->Current, r->At(0));
    std::vector<uint16_t> seen;
    auto note = [&] { seen.push_back(choice); };
    bool dots[3] = {};
    Script.Tab().Hold(1).Key(SDLK_DOWN).Hold(1).Call(note).Call([&] {
        for (int i = 0; i < 3; ++i)
            dots[i] = ShowsDot(r->At(i));
    });
    Script.Key(SDLK_DOWN).Hold(1).Call(note).Key(SDLK_DOWN).Hold(1).Call(note);
    Script.Key(SDLK_UP).Hold(1).Call(note).Key(SDLK_UP).Hold(1).Key(SDLK_UP).Hold(1).Call(note);
    Script.PostCommand(cmOK);
    D->Run();
    EXPECT_EQ(seen, (std::vector<uint16_t>{2, 3, 3, 2, 1}));
    // Only the chosen button shows its dot: the old one was drawn over.
    EXPECT_FALSE(dots[0]);
    EXPECT_TRUE(dots[1]);
    EXPECT_FALSE(dots[2]);
    EXPECT_TRUE(ShowsDot(r->At(0)));
    EXPECT_FALSE(ShowsDot(r->At(1)));
}

TEST_F(Clusters, RadioChoiceByDownGivesAChoiceBeepThenAMoveBeep) {
    uint16_t choice = 1;
    auto* r = new TRadioCluster(Rect(40, 40, 200, 100), "", 0, &choice, ThreeItems());
    D->Insert(r);
    D->SetCurrent(r);
    SoundOn = 1; // a beep is a pause of 20 ms (choice) and 5 ms (move)
    TEvent e;
    e.What = evCommand;
    e.Command = cmItemNext;
    Time.Clock.Sleeps.clear();
    D->HandleEvent(e);
    SoundOn = 0;
    EXPECT_EQ(choice, 2);
    EXPECT_EQ(e.What, evNothing);
    EXPECT_EQ(Time.Clock.Sleeps, (std::vector<uint32_t>{20, 5}));
}

TEST_F(Clusters, ChosenRadioButtonStaysAsItIs) {
    uint16_t choice = 2;
    auto* r = new TRadioCluster(Rect(40, 40, 200, 100), "", 0, &choice, ThreeItems());
    D->Insert(r);
    EXPECT_EQ(r->Current, r->At(1)); // the chosen button is current
    const TGraphRect b = r->At(1)->Bounds;
    Script.Char('d').Hold(1).Click(b.X1 + 40, b.Y1 + 6).Hold(1).PostCommand(cmOK);
    D->Run();
    EXPECT_EQ(choice, 2);
    EXPECT_EQ(r->At(1)->Execute(), cmNo);
    EXPECT_EQ(r->At(2)->Execute(), cmSelected);
    EXPECT_EQ(choice, 3);
}

TEST_F(Clusters, RadioValueMatchingNoButtonShowsNoneUntilOneIsChosen) {
    uint16_t choice = 0;
    auto* r = new TRadioCluster(Rect(40, 40, 200, 100), "", 0, &choice, ThreeItems());
    D->Insert(r);
    bool anyDot = true;
    Script.Call([&] { anyDot = ShowsDot(r->At(0)) || ShowsDot(r->At(1)) || ShowsDot(r->At(2)); });
    Script.Tab().Hold(1).Space().Hold(1).PostCommand(cmOK);
    D->Run();
    EXPECT_FALSE(anyDot);
    EXPECT_EQ(choice, 1); // the first button was current
    EXPECT_TRUE(ShowsDot(r->At(0)));
}
