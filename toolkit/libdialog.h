// Dialogs and the modal loop: the modal window with its close box, saved background and end
// state; running a sub-dialog over its owner; the full-screen dialog; item lists for clusters.
#pragma once

#include <cstdint>
#include <memory>

#include "toolkit/libbutton.h"
#include "toolkit/libviews.h"

// One element of an item list, from which clusters make their boxes and buttons.
struct TItemRec {
    ShortString Title;
    uint16_t HotKey = 0; // HotKeyFromTitle: the character after the first '~' of Title
    TItemRec* Next = nullptr;
};

class TDialog : public TGroup {
public:
    std::unique_ptr<TImageBuffer> SavedImage; // the screen under the dialog (ofSaveUnder)
    uint16_t EndState = 0;
    TCloseBox* CloseBox = nullptr; // a child of the dialog

    TDialog(const TGraphRect& bounds, uint16_t options);
    // Hides the mouse, puts the saved screen back, then destroys the children.
    ~TDialog() override;

    // The modal loop; returns EndState.
    uint16_t Execute() override;
    void GetEvent(TEvent& e) override;
    void PutEvent(const TEvent& e) override;
    // The three-phase dispatch, then Tab and Shift+Tab.
    void HandleEvent(TEvent& e) override;
    // Runs the dialog modally without an owner; the caller destroys it afterwards.
    virtual uint16_t Run();

    // Runs D, newly made and not inserted anywhere, modally over this dialog; takes ownership
    // of D and destroys it before returning its end command.
    uint16_t ExecView(TDialog* d);
    // A new item record; the list belongs to its maker until a cluster consumes it.
    static TItemRec* NewItem(const ShortString& title, uint16_t hotKey, TItemRec* next);
};

// A dialog over the whole design area, with the desktop colour behind it.
class TFullScreenDialog : public TDialog {
public:
    uint8_t OldFullScreenOpen = 0;

    explicit TFullScreenDialog(uint16_t options);
    ~TFullScreenDialog() override;
    void Draw() override;
};

// Sets ScaleOn for the lifetime of the guard and puts the previous value back.
class TScaleGuard {
public:
    TScaleGuard() : Old(ScaleOn) { ScaleOn = true; }
    ~TScaleGuard() { ScaleOn = Old; }
    TScaleGuard(const TScaleGuard&) = delete;
    TScaleGuard& operator=(const TScaleGuard&) = delete;

private:
    bool Old;
};
