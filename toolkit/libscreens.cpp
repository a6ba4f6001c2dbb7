// The help dialog, the menu screen and the title screen.
#include "toolkit/libscreens.h"

#include <algorithm>
#include <vector>

#include "base/liberror.h"
#include "platform/libapp.h"
#include "platform/libshape.h"
#include "toolkit/libstddlg.h"
#include "toolkit/libtopten.h"
#include "toolkit/libviewer.h"

TMsgSection* MenuStrings = nullptr;

ShortString MenuText(int32_t n) {
    return MenuStrings ? MenuStrings->RequiredEntry(n) : ShortString();
}
ShortString MenuFileText(int32_t n) {
    return MsgFile ? TMsgSection(*MsgFile, "MENU").RequiredEntry(n) : ShortString();
}
TMsgSection* ProjectStrings = nullptr;
ShortString TopTenFileName;
uint8_t TitleHelpButton = 1;
uint8_t QuitRequested = 0;
uint8_t StartRequested = 0;

namespace {

// An entry the screens need; without a message file (no section) every text is empty.
ShortString EntryOf(const TMsgSection* section, int32_t n) {
    return section ? section->RequiredEntry(n) : ShortString();
}

TMsgSection* OpenSectionOf(const char* name) {
    return MsgFile ? MsgFile->OpenSection(name) : nullptr;
}

// The dialog's three-phase dispatch of E, noting in Before the control that had the focus when
// the close box took it (Esc operates the close box and so focuses it).
void DispatchNotingFocus(TDialog& screen, TEvent& e, TView*& before) {
    TView* const had = screen.Current;
    screen.TDialog::HandleEvent(e);
    if (screen.Current != screen.CloseBox)
        before = nullptr;
    else if (had != screen.CloseBox)
        before = had;
}

bool IsChildOf(const TGroup& group, const TView* view) {
    for (const TView* v = group.First; v; v = v->Next)
        if (v == view) return true;
    return false;
}

// Asks the quit question over Screen at (X, Y); on yes the command turns into cmOK and comes
// back on the next turn of the modal loop, which then ends. On no, or with the question closed,
// the focus goes back to the control that had it before the close box, so that Enter does what
// the screen says instead of asking again. The event is used up either way.
void HandleQuitQuestion(TDialog& screen, TEvent& e, int32_t x, int32_t y, TView*& before) {
    if (AskQuit(x, y, &screen)) {
        TEvent ok = e;
        ok.Command = cmOK;
        screen.PutEvent(ok);
        QuitRequested = 1;
    } else if (before && IsChildOf(screen, before)) {
        screen.SetCurrent(before);
    }
    before = nullptr;
    ClearEvent(e);
}

} // namespace

ShortString HelpFileName(const ShortString& name) {
    return LowerStr(ProgDir + name);
}

void ShowHelpFile(TDialog& owner, const ShortString& name) {
    TGraphRect r;
    {
        TScaleGuard scaled;
        TView::ScaledRect(r, 10, 10, 310, 190);
    }
    owner.ExecView(new THelpDialog(r, HelpFileName(name)));
}

// ---------------------------------------------------------------------------------------------
// THelpDialog

THelpDialog::THelpDialog(const TGraphRect& bounds, const ShortString& fileName,
                         const ShortString& overflowNote)
    : TDialog(bounds, FrameStyleMask) {
    TScaleGuard scaled;
    TGraphRect r;
    RelRect(r, 10, 20, -10, -10);
    auto* viewer = new TTextViewer(r, ofMarkup, fileName, overflowNote);
    // In the enlarged video modes the small system font keeps more text on a page.
    if (ScaleMode > 1) viewer->SetFont(SystemFont);
    Insert(viewer);
    SetCurrent(viewer);
}

// ---------------------------------------------------------------------------------------------
// TMenuScreen

namespace {

// Turns the design-scaling switch on before the full-screen dialog is made; the menu screen
// builds its own part with it on.
uint16_t WithScaleOn(uint16_t options) {
    ScaleOn = true;
    return options;
}

} // namespace

TMenuScreen::TMenuScreen() : TFullScreenDialog(WithScaleOn(FrameStyleMask)) {
    MenuStrings = OpenSectionOf("MENU");
    TGraphRect r;
    RelRect(r, -110, -26, -10, -8);
    StartButton = new TPushButton(r, EntryOf(MenuStrings, 1), 0x4400, cmStart, 0);
    Insert(StartButton);
    TopTenFileName = LowerStr(EntryOf(MenuStrings, 3));
    StartRequested = 0;
    // Left off, not restored: the main menu places its controls in pixels.
    ScaleOn = false;
}

TMenuScreen::~TMenuScreen() {
    delete MenuStrings;
    MenuStrings = nullptr;
}

void TMenuScreen::HandleEvent(TEvent& e) {
    DispatchNotingFocus(*this, e, FocusBeforeClose);
    if (e.What != evCommand) return;
    TScaleGuard scaled;
    switch (e.Command) {
    case cmClose:
        HandleQuitQuestion(*this, e, 160, 165, FocusBeforeClose);
        break;
    case cmHelp:
        ShowHelpFile(*this, EntryOf(MenuStrings, 2));
        ClearEvent(e);
        break;
    case cmStart:
        EndState = cmStart;
        StartRequested = 1;
        ClearEvent(e);
        break;
    case cmTopTen:
        if (!TopTenFileName.Empty()) ExecView(new TTopTenView(TopTenFileName));
        ClearEvent(e);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// TTitleScreen

TTitleScreen::TTitleScreen() : TFullScreenDialog(FrameStyleMask) {
    TScaleGuard scaled;
    ProjectStrings = OpenSectionOf("PROJECT");
    TGraphRect r;
    if (TitleHelpButton) {
        RelRect(r, -115, -52, -10, -34);
        Insert(new TPushButton(r, EntryOf(ProjectStrings, 6), 0x4400, cmHelp, FrameStyleMask));
    }
    RelRect(r, -115, -26, -10, -8);
    auto* next = new TPushButton(r, EntryOf(ProjectStrings, 7), kbEnter, cmOK, FrameStyleMask);
    Insert(next);
    SetCurrent(next);

    OpenShapeFile(ProgDir + EntryOf(ProjectStrings, 9));
    std::vector<uint8_t> palette;
    LoadRawShape(palette, 1);
    // A palette entry shorter than the 768 bytes of a palette sets only what it holds.
    if (palette.size() < 768) {
        std::vector<uint8_t> full(768, 0);
        Screen->GetPalette(full.data());
        std::copy(palette.begin(), palette.end(), full.begin());
        palette.swap(full);
    }
    Screen->SetPalette(palette.data());
    FreeRawShape(palette);
    LoadPicture(Pictures[0], 2);
    LoadPicture(Pictures[1], 3);
    CloseShapeFile();
    QuitRequested = 0;
}

TTitleScreen::~TTitleScreen() {
    FreeShapes(Pictures, 2);
    delete ProjectStrings;
    ProjectStrings = nullptr;
}

void TTitleScreen::Draw() {
    TScaleGuard scaled;
    TFullScreenDialog::Draw();
    Screen->SetFont(SystemFont);
    Screen->SetTextJustify(CenterText, CenterText);
    DrawEmbossedText(ScaleX(160), ScaleY(16), EntryOf(ProjectStrings, 1));
    DrawEmbossedText(ScaleX(160), ScaleY(30), EntryOf(ProjectStrings, 2));

    if (Pictures[0]) {
        const int32_t w = Pictures[0]->Width + 6, h = Pictures[0]->Height + 6;
        TGraphRect frame;
        frame.X1 = ScaleX(160) - w / 2;
        frame.Y1 = ScaleY(90) - h / 2;
        frame.X2 = frame.X1 + w;
        frame.Y2 = frame.Y1 + h;
        DrawBevel(frame, 2, static_cast<uint16_t>((State | sfSunken) & ~FrameStyleBit));
        Screen->PutImage(frame.X1 + 3, frame.Y1 + 3, *Pictures[0], 0);
    }
    Screen->SetTransparent(TitleKeyColour);
    if (Pictures[1]) Screen->PutImage(ScaleX(15), ScaleY(145), *Pictures[1], 5);

    Screen->SetFont(Font);
    Screen->SetColor(SchemeColor(clrText));
    Screen->DrawTextAt(ScaleX(135), ScaleY(150), EntryOf(ProjectStrings, 3));
    Screen->DrawTextAt(ScaleX(135), ScaleY(165), EntryOf(ProjectStrings, 4));
    Screen->DrawTextAt(ScaleX(135), ScaleY(180), EntryOf(ProjectStrings, 5));
}

void TTitleScreen::DrawEmbossedText(int32_t x, int32_t y, const ShortString& s) {
    const bool active = State & sfActive;
    const uint8_t a = SchemeColor(active ? clrShadow : clrText);
    const uint8_t b = SchemeColor(clrText);
    const uint8_t c = SchemeColor(active ? clrLight : clrFace);
    Screen->SetColor(a);
    Screen->DrawTextAt(x - 1, y, s);
    Screen->DrawTextAt(x, y - 1, s);
    Screen->SetColor(b);
    Screen->DrawTextAt(x + 1, y, s);
    Screen->DrawTextAt(x, y + 1, s);
    Screen->SetColor(c);
    Screen->DrawTextAt(x, y, s);
}

void TTitleScreen::HandleEvent(TEvent& e) {
    DispatchNotingFocus(*this, e, FocusBeforeClose);
    if (e.What != evCommand) return;
    TScaleGuard scaled;
    switch (e.Command) {
    case cmClose:
        HandleQuitQuestion(*this, e, 65, 165, FocusBeforeClose);
        break;
    case cmHelp:
        ShowHelpFile(*this, EntryOf(ProjectStrings, 8));
        ClearEvent(e);
        // The continue button takes the focus back, so Enter continues at once.
        SetCurrent(Last);
        break;
    default:
        break;
    }
}
