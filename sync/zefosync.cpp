// zefosync [--wait=SECONDS] DATA PLAYER [GAME]: finds the player's folder PLAYER from the root as
// every write finds its place (libbundle: a link of another user at its name or on its way
// stops everything, and so does a folder of another user at its name), makes it when it is
// missing, takes its lock and brings it up to date from the bundled data DATA; with GAME, starts
// the game there. Every line it writes begins with "zefowin: ".
//
// The game starts in the folder that was checked: the process enters it through the descriptor
// held since the walk (fchdir), never along its path again, so no link made or swapped in after
// the check leads the game anywhere else. The game keeps the lock for as long as it runs (its
// descriptor stays open across the exec, marked as a game's, named in ZEFO_LOCK_FD): a start that
// meets a game of the same player open says so in one line and ends with PlayerFolderBusy at
// once; one that meets another start still bringing the folder up to date waits for it.
//
// Exit codes: 0 up to date (or the game's own, once started); 1 the folder could not be brought
// up to date (said in one line; with GAME the game starts with the files the folder has, when it
// has every bundled file but the exercises); 2 a wrong command line; PlayerFolderUnusable (also
// when, after an update that failed, a file the game cannot run without is missing: said in one
// line), PlayerFolderForeignLink, PlayerFolderBusy (base/liberror.h) the folder could not be
// used, the game not started; 127 the game could not be started, as a shell has it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "base/libbundle.h"
#include "base/liberror.h"

namespace {

// As long as another start of the same player may take to bring the folder up to date.
constexpr unsigned LockWaitSeconds = 120;

int Usage() {
    std::fprintf(stderr, "usage: zefosync [--wait=SECONDS] DATA-FOLDER PLAYER-FOLDER [GAME]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    unsigned waitSeconds = LockWaitSeconds;
    int first = 1;
    if (argc > 1 && std::strncmp(argv[1], "--wait=", 7) == 0) {
        char* end = nullptr;
        const unsigned long seconds = std::strtoul(argv[1] + 7, &end, 10);
        if (end == argv[1] + 7 || *end != '\0' || seconds > 3600) return Usage();
        waitSeconds = static_cast<unsigned>(seconds);
        first = 2;
    }
    if (argc - first != 2 && argc - first != 3) return Usage();
    // The bundle counts from where the start was made, before anything enters the player's
    // folder.
    std::error_code ec;
    const std::string data = std::filesystem::absolute(argv[first], ec).string();
    const char* game = argc - first == 3 ? argv[first + 2] : nullptr;
    const char* notStarted = game ? "; the game does not start" : "";

    TPlayerFolder player;
    int code = OpenPlayerFolder(argv[first + 1], player);
    if (code == 0)
        code = LockPlayerFolder(player, waitSeconds, [&] {
            std::fprintf(stderr,
                         "zefowin: another start of the game is bringing %s up to date; this one "
                         "waits for it (%u %s at most)\n",
                         player.Path.c_str(), waitSeconds, waitSeconds == 1 ? "second" : "seconds");
        });
    if (code != 0) {
        std::fprintf(stderr, "zefowin: %s%s\n", player.Problem.c_str(), notStarted);
        return code;
    }

    const TBundleOutcome outcome = BringFolderUpToDate(ec ? argv[first] : data, player);
    for (const std::string& line : outcome.Lines)
        std::fprintf(stderr, "zefowin: %s\n", line.c_str());
    int status = 0;
    if (outcome.Failure != 0) {
        // A folder without a program file (a first start on a full disk, say) is no game.
        const std::string missing =
            game ? MissingProgramFile(ec ? argv[first] : data, player) : std::string();
        if (!missing.empty()) {
            if (outcome.BundleUnread)
                std::fprintf(stderr,
                             "zefowin: the bundled data %s could not be read (%s), so %s lacks "
                             "%s, which the game cannot run without; the game does not start\n",
                             argv[first], std::strerror(outcome.Failure), player.Path.c_str(),
                             missing.c_str());
            else
                std::fprintf(stderr,
                             "zefowin: %s could not be brought up to date (%s) and lacks %s, "
                             "which the game cannot run without; the game does not start\n",
                             player.Path.c_str(), std::strerror(outcome.Failure), missing.c_str());
            return PlayerFolderUnusable;
        }
        const char* then = game ? "; the game starts with the files it has" : "";
        if (outcome.BundleUnread)
            std::fprintf(stderr,
                         "zefowin: the bundled data %s could not be read (%s), so %s was not "
                         "brought up to date%s\n",
                         argv[first], std::strerror(outcome.Failure), player.Path.c_str(), then);
        else
            std::fprintf(stderr, "zefowin: %s could not be brought up to date (%s)%s\n",
                         player.Path.c_str(), std::strerror(outcome.Failure), then);
        status = 1;
    }
    if (!game) return status;
    if (::fchdir(player.Fd) != 0) {
        std::fprintf(stderr, "zefowin: the player's folder %s could not be entered (%s)%s\n",
                     player.Path.c_str(), std::strerror(errno), notStarted);
        return PlayerFolderUnusable;
    }
    if (const int err = HandLockToGame(player); err != 0) {
        std::fprintf(stderr, "zefowin: the player's folder %s could not be locked (%s)%s\n",
                     player.Path.c_str(), std::strerror(err), notStarted);
        return PlayerFolderUnusable;
    }
    ::execl(game, game, static_cast<char*>(nullptr));
    std::fprintf(stderr, "zefowin: %s could not be started (%s)\n", game, std::strerror(errno));
    return 127;
}
