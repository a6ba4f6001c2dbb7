// List boxes and file-list boxes.
#include "toolkit/liblist.h"

#include <set>
#include <string>
#include <vector>

#include "base/libfile.h"

namespace {

constexpr uint16_t KeyPgUp = 0x4900;
constexpr uint16_t KeyPgDn = 0x5100;

// True when the listed form of File, written on without blanks, names File again: no blank
// anywhere (a choice is handed on without blanks), a name part of at most 12 characters and an
// extension of at most 12 (the listed form cuts both), and, when the list shows no extensions,
// no dot other than the extension's (the name is cut at its first dot).
bool ComesBackFromList(const std::string& file, bool noExtension) {
    if (file.find(' ') != std::string::npos) return false;
    const size_t dot = file.find('.');
    if (dot == std::string::npos) return file.size() <= 12;
    if (dot > 12 || file.size() - dot > 12) return false;
    return !noExtension || file.find('.', dot + 1) == std::string::npos;
}

ShortString WithoutBlanks(const ShortString& s) {
    ShortString out;
    for (size_t i = 0; i < s.Length(); ++i)
        if (s[i] != ' ') out += s[i];
    return out;
}

ShortString CutTo(const ShortString& s, uint8_t maxLen) {
    return s.Length() > maxLen ? s.Copy(1, maxLen) : s;
}

// The files that Mask's list shows, each with its listed form: the regular files that match,
// in the listing's order, without those whose name could not come back from the list and
// without a second file whose listed form equals one before it letter for letter (its entry
// would lead to the first one). Folder receives the mask's folder part as written.
struct TListedFile {
    std::string File;
    ShortString Listed;
};
std::vector<TListedFile> ListedFiles(const ShortString& mask, bool noExtension,
                                     ShortString& folder) {
    const std::string& m = mask.Str();
    const size_t sep = m.find_last_of("\\/");
    folder = sep == std::string::npos ? std::string() : m.substr(0, sep);
    const ShortString pattern = sep == std::string::npos ? m : m.substr(sep + 1);
    std::vector<TListedFile> files;
    std::set<std::string> shown;
    for (const std::string& file : ListFiles(folder, pattern)) {
        // A name the list cannot give back as it is would, once chosen, name a file that
        // does not exist: not offered.
        if (!ComesBackFromList(file, noExtension)) continue;
        ShortString listed = file;
        TFileListBox::FormatFileName(listed, 255, noExtension);
        if (shown.insert(listed.Str()).second) files.push_back({file, listed});
    }
    return files;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TListBox

TListBox::TListBox(const TGraphRect& bounds, uint16_t options, uint16_t* focusedPtr,
                   TShortStrList* list)
    : TGroup(bounds, options), List(list), FocusedPtr(focusedPtr) {
    State |= sfSunken | sfDarkFace;
    Kind = vkListBox;
    TopIndex = 0;
    ItemCount = static_cast<uint16_t>(ListCount());
    CalcRows();
    if (!(Options & ofFixedSize)) Bounds.Y2 = Bounds.Y1 + PageRows * RowHeight + 5;

    TGraphRect r;
    RelRect(r, -static_cast<int32_t>(ScrollBarWidth()), 0, 0, 0);
    ScrollBar = new TScrollBar(r, Options, &TopIndex, 0, 0, 1);
    ScrollBar->State &= static_cast<uint16_t>(~sfFramed);
    Insert(ScrollBar);

    TextRect = Bounds;
    TextRect.X2 = ScrollBar->Bounds.X1;
    // The range is set without drawing: the list box is not on the screen yet.
    LockDraw();
    if (PageRows < ItemCount) ScrollBar->SetParams(0, ItemCount - PageRows, PageRows);
    UnlockDraw();
}

int32_t TListBox::ListCount() const {
    return List ? List->Count : 0;
}

uint16_t TListBox::ScrollBarWidth() {
    return 10;
}

void TListBox::CalcRows() {
    Screen->SetFont(Font);
    RowHeight = static_cast<uint16_t>(Screen->TextHeight() + 2);
    PageRows = static_cast<uint16_t>((Bounds.Y2 - Bounds.Y1 - 5) / RowHeight);
}

void TListBox::SetFont(TBitmapFont* f) {
    TGroup::SetFont(f);
    CalcRows();
}

void TListBox::ClampFocus() {
    int32_t focus = *FocusedPtr;
    if (focus == 0) return;
    if (focus > ListCount()) focus = ListCount();
    *FocusedPtr = static_cast<uint16_t>(focus);
    // An emptied list has no row to show: the first row stays on top.
    if (focus == 0) return;
    if (focus <= TopIndex) TopIndex = focus - 1;
    if (TopIndex + PageRows < focus) TopIndex = focus - PageRows;
}

void TListBox::SetFocused(uint16_t n) {
    *FocusedPtr = n;
    ClampFocus();
}

void TListBox::MoveUp(uint16_t n) {
    const uint16_t focus = *FocusedPtr;
    *FocusedPtr = n < focus ? static_cast<uint16_t>(focus - n) : 1;
    Beep(1);
    ClampFocus();
}

void TListBox::MoveDown(uint16_t n) {
    const int32_t focus = *FocusedPtr;
    const int32_t count = ListCount();
    *FocusedPtr = static_cast<uint16_t>(count - n >= focus ? focus + n : count);
    Beep(1);
    ClampFocus();
}

void TListBox::FocusChanged() {}

uint16_t TListBox::Execute() {
    TEvent e;
    e.What = evCommand;
    e.Command = cmSelected;
    e.InfoPtr = this;
    PutEvent(e);
    return cmSelected;
}

void TListBox::Draw() {
    DrawBevel(TextRect, 2, State);
    if (ListCount() != ItemCount) {
        // The caller changed the list: the scroll range follows. The bar is drawn with the
        // rows below, so its own call for a redraw is held back.
        ItemCount = static_cast<uint16_t>(ListCount());
        LockDraw();
        if (ItemCount > PageRows)
            ScrollBar->SetParams(0, ItemCount - PageRows, PageRows);
        else
            ScrollBar->SetParams(0, 0, 1);
        UnlockDraw();
    }
    Screen->SetFont(Font);
    Screen->SetTextJustify(LeftText, CenterText);
    const bool lit = IsActiveEnabled();
    const int32_t room = TextRect.X2 - TextRect.X1 - 16;
    for (int32_t i = 1; i <= PageRows; ++i) {
        const int32_t y = Bounds.Y1 + 3 + (i - 1) * RowHeight;
        const int32_t index = TopIndex + i - 1;
        ShortString text = (List && index >= 0) ? List->GetStr(static_cast<uint16_t>(index)) : "";
        while (!text.Empty() && Screen->TextWidth(text) > room)
            text.SetLength(text.Length() - 1);
        const bool focused = TopIndex + i == *FocusedPtr;
        uint16_t bar, ink;
        if (lit) {
            bar = focused ? clrSelection : clrText;
            ink = focused ? clrSelectedText : clrRowText;
        } else {
            bar = focused ? clrSelectionInactive : clrText;
            ink = focused ? clrRowText : clrRowTextInactive;
        }
        Screen->Bar(TextRect.X1 + 3, y, TextRect.X2 - 3, y + RowHeight - 1, SchemeColor(bar));
        Screen->SetColor(SchemeColor(ink));
        Screen->DrawTextAt(TextRect.X1 + 10, (2 * y + RowHeight - 1) / 2, text);
    }
    DrawFocusFrame(Bounds, State);
}

void TListBox::HandleEvent(TEvent& e) {
    const uint16_t before = *FocusedPtr;
    if (e.What == evKeyDown && OwnerInFocusedPhase()) {
        switch (e.KeyCode) {
        case kbEnter:
            Execute();
            ClearEvent(e);
            break;
        case kbUp:
            MoveUp(1);
            ClearEvent(e);
            break;
        case kbDown:
            MoveDown(1);
            ClearEvent(e);
            break;
        case KeyPgUp:
            MoveUp(PageRows);
            ClearEvent(e);
            break;
        case KeyPgDn:
            MoveDown(PageRows);
            ClearEvent(e);
            break;
        default:
            break;
        }
    }

    TGroup::HandleEvent(e);

    if (e.What == evMouse) {
        // The list's own drag: set and cleared on its state alone, never passed to the bar.
        if (e.Buttons & mbLeftRelease) State &= static_cast<uint16_t>(~sfTracking);
        if (e.Buttons & (mbLeftDown | mbLeftPress)) {
            if (e.Y > TextRect.Y1 + 2 && e.Y < TextRect.Y2 - 2) {
                const int32_t r = (e.Y - TextRect.Y1 - 3) / RowHeight;
                if (r < PageRows && r < ListCount()) {
                    if (e.X > TextRect.X1 + 2 && e.X < TextRect.X2 - 2) {
                        if (e.Buttons & mbLeftPress) State |= sfTracking;
                        if (e.Buttons & mbLeftDouble) Execute();
                    }
                    if (State & sfTracking) {
                        *FocusedPtr = static_cast<uint16_t>(TopIndex + 1 + r);
                        ClearEvent(e);
                    }
                }
            } else if ((State & sfTracking) && (e.Buttons & mbLeftRepeat)) {
                // Held above or below the rows: the focus walks and the list scrolls.
                if (e.Y <= TextRect.Y1 + 2)
                    MoveUp(1);
                else
                    MoveDown(1);
                ClearEvent(e);
            }
        }
    }

    if (*FocusedPtr != before) {
        SetFocused(*FocusedPtr);
        DrawView();
        FocusChanged();
    }
}

// ---------------------------------------------------------------------------------------------
// TFileListBox

TFileListBox::TFileListBox(const TGraphRect& bounds, uint16_t options, ShortString* target,
                           uint8_t maxLen, const ShortString& mask)
    : TListBox(bounds, options, &Focused, ReadList(mask, options, maxLen)), Target(target),
      MaxLen(maxLen), Mask(mask) {
    Kind = vkFileListBox;
    FormatName(*Target, MaxLen);
    SelectName(*Target);
}

TFileListBox::~TFileListBox() {
    delete List;
    List = nullptr;
}

void TFileListBox::SetFocused(uint16_t n) {
    TListBox::SetFocused(n);
    const ShortString name = Focused > 0 ? List->GetStr(static_cast<uint16_t>(Focused - 1)) : "";
    *Target = CutTo(name, MaxLen);
}

void TFileListBox::SelectName(const ShortString& name) {
    const ShortString wanted = name; // Name may be the caller's Target itself
    int32_t index = List->IndexOfStr(wanted);
    for (int32_t i = 0; index < 0 && i < List->Count; ++i)
        if (CompareStrNoCase(WithoutBlanks(List->GetStr(static_cast<uint16_t>(i))),
                             WithoutBlanks(wanted)) == 0)
            index = i;
    Focused = static_cast<uint16_t>(index >= 0 ? index + 1 : 0);
    *Target = index >= 0 ? CutTo(WithoutBlanks(List->GetStr(static_cast<uint16_t>(index))), MaxLen)
                         : ShortString();
    ClampFocus();
}

void TFileListBox::FormatFileName(ShortString& s, uint8_t maxLen, bool noExtension) {
    const int dot = Pos(".", s);
    ShortString name, extension;
    if (dot == 0) {
        name = s.Copy(1, 12);
        extension = ".";
    } else {
        name = s.Copy(1, static_cast<size_t>(dot - 1)).Copy(1, 12);
        extension = s.Copy(static_cast<size_t>(dot), 255).Copy(1, 12);
    }
    if (noExtension)
        s = CutTo(name, maxLen);
    else
        s = CutTo(PadRightStr(name, 8, ' ') + extension, maxLen);
}

void TFileListBox::FormatName(ShortString& s, uint8_t maxLen) {
    FormatFileName(s, maxLen, (Options & ofNoExtension) != 0);
}

TShortStrList* TFileListBox::ReadList(const ShortString& mask, uint16_t options, uint8_t maxLen) {
    auto* list = new TShortStrList(50, 10);
    ShortString folder;
    for (const TListedFile& f : ListedFiles(mask, (options & ofNoExtension) != 0, folder))
        if (f.Listed.Length() <= maxLen) list->Insert(NewShortStr(f.Listed));
    return list;
}

ShortString TFileListBox::ListedFile(const ShortString& mask, uint16_t options,
                                     const ShortString& name) {
    ShortString folder;
    const std::vector<TListedFile> files =
        ListedFiles(mask, (options & ofNoExtension) != 0, folder);
    const TListedFile* found = nullptr;
    for (const TListedFile& f : files) {
        const ShortString entry = WithoutBlanks(f.Listed);
        if (entry == name) {
            found = &f;
            break;
        }
        if (!found && CompareStrNoCase(entry, name) == 0) found = &f;
    }
    if (!found || name.Empty()) return ShortString();
    return folder.Empty() ? ShortString(found->File) : folder + "\\" + ShortString(found->File);
}

void TFileListBox::ReadDirectory(const ShortString& mask) {
    const ShortString wanted = mask;
    delete List;
    List = ReadList(wanted, Options, MaxLen);
    Mask = wanted;
}
