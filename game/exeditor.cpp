// Exercise files, the exercises menu, the editor and the save-as dialog.
#include "game/exeditor.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "base/liberror.h"
#include "base/libfile.h"
#include "base/libutils.h"
#include "game/libexer.h"
#include "game/zefodata.h"
#include "platform/libapp.h"
#include "toolkit/libbutton.h"
#include "toolkit/libedit.h"
#include "toolkit/libscreens.h"
#include "toolkit/libstddlg.h"

namespace {

// "MENU" entries of the notices that keep a bad name or a lost file from going further.
constexpr int32_t MsgBadName = 97;
constexpr int32_t MsgFileGone = 98;
// "MENU" entries of the notice for a save-as dialog confirmed without a name, of the question
// before a save replaces another exercise file (its name between the two parts) and of the
// line over the reason of a deletion that failed (the file's name follows it).
constexpr int32_t MsgNameNeeded = 117, MsgNameInUse = 118, MsgReplaceIt = 119, MsgNotDeleted = 120;
// "MENU" entry of the notice for a file of more items than the editor holds, before the limit.
constexpr int32_t MsgTooManyItems = 89;
// "MENU" entry of the notice, over the file's name, for an exercise with a letter the program
// cannot show, and of the word before the line's number under it.
constexpr int32_t MsgUnknownLetter = 99, MsgLine = 116;

TGraphRect DesignRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    TScaleGuard scaled;
    TGraphRect r;
    TView::ScaledRect(r, x1, y1, x2, y2);
    return r;
}

// The extension of the current game kind's exercise files; a kind other than gkBalloons plays
// as the shooting range.
const ShortString& KindExtension() {
    return ExerciseExt[PlayedKind(Settings.GameKind)];
}

FixedString<8>& ChosenExercise() {
    return Settings.Exercise(PlayedKind(Settings.GameKind));
}

// The exercise file of Name: the file the exercise list's entry Name leads to (of two names
// that differ only in letter case, its own), or for a name no file has, the new file's path.
ShortString ExercisePath(const ShortString& name) {
    const ShortString listed = ExerciseFilePath(name, KindExtension());
    return listed.Empty() ? ShortString("ESERCIZI\\") + name + KindExtension() : listed;
}

// Puts the number field's caret after the number, so that its block, which stands on the
// character after the caret, leaves the item's number whole: when the editor opens on the
// field, and when the number changes while the field has the focus (a field that takes the
// focus again starts with the caret at its start, as every field does).
void CaretAfterNumber(TNumberField& field, bool opening = false) {
    if (opening || (field.State & sfFocused))
        field.CurPos = static_cast<uint16_t>(field.Text.Length());
}

// The file's own name with its extension: what follows the last "\" of Path.
ShortString FileNameOf(const ShortString& path) {
    const size_t sep = path.Str().find_last_of('\\');
    return sep == std::string::npos ? path : ShortString(path.Str().substr(sep + 1));
}

// The name an exercise file has in the exercise list: its own name without the extension.
ShortString ListedNameOf(const ShortString& path) {
    const ShortString file = FileNameOf(path);
    const int dot = Pos(".", file);
    return dot > 0 ? file.Copy(1, static_cast<size_t>(dot - 1)) : file;
}

} // namespace

bool IsPlainExerciseName(const ShortString& name) {
    if (name.Empty()) return false;
    for (size_t i = 0; i < name.Length(); ++i) {
        const auto c = static_cast<uint8_t>(name[i]);
        if (c <= ' ' || c == 127 || c == '.' || c == '/' || c == '\\') return false;
    }
    return true;
}

bool IsValidNewExerciseName(const ShortString& name) {
    if (!IsPlainExerciseName(name)) return false;
    // An accented letter has no one form in a file name: the program's Latin-1 byte is no
    // letter to the system's other programs, and their UTF-8 takes two of the 8 characters.
    for (size_t i = 0; i < name.Length(); ++i) {
        const auto c = static_cast<uint8_t>(name[i]);
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                             (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!allowed) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// TExercisesMenu

TExercisesMenu::TExercisesMenu() : TDialog(DesignRect(104, 117, 305, 182), 0) {
    TScaleGuard scaled;
    TGraphRect r;
    RelRect(r, 3, 14, -3, 28);
    TView* first = nullptr;
    for (auto [entry, command] : {std::pair<int32_t, uint16_t>{47, cmNewExercise},
                                  {48, cmEditExercise},
                                  {49, cmDeleteExercise}}) {
        Insert(new TMenuButton(r, MenuFileText(entry), HotKeyFromTitle, command, 0));
        if (!first) first = Last;
        r.Y1 = r.Y2 + 1;
        r.Y2 = r.Y1 + 14;
    }
    SetCurrent(first);
}

void TExercisesMenu::HandleEvent(TEvent& e) {
    TDialog::HandleEvent(e);
    if (e.What != evCommand) return;
    // The chosen name comes from the settings record; only a plain name is used in a path.
    ShortString name = ChosenExercise().Get();
    if (!IsPlainExerciseName(name)) name = ShortString();
    switch (e.Command) {
    case cmNewExercise:
        ExecView(new TExerciseEditor(""));
        break;
    case cmEditExercise:
        if (name.Empty()) {
            ShowMessage(MenuFileText(60), MenuFileText(90), this);
        } else if (!FileExist(ExercisePath(name))) {
            // The file went away after it was chosen: say so instead of failing to open it.
            ShowMessage(MenuFileText(60), MenuFileText(MsgFileGone), this);
        } else {
            auto editor = std::make_unique<TExerciseEditor>(ExercisePath(name));
            if (editor->UnknownLetters)
                // Named as its title names it: the file's own name.
                ShowMessage(MenuFileText(MsgUnknownLetter),
                            UnknownLetterPlace(editor->TitleText->Text, editor->UnknownLetterAt,
                                               MenuFileText(MsgLine)),
                            this);
            else if (editor->Read.SpreadsheetLine != 0)
                ShowMessage(
                    MenuFileText(MsgSpreadsheet),
                    SpreadsheetPlace(editor->TitleText->Text, editor->Read, MenuFileText(MsgLine)),
                    this, MenuFileText(MsgSaveAsText));
            else if (editor->TooLong)
                ShowMessage(MenuFileText(62),
                            MenuFileText(MsgTooManyItems) + " " + IntToShortStr(MaxEditorItems) +
                                ".",
                            this);
            else
                ExecView(editor.release());
        }
        break;
    case cmDeleteExercise: {
        if (name.Empty()) {
            ShowMessage(MenuFileText(60), MenuFileText(90), this);
            break;
        }
        bool answer = false;
        ExecView(new TYesNoDialog(200, 150, 0, MenuFileText(50) + " " + name + "?", answer));
        if (!answer || !CheckDataFolderWritable(this)) break;
        // The entry's own file goes; the choice goes with it, so that the list does not
        // take up a file whose name differs only in letter case in its place. A file that
        // stays is named with the reason, and the choice stays with it.
        const ShortString path = ExercisePath(name);
        const int r = EraseOwnFile(path);
        if (r == 0)
            ChosenExercise() = ShortString();
        else
            TellWriteFailure(MenuFileText(MsgNotDeleted) + " " + FileNameOf(path), path, r, this,
                             fwNotDeleted);
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// TExerciseEditor

TExerciseEditor::TExerciseEditor(const ShortString& path)
    : TDialog(DesignRect(60, 15, 260, 185), 0),
      Items(std::make_unique<TCollection<TExerciseItem>>(100, 50)) {
    ShortString title;
    if (path.Empty()) {
        title = MenuFileText(52);
        Items->Insert(new TExerciseItem());
    } else {
        OwnPath = path;
        title = FileNameOf(path);
        LoadItems(path);
        if (Items->Count == 0)
            Items->Insert(new TExerciseItem());
        else
            ShowItem(1);
    }

    TScaleGuard scaled;
    TGraphRect r;
    RelRect(r, 10, 10, -10, 20);
    TitleText = new TStaticText(r, title, ofCenterX | ofCenterY);
    TitleText->SetColors(SchemeColor(clrHotKey), SchemeColor(clrHotKeyInactive));
    Insert(TitleText);

    ItemNo = 1;
    for (int row = 1; row <= 4; ++row) {
        const int32_t y = 30 + 26 * (row - 1);
        RelRect(r, -125, y, -10, y + 18);
        auto* field = new TEditField(r, 0, Lines[row - 1], ExerciseWordLen);
        RelRect(r, 10, y, 60, y + 18);
        ShortString caption = "~";
        caption += static_cast<char>('0' + row);
        caption += "~ " + MenuFileText(row < 4 ? 51 : 54);
        Insert(new TLabel(r, caption, HotKeyFromTitle, field, ofCenterY | ofRight));
        Insert(field);
    }

    // Wide enough for the whole number of the last item the editor holds, "16380".
    RelRect(r, 10, -30, 115, -10);
    ItemField = new TNumberField(r, 0, "~-~", "~+~", '-', '+', 1, Items->Count, 1, &ItemNo);
    Insert(ItemField);
    SetCurrent(ItemField);
    CaretAfterNumber(*ItemField, true);

    RelRect(r, -80, -30, -10, -10);
    Insert(new TPushButton(r, MenuFileText(53), HotKeyFromTitle, cmSave, ofCenterX | ofCenterY));
    ShownItem = ItemNo;
    OpenedWords = CurrentWords();
}

TExerciseEditor::~TExerciseEditor() = default;

void TExerciseEditor::LoadItems(const ShortString& path) {
    FILE* f = OpenResolved(path, "rb");
    if (!f) FatalErrorMsg(path, static_cast<uint16_t>(LastFileError()));
    // The words as the game reads them, so each item is the one the game plays.
    TExerciseText text;
    ReadExerciseText(f, path, text);
    UnknownLetters = text.UnknownLetters;
    UnknownLetterAt = text.Where;
    Read.SpreadsheetLine = text.SpreadsheetLine;
    Read.SpreadsheetText = text.SpreadsheetText;
    if (UnknownLetters || Read.SpreadsheetLine != 0) return;
    for (size_t first = 0; first + 4 <= text.Words.size(); first += 4) {
        if (Items->Count == MaxEditorItems) {
            TooLong = true;
            break;
        }
        auto* item = new TExerciseItem();
        for (int k = 0; k < 4; ++k)
            item->Words[k] = text.Words[first + static_cast<size_t>(k)];
        Items->Insert(item);
    }
}

int TExerciseEditor::SaveItems(const ShortString& path) {
    std::string text;
    for (int32_t i = 0; i < Items->Count; ++i)
        for (const auto& word : Items->At(i)->Words)
            text += word.Get().Str() + "\r\n";
    // A crash while writing leaves the old file whole.
    return ReplaceFileAtomically(path, text.data(), text.size());
}

bool TExerciseEditor::AllFilled() const {
    for (const auto& line : Lines)
        if (line.Length() == 0) return false;
    return true;
}

bool TExerciseEditor::AllEmpty() const {
    for (const auto& line : Lines)
        if (line.Length() != 0) return false;
    return true;
}

std::vector<std::string> TExerciseEditor::CurrentWords() const {
    std::vector<std::string> words;
    for (int32_t i = 0; i < Items->Count; ++i)
        for (int k = 0; k < 4; ++k)
            words.push_back(i + 1 == ShownItem ? Lines[k].Get().Str()
                                               : Items->At(i)->Words[k].Get().Str());
    return words;
}

bool TExerciseEditor::Changed() const {
    return CurrentWords() != OpenedWords;
}

void TExerciseEditor::StoreLines(int32_t item) {
    TExerciseItem* p = Items->At(item - 1);
    for (int i = 0; i < 4; ++i)
        p->Words[i] = Lines[i];
}

void TExerciseEditor::ShowItem(int32_t item) {
    const TExerciseItem* p = Items->At(item - 1);
    for (int i = 0; i < 4; ++i)
        Lines[i] = p->Words[i];
    ShownItem = item;
}

void TExerciseEditor::HandleEvent(TEvent& e) {
    // The controls act first: the number field may have moved ItemNo.
    TDialog::HandleEvent(e);
    bool moved = false, saveWanted = false, warned = false;

    if (ItemNo != ShownItem) {
        if (AllFilled()) {
            StoreLines(ShownItem);
            ShowItem(ItemNo);
        } else if (AllEmpty() && Items->Count > 1) {
            bool answer = false;
            ExecView(new TYesNoDialog(160, 150, 0, MenuFileText(56), answer));
            if (answer) {
                if (ShownItem < ItemNo) --ItemNo;
                Items->AtFree(ShownItem - 1);
                ItemField->SetRange(1, Items->Count, 1);
                ItemField->Normalize();
                ShowItem(ItemNo);
            } else {
                ItemNo = ShownItem;
                ItemField->Normalize();
            }
        } else if (AllEmpty()) {
            ItemNo = ShownItem;
            ItemField->Normalize();
        } else {
            ItemNo = ShownItem;
            ItemField->Normalize();
            ShowMessage(MenuFileText(62), MenuFileText(57), this);
            warned = true;
        }
        moved = true;
        CaretAfterNumber(*ItemField);
        DrawView();
    }

    if (e.What == evCommand) {
        switch (e.Command) {
        case cmClose:
            // Nothing changed: nothing to save, and the file stays as it is.
            if (Changed()) ExecView(new TYesNoDialog(160, 150, 0, MenuFileText(76), saveWanted));
            break;
        case cmStepUp:
            if (AllFilled() && !moved) {
                // The plus button on the last item, which is complete: offer a new one (while
                // the collection can still take it).
                if (Items->Count >= MaxEditorItems) break;
                bool answer = false;
                ExecView(new TYesNoDialog(160, 150, 0, MenuFileText(55), answer));
                if (answer) {
                    StoreLines(ItemNo);
                    for (auto& line : Lines)
                        line = ShortString();
                    Items->Insert(new TExerciseItem());
                    ItemField->SetRange(1, Items->Count, 1);
                    ++ItemNo;
                    ItemField->Normalize();
                    ShownItem = ItemNo;
                    CaretAfterNumber(*ItemField);
                    DrawView();
                }
            } else if (!AllFilled() && !warned) {
                ShowMessage(MenuFileText(62), MenuFileText(57), this);
                warned = true;
            }
            break;
        case cmSave:
            saveWanted = true;
            e.Command = cmClose;
            break;
        default:
            break;
        }
    }

    if (saveWanted) Save(e, warned);
}

// Stores the shown item and asks for the name; a confirmed name writes the file and leaves
// cmClose in the event so the editor ends, anything else clears it and the editor stays. A file
// that could not be written is told, and the editor stays with the player's words.
void TExerciseEditor::Save(TEvent& e, bool warned) {
    if (!AllFilled()) {
        if (!warned) ShowMessage(MenuFileText(62), MenuFileText(57), this);
        ClearEvent(e);
        return;
    }
    StoreLines(ItemNo);
    ShortString name;
    if (TitleText->Text != MenuFileText(52)) {
        const int dot = Pos(".", TitleText->Text);
        name = dot > 0 ? TitleText->Text.Copy(1, static_cast<size_t>(dot - 1)) : TitleText->Text;
    }
    // The name is asked again while the player keeps another exercise that holds it.
    ShortString path;
    while (path.Empty()) {
        if (ExecView(new TSaveAsDialog(name)) != cmYes || !IsValidNewExerciseName(name)) {
            ClearEvent(e);
            return;
        }
        path = SaveTarget(name);
    }
    const int r = SaveItems(path);
    if (r == 0) {
        ShowMessage(MenuFileText(58), MenuFileText(77), this);
    } else {
        TellWriteFailure(MenuFileText(113), path, r, this);
        ClearEvent(e);
    }
}

ShortString TExerciseEditor::SaveTarget(const ShortString& name) {
    // The exercise list's file of that name, of the kind being saved: the other kind's
    // files are other lists.
    const ShortString held = ExerciseFilePath(name, KindExtension());
    if (held.Empty()) return ExercisePath(name);
    if (held == OwnPath) return held;
    bool replace = false;
    auto* question = new TYesNoDialog(160, 150, 0,
                                      MenuFileText(MsgNameInUse) + " " + ListedNameOf(held) + ". " +
                                          MenuFileText(MsgReplaceIt),
                                      replace);
    // No is the answer at hand: Enter keeps the other list, as Esc does.
    question->SetCurrent(question->Last);
    ExecView(question);
    return replace ? held : ShortString();
}

// ---------------------------------------------------------------------------------------------
// TSaveAsDialog

TSaveAsDialog::TSaveAsDialog(ShortString& name)
    : TDialog(DesignRect(90, 55, 230, 145), 0), Name(&name) {
    TScaleGuard scaled;
    TGraphRect r;
    RelRect(r, 0, 10, 0, 35);
    Insert(new TStaticText(r, MenuFileText(78), ofCenterX | ofCenterY));
    RelRect(r, 50, 36, -15, 54);
    auto* field = new TEditField(r, 0, name, 8);
    RelRect(r, 15, 36, 40, 54);
    Insert(new TLabel(r, AppText(5), HotKeyFromTitle, field, ofCenterY | ofRight));
    Insert(field);
    SetCurrent(field);
    ScaledRect(r, 120, 117, 200, 135);
    Insert(new TPushButton(r, AppText(1), kbEnter, cmSelected, ofCenterX | ofCenterY));
}

void TSaveAsDialog::HandleEvent(TEvent& e) {
    TDialog::HandleEvent(e);
    if (e.What != evCommand || e.Command != cmSelected) return;
    // The name becomes part of a path and must come back from the exercise list as typed;
    // blanks at its ends are not part of it (one of blanks only is no name).
    const ShortString trimmed = TrimStr(*Name);
    if (IsValidNewExerciseName(trimmed)) {
        *Name = trimmed;
        EndState = cmYes;
    } else {
        ShowMessage(MenuFileText(62), MenuFileText(trimmed.Empty() ? MsgNameNeeded : MsgBadName),
                    this);
    }
}
