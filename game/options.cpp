// The options, text-case and timing dialogs.
#include "game/options.h"

#include <cstddef>
#include <initializer_list>

#include "base/libutils.h"
#include "game/zefodata.h"
#include "platform/libapp.h"
#include "toolkit/libbutton.h"
#include "toolkit/libcluster.h"
#include "toolkit/libscreens.h"
#include "toolkit/libscroll.h"
#include "toolkit/libstddlg.h"
#include "toolkit/libtopten.h"

// The check clusters bind four consecutive bytes of the settings record each.
static_assert(offsetof(TUserSettings, TopTenOn) == offsetof(TUserSettings, RecordResults) + 1);
// The same four-byte rule for the cluster bound at KeyClickOn: a field moved out of order fails
// the build here, instead of a check box writing into another setting.
static_assert(offsetof(TUserSettings, BalloonSway) == offsetof(TUserSettings, RecordResults) + 2);
static_assert(offsetof(TUserSettings, HideWord) == offsetof(TUserSettings, RecordResults) + 3);
static_assert(offsetof(TUserSettings, MusicOn) == offsetof(TUserSettings, KeyClickOn) + 1);
static_assert(offsetof(TUserSettings, EffectsOn) == offsetof(TUserSettings, KeyClickOn) + 2);
static_assert(offsetof(TUserSettings, VoiceOn) == offsetof(TUserSettings, KeyClickOn) + 3);

namespace {

// Builds the rectangle with ScaledRect while a TScaleGuard is alive, the same way the constructors
// below wrap their RelRect calls, so the dialog base gets a rectangle that is already scaled.
TGraphRect DesignRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    TScaleGuard scaled;
    TGraphRect r;
    TView::ScaledRect(r, x1, y1, x2, y2);
    return r;
}

// An item list of the "MENU" entries given, each with the hot key of its '~' letter.
TItemRec* MenuItems(std::initializer_list<int32_t> entries) {
    // Items are added through a pointer to the last Next field, so they keep the order of Entries
    // without walking the list again; an empty list returns nullptr.
    TItemRec* first = nullptr;
    TItemRec** link = &first;
    for (int32_t n : entries) {
        *link = TDialog::NewItem(MenuFileText(n), HotKeyFromTitle, nullptr);
        link = &(*link)->Next;
    }
    return first;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TOptionsDialog

TOptionsDialog::TOptionsDialog() : TDialog(DesignRect(25, 10, 295, 190), 0) {
    TScaleGuard scaled;
    TGraphRect r;
    RelRect(r, 10, 20, 130, 90);
    // One cluster writes four settings: its boxes bind RecordResults and the three bytes after it,
    // in the order the static_asserts above check.
    Insert(new TCheckCluster(r, "", 0, &Settings.RecordResults, MenuItems({43, 35, 91, 92})));
    RelRect(r, 10, -80, 130, -62);
    Insert(new TPushButton(r, MenuFileText(25), HotKeyFromTitle, cmTextCase, ofCenterX | ofCenterY));
    RelRect(r, 10, -52, 130, -10);
    // The shots label is read once and then prefixed with a '~'-marked digit, so each radio item
    // takes 2 or 3 as its hot key.
    const ShortString shots = MenuFileText(96);
    Insert(new TRadioCluster(r, "", 0, &Settings.ShotsChoice,
                             NewItem("~2~ " + shots, HotKeyFromTitle,
                                     NewItem("~3~ " + shots, HotKeyFromTitle, nullptr))));
    RelRect(r, -130, 20, -10, 90);
    Insert(new TCheckCluster(r, "", 0, &Settings.KeyClickOn, MenuItems({32, 33, 34, 61})));
    RelRect(r, -130, -80, -10, -38);
    Insert(new TRadioCluster(r, "", 0, &Settings.KeySet, MenuItems({30, 31})));
    RelRect(r, -130, -28, -10, -10);
    Insert(new TPushButton(r, MenuFileText(38), HotKeyFromTitle, cmClearTopTen, ofCenterX | ofCenterY));
    // The close box made by the dialog stays the current control.
}

TOptionsDialog::~TOptionsDialog() {
    SetState(sfActive, false);
}

void TOptionsDialog::Idle() {
    TDialog::Idle();
    SoundOn = Settings.KeyClickOn;
}

void TOptionsDialog::HandleEvent(TEvent& e) {
    TDialog::HandleEvent(e);
    // The base handler runs first, so the clusters have already stored their values in Settings;
    // only commands reach the branches below.
    if (e.What != evCommand) return;
    if (e.Command == cmClearTopTen) {
        // The question is the button's title without its hot marks, cut to 40 characters, with '?'
        // added: a 50-character title gives a 41-character question.
        const ShortString question = StripHotMarks(MenuFileText(38)).Copy(1, 40) + "?";
        bool answer = false;
        ExecView(new TYesNoDialog(160, 150, 0, question, answer));
        // Nothing is cleared unless the answer is yes and the data folder can be written; the
        // success notice follows only a true return from ClearTopTen.
        if (answer && CheckDataFolderWritable(this)) {
            // The table is cleared where it is kept: a link to it stays a link.
            if (ClearTopTen(TopTenFileName, this))
                ShowMessage(MenuFileText(58), MenuFileText(59), this);
        }
    } else if (e.Command == cmTextCase) {
        // Runs modally; the case dialog writes TargetCase and AnswerCase directly, so nothing is
        // copied back here.
        ExecView(new TCaseOptionsDialog());
    }
}

// ---------------------------------------------------------------------------------------------
// TCaseOptionsDialog

TCaseOptionsDialog::TCaseOptionsDialog() : TDialog(DesignRect(20, 50, 290, 150), 0) {
    TScaleGuard scaled;
    TGraphRect r;
    RelRect(r, 10, 20, 130, -10);
    Insert(new TRadioCluster(r, "Bersaglio", 0, &Settings.TargetCase, MenuItems({26, 27, 28})));
    RelRect(r, -130, 20, -10, -10);
    Insert(new TRadioCluster(r, "Parole", 0, &Settings.AnswerCase, MenuItems({93, 94, 95})));
}

// ---------------------------------------------------------------------------------------------
// TTimingDialog

namespace {

// A heading in the hot-key colours.
TStaticText* Heading(const TGraphRect& r, const ShortString& text) {
    // The text is upper-cased and centred on both axes; the two hot-key colours are given for the
    // active and the inactive state.
    auto* t = new TStaticText(r, UpperStr(text), ofCenterX | ofCenterY);
    t->SetColors(SchemeColor(clrHotKey), SchemeColor(clrHotKeyInactive));
    return t;
}

} // namespace

TTimingDialog::TTimingDialog() : TDialog(DesignRect(50, 20, 270, 180), 0) {
    TScaleGuard scaled;
    TGraphRect r;
    // One group: its label before the slider it names, then the slider and its unit.
    auto group = [this, &r](int32_t labelY, int32_t labelX2, int32_t label, int32_t sliderY,
                            int32_t* var, int32_t min, int32_t max, int32_t unit) {
        // The slider is made before its label because TLabel takes the slider it names, but it is
        // inserted after the label, so the label comes first in the dialog's order.
        RelRect(r, 10, sliderY, -100, sliderY + 10);
        auto* slider = new TValueSlider(r, 0, var, min, max, 1);
        RelRect(r, 10, labelY, labelX2, labelY + 10);
        Insert(new TLabel(r, MenuFileText(label), HotKeyFromTitle, slider, ofCenterY));
        Insert(slider);
        RelRect(r, -70, sliderY, -10, sliderY + 10);
        Insert(new TStaticText(r, MenuFileText(unit), ofCenterY));
        return slider;
    };

    RelRect(r, 10, 5, -10, 20);
    Insert(Heading(r, MenuFileText(20)));
    TValueSlider* first =
        group(25, 0, 22, 40, &Settings.BalloonWait, BalloonWaitRange[0], BalloonWaitRange[1], 18);
    RelRect(r, 10, 65, -10, 80);
    Insert(Heading(r, MenuFileText(21)));
    // Both word groups pass -10 as the label's right edge, where the balloon group passed 0.
    group(85, -10, 23, 100, &Settings.WordTime, WordTimeRange[0], WordTimeRange[1], 19);
    group(120, -10, 24, 135, &Settings.WordPause, WordPauseRange[0], WordPauseRange[1], 18);
    // The balloon-wait slider becomes the current control, not the heading that was inserted
    // first.
    SetCurrent(first);
}
