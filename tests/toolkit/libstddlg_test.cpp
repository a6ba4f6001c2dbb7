// The standard small dialogs run through SDL input: the name dialog, the questions, the
// message box, the quit question and the writability probe of the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "base/liberror.h"
#include "support/not_a_file.h"
#include "support/toolkit_fixture.h"
#include "toolkit/libstddlg.h"

using zefotest::ToolkitFixture;

namespace {

// An owner dialog that counts how often a sub-dialog deactivated it.
class Owner : public TDialog {
public:
    Owner() : TDialog(TGraphRect{10, 10, 310, 190}, 0) {}
    void SetState(uint16_t bits, bool enable) override {
        if (bits == sfActive && !enable) ++SubDialogs;
        TDialog::SetState(bits, enable);
    }
    int SubDialogs = 0;
};

} // namespace

class StdDialogs : public ToolkitFixture {
protected:
    void TearDown() override {
        DataFolder = ShortString();
        ToolkitFixture::TearDown();
    }
};

TEST_F(StdDialogs, NameDialogHasItsMinimumSizeAndEditsTheCallersName) {
    FixedString<20> name;
    name = ShortString("Ugo");
    auto* d = new TNameDialog("Chi sei?", name);
    EXPECT_EQ(d->Bounds.X1, 60);
    EXPECT_EQ(d->Bounds.Y1, 55);
    EXPECT_EQ(d->Bounds.X2, 260);
    EXPECT_EQ(d->Bounds.Y2, 145);
    auto* field = dynamic_cast<TEditField*>(d->Current);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Bounds.X1, 110);
    EXPECT_EQ(field->Bounds.X2, 245);
    EXPECT_EQ(field->MaxLen, 20);
    ASSERT_NE(dynamic_cast<TLabel*>(field->Prev), nullptr);
    EXPECT_EQ(static_cast<TLabel*>(field->Prev)->HotKey, 'N');
    std::string whileTyping;
    Script.Key(SDLK_END).Text("go").Call([&] { whileTyping = name.Get().Str(); }).Enter();
    EXPECT_EQ(d->Run(), cmClose);
    delete d;
    EXPECT_EQ(whileTyping, "Ugogo"); // written on every change
    EXPECT_EQ(name.Get(), ShortString("Ugogo"));
}

TEST_F(StdDialogs, NameDialogEndsWithCloseFromFieldButtonOrEscAndKeepsTwentyCharacters) {
    struct Case {
        const char* how;
        std::function<void(zefotest::InputScript&)> finish;
    } cases[] = {
        {"Enter in the field", [](zefotest::InputScript& s) { s.Enter(); }},
        {"the OK button", [](zefotest::InputScript& s) { s.Tab().Hold(1).Enter(); }},
        {"Esc", [](zefotest::InputScript& s) { s.Esc(); }},
        {"a click on OK", [](zefotest::InputScript& s) { s.Click(160, 126); }},
    };
    for (const auto& c : cases) {
        ShortString name;
        auto* d = new TNameDialog("Scrivi il tuo nome, per favore", name);
        Script.Text("ABCDEFGHIJKLMNOPQRSTUVW"); // 23 characters typed, 20 kept
        c.finish(Script);
        EXPECT_EQ(d->Run(), cmClose) << c.how;
        delete d;
        EXPECT_EQ(name, ShortString("ABCDEFGHIJKLMNOPQRST")) << c.how;
        EXPECT_TRUE(Script.Finished()) << c.how;
    }
}

TEST_F(StdDialogs, QuestionDialogLayoutAndAnswers) {
    bool answer = false;
    auto* q = new TYesNoDialog(160, 100, 0, "Tutto bene?", answer);
    EXPECT_EQ(q->Bounds.Y1, 75);
    EXPECT_EQ(q->Bounds.Y2, 125);
    EXPECT_EQ(q->Bounds.X1, 160 - 55);
    auto* yes = dynamic_cast<TPushButton*>(q->Current);
    ASSERT_NE(yes, nullptr);
    auto* no = dynamic_cast<TPushButton*>(yes->Next);
    ASSERT_NE(no, nullptr);
    EXPECT_EQ(yes->Title, ShortString("~S~i"));
    EXPECT_EQ(no->Title, ShortString("~N~o"));
    EXPECT_EQ(yes->Command, cmYes);
    EXPECT_EQ(yes->HotKey, 'S');
    EXPECT_EQ(yes->Bounds.Y1, 100);
    EXPECT_EQ(yes->Bounds.Y2, 120);
    // Two buttons 32 pixels wide in 110: gaps of 15.
    EXPECT_EQ(yes->Bounds.X1, 120);
    EXPECT_EQ(yes->Bounds.X2, 152);
    EXPECT_EQ(no->Bounds.X1, 167);
    EXPECT_EQ(no->Bounds.X2, 199);
    delete q;

    struct Case {
        const char* how;
        std::function<void(zefotest::InputScript&)> keys;
        bool before, after;
        uint16_t end;
    } cases[] = {
        {"Enter", [](zefotest::InputScript& s) { s.Enter(); }, false, true, cmYes},
        {"hot key n", [](zefotest::InputScript& s) { s.Char('n'); }, true, false, cmNo},
        {"click on no", [](zefotest::InputScript& s) { s.Click(180, 110); }, true, false, cmNo},
        {"Esc", [](zefotest::InputScript& s) { s.Esc(); }, true, true, cmClose},
        {"Esc", [](zefotest::InputScript& s) { s.Esc(); }, false, false, cmClose},
    };
    for (const auto& c : cases) {
        answer = c.before;
        q = new TYesNoDialog(160, 100, 0, "Tutto bene?", answer);
        c.keys(Script);
        EXPECT_EQ(q->Run(), c.end) << c.how;
        delete q;
        EXPECT_EQ(answer, c.after) << c.how;
    }
}

TEST_F(StdDialogs, NarrowQuestionIsWidenedUntilBothButtonsFit) {
    bool answer = false;
    TQuestionDialog q(160, 100, 0, "?", "~R~iprova ancora una volta", "~A~nnulla", answer);
    auto* yes = static_cast<TPushButton*>(q.Current);
    auto* no = static_cast<TPushButton*>(yes->Next);
    EXPECT_GE(yes->Bounds.X1, q.Bounds.X1);
    EXPECT_LT(yes->Bounds.X2, no->Bounds.X1);
    EXPECT_LE(no->Bounds.X2, q.Bounds.X2);
}

TEST_F(StdDialogs, AskQuitAnswersYesOnlyWhenConfirmed) {
    Script.Enter();
    EXPECT_TRUE(AskQuit(160, 165, nullptr));
    Script.Esc();
    EXPECT_FALSE(AskQuit(160, 165, nullptr));

    auto* owner = new Owner();
    owner->DrawView();
    const uint16_t count = owner->Count;
    Script.Char('s');
    EXPECT_TRUE(AskQuit(65, 165, owner));
    EXPECT_EQ(owner->SubDialogs, 1);
    EXPECT_EQ(owner->Count, count);
    EXPECT_TRUE(owner->State & sfActive);
    delete owner;
}

TEST_F(StdDialogs, ShowMessageShowsTwoLinesAndPutsTheScreenBack) {
    FillPattern();
    uint8_t first = 0, second = 0;
    // The message box lies from 65 to 135; line 1 centred on row 80, line 2 on row 95.
    Script.Hold(1).Call([&] {
        first = Pixel(160, 80);
        second = Pixel(150, 95); // "e" of "Niente"
    });
    Script.Enter();
    ShowMessage("Attenzione", "Niente da fare", nullptr);
    EXPECT_EQ(first, SchemeColor(clrSelectedText));
    EXPECT_EQ(second, SchemeColor(clrLabel));
    EXPECT_EQ(Pixel(160, 80), PatternAt(160, 80));
    EXPECT_EQ(Pixel(100, 65), PatternAt(100, 65));
}

TEST_F(StdDialogs, WritableFolderLeavesNoProbeAndShowsNothing) {
    std::filesystem::create_directory("dati");
    DataFolder = "dati/";
    const long turns = Script.Turns;
    EXPECT_TRUE(CheckDataFolderWritable(nullptr));
    EXPECT_EQ(Script.Turns, turns); // no dialog ran
    EXPECT_FALSE(std::filesystem::exists("dati/TMP.$$$"));
    EXPECT_TRUE(std::filesystem::is_empty("dati"));
}

// A link planted at the probe's name, pointing outside the folder: the probe never writes
// through it, and the folder still counts as writable.
TEST_F(StdDialogs, TheProbeNeverWritesThroughALink) {
    std::filesystem::create_directory("outside");
    TempFolder::Write("outside/kept", "keep me");
    std::filesystem::create_symlink("outside/kept", "TMP.$$$");
    const long turns = Script.Turns;
    EXPECT_TRUE(CheckDataFolderWritable(nullptr));
    EXPECT_EQ(Script.Turns, turns);
    EXPECT_EQ(TempFolder::Read("outside/kept"), "keep me");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("TMP.$$$")));
}

// A hard link at the probe's name shares the file it names: the probe never empties it. A FIFO
// there is replaced instead of waited on. Either way the folder counts as writable at once.
TEST_F(StdDialogs, TheProbeNeverEmptiesAHardLinkedFileNorWaitsOnAFifo) {
    TempFolder::Write("UTENTI.DAT", "DAT\x1a and 99 more bytes of results");
    const std::string kept = TempFolder::Read("UTENTI.DAT");
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a hard link");
        if (fifo)
            zefotest::PlantNotAFile(zefotest::TNotAFile::Fifo, "TMP.$$$");
        else
            std::filesystem::create_hard_link("UTENTI.DAT", "TMP.$$$");
        zefotest::Deadline deadline;
        const long turns = Script.Turns;
        EXPECT_TRUE(CheckDataFolderWritable(nullptr));
        EXPECT_EQ(Script.Turns, turns); // no dialog ran
        EXPECT_EQ(TempFolder::Read("UTENTI.DAT"), kept);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("TMP.$$$")));
    }
}

// Tests run as root, where a read-only mode does not stop writes; a data folder below a plain
// file can never be written (ENOTDIR, code 20).
TEST_F(StdDialogs, UnwritableFolderAsksAgainOnEveryRetryUntilCancelled) {
    TempFolder::Write("file", "x");
    DataFolder = "file/";
    auto* owner = new Owner();
    owner->DrawView();
    Script.Enter().Enter().Esc();
    EXPECT_FALSE(CheckDataFolderWritable(owner));
    EXPECT_EQ(owner->SubDialogs, 3);
    EXPECT_TRUE(Script.Finished());

    // Cancel answers at once; a folder that becomes writable passes on the retry.
    owner->SubDialogs = 0;
    Script.Char('a');
    EXPECT_FALSE(CheckDataFolderWritable(owner));
    EXPECT_EQ(owner->SubDialogs, 1);
    owner->SubDialogs = 0;
    Script.Call([] { DataFolder = ""; }).Char('r');
    EXPECT_TRUE(CheckDataFolderWritable(owner));
    EXPECT_EQ(owner->SubDialogs, 1);
    EXPECT_FALSE(std::filesystem::exists("TMP.$$$"));
    delete owner;
}

namespace {

// Takes the owner's override (CAP_FOWNER) from the calling thread for its lifetime, so that a
// test run as root meets a folder open to all with the sticky bit as any other user does: a
// name there that another user owns cannot be removed.
class NoOwnerOverride {
public:
    NoOwnerOverride() {
        if (::syscall(SYS_capget, &Head, Data) != 0) return;
        Had = (Data[0].effective & Bit) != 0;
        Data[0].effective &= ~Bit;
        Dropped = ::syscall(SYS_capset, &Head, Data) == 0;
    }
    ~NoOwnerOverride() {
        if (!Dropped || !Had) return;
        Data[0].effective |= Bit;
        ::syscall(SYS_capset, &Head, Data);
    }
    bool Dropped = false;

private:
    static constexpr uint32_t Bit = 1u << CAP_FOWNER;
    __user_cap_header_struct Head{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct Data[2]{};
    bool Had = false;
};

} // namespace

// A link of another user that stops the probe whatever the player tries: on the way to the data
// folder (a class folder's link planted by somebody else), or at the probe's name in a folder
// open to the class, where only its owner may remove it. The notice names the link as a failed
// write names it, and offers no retry that could never succeed.
TEST_F(StdDialogs, AProbeStoppedByAnotherUsersLinkNamesItWithoutARetry) {
    if (::geteuid() != 0) GTEST_SKIP() << "skipped: giving a link to another user needs root";
    const struct {
        const char* What;
        const char* Folder;
        const char* Link; // made by another user
        const char* Named;
    } cases[] = {
        {"on the way", "classe/", "classe", "classe"},
        {"at the probe's name", "dati/", "dati/TMP.$$$", "dati/TMP.$$$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::filesystem::remove_all("dati");
        std::filesystem::remove("classe");
        std::filesystem::create_directory("dati");
        // The class folder: the teacher's, open to all, sticky.
        ASSERT_EQ(::chown("dati", 1, 1), 0);
        ASSERT_EQ(::chmod("dati", 01777), 0);
        if (std::string(c.Link) == "classe")
            std::filesystem::create_directory_symlink("dati", c.Link);
        else
            std::filesystem::create_symlink("nowhere", c.Link);
        ASSERT_EQ(::lchown(c.Link, 65534, 65534), 0);
        DataFolder = c.Folder;
        auto* owner = new Owner();
        owner->DrawView();
        std::string texts;
        Script
            .Call([&] {
                auto* notice = dynamic_cast<TDialog*>(owner->Last);
                if (!notice) return;
                for (TView* p = notice->First; p; p = p->Next)
                    if (auto* t = dynamic_cast<TStaticText*>(p))
                        texts += (texts.empty() ? "" : "|") + std::string(t->Text.Str());
            })
            .Enter();
        {
            NoOwnerOverride asAnyUser;
            ASSERT_TRUE(asAnyUser.Dropped);
            EXPECT_FALSE(CheckDataFolderWritable(owner));
        }
        EXPECT_EQ(owner->SubDialogs, 1);
        EXPECT_EQ(texts, "Errore di scrittura|Link di un altro utente: " + std::string(c.Named));
        EXPECT_TRUE(Script.Finished());
        EXPECT_TRUE(std::filesystem::is_symlink(c.Link));
        delete owner;
        if (Script.TimedOut()) break;
    }
}

TEST_F(StdDialogs, ErrorWithoutATextEndsTheProgramWithItsCode) {
    TempFolder::Write("file", "x");
    // A missing folder (code 2) has a text; a folder below a file (code 20) has none here.
    TempFolder::Write("zefo.str", "[APP&]\r\n7:Riprova\r\n8:Annulla\r\n[ERRORS&]\r\n2:Manca\r\n");
    DataFolder = "file/";
    EXPECT_EXIT(
        {
            // The child ends through the exit chain: let it take its folder away too.
            static std::string folder;
            static ExitProc previous;
            folder = Folder.Path;
            previous = SetExitProc([] {
                SetExitProc(previous);
                std::error_code ec;
                std::filesystem::remove_all(folder, ec);
            });
            CheckDataFolderWritable(nullptr);
        },
        ::testing::ExitedWithCode(20), "");
    DataFolder = "manca/";
    Script.Esc();
    EXPECT_FALSE(CheckDataFolderWritable(nullptr));
}
