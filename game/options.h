// The dialogs of the main menu that edit the player's options in place: the options dialog
// (switches, shots, balloon keys, the text-case dialog and clearing the top ten), the text-case
// dialog and the timing dialog. Every control writes its field of Settings at once; closing a
// dialog keeps what was set.
#pragma once

#include <cstdint>

#include "base/libstr.h"
#include "game/commands.h"
#include "toolkit/libdialog.h"

class TOptionsDialog : public TDialog {
public:
    TOptionsDialog();
    // Shows the dialog in its inactive colours before it goes.
    ~TOptionsDialog() override;
    void HandleEvent(TEvent& e) override;
    // The key-click box takes effect at once: SoundOn follows it on every turn.
    void Idle() override;
};

// The letter case of the word to find and of the answers.
class TCaseOptionsDialog : public TDialog {
public:
    TCaseOptionsDialog();
};

// How long a balloon waits at the top, how long a word shows on the disc, and the pause
// between two words.
class TTimingDialog : public TDialog {
public:
    TTimingDialog();
};
