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
    EXPECT_EXIT(
        {
            zefotest::Deadline deadline;
            TGame game;
        },
        ::testing::ExitedWithCode(m.Code), m.Message);
}

INSTANTIATE_TEST_SUITE_P(
    Files, GameStart,
    ::testing::Values(
        MissingFile{"NoGameFont", "comic.fon", "", 2, "COMIC\\.fon, exit code 2"},
        MissingFile{"BadGameFont", "", "comic.fon", 1, "COMIC\\.fon, exit code 1"},
        MissingFile{"NoNarrowFace", "narrow.fon", "", 2, "NARROW\\.fon, exit code 2"},
        MissingFile{"BadNarrowFace", "", "narrow.fon", 1, "NARROW\\.fon, exit code 1"},
        MissingFile{"NoPictureFile", "zefo.shd", "", 2, "exit code 2"},
        MissingFile{"BadPictureFile", "", "zefo.shd", 1, "exit code 1"},
        MissingFile{"NoExercise", "ESERCIZI/PROVA.PAC", "", 2, "PROVA\\.PAC, exit code 2"},
        // Where a FIFO or a folder stands, a font is missing; the picture file and the
        // exercise are refused with the folder's code (21).
        MissingFile{"FifoGameFont", "", "", 2, "COMIC\\.fon, exit code 2", "comic.fon"},
        MissingFile{"FolderGameFont", "", "", 2, "COMIC\\.fon, exit code 2", "", "comic.fon"},
        MissingFile{"FifoNarrowFace", "", "", 2, "NARROW\\.fon, exit code 2", "narrow.fon"},
        MissingFile{"FolderNarrowFace", "", "", 2, "NARROW\\.fon, exit code 2", "", "narrow.fon"},
        MissingFile{"FifoPictureFile", "", "", 21, "ZEFO\\.SHD, exit code 21", "zefo.shd"},
        MissingFile{"FolderPictureFile", "", "", 21, "ZEFO\\.SHD, exit code 21", "", "zefo.shd"},
        MissingFile{"FifoExercise", "", "", 21, "PROVA\\.PAC, exit code 21", "ESERCIZI/PROVA.PAC"},
        MissingFile{"FolderExercise", "", "", 21, "PROVA\\.PAC, exit code 21", "",
                    "ESERCIZI/PROVA.PAC"}),
    [](const auto& info) { return std::string(info.param.Name); });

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
