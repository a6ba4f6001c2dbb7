// The top-ten list: the ten best scores of the score file ZEFO.HIT, shown in a modal dialog;
// a score that places asks for the player's name, is stored, and its row blinks.
//
// ZEFO.HIT: exactly 250 bytes, ten 25-byte records, best first: the name's length (0..20),
// 20 name bytes of which the first (length) have their 4-bit halves exchanged, and the score
// as a signed 32-bit little-endian number.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "base/objects.h"
#include "platform/libswitch.h"
#include "toolkit/libdialog.h"
#include "toolkit/libedit.h"

struct TTopTenEntry {
    static constexpr size_t ByteSize = 25;
    FixedString<20> Name;
    int32_t Score = 0;

    void Load(const uint8_t* bytes);
    void Store(uint8_t* bytes) const;
};

constexpr size_t TopTenFileSize = 10 * TTopTenEntry::ByteSize;
static_assert(TopTenFileSize == 250);

// The ten rows of a table, best first.
using TTopTenRows = std::array<TTopTenEntry, 10>;

// The blinking of a newly placed row: kept from one view to the next.
extern int32_t BlinkTime;
extern uint16_t BlinkColor; // a colour role

class TTopTenView : public TDialog {
public:
    std::unique_ptr<TMsgSection> Strings; // "TOPTEN": title, column titles, name prompt, notices
    TTopTenRows Entries;                  // rows 1 to 10, best first, names in plain text
    TGraphRect TableRect;
    ShortString FileName;
    uint16_t Margin = 0;
    uint16_t Marked = 0; // row placed by AddScore (1..10), 11 when none, 0 before
    // A switch player's device (not owned), nullptr for keyboard players: its select switch
    // confirms the name question with the name it shows, as Enter does; a space-bar switch
    // types no blank there.
    TSwitchDevice* Switch = nullptr;

    // Builds the dialog and reads the score file, or writes a reset table when it is missing.
    explicit TTopTenView(const ShortString& fileName);
    ~TTopTenView() override;

    void Draw() override;
    // Blinks the marked row.
    void Idle() override;
    virtual void ScrambleNames();
    virtual void Reset();
    // Reads the table; names come without control characters.
    virtual void Load();
    // Writes the table; 0 or the errno value of the failure (the old file then stays).
    virtual int Save();
    virtual void FindPlace(int32_t score);
    // Inserts at row Marked, which must be 1..10; row 10 is lost. The name is kept without
    // blanks at its ends.
    virtual void InsertScore(const ShortString& name, int32_t score);
    // Offers a score: when it places, asks for the name on the caller's variable (left there
    // without blanks at its ends; with Switch set, its press confirms the question), stores
    // and saves the table and runs the view; the caller disposes the view afterwards. A table
    // that could not be saved is told with a notice.
    virtual void AddScore(TStringVar name, int32_t score);

private:
    ShortString Text(int32_t n) const;
    void DrawRow(int row, uint16_t color);
};

// Clears the score file: ten reset rows, as a view resets its table, are written in its place by
// the view's own writing (through the program's own link, to the file it leads to; the link
// stays). True when cleared; a write that failed is told over Owner with the notice of a table
// not cleared (TOPTEN 6), and the old table stays.
bool ClearTopTen(const ShortString& fileName, TDialog* owner);
