// zefosync DATA PLAYER: brings the player's folder PLAYER up to date from the bundled data DATA
// (libbundle). What is left as it is is said in one line each on stderr; a folder that cannot be
// brought up to date is said in one line and ends with code 1, so the caller starts the game
// with the files it has.
#include <cstdio>
#include <cstring>

#include "platform/libbundle.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zefosync DATA-FOLDER PLAYER-FOLDER\n");
        return 2;
    }
    const TBundleOutcome outcome = BringFolderUpToDate(argv[1], argv[2]);
    for (const std::string& line : outcome.Lines)
        std::fprintf(stderr, "zefowin: %s\n", line.c_str());
    if (outcome.Failure != 0) {
        std::fprintf(stderr,
                     "zefowin: %s could not be brought up to date (%s); the game starts with the "
                     "files it has\n",
                     argv[2], std::strerror(outcome.Failure));
        return 1;
    }
    return 0;
}
