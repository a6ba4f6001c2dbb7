// The switch set-up dialog and the reader of SWITCHES.INI.
#include "toolkit/libswitchdlg.h"

#include <cerrno>
#include <cstdio>

#include "base/liberror.h"
#include "base/libfile.h"
#include "platform/libswitch.h"
#include "toolkit/libbutton.h"
#include "toolkit/libcluster.h"
#include "toolkit/liblist.h"
#include "toolkit/libscreens.h"
#include "toolkit/libscroll.h"

const char* const SwitchesFileName = "SWITCHES.INI";

namespace {

[[noreturn]] void BadSwitchesFile(uint16_t code) {
    FatalErrorMsg(SwitchesFileName, code);
}

// Reads one line of a text file: up to 255 characters are kept, the rest of a longer line is
// skipped. A line ends with CR LF, LF or CR. False when the file had nothing left to read.
bool ReadLine(FILE* f, ShortString& line) {
    std::string s;
    int c = std::fgetc(f);
    if (c == EOF) return false;
    while (c != EOF && c != '\n' && c != '\r') {
        if (s.size() < ShortString::MaxLength) s += static_cast<char>(c);
        c = std::fgetc(f);
    }
    if (c == '\r') {
        c = std::fgetc(f);
        if (c != '\n' && c != EOF) std::ungetc(c, f);
    }
    line = ShortString(s);
    return true;
}

// A line of nothing but blanks and carriage returns, as an editor leaves at the end of a file,
// names no device and is passed over.
bool IsBlankLine(const ShortString& line) {
    return line.Str().find_first_not_of(" \t\r") == std::string::npos;
}

// The driver of a device line: what stands before its first ','.
ShortString LineDriver(const ShortString& line) {
    return line.Copy(1, static_cast<size_t>(Pos(",", line) - 1));
}

} // namespace

void ReadSwitchesFile(TShortStrList& names, TShortStrList& lines) {
    FILE* f = OpenResolved(SwitchesFileName, "rb");
    if (!f) BadSwitchesFile(static_cast<uint16_t>(LastFileError()));
    ShortString line;
    int32_t read = 0;
    while (ReadLine(f, line)) {
        if (IsBlankLine(line)) continue;
        const int eq = Pos("=", line);
        const int comma = Pos(",", line);
        if (eq == 0 || comma == 0 || comma < eq) {
            std::fclose(f);
            BadSwitchesFile(BadFileFormat);
        }
        names.Insert(NewShortStr(line.Copy(1, static_cast<size_t>(eq - 1))));
        lines.Insert(NewShortStr(line.Copy(static_cast<size_t>(eq + 1), ShortString::MaxLength)));
        ++read;
    }
    const int error = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (error != 0) BadSwitchesFile(static_cast<uint16_t>(error));
    if (read == 0) BadSwitchesFile(BadFileFormat);
}

TSwitchSetupDialog::TSwitchSetupDialog(uint16_t& mode, uint16_t& index, TStringVar driver,
                                       TStringVar params, int32_t& scanTime)
    : TDialog(TGraphRect{20, 20, 300, 180}, 0), ModePtr(&mode), IndexPtr(&index), DriverPtr(driver),
      ParamsPtr(params) {
    TGraphRect r;
    RelRect(r, 60, 10, -60, 51);
    Insert(new TRadioCluster(
        r, ShortString(), 0, &mode,
        NewItem(MenuText(80), HotKeyFromTitle, NewItem(MenuText(81), HotKeyFromTitle, nullptr))));

    DeviceNames = new TShortStrList(10, 5);
    DeviceLines = new TShortStrList(10, 5);
    ReadSwitchesFile(*DeviceNames, *DeviceLines);
    auto unknown = [] { return ShortString(" (") + MenuText(85) + ")"; };
    for (int32_t i = 0; i < DeviceLines->Count; ++i) {
        const auto row = static_cast<uint16_t>(i);
        if (SwitchDriverOf(LineDriver(DeviceLines->GetStr(row))) != sdNone) continue;
        const ShortString name = DeviceNames->GetStr(row);
        DeviceNames->AtFree(row);
        DeviceNames->AtInsert(row, NewShortStr(name + unknown()));
    }
    const ShortString inUse = driver.Get(), inUseParams = params.Get();
    const bool lineNamesIt =
        index >= 1 && index <= DeviceLines->Count &&
        DeviceLines->GetStr(static_cast<uint16_t>(index - 1)) == inUse + "," + inUseParams;
    if (!inUse.Empty() && SwitchDriverOf(inUse) == sdNone && !lineNamesIt) {
        KeptDriver = inUse;
        KeptParams = inUseParams;
        DeviceNames->Insert(NewShortStr(inUse + unknown()));
        KeptRow = static_cast<uint16_t>(DeviceNames->Count);
        index = KeptRow;
    }

    RelRect(r, 10, 61, -10, -30);
    DeviceList = new TListBox(r, 0, &index, DeviceNames);
    if (KeptRow != 0) DeviceList->SetFocused(KeptRow); // in sight
    Insert(DeviceList);
    ShownMode = mode;

    RelRect(r, 70, -22, -120, -12);
    ScanSlider = new TValueSlider(r, 0, &scanTime, 5, 50, 5);
    RelRect(r, 10, -22, 60, -12);
    ScanLabel = new TLabel(r, MenuText(82), HotKeyFromTitle, ScanSlider, ofCenterY);
    Insert(ScanLabel);
    Insert(ScanSlider);

    RelRect(r, -90, -22, -10, -12);
    Insert(new TStaticText(r, MenuText(83), ofCenterY));

    if (mode == 1) {
        DeviceList->SetState(sfDisabled, true);
        ScanLabel->SetState(sfDisabled, true);
        ScanSlider->SetState(sfDisabled, true);
    }
}

void TSwitchSetupDialog::TakeChosenDevice() {
    const uint16_t index = *IndexPtr;
    if (KeptRow != 0 && index == KeptRow) {
        DriverPtr.Set(KeptDriver);
        ParamsPtr.Set(KeptParams);
    } else if (index >= 1 && index <= DeviceLines->Count) {
        const ShortString line = DeviceLines->GetStr(static_cast<uint16_t>(index - 1));
        const int p = Pos(",", line);
        DriverPtr.Set(line.Copy(1, static_cast<size_t>(p - 1)));
        ParamsPtr.Set(line.Copy(static_cast<size_t>(p + 1), ShortString::MaxLength));
    }
}

TSwitchSetupDialog::~TSwitchSetupDialog() {
    TakeChosenDevice();
    // The list box keeps no pointer to rows that are gone.
    DeviceList->List = nullptr;
    delete DeviceLines;
    delete DeviceNames;
}

void TSwitchSetupDialog::Idle() {
    TDialog::Idle();
    // The driver follows the chosen line at once, so settings saved while the dialog is open
    // (the window closed) never pair one device's line with another's driver.
    TakeChosenDevice();
    if (*ModePtr == ShownMode) return;
    const bool disable = *ModePtr == 1;
    DeviceList->SetState(sfDisabled, disable);
    ScanLabel->SetState(sfDisabled, disable);
    ScanSlider->SetState(sfDisabled, disable);
    ShownMode = *ModePtr;
}
