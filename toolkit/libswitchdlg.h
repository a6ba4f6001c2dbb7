// The switch set-up dialog: keyboard and mouse or a switch device, the device from the list in
// SWITCHES.INI, and the scan time used with one switch.
//
// SWITCHES.INI, in the current folder under exactly that name, holds one device per line:
// display name, '=', driver name, ',', driver parameters ("Joystick=SJOY.DRV,1"). Line i is
// choice i (1-based). Lines are read up to 255 characters; blanks are kept everywhere. A file
// that cannot be opened ends the program with its error code; a line without '=' before its
// first ',' (an empty line among them) or a file without lines ends it with code 1.
#pragma once

#include <cstdint>

#include "base/libstr.h"
#include "base/objects.h"
#include "toolkit/libdialog.h"
#include "toolkit/libedit.h"

class TListBox;
class TValueSlider;
class TLabel;

// The name the dialog reads its devices from.
extern const char* const SwitchesFileName;

// Reads SWITCHES.INI: for every line the display name into Names and the rest after the '='
// (driver, ',', parameters) into Lines. Ends the program on any fault of the file.
void ReadSwitchesFile(TShortStrList& names, TShortStrList& lines);

class TSwitchSetupDialog : public TDialog {
public:
    uint16_t* ModePtr = nullptr;  // 1 keyboard and mouse, 2 switch device (the radio cluster's)
    uint16_t* IndexPtr = nullptr; // chosen device line, 1-based (the list box's focus)
    TStringVar DriverPtr;         // receives the driver name
    TStringVar ParamsPtr;         // receives the driver parameters
    uint16_t ShownMode = 0;       // the mode the device controls were last enabled for
    TShortStrList* DeviceNames = nullptr; // owned: the display names the list shows
    TShortStrList* DeviceLines = nullptr; // owned: driver, ',', parameters of each line
    // The row of the settings' own driver when the program does not know it and no line names
    // it (a damaged MENU.CFG or register record), after the lines; 0 when there is none.
    uint16_t KeptRow = 0;
    ShortString KeptDriver, KeptParams;
    TListBox* DeviceList = nullptr;
    TValueSlider* ScanSlider = nullptr;
    TLabel* ScanLabel = nullptr;

    // Every control writes its variable as it changes: Mode, Index and ScanTime (5 to 50 in
    // steps of 5). The dialog has no OK button; it ends with the close box or Esc. A line whose
    // driver the program does not know is listed with "MENU" entry 85 after its name. A driver
    // of the settings that the program does not know and that the chosen line does not name
    // (a damaged MENU.CFG or register record) is a row of its own after the lines, chosen and
    // so marked, rather than another device shown as the one in use; choosing another row
    // replaces it, choosing it again brings it back.
    TSwitchSetupDialog(uint16_t& mode, uint16_t& index, TStringVar driver, TStringVar params,
                       int32_t& scanTime);
    // Splits the chosen device line into Driver and Params (at its first ','), whatever the
    // mode; an index that names no line leaves both as they were (the kept row: the driver and
    // parameters it was made of).
    ~TSwitchSetupDialog() override;

    // Keeps the device list, the label and the slider enabled only for the switch device, and
    // Driver and Params in step with the chosen line.
    void Idle() override;

private:
    // Splits the chosen device line into Driver and Params; no line, no change.
    void TakeChosenDevice();
};
