// Starting a game: the files it cannot do without end the program with the file's name and the
// error code.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/libgame.h"
#include "platform/libshape.h"
#include "platform/shapewriter.h"
#include "support/game_fixture.h"
#include "support/not_a_file.h"

using zefotest::GameFixture;

namespace {

struct MissingFile {
    const char* Name;
    const char* Remove;  // file taken away before the game starts
    const char* Replace; // or written with bad content
    int Code;
    const char* Message;
    const char* Fifo = "";   // or a FIFO put in its place (an open of it would wait for good)
    const char* Folder = ""; // or a folder
    const char* Cut = "";    // or cut to half its length, as by a disk fault
};
// Parameterised test names show the case's name, not the parameter's bytes.
void PrintTo(const MissingFile& c, std::ostream* os) {
    *os << c.Name;
}

class GameStart : public GameFixture, public ::testing::WithParamInterface<MissingFile> {};

} // namespace

TEST_P(GameStart, AFileTheGameNeedsEndsTheProgram) {
    const MissingFile& m = GetParam();
    Settings.GameKind = gkBalloons;
    Settings.ExerciseName[0] = ShortString("PROVA");
    WriteExercise("PROVA.PAC", "a\nb\nc\nd\n");
    if (*m.Remove) std::remove(m.Remove);
    if (*m.Replace) TempFolder::Write(m.Replace, std::string("not a valid file"));
    if (*m.Fifo) zefotest::PlantNotAFile(zefotest::TNotAFile::Fifo, m.Fifo);
    if (*m.Folder) zefotest::PlantNotAFile(zefotest::TNotAFile::Folder, m.Folder);
    if (*m.Cut) {
        const std::string bytes = TempFolder::Read(m.Cut);
        TempFolder::Write(m.Cut, bytes.substr(0, bytes.size() / 2));
    }
    EXPECT_EXIT(
        {
            zefotest::Deadline deadline;
            TGame game;
        },
        ::testing::ExitedWithCode(m.Code), m.Message);
}

// The end of the line of a file that comes with the game and is there but unusable: its remedy,
// with the file's path in the player's folder.
#define REMEDY(file) "; delete /.*/" file ": the next start brings the bundled copy back\n"
// Its remedy when something that is no file stands there (rm refuses a folder): removing it.
#define REMOVE(file, what)                                                                         \
    "; remove /.*/" file " \\(" what "\\): the next start brings the bundled copy back\n"

INSTANTIATE_TEST_SUITE_P(
    Files, GameStart,
    ::testing::Values(
        // A file that comes with the game: when missing it is only named (the next start brings
        // it back); when something unusable stands there, the line tells to delete it.
        MissingFile{"NoGameFont", "comic.fon", "", 2,
                    "COMIC\\.fon, exit code 2 \\(file missing\\)\n"},
        MissingFile{"BadGameFont", "", "comic.fon", 1,
                    "COMIC\\.fon, exit code 1 \\(unusable file or device\\)" REMEDY("comic\\.fon")},
        MissingFile{"CutGameFont", "", "", 1, "COMIC\\.fon, exit code 1 .*" REMEDY("comic\\.fon"),
                    "", "", "comic.fon"},
        MissingFile{"NoNarrowFace", "narrow.fon", "", 2,
                    "NARROW\\.fon, exit code 2 \\(file missing\\)\n"},
        MissingFile{"BadNarrowFace", "", "narrow.fon", 1,
                    "NARROW\\.fon, exit code 1 .*" REMEDY("narrow\\.fon")},
        MissingFile{"NoPictureFile", "zefo.shd", "", 2,
                    "ZEFO\\.SHD, exit code 2 \\(file missing\\)\n"},
        MissingFile{"BadPictureFile", "", "zefo.shd", 1,
                    "ZEFO\\.SHD, exit code 1 .*" REMEDY("zefo\\.shd")},
        MissingFile{"CutPictureFile", "", "", 1,
                    "ZEFO\\.SHD, exit code 1 \\(unusable file or device\\)" REMEDY("zefo\\.shd"),
                    "", "", "zefo.shd"},
        // The exercise is the player's own: no remedy of the game's files.
        MissingFile{"NoExercise", "ESERCIZI/PROVA.PAC", "", 2,
                    "PROVA\\.PAC, exit code 2 \\(file missing\\)\n"},
        // Where a FIFO or a folder stands, every file is refused as a folder is (21); a font or
        // the picture file with the remedy, to remove what stands there.
        MissingFile{
            "FifoGameFont", "", "", 21,
            "COMIC\\.fon, exit code 21 \\(not a regular file\\)" REMOVE("comic\\.fon", "a FIFO"),
            "comic.fon"},
        MissingFile{
            "FolderGameFont", "", "", 21,
            "COMIC\\.fon, exit code 21 \\(not a regular file\\)" REMOVE("comic\\.fon", "a folder"),
            "", "comic.fon"},
        MissingFile{"FifoNarrowFace", "", "", 21,
                    "NARROW\\.fon, exit code 21 .*" REMOVE("narrow\\.fon", "a FIFO"), "narrow.fon"},
        MissingFile{"FolderNarrowFace", "", "", 21,
                    "NARROW\\.fon, exit code 21 .*" REMOVE("narrow\\.fon", "a folder"), "",
                    "narrow.fon"},
        MissingFile{"FifoPictureFile", "", "", 21,
                    "ZEFO\\.SHD, exit code 21 .*" REMOVE("zefo\\.shd", "a FIFO"), "zefo.shd"},
        MissingFile{"FolderPictureFile", "", "", 21,
                    "ZEFO\\.SHD, exit code 21 .*" REMOVE("zefo\\.shd", "a folder"), "", "zefo.shd"},
        MissingFile{"FifoExercise", "", "", 21,
                    "PROVA\\.PAC, exit code 21 \\(not a regular file\\)\n", "ESERCIZI/PROVA.PAC"},
        MissingFile{"FolderExercise", "", "", 21,
                    "PROVA\\.PAC, exit code 21 \\(not a regular file\\)\n", "",
                    "ESERCIZI/PROVA.PAC"}),
    [](const auto& info) { return std::string(info.param.Name); });

#undef REMEDY
#undef REMOVE

// The first balloon picture announcing 65535 by 65535 in its first four bytes (a version 1 block
// far shorter than that): the game ends with the malformed-file code before anything is drawn.
TEST_F(GameFixture, APictureAnnouncingMorePixelsThanItHoldsEndsTheGameWithCode1) {
    Settings.GameKind = 1;
    Settings.ExerciseName[0] = ShortString("PROVA");
    WriteExercise("PROVA.PAC", "a\nb\nc\nd\n");
    TShapeWriter w(1);
    OpenShapeFile("ZEFO");
    for (uint16_t i = 1; i <= RangeShapeFirst + RangeShapeCount - 1; ++i) {
        TImageBuffer* img = nullptr;
        LoadShape(img, i);
        std::vector<uint8_t> bytes = ShapeBytes(*img);
        FreeShape(img);
        if (i == BalloonShapeFirst + 1) bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0xFF;
        w.AddRaw(bytes, true);
    }
    CloseShapeFile();
    ASSERT_EQ(w.Save("zefo.shd"), 0);
    EXPECT_EXIT({ TGame game; }, ::testing::ExitedWithCode(1), "ZEFO\\.SHD, exit code 1");
}
