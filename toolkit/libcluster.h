// Check and radio clusters: titled, sunken groups of options made from an item list
// (TDialog::NewItem). A check cluster's boxes are bound to one byte each of the caller's array;
// a radio cluster's buttons together to one 16-bit variable holding the 1-based number of the
// chosen button. Every change is written into the caller's variable at once.
#pragma once

#include <cstdint>

#include "toolkit/libdialog.h"
#include "toolkit/libviews.h"

// A box that toggles the caller's byte (0 unchecked, anything else checked). Check boxes and
// radio buttons are made only by their clusters.
class TCheckBox : public TView {
public:
    ShortString Title;
    uint16_t HotKey = 0;
    void* Data = nullptr; // the caller's byte (a radio button's: the caller's 16-bit value)

    TCheckBox(const TGraphRect& bounds, const ShortString& title, uint16_t hotKey, uint8_t* data);

    void Draw() override;
    // Toggles the box; returns cmSelected.
    uint16_t Execute() override;
    void HandleEvent(TEvent& e) override;
    virtual void DrawMark(TGraphRect r, uint16_t depth);
    virtual bool IsChecked();

protected:
    TCheckBox(const TGraphRect& bounds, const ShortString& title, uint16_t hotKey, void* data);
    // True when the owner is the cluster kind made for this control.
    bool InCluster() const;
};

class TRadioButton : public TCheckBox {
public:
    uint16_t Ordinal = 0; // 1-based number of the button in its cluster

    TRadioButton(const TGraphRect& bounds, const ShortString& title, uint16_t hotKey,
                 uint16_t ordinal, uint16_t* data);

    // Chooses this button (cmSelected), or does nothing when it is already chosen (cmNo).
    uint16_t Execute() override;
    void DrawMark(TGraphRect r, uint16_t depth) override;
    bool IsChecked() override;
};

class TCheckCluster : public TGroup {
public:
    ShortString Title;
    int32_t TitleOffset = 0; // from the top edge to the caption's centre line
    void* Data = nullptr;    // the caller's byte array (a radio cluster's: its 16-bit value)

    // Consumes and frees every record of Items.
    TCheckCluster(const TGraphRect& bounds, const ShortString& title, uint16_t options,
                  uint8_t* data, TItemRec* items);

    void Draw() override;
    void DrawView() override;
    void SetState(uint16_t bits, bool enable) override;
    void HandleEvent(TEvent& e) override;
    // Makes the control for one item in R and inserts it.
    virtual void AddItem(const TGraphRect& r, const TItemRec& item);

protected:
    // Stores the fields without making any control; the most derived constructor calls
    // BuildItems, so that its own AddItem makes the controls.
    TCheckCluster(const TGraphRect& bounds, const ShortString& title, uint16_t options, void* data);
    void BuildItems(TItemRec* items);
};

class TRadioCluster : public TCheckCluster {
public:
    TRadioCluster(const TGraphRect& bounds, const ShortString& title, uint16_t options,
                  uint16_t* data, TItemRec* items);

    // The focus moves as in a group, then the current button is chosen.
    void SelectPrev() override;
    void SelectNext() override;
    void AddItem(const TGraphRect& r, const TItemRec& item) override;
};
