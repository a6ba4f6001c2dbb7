// The standard screens: the help dialog that shows a marked-up text file, the full-screen base
// of the game's main menu (start button, quit question, help text, top-ten list) and the
// opening title screen, with the program-wide flags that tell the main program to start a
// game or to quit.
#pragma once

#include <cstdint>

#include "base/libstr.h"
#include "base/objects.h"
#include "platform/libgraph.h"
#include "toolkit/libbutton.h"
#include "toolkit/libdialog.h"

// The "MENU" section of the message file while a menu screen exists (nullptr otherwise).
extern TMsgSection* MenuStrings;
// An entry of the "MENU" section that the program needs: a missing one ends the program naming
// it (empty while no menu screen exists).
ShortString MenuText(int32_t n);
// The same entry read from the program's message file itself, for the dialogs that are made
// also without a menu screen (the options and the exercise editor); empty before the message
// file is known.
ShortString MenuFileText(int32_t n);
// The "PROJECT" section while the title screen exists (nullptr otherwise).
extern TMsgSection* ProjectStrings;
// Score file of the top-ten command; empty means no top-ten list.
extern ShortString TopTenFileName;
// The title screen gets its help button only when set.
extern uint8_t TitleHelpButton;
// The user confirmed the quit question of a menu or title screen.
extern uint8_t QuitRequested;
// The start command ended a menu screen; the main program starts a game.
extern uint8_t StartRequested;

// A dialog that shows a text file with mark-up; it ends through its close box or Esc.
// OverflowNote: the viewer's note for a file longer than it holds (TTextViewer).
class THelpDialog : public TDialog {
public:
    THelpDialog(const TGraphRect& bounds, const ShortString& fileName,
                const ShortString& overflowNote = ShortString());
};

// The full-screen base of the game's main menu: it owns the "MENU" section and the start button
// (F10) and answers the close, help, start and top-ten commands.
class TMenuScreen : public TFullScreenDialog {
public:
    TPushButton* StartButton = nullptr; // a child of the screen
    TView* FocusBeforeClose = nullptr;  // the control the close box took the focus from

    TMenuScreen();
    // Releases the "MENU" section, then the dialog.
    ~TMenuScreen() override;
    void HandleEvent(TEvent& e) override;
};

// The opening screen: two embossed title lines, a framed picture, a logo, three lines of text,
// the continue button (Enter) and the help button (F10).
constexpr uint16_t TitleKeyColour =
    254; // the transparent colour of the logo (the art tool's TitleKey)
class TTitleScreen : public TFullScreenDialog {
public:
    TImageBuffer* Pictures[2] = {nullptr, nullptr}; // pictures 2 and 3 of the title picture file
    TView* FocusBeforeClose = nullptr;              // the control the close box took the focus from

    TTitleScreen();
    ~TTitleScreen() override;
    void Draw() override;
    void HandleEvent(TEvent& e) override;
    // S in the current font and justification, embossed: shadow up-left, light down-right.
    virtual void DrawEmbossedText(int32_t x, int32_t y, const ShortString& s);
};

// ProgDir followed by Name, cut to 255 characters and lower-cased as a whole: where the screens
// find their help texts.
ShortString HelpFileName(const ShortString& name);
// Runs the help dialog on the design rectangle (10, 10)-(310, 190) over Owner.
void ShowHelpFile(TDialog& owner, const ShortString& name);
