// Starting a game: the files it cannot do without end the program with the file's name and the
// error code.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/libgame.h"
#include "support/game_fixture.h"

using zefotest::GameFixture;

namespace {

struct MissingFile {
    const char* Name;
    const char* Remove;  // file taken away before the game starts
    const char* Replace; // or written with bad content
    int Code;
    const char* Message;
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
    EXPECT_EXIT({ TGame game; }, ::testing::ExitedWithCode(m.Code), m.Message);
}

INSTANTIATE_TEST_SUITE_P(
    Files, GameStart,
    ::testing::Values(MissingFile{"NoGameFont", "comic.fon", "", 2, "COMIC\\.fon, exit code 2"},
                      MissingFile{"BadGameFont", "", "comic.fon", 1, "COMIC\\.fon, exit code 1"},
                      MissingFile{"NoPictureFile", "zefo.shd", "", 2, "exit code 2"},
                      MissingFile{"BadPictureFile", "", "zefo.shd", 1, "exit code 1"},
                      MissingFile{"NoExercise", "ESERCIZI/PROVA.PAC", "", 2,
                                  "PROVA\\.PAC, exit code 2"}),
    [](const auto& info) { return std::string(info.param.Name); });
